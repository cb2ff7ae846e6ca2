/*
 * Checks how a profile, an INI file below the user's config folder, is read with defaults and
 * written back one value or pair at a time. Settings takes a number and a program name, which give
 * the path, and optionally a SecretStore that seals the password before it is stored. Tests write
 * the file by hand or through the Write calls, then read it with Settings or compare its bytes, so
 * that both the values and the text on disk are covered. Failure tests put something in the way of
 * the key file, the folder or the disk and look at the reason given.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "AppTestEnv.h"
#include "app/Settings.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

class SettingsTest : public test::AppTest {
protected:
    // Builds the path without asking Settings, so it can check FileName too: "TVXCNFG0002" and
    // "tavrixgwconfig" give TVXCNFG0002/tavrixgwconfig.ini below the config folder.
    static fs::path ProfileFile(const char* organisation, const char* application) {
        return test::UserConfigDir() / organisation / (std::string(application) + ".ini");
    }
    // A key file and machine id of the test's own.
    static SecretStore Store(const std::string& keyName = "key") {
        // Written again at each call, so calling Store() also undoes a changed machine id. A test
        // that changes the id must keep using the store object it already has.
        test::WriteFile(test::UserConfigDir() / "machine-id", "0123456789abcdef0123456789abcdef\n");
        return SecretStore((test::UserConfigDir() / "keys" / keyName).string(),
                           {(test::UserConfigDir() / "machine-id").string()});
    }
};

std::string ValuesText(const ProfileValues& v) {
    return std::to_string(v.usePw) + " [" + v.password + "] [" + v.broadcast + "]";
}

TEST_F(SettingsTest, DefaultsWhenAbsentAndNothingWrittenByReading) {
    Settings profile(2, "tavrixgwconfig");
    EXPECT_EQ(profile.FileName(), ProfileFile("TVXCNFG0002", "tavrixgwconfig").string());
    ProfileValues v = profile.Read();
    EXPECT_EQ(v.usePw, 0);
    EXPECT_EQ(v.password, "");
    EXPECT_EQ(v.broadcast, "255.255.255.255");
    // Reading must not create the file, or a mere look at a profile would leave one behind.
    EXPECT_FALSE(fs::exists(profile.FileName()));
}

TEST_F(SettingsTest, StoredValuesReadAsTheyAre) {
    std::string longBroadcast(10000, '9');
    test::WriteFile(ProfileFile("TVXCNFG0007", "garnoconfig"),
                    "[Settings]\nUsePW=7\nBroadcast=\nPW=plain password\n");
    ProfileValues v = Settings(7, "garnoconfig").Read();
    // The flag comes back as the number that stands there and is not reduced to 0 or 1.
    EXPECT_EQ(v.usePw, 7);
    EXPECT_EQ(v.broadcast, "");               // exists and empty: no default
    EXPECT_EQ(v.password, "plain password");  // does not open: plain text

    ASSERT_TRUE(Settings(7, "garnoconfig").WriteBroadcast(longBroadcast));
    // A fresh object reads all 10000 characters, so the value is neither cut on writing nor on
    // reading.
    EXPECT_EQ(Settings(7, "garnoconfig").Read().broadcast, longBroadcast);
}

TEST_F(SettingsTest, PasswordIsStoredProtected) {
    Settings profile(3, "brisaconfig");
    ASSERT_TRUE(profile.WriteUsePw(1));
    ASSERT_TRUE(profile.WritePassword("Sehr=geheim,1"));
    // The raw text is searched because Read opens the password and would not show whether it was
    // stored in the clear. The "=" and "," in it also have a meaning in INI files and must survive
    // the round trip.
    std::string onDisk = test::ReadFile(profile.FileName());
    EXPECT_EQ(onDisk.find("geheim"), std::string::npos) << onDisk;
    EXPECT_NE(onDisk.find("v1:"), std::string::npos) << onDisk;

    ProfileValues v = Settings(3, "brisaconfig").Read();
    EXPECT_EQ(v.usePw, 1);
    EXPECT_EQ(v.password, "Sehr=geheim,1");
    // The file exists by now but has no Broadcast line, so the default applies to the single
    // missing value.
    EXPECT_EQ(v.broadcast, "255.255.255.255");
}

// Hand-edited values with commas, which the INI reader would split into lists.
TEST_F(SettingsTest, ValuesWithACommaReadAsTheyStand) {
    struct Case {
        const char* line;
        const char* broadcast;
        const char* password;
    };
    // Each case sets one key only. The other must come back as its default, which is an empty
    // password or kDefaultBroadcast.
    const Case cases[] = {
        {"Broadcast=192.168.1.255, 10.0.0.255", "192.168.1.255, 10.0.0.255", ""},
        {"PW=a,b", kDefaultBroadcast, "a,b"},
        {"PW= a , b ", kDefaultBroadcast, "a , b"},  // ends trimmed as for any value
        {"PW=\"a,b\"", kDefaultBroadcast, "a,b"},    // quoted, as the program writes it
        {"PW=,", kDefaultBroadcast, ","},
        {"Broadcast=,,", ",,", ""},
    };
    for (const Case& c : cases) {
        const fs::path file = ProfileFile("TVXCNFG0006", "feldoconfig");
        test::WriteFile(file, std::string("[Settings]\n") + c.line + "\n");
        Settings profile(6, "feldoconfig", Store());
        ProfileValues v = profile.Read();
        EXPECT_EQ(v.broadcast, c.broadcast) << c.line;
        EXPECT_EQ(v.password, c.password) << c.line;
        // Text without the protected prefix is a usable password, not one whose key is lost.
        EXPECT_FALSE(v.passwordUnavailable) << c.line;
        // Writing another value keeps this one as it stood.
        ASSERT_TRUE(profile.WriteUsePw(1)) << c.line;
        // Reading again after the write catches a value that was split into a list on loading and
        // stored back in another form.
        v = profile.Read();
        EXPECT_EQ(v.broadcast, c.broadcast) << c.line << "\n" << test::ReadFile(file);
        EXPECT_EQ(v.password, c.password) << c.line << "\n" << test::ReadFile(file);
        EXPECT_EQ(v.usePw, 1) << c.line;
    }
}

// The window's Targets= and Columns=: typed or hand-written lists with commas read
// back as they stand, and writing one keeps the other and the three first values.
TEST_F(SettingsTest, TargetsAndShownColumnsKeepTheirCommas) {
    const fs::path file = ProfileFile("TVXCNFG0004", "cendoconfig");
    test::WriteFile(file, "[Settings]\nBroadcast=10.0.0.255, 10.1.0.255\nColumns=7, 9,x,7,13\n");
    Settings profile(4, "cendoconfig");
    // From "7, 9,x,7,13" the blank before 9 is ignored, x is dropped as no number and the second 7
    // as a repeat, which leaves 7, 9, 13.
    EXPECT_EQ(profile.ShownColumns(), (std::vector<int>{7, 9, 13}));  // once each, in order
    EXPECT_EQ(profile.Targets(), "");

    ASSERT_TRUE(profile.WriteTargets("10.20.0.7, 10.30.0.0/24"));
    EXPECT_EQ(profile.Targets(), "10.20.0.7, 10.30.0.0/24");
    EXPECT_EQ(profile.Read().targets, "10.20.0.7, 10.30.0.0/24");  // as the command line reads it
    EXPECT_EQ(profile.ShownColumns(), (std::vector<int>{7, 9, 13}));
    ASSERT_TRUE(profile.WriteShownColumns({8}));
    EXPECT_EQ(profile.ShownColumns(), std::vector<int>{8});
    // An empty list can be stored and reads back as empty; the 8 from before must not remain.
    ASSERT_TRUE(profile.WriteShownColumns({}));
    EXPECT_TRUE(profile.ShownColumns().empty());
    EXPECT_EQ(profile.Targets(), "10.20.0.7, 10.30.0.0/24");
    // The hand-written broadcast list has been through three writes of other keys by now.
    EXPECT_EQ(profile.Read().broadcast, "10.0.0.255, 10.1.0.255") << test::ReadFile(file);
}

// With the key lost, a stored protected value is no password at all, never
// the password text; plain text typed by hand stays the password.
TEST_F(SettingsTest, ProtectedPasswordThatDoesNotOpenIsNoPassword) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& keyFile)> loseKey;
        // True where the key file itself is at fault, so that the message has to name it. With a
        // whole key of other bytes or another machine id the file can be read normally, and the
        // test asks for no reason.
        bool reasonGiven;
    };
    const Case cases[] = {
        {"key deleted", [](const fs::path& key) { fs::remove(key); }, true},
        {"key cut", [](const fs::path& key) { test::WriteFile(key, "cut"); }, true},
        {"key replaced by other bytes",
         [](const fs::path& key) { test::WriteFile(key, std::string(32, '\x5A')); }, false},
        {"key a link to /dev/zero",
         [](const fs::path& key) {
             // The name must be free before the link can be made. A read without a limit would
             // never end here, since /dev/zero has no end.
             fs::remove(key);
             fs::create_symlink("/dev/zero", key);
         },
         true},
        {"another machine",
         [](const fs::path&) {
             test::WriteFile(test::UserConfigDir() / "machine-id", "fedcba9876543210\n");
         },
         false},
    };
    for (const Case& c : cases) {
        SecretStore store = Store();
        // The round before may have left a cut, replaced or linked key. Removing it lets
        // WritePassword start with a fresh one; on the first round there is nothing to remove,
        // which is no error.
        fs::remove(store.KeyFile());
        Settings profile(1, "dorvalconfig", store);
        ASSERT_TRUE(profile.WriteUsePw(1));
        ASSERT_TRUE(profile.WritePassword("geheim"));
        // Shows that the password opened before the key was lost, so the empty one below can only
        // come from loseKey.
        ASSERT_EQ(profile.Read().password, "geheim");
        c.loseKey(store.KeyFile());
        // Takes the kept store: a call of Store() here would write the first machine id back and
        // undo the "another machine" case.
        ProfileValues v = Settings(1, "dorvalconfig", store).Read();
        EXPECT_EQ(v.usePw, 1) << c.name;
        EXPECT_EQ(v.password, "") << c.name;
        EXPECT_TRUE(v.passwordUnavailable) << c.name;
        EXPECT_EQ(v.keyFile, store.KeyFile()) << c.name;
        if (c.reasonGiven) {
            EXPECT_NE(v.passwordProblem.find(store.KeyFile()), std::string::npos) << c.name;
        }
    }

    // A FIFO where the key was: no password, no wait, and why.
    SecretStore store = Store();
    Settings profile(1, "dorvalconfig", store);
    ASSERT_TRUE(profile.WritePassword("geheim"));
    {
        test::FifoGuard fifo(store.KeyFile());
        ProfileValues v = profile.Read();
        EXPECT_FALSE(fifo.Released());
        EXPECT_EQ(v.password, "");
        EXPECT_TRUE(v.passwordUnavailable);
        EXPECT_NE(v.passwordProblem.find(store.KeyFile()), std::string::npos);
    }

    // Only a value that begins with exactly "v1:" counts as protected. Another number, a capital V
    // or an empty value is taken as the plain password, and none of them is reported as
    // unavailable.
    for (const char* plain : {"v2:abc", "plain", "V1:not the prefix", ""}) {
        test::WriteFile(ProfileFile("TVXCNFG0001", "dorvalconfig"),
                        std::string("[Settings]\nPW=") + plain + "\n");
        ProfileValues v = Settings(1, "dorvalconfig", Store()).Read();
        EXPECT_EQ(v.password, plain);
        EXPECT_FALSE(v.passwordUnavailable) << plain;
    }
}

// A write that fails leaves the profile as it was, in the file and in what the
// next read gives, and says why.
TEST_F(SettingsTest, FailedWriteStoresNothingAndSaysWhy) {
    struct Write {
        const char* name;
        std::function<Result<void>(const Settings&)> run;
    };
    // Covers the single writes and the one that stores flag and password together; each runs
    // against both failures below.
    const Write writes[] = {
        {"broadcast", [](const Settings& p) { return p.WriteBroadcast("192.168.100.255"); }},
        {"password settings",
         [](const Settings& p) { return p.WritePasswordSettings(1, "ein neues Passwort"); }},
        {"flag", [](const Settings& p) { return p.WriteUsePw(1); }},
        {"password", [](const Settings& p) { return p.WritePassword("ein neues Passwort"); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // The profile's folder cannot be made: a file holds its name.
        {
            // A plain file takes the name that the profile's folder needs, so the folder cannot be
            // created.
            test::WriteFile(test::UserConfigDir() / "TVXCNFG0004", "not a folder");
            Settings profile(4, "cendoconfig", Store());
            const Result<void> written = w.run(profile);
            EXPECT_FALSE(written);
            // The error is asked for only when there is one; a write that wrongly succeeds gives
            // an empty text and fails the check on the file name.
            const std::string why = written ? std::string() : written.error().text;
            EXPECT_NE(why.find(profile.FileName()), std::string::npos) << why;
            // The same object is read again on purpose: a refused value must not live on in its
            // memory.
            EXPECT_EQ(ValuesText(profile.Read()), ValuesText(ProfileValues{}));
            fs::remove(test::UserConfigDir() / "TVXCNFG0004");
            // With the name free again, a write that was only held back could now go through.
            // Neither the values nor the file may appear.
            EXPECT_EQ(ValuesText(Settings(4, "cendoconfig", Store()).Read()),
                      ValuesText(ProfileValues{}));
            EXPECT_FALSE(fs::exists(profile.FileName()));
        }
        // The profile exists in a folder that has become read-only.
        {
            Settings profile(5, "eskarconfig", Store());
            ASSERT_TRUE(profile.WritePasswordSettings(0, "alt"));
            ASSERT_TRUE(profile.WriteBroadcast("10.0.0.255"));
            // Values and bytes are both kept for comparison, since a rewritten file could differ
            // in its text and still read the same.
            const std::string before = ValuesText(profile.Read());
            const std::string bytes = test::ReadFile(profile.FileName());
            // Reads through a new Settings object, so it shows what is on disk and not what the
            // failed writer still holds. It is used both while the folder is read-only and
            // afterwards.
            auto report = [&] {
                return ValuesText(Settings(5, "eskarconfig", Store()).Read()) + " " +
                       (test::ReadFile(profile.FileName()) == bytes ? "file as before"
                                                                    : "file changed");
            };
            std::optional<std::string> seen = test::InReadOnlyFolder(
                fs::path(profile.FileName()).parent_path(), {},
                [&] {
                    const Result<void> written = w.run(profile);
                    const std::string why = written ? std::string() : written.error().text;
                    return std::string(written ? "written" : "refused") + " " +
                           (why.find(profile.FileName()) != std::string::npos ? "file named"
                                                                              : "[" + why + "]") +
                           " " + report();
                },
                // Also once it can be written again: nothing held back is written later.
                report);
            if (!seen) {
                // Counts as a failure but goes on, so the remaining writes are still tried in the
                // folder that cannot be made.
                ADD_FAILURE() << "no read-only folder here";
                continue;
            }
            EXPECT_EQ(*seen, "refused file named " + before + " file as before\n" + before +
                                 " file as before");
        }
    }
}

// Without its key the password cannot be protected: neither value is stored.
TEST_F(SettingsTest, PasswordThatCannotBeProtectedStoresNeitherValue) {
    // Uses the default key name, so its password can still be opened at the end, whatever happens
    // to the other two keys.
    Settings good(3, "brisaconfig", Store());
    ASSERT_TRUE(good.WritePasswordSettings(0, "alt"));
    const std::string bytes = test::ReadFile(good.FileName());

    test::FifoGuard fifo(test::UserConfigDir() / "keys" / "fifo");
    fs::create_directories(test::UserConfigDir() / "keys" / "folder");
    for (const char* keyName : {"fifo", "folder"}) {
        Settings profile(3, "brisaconfig", Store(keyName));
        // The flag could be stored without a key, but flag and password belong together: a new
        // flag beside the old password would be a mix that nobody set.
        const Result<void> written = profile.WritePasswordSettings(1, "neu");
        EXPECT_FALSE(written) << keyName;
        const std::string why = written ? std::string() : written.error().text;
        EXPECT_NE(why.find(Store(keyName).KeyFile()), std::string::npos) << why;
        EXPECT_FALSE(profile.WritePassword("neu")) << keyName;
        EXPECT_EQ(test::ReadFile(good.FileName()), bytes) << keyName;
    }
    // Checked after the loop, so it covers both password writes that met the FIFO.
    EXPECT_FALSE(fifo.Released());
    ProfileValues v = good.Read();
    EXPECT_EQ(v.usePw, 0);
    EXPECT_EQ(v.password, "alt");
}

// lstat does not follow links, so a link would show its own mode. The mask 07777 keeps the setuid,
// setgid and sticky bits in the comparison.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The profile holds the password settings: its folder and file are the user's alone,
// whether they are new or were left open by an earlier version.
TEST_F(SettingsTest, TheProfileFolderAndFileArePrivate) {
    // Under this common mask a new folder would normally get 0755 and a new file 0644, so 0700 and
    // 0600 have to come from Settings and not from a strict mask in the test's surroundings.
    const mode_t savedMask = ::umask(022);
    Settings profile(6, "feldoconfig", Store());
    ASSERT_TRUE(profile.WriteBroadcast("10.0.0.255"));
    const fs::path file = profile.FileName();
    EXPECT_EQ(ModeOf(file.parent_path()), 0700u);
    EXPECT_EQ(ModeOf(file), 0600u);
    ASSERT_TRUE(profile.WritePasswordSettings(1, "geheim"));
    EXPECT_EQ(ModeOf(file), 0600u);

    ::chmod(file.parent_path().c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(profile.WriteUsePw(0));
    // The mask has no effect on what already exists, so the write must have tightened both modes
    // itself, even though it only changed the flag.
    EXPECT_EQ(ModeOf(file.parent_path()), 0700u);
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(profile.Read().password, "geheim");
    ::umask(savedMask);
}

// A plain-text password whose bytes are no UTF-8 (written by hand or by another
// program) is the password as those bytes, and a write of other values keeps them.
TEST_F(SettingsTest, APlainPasswordIsKeptAsItsBytes) {
    // The literal is split after \xFF because a hex escape takes in all hex digits that follow,
    // and the "e" of "eim" is one.
    for (const std::string& value : {std::string("g\xE9h\xFF"
                                                 "eim"),
                                     std::string("\"g\xE9h\"")}) {
        SCOPED_TRACE(value);
        const fs::path file = ProfileFile("TVXCNFG0002", "tavrixgwconfig");
        const std::string line = "PW=" + value;
        test::WriteFile(file, "[Settings]\nUsePW=1\n" + line + "\n");
        Settings profile(2, "tavrixgwconfig", Store());
        // Quotes around the value belong to the INI text and not to the password, so they are left
        // out of what Read should give.
        const std::string password = value.front() == '"' ? "g\xE9h" : value;
        EXPECT_EQ(profile.Read().password, password);
        ASSERT_TRUE(profile.WriteBroadcast("10.0.0.255"));
        ASSERT_TRUE(profile.WriteUsePw(1));
        // The line end on both sides makes this a match of the whole line, so quotes and bytes
        // must stand exactly as they were written by hand.
        EXPECT_NE(test::ReadFile(file).find("\n" + line + "\n"), std::string::npos)
            << test::ReadFile(file);
        const ProfileValues v = Settings(2, "tavrixgwconfig", Store()).Read();
        EXPECT_EQ(v.password, password);
        EXPECT_EQ(v.broadcast, "10.0.0.255");
        EXPECT_EQ(v.usePw, 1);
        fs::remove(file);
    }
}

// A disk that is full: the write fails and says the system's reason. In a child with
// a small file system of its own mounted over the profiles' folder.
TEST_F(SettingsTest, AWriteOnAFullDiskSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    // The mount must not touch the test process, so all of it happens in a child that reports back
    // by its exit code: 0 as expected, 1 not, 2 no such mount possible.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string folder = test::UserConfigDir().string();
        // The child first gets its own mount namespace, then makes all mounts private so that
        // nothing spreads back to the parent, and only then covers the config folder with 64 KiB
        // of tmpfs.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(2);
        // Must stand between the mount and the filling: Store() writes the machine id into the new
        // file system and needs room for it.
        Settings profile(7, "garnoconfig", Store());
        {
            std::ofstream fill(folder + "/fill", std::ios::binary);
            const std::string block(4096, 'x');
            // 64 blocks of 4096 bytes are 256 KiB, four times what fits. The flush after each
            // block makes the stream fail as soon as the disk is full, which ends the loop.
            for (int i = 0; i < 64 && fill; ++i) fill << block << std::flush;
        }
        const Result<void> result = profile.WriteBroadcast("10.0.0.255");
        const bool written = static_cast<bool>(result);
        const std::string why = written ? std::string() : result.error().text;
        const bool named = why.find(profile.FileName()) != std::string::npos;
        const bool reason = why.find(std::strerror(ENOSPC)) != std::string::npos;
        // Printed because the exit code alone would not tell the parent which text came instead of
        // the system's reason.
        if (!reason) std::fprintf(stderr, "why: %s\n", why.c_str());
        ::_exit(!written && named && reason ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no file system of its own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SettingsTest, EachEditionHasItsOwnProfile) {
    ASSERT_TRUE(Settings(3, "brisaconfig").WriteBroadcast("10.1.255.255"));
    // Same program name but another number, thus another folder: the value written for 3 must not
    // show up for 2.
    EXPECT_EQ(Settings(2, "brisaconfig").Read().broadcast, "255.255.255.255");
    EXPECT_EQ(Settings(3, "brisaconfig").Read().broadcast, "10.1.255.255");
    EXPECT_TRUE(fs::exists(ProfileFile("TVXCNFG0003", "brisaconfig")));
}

// The base directory rule: a relative XDG_CONFIG_HOME names no folder and is ignored.
// The profile and the key file both stay below HOME/.config, wherever the program was
// started, never below the current folder.
TEST_F(SettingsTest, ARelativeConfigHomeIsIgnored) {
    // Puts the environment back in its destructor, so this also happens when a failed ASSERT
    // leaves the test early.
    struct Restore {
        std::string xdg = std::getenv("XDG_CONFIG_HOME");
        std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        ~Restore() {
            ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            // QSettings keeps its user path apart from the environment variable, so setting the
            // variable back is not enough.
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                               QString::fromStdString(xdg));
        }
    } restore;
    const fs::path home = test::TestRoot() / "home";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", "relative-config", 1);
    const fs::path config = home / ".config";
    // Created after both variables are set, since the paths of the profile and of the default key
    // file are to follow the new HOME.
    Settings settings(2, "tavrixgwconfig", SecretStore::ForCurrentUser());
    EXPECT_EQ(settings.FileName(), (config / "TVXCNFG0002" / "tavrixgwconfig.ini").string());
    EXPECT_EQ(SecretStore::ForCurrentUser().KeyFile(),
              (config / "lanvero" / "secret.key").string());
    const Result<void> written = settings.WritePasswordSettings(1, "geheim");
    EXPECT_TRUE(written) << (written ? std::string() : written.error().text);
    EXPECT_TRUE(fs::exists(config / "TVXCNFG0002" / "tavrixgwconfig.ini"));
    EXPECT_TRUE(fs::exists(config / "lanvero" / "secret.key"));
    EXPECT_EQ(settings.Read().password, "geheim");
    // The name is relative here too, so this looks in the current folder, where nothing may have
    // been made.
    EXPECT_FALSE(fs::exists("relative-config"));
}

}  // namespace
}  // namespace lanvero
