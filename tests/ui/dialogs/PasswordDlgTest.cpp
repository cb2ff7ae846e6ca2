// Dialog 140 and the password button: flag and password in the window and the
// profile, the password only ever stored protected.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DialogsFixture.h"
#include "ui/dialogs/CPasswordDlg.h"

namespace lanvero::test {
namespace {

// Runs the password dialog with scripts in place of a user and compares three places afterwards:
// the window's flag and password, the profile, and the number of status updates. A script sees the
// opened dialog, changes its controls and sends OK or Cancel; the run function then returns
// whether OK went through. The tests cover accepted input, a refusal that leaves the dialog open,
// failed writes, and reading the values back as a new start would. The fixture deletes the profile
// file beforehand, so a stored value comes from the test itself.
class PasswordDlgTest : public DialogsTest {
protected:
    // Each status callback adds one to the counter, which lets the tests tell an accepted OK (one
    // update) from a refused or cancelled one (none).
    bool RunButton() {
        return RunPasswordDialog(window, &profile, [this] { ++statusUpdates; });
    }
    int statusUpdates = 0;
};

struct OkCase {
    const char* name;
    // An int and not a bool, because the window can hold values other than 0 and 1; a case below
    // starts with 7.
    int flag;              // window before
    std::string password;  // window before
    bool tick;             // check box at OK
    std::string typed;     // edit at OK
    // Expected in the window and in the profile alike. It is 0 or 1 according to the tick,
    // whatever the flag was before.
    int storedFlag;
};

class PasswordOk : public PasswordDlgTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(PasswordOk, ValuesReachTheWindowAndTheProfile) {
    const OkCase& c = GetParam();
    window.SetPasswordProtection(c.flag);
    window.SetConfigPassword(c.password);
    bool openedTicked = false;
    std::string openedWith;
    Script([&](DialogCore& d) {
        // The opening state is copied before the script overwrites the controls; afterwards it
        // could no longer be seen.
        openedTicked = d.Model().Checked(idc::kUsePassword);
        openedWith = d.Model().Text(idc::kPasswordEdit);
        d.Model().SetChecked(idc::kUsePassword, c.tick);
        d.Model().SetText(idc::kPasswordEdit, c.typed);
        d.Notify(kIdOk, Notification::Ok);
    });
    ASSERT_TRUE(RunButton());
    EXPECT_EQ(openedTicked, c.flag != 0);
    EXPECT_EQ(openedWith, c.password);

