// Start-up with odd profile values, through the application object and the real
// main window (set up without widgets).
#include <gtest/gtest.h>

#include <QSettings>
#include <set>

#include "MainWindowFixture.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "protocol/AddressText.h"
#include "sim/GatewayModel.h"
#include "sim/LanDescription.h"

namespace lanvero::test {
namespace {

constexpr const char* kProgram = "/opt/lanvero/tavrixgwadmin";

// What the window held while it ran.
struct Seen {
    int passwordProtection = -1;
    std::string passwordStatus, password, broadcast;
    std::set<uint32_t> searchDestinations;
    int searchRequests = 0;
    int rows = -1;
};

class RecordingWindow : public CTavrixLanveroDlg {
public:
    explicit RecordingWindow(Seen& seen) : seen_(seen) {}
    int RunModal() override {
        InitHeadless();
        PumpMessages();  // the first refresh
        seen_.passwordProtection = PasswordProtection();
        seen_.passwordStatus = Model().Text(idc::kPasswordStatus);
        seen_.password = ConfigPassword();
        seen_.broadcast = BroadcastSetting();
        seen_.rows = Table().RowCount();
        return 0;
    }

private:
    Seen& seen_;
};

class StartupInputTest : public MainWindowTest {
protected:
    StartupInputTest() {
        lan.Build(sim::DemoLan());
        QSettings(ProfileFile(), QSettings::IniFormat).clear();
    }
    static QString ProfileFile() {
        return QString::fromStdString(Settings(0, "tavrixgwadmin").FileName());
    }
    static void Store(const char* name, const QVariant& value) {
        QSettings profile(ProfileFile(), QSettings::IniFormat);
        profile.setValue(QStringLiteral("Settings/") + name, value);
        profile.sync();
    }

    Seen Start() {
        lan.ClearLogs();
        Seen seen;
        StartupHooks hooks;
        hooks.applyLanguage = [](Language) { SetUiLanguage(Language::German); };
        hooks.makeMainWindow = [&seen] { return std::make_unique<RecordingWindow>(seen); };
        hooks.startSockets = [] { return true; };
        CTavrixLanveroApp app(kProgram, std::move(hooks));
        EXPECT_FALSE(app.InitInstance());
        for (const auto& d : lan.HostLog()) {
            const int family = d.dstPort == 30718 ? 0 : 1;
            if (sim::Classify(d.bytes.data(), d.bytes.size(), family) == sim::Telegram::Search) {
                seen.searchDestinations.insert(d.dstAddress);
                ++seen.searchRequests;
            }
        }
        return seen;
    }
};

TEST_F(StartupInputTest, UsePwOtherThanOneCountsAsOn) {
    Store("UsePW", 7);
    Seen seen = Start();
    EXPECT_NE(seen.passwordProtection, 0);
    EXPECT_EQ(seen.passwordStatus, "Passwortschutz aktiv");
}

TEST_F(StartupInputTest, OverlongBroadcastIsKeptAndTheSearchUsesTheAdapters) {
    const std::string longText(10000, '9');
    Store("Broadcast", QString::fromStdString(longText));
    Seen seen = Start();
    EXPECT_EQ(seen.broadcast, longText);
    // Both demo adapters' subnet broadcasts, nothing else.
    EXPECT_EQ(seen.searchDestinations, (std::set<uint32_t>{ParseDottedIPv4("192.168.10.255"),
                                                           ParseDottedIPv4("10.1.255.255")}));
    EXPECT_GT(seen.rows, 0);
}

// A value in the protected form that does not open is no password, never the
// password text; a value without that form is the password as typed.
TEST_F(StartupInputTest, PasswordThatDoesNotOpenIsNoPasswordPlainTextStaysPlain) {
    Store("PW", "v1:not-a-sealed-value");
    Seen seen = Start();
    EXPECT_EQ(seen.password, "");
    EXPECT_EQ(seen.passwordStatus, "Passwortschutz nicht aktiv");

    Store("PW", "typed by hand");
    EXPECT_EQ(Start().password, "typed by hand");
}

// "FastRefresh" in the edition's profile makes the fast read the window's refresh,
// from the first one on; without it the window searches once per adapter and family.
TEST_F(StartupInputTest, FastRefreshValueMakesTheFastReadTheWindowsRefresh) {
    const Seen exact = Start();
    EXPECT_EQ(exact.searchRequests, 4);
    Store("FastRefresh", 1);
    const Seen fast = Start();
    EXPECT_GT(fast.searchRequests, 4);
    EXPECT_EQ(fast.searchDestinations, exact.searchDestinations);
    EXPECT_EQ(fast.rows, exact.rows);
    Store("FastRefresh", 0);
    EXPECT_EQ(Start().searchRequests, 4);
}

}  // namespace
}  // namespace lanvero::test
