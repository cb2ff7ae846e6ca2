// Dialog 149: the broadcast address setting in memory and in the profile.
#include <gtest/gtest.h>

#include <set>

#include "DialogsFixture.h"
#include "protocol/AddressText.h"
#include "ui/dialogs/CBroadcastDlg.h"

namespace lanvero::test {
namespace {

class BroadcastDlgTest : public DialogsTest {
protected:
    // Runs the dialog on the window's setting; `typed` replaces the edit's text
    // unless it is nullptr. Returns what the edit showed on opening.
    std::string Run(const char* typed, Notification end, bool* ok) {
        std::string shown;
        Script([&](DialogCore& d) {
            shown = d.Model().Text(idc::kBroadcastAddress);
            if (typed) d.Model().SetText(idc::kBroadcastAddress, typed);
            d.Notify(end == Notification::Ok ? kIdOk : kIdCancel, end);
        });
        *ok = RunBroadcastDialog(window, &profile);
        return shown;
    }
};

TEST_F(BroadcastDlgTest, CancelChangesNeitherTheSettingNorTheProfile) {
    window.SetBroadcastSetting("10.0.0.255");
    ASSERT_TRUE(profile.WriteBroadcast("10.0.0.255"));
    bool ok = true;
    EXPECT_EQ(Run("192.168.1.255", Notification::Cancel, &ok), "10.0.0.255");
    EXPECT_FALSE(ok);
    EXPECT_EQ(window.BroadcastSetting(), "10.0.0.255");
    EXPECT_EQ(Stored("Broadcast"), "10.0.0.255");
}

// OK with a profile that cannot be written: the user is told what and why; the
// setting stays what the profile holds and no refresh follows.
TEST_F(BroadcastDlgTest, FailedWriteIsReportedAndChangesNothing) {
    const Settings unwritable = UnwritableProfile();
    window.SetBroadcastSetting("10.0.0.255");
    Script([](DialogCore& d) {
        d.Model().SetText(idc::kBroadcastAddress, "192.168.1.255");
        d.Notify(kIdOk, Notification::Ok);
    });
    EXPECT_FALSE(RunBroadcastDialog(window, &unwritable));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind(Str(3600) + "\n", 0), 0u) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find(unwritable.FileName()), std::string::npos)
        << ui.messages[0].text;
    EXPECT_EQ(ui.messages[0].caption, "Broadcast Adresse");
    EXPECT_EQ(window.BroadcastSetting(), "10.0.0.255");
    EXPECT_EQ(unwritable.Read().broadcast, "255.255.255.255");
}

struct OkCase {
    const char* name;
    const char* setting;  // in memory before
    const char* typed;    // nullptr: left as shown
    const char* memory;   // after OK
    const char* stored;   // profile after OK
};

class BroadcastOk : public BroadcastDlgTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(BroadcastOk, StoresTheTextAsTypedAndKeepsMemoryUsable) {
    const OkCase& c = GetParam();
    window.SetBroadcastSetting(c.setting);
    ASSERT_EQ(Stored("Broadcast"), "<absent>");
    bool ok = false;
    EXPECT_EQ(Run(c.typed, Notification::Ok, &ok), c.setting);
    EXPECT_TRUE(ok);
    EXPECT_EQ(window.BroadcastSetting(), c.memory);
    EXPECT_EQ(Stored("Broadcast"), c.stored);
    EXPECT_EQ(profile.Read().broadcast, c.stored);  // read back at the next start
}

INSTANTIATE_TEST_SUITE_P(Cases, BroadcastOk,
                         ::testing::Values(OkCase{"unchanged_is_written_again", "192.168.1.255",
                                                  nullptr, "192.168.1.255", "192.168.1.255"},
                                           OkCase{"empty_stays_empty_in_the_profile",
                                                  "192.168.1.255", "", "255.255.255.255", ""},
                                           OkCase{"neither_trimmed_nor_checked", "255.255.255.255",
                                                  " 10.1.2.3 x", " 10.1.2.3 x", " 10.1.2.3 x"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refresh the caller runs after OK searches where the new setting says.
class BroadcastRefresh
    : public BroadcastDlgTest,
      public ::testing::WithParamInterface<std::pair<const char*, std::set<std::string>>> {};

TEST_P(BroadcastRefresh, SearchGoesToTheNewDestinations) {
    const auto& [typed, destinations] = GetParam();
    bool ok = false;
    Run(typed, Notification::Ok, &ok);
    ASSERT_TRUE(ok);
    window.ListRefresh();
    std::set<std::string> searched;
    for (const auto& d : lan.HostLog()) searched.insert(FormatDotted(d.dstAddress));
    EXPECT_EQ(searched, destinations);
}

INSTANTIATE_TEST_SUITE_P(
    Setting, BroadcastRefresh,
    ::testing::Values(std::make_pair("192.168.1.255", std::set<std::string>{"192.168.1.255"}),
                      std::make_pair("", std::set<std::string>{"192.168.1.255", "10.255.255.255"})),
    [](const auto& info) { return std::string(*info.param.first ? "directed" : "empty"); });

}  // namespace
}  // namespace lanvero::test