    EXPECT_EQ(window.PasswordProtection(), c.storedFlag);
    EXPECT_EQ(window.ConfigPassword(), c.typed);
    EXPECT_EQ(statusUpdates, 1);
    const ProfileValues stored = profile.Read();
    EXPECT_EQ(stored.usePw, c.storedFlag);
    // Reading through Settings returns the plain password, while the raw value checked below must
    // start with "v1:". A search with rfind from position 0 matches only at the very start.
    EXPECT_EQ(stored.password, c.typed);
    // Only the protected form is on disk.
    EXPECT_EQ(Stored("PW").rfind("v1:", 0), 0u);
}

// The long case has 40 + 3 = 43 characters and must come back uncut. In the last case a flag of 7
// opens ticked, as any value but 0 does, and is stored as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordOk,
    ::testing::Values(
        OkCase{"switched_on", 0, "", true, "Sehr=geheim,1", 1},
        OkCase{"off_keeps_the_password", 1, "Sehr=geheim,1", false, "Sehr=geheim,1", 0},
        OkCase{"off_and_empty_is_accepted", 0, "", false, "", 0},
        OkCase{"unchanged_is_written_again", 1, "pw", true, "pw", 1},
        OkCase{"longer_than_32_is_kept_whole", 0, "", true, std::string(40, 'k') + "end", 1},
        OkCase{"odd_stored_flag_opens_ticked_and_stores_1", 7, "pw", true, "pw", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordDlgTest, OnWithoutPasswordBeepsAndStaysOpenUntilCancelled) {
    window.SetPasswordProtection(0);
    window.SetConfigPassword("");
    bool openAfterOk = false;
    Script([&](DialogCore& d) {
        d.Model().SetChecked(idc::kUsePassword, true);
        d.Notify(kIdOk, Notification::Ok);
        // Taken between OK and Cancel, because this is the only moment that shows whether the
        // refused OK left the dialog open.
        openAfterOk = !d.Ended();
        d.Notify(kIdCancel, Notification::Cancel);
    });
    EXPECT_FALSE(RunButton());
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(window.PasswordProtection(), 0);
    EXPECT_EQ(statusUpdates, 0);
    // Neither key may exist: a refused OK writes nothing, not even the flag on its own.
    EXPECT_EQ(Stored("UsePW"), "<absent>");
    EXPECT_EQ(Stored("PW"), "<absent>");
}

// OK whose values cannot be stored: the user is told what and why, and neither
// the window nor the profile changes (no "UsePW" without its "PW").
TEST_F(PasswordDlgTest, FailedWriteIsReportedAndChangesNothing) {
    ASSERT_TRUE(profile.WritePasswordSettings(0, "alt"));
    // The protected text is kept as it is on disk, so that the end of the test can show it was not
    // even rewritten.
    const std::string storedPw = Stored("PW");
    const std::filesystem::path fifo =
        std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "fifo.key";
    // The path exists but is a FIFO instead of a regular key file, which makes storing the
    // password fail although the profile itself can be written.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        Settings target;
        std::string why;  // found in the message
    };
    // UnwritableProfile runs twice here, the second time only for the file name. Each call removes
    // and recreates the blocking file, so the first target stays unwritable.
    const Case cases[] = {
        {"key file is a FIFO", Settings(0, "lanvero_dialogs_tests", SecretStore(fifo.string(), {})),
         fifo.string()},
        {"profile cannot be written", UnwritableProfile(), UnwritableProfile().FileName()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        window.SetPasswordProtection(0);
        window.SetConfigPassword("alt");
        Script([](DialogCore& d) {
            d.Model().SetChecked(idc::kUsePassword, true);
            d.Model().SetText(idc::kPasswordEdit, "neu");
            d.Notify(kIdOk, Notification::Ok);
        });
        EXPECT_FALSE(RunPasswordDialog(window, &c.target, [this] { ++statusUpdates; }));
        ASSERT_EQ(ui.messages.size(), 1u);
        // The message starts with string 3601 and a line break; the reason after it must contain
        // the path that caused the failure.
        EXPECT_EQ(ui.messages[0].text.rfind(Str(3601) + "\n", 0), 0u) << ui.messages[0].text;
        EXPECT_NE(ui.messages[0].text.find(c.why), std::string::npos) << ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].caption, "Passwort Einstellung...");
        EXPECT_EQ(window.PasswordProtection(), 0);
        EXPECT_EQ(window.ConfigPassword(), "alt");
        EXPECT_EQ(statusUpdates, 0);
        // Reading through the failed target must show neither the new flag nor the new password.
        // That the old password is still stored is checked after the loop on the raw text.
        const ProfileValues read = c.target.Read();
        EXPECT_EQ(read.usePw, 0);
        EXPECT_NE(read.password, "neu");
    }
    EXPECT_EQ(Stored("UsePW"), "0");
    EXPECT_EQ(Stored("PW"), storedPw);
    ::unlink(fifo.c_str());
}

TEST_F(PasswordDlgTest, StoredPasswordShowsAgainOnTheNextOpening) {
    window.SetPasswordProtection(1);
    window.SetConfigPassword("alt");
    Script([](DialogCore& d) {
        d.Model().SetChecked(idc::kUsePassword, false);
        d.Model().SetText(idc::kPasswordEdit, "neu");
        d.Notify(kIdOk, Notification::Ok);
    });
    ASSERT_TRUE(RunButton());

    // What start-up would read, into a fresh window.
    const ProfileValues stored = profile.Read();
    // A second window takes only what was read from the profile, so nothing can be carried over in
    // the memory of the first one.
    MapOwner restarted;
    restarted.SetPasswordProtection(stored.usePw);
    restarted.SetConfigPassword(stored.password);
    std::string shown;
    // Starts as true, so that the false expected below must come from the dialog and not from the
    // initial value.
    bool ticked = true;
    Script([&](DialogCore& d) {
        shown = d.Model().Text(idc::kPasswordEdit);
        ticked = d.Model().Checked(idc::kUsePassword);
    });
    EXPECT_FALSE(RunPasswordDialog(restarted, &profile, nullptr));  // closed without OK
    // Switching protection off keeps the password: it is shown again although the box is not
    // ticked.
    EXPECT_EQ(shown, "neu");
    EXPECT_FALSE(ticked);
}

}  // namespace
}  // namespace lanvero::test
