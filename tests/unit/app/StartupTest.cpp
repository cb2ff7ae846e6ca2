/*
 * Checks application start-up through its side effects. The fixture's hooks put a fake window,
 * message boxes, language change and socket start in place of the real ones, and each appends a
 * line to one shared log. Run starts the app under a chosen program name, and the tests compare
 * the whole log, so order and missing steps count as much as content. InitInstance returns false
 * even after a complete run, so the log, not the result, tells how far start-up got.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AppTestEnv.h"
#include "app/Startup.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

using Log = std::vector<std::string>;

// Holds references, not copies: the log belongs to the fixture and outlives the window, whose
// destructor still writes to it, and the app pointer is read when the window runs, not when it is
// built.
class FakeWindow : public IMainWindow {
public:
    FakeWindow(Log& log, CTavrixLanveroApp*& app) : log_(log), app_(app) {
        log_.push_back("construct");
    }
    ~FakeWindow() override { log_.push_back("destroy"); }
    void SetEdition(std::int32_t edition, std::uint32_t filter) override {
        log_.push_back("edition " + std::to_string(edition) + " " + std::to_string(filter));
    }
    void SetPasswordProtection(int usePw) override {
        log_.push_back("usePw " + std::to_string(usePw));
    }
    void SetConfigPassword(const std::string& pw) override { log_.push_back("password " + pw); }
    void SetBroadcastSetting(const std::string& b) override { log_.push_back("broadcast " + b); }
    void SetProfile(const Settings* profile) override {
        log_.push_back(profile ? "profile " +
                                     fs::path(profile->FileName()).parent_path().filename().string()
                               : "profile none");
    }
    // The longer entry appears only if the app already names this object as its main window when
    // the modal run starts; otherwise a bare "run" is logged and the comparison fails.
    int RunModal() override {
        log_.push_back(app_ && app_->MainWindow() == this ? "run as main window" : "run");
        return 1;
    }

private:
    Log& log_;
    CTavrixLanveroApp*& app_;
};

class StartupTest : public test::AppTest {
protected:
    StartupHooks Hooks(bool socketsStart = true) {
        StartupHooks h;
        h.makeMainWindow = [this] { return std::make_unique<FakeWindow>(log_, app_); };
        h.showMessage = [this](int id) { log_.push_back("message " + std::to_string(id)); };
        h.showText = [this](const std::string& text) { log_.push_back("text " + text); };
        h.applyLanguage = [this](Language l) {
            log_.push_back(l == Language::German ? "German" : "English");
        };
        h.startSockets = [this, socketsStart] {
            log_.push_back("sockets");
            return socketsStart;
        };
        h.languageSwitch.userFile = (test::UserConfigDir() / "switch.ini").string();
        h.languageSwitch.machineFile = (test::SystemConfigDir() / "switch.ini").string();
        // Only the user's file is written here; the machine's just gets a path. These values are
        // why the expected logs open with German.
        test::WriteFile(*h.languageSwitch.userFile, "[General]\nLanguage=7\nSubLanguage=1\n");
        return h;
    }
    // app_ is set before InitInstance because RunModal reads it, and cleared afterwards because
    // app is local and the pointer would dangle. A test that runs twice must clear log_ itself.
    bool Run(const std::string& argv0, StartupHooks hooks) {
        CTavrixLanveroApp app(argv0, std::move(hooks));
        app_ = &app;
        bool result = app.InitInstance();
        app_ = nullptr;
        return result;
    }
    Log log_;
    CTavrixLanveroApp* app_ = nullptr;
};

TEST_F(StartupTest, RunsTheMainWindowWithTheEditionsSettings) {
    Settings profile(3, "brisaconfig");
    ASSERT_TRUE(profile.WriteUsePw(1));
    ASSERT_TRUE(profile.WritePassword("pw 3"));
    // An empty broadcast must reach the window empty. It differs from one never written, for which
    // PasswordThatDoesNotOpenIsToldOnce expects 255.255.255.255.
    ASSERT_TRUE(profile.WriteBroadcast(""));
    std::string before = test::ReadFile(profile.FileName());

    EXPECT_FALSE(Run("/opt/lanvero/bin/brisaconfig", Hooks()));
    EXPECT_EQ(log_, (Log{"German", "sockets", "construct", "edition -1 0", "edition 3 131073",
                         "profile TVXCNFG0003", "usePw 1", "password pw 3", "broadcast ",
                         "run as main window", "destroy"}));
    EXPECT_EQ(test::ReadFile(profile.FileName()), before);  // nothing saved at exit
}

// However its start name is written, an edition reads the one profile of its own.
TEST_F(StartupTest, OneEditionOneProfileWhateverTheCaseOfItsName) {
    Settings profile(3, "brisaconfig");
    ASSERT_TRUE(profile.WriteUsePw(1));
    ASSERT_TRUE(profile.WritePassword("pw 3"));
    ASSERT_TRUE(profile.WriteBroadcast("10.3.255.255"));
    for (const char* name : {"/opt/lanvero/bin/brisaconfig", "/opt/lanvero/bin/BRISACONFIG",
                             "/x/BrisaConfig.EXE", "/x/brisaconfig.exe"}) {
        log_.clear();
        Run(name, Hooks());
        EXPECT_EQ(log_, (Log{"German", "sockets", "construct", "edition -1 0", "edition 3 131073",
                             "profile TVXCNFG0003", "usePw 1", "password pw 3",
                             "broadcast 10.3.255.255", "run as main window", "destroy"}))
            << name;
    }
    // The log shows only the profile's folder, so the full listing is needed to catch a second
    // file made for another spelling.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(test::UserConfigDir() / "TVXCNFG0003"))
        files.push_back(entry.path());
    EXPECT_EQ(files, std::vector<fs::path>{profile.FileName()});
}

// A stored password whose key is gone: no password, and the user is told once,
// before the window runs.
TEST_F(StartupTest, PasswordThatDoesNotOpenIsToldOnce) {
    for (int usePw : {1, 0}) {
        log_.clear();
        Settings profile(3, "brisaconfig");
        ASSERT_TRUE(profile.WritePasswordSettings(usePw, "pw 3"));
        fs::remove(SecretStore::ForCurrentUser().KeyFile());
        Run("/opt/lanvero/bin/brisaconfig", Hooks());
        std::string why = LoadString(3604, Language::German);  // the key file is missing
        // The text must contain %1: without it find returns npos and replace throws.
        why.replace(why.find("%1"), 2, SecretStore::ForCurrentUser().KeyFile());
        // The stored usePw is still handed on while the password arrives empty. It also picks the
        // text, 3610 for 1 and 3611 for 0, with the reason on the next line.
        EXPECT_EQ(log_,
                  (Log{"German", "sockets", "construct", "edition -1 0", "edition 3 131073",
                       "profile TVXCNFG0003", "usePw " + std::to_string(usePw), "password ",
                       "broadcast 255.255.255.255",
                       "text " + LoadString(usePw ? 3610 : 3611, Language::German) + "\n" + why,
                       "run as main window", "destroy"}));
    }
}

// Both profiles have edition 0 and the same program name. The real one stores usePw 1 and a
// password, the demo only a broadcast, so usePw 0 and an empty password in the log show that
// nothing is taken from the real one.
TEST_F(StartupTest, SimulatedLanReadsAndWritesAProfileOfItsOwn) {
    Settings real(0, "tavrixgwadmin");
    ASSERT_TRUE(real.WriteUsePw(1));
    ASSERT_TRUE(real.WritePassword("plant"));
    ASSERT_TRUE(real.WriteBroadcast("10.1.255.255"));
    const std::string before = test::ReadFile(real.FileName());

    Settings demo = Settings::ForSimulatedLan(0, "tavrixgwadmin");
    EXPECT_NE(fs::path(demo.FileName()).parent_path(), fs::path(real.FileName()).parent_path());
    ASSERT_TRUE(demo.WriteBroadcast("192.168.77.255"));

    StartupHooks hooks = Hooks();
    hooks.simulatedLan = true;
    EXPECT_FALSE(Run("/usr/bin/tavrixgwadmin", std::move(hooks)));
    EXPECT_EQ(log_, (Log{"German", "sockets", "construct", "edition -1 0", "edition 0 0",
                         "profile TVXCNFG0000-simlan", "usePw 0", "password ",
                         "broadcast 192.168.77.255", "run as main window", "destroy"}));

    // What the dialogs write on the demo stays there.
    ASSERT_TRUE(demo.WriteUsePw(1));
    ASSERT_TRUE(demo.WritePassword("demo"));
    EXPECT_EQ(test::ReadFile(real.FileName()), before);
    EXPECT_EQ(real.Read().password, "plant");
    EXPECT_EQ(demo.Read().password, "demo");
}

// The name begins with a known one, so a match by prefix would fail here. The window object is
// built and destroyed but never run.
TEST_F(StartupTest, NameInNoRowEndsSilentlyBeforeAnyWindow) {
    EXPECT_FALSE(Run("/opt/lanvero/bin/brisaconfig-old", Hooks()));
    EXPECT_EQ(log_, (Log{"German", "sockets", "construct", "edition -1 0", "destroy"}));
    EXPECT_FALSE(fs::exists(test::UserConfigDir() / "TVXCNFG0003"));
}

TEST_F(StartupTest, SocketFailureShowsMessage103AndCreatesNoWindow) {
    EXPECT_FALSE(Run("/opt/lanvero/bin/brisaconfig", Hooks(false)));
    EXPECT_EQ(log_, (Log{"German", "sockets", "message 103"}));
}

TEST(StartSocketLibrary, DatagramSocketsAreAvailable) { EXPECT_TRUE(StartSocketLibrary()); }

}  // namespace
}  // namespace lanvero
