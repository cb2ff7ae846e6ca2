/*
 * Checks the store that seals short texts such as passwords with a key file and a machine id.
 * Protect creates the key file when needed and returns text that starts with "v1:"; Unprotect
 * returns the text, or nothing when the key, the machine or the value does not fit. State lives in
 * the files, so the tests change those between calls and mostly make a new store object each time.
 * Many of them check two things at once: the reason reported for a refusal, and that whatever
 * stood at the key's place is still there unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppTestEnv.h"
#include "app/SecretStore.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

// Supplies a machine id file of the test's own, so results do not depend on the computer and a
// test can act as another machine by rewriting it.
class SecretStoreTest : public test::AppTest {
protected:
    void SetUp() override {
        test::AppTest::SetUp();
        machineId_ = test::UserConfigDir() / "machine-id";
        test::WriteFile(machineId_, "0123456789abcdef0123456789abcdef\n");
    }
    // The first machine id path does not exist, so the store has to go on to the second. Different
    // key names give stores with separate keys on the same machine.
    SecretStore Store(const std::string& keyName = "key") const {
        return SecretStore((test::UserConfigDir() / "lanvero" / keyName).string(),
                           {(test::UserConfigDir() / "absent-id").string(), machineId_.string()});
    }
    // Follows links, so for a key file that is a link this gives the mode of the file behind it.
    static mode_t ModeOf(const fs::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
    fs::path machineId_;
};

TEST_F(SecretStoreTest, RoundTripWithPrivateKeyFile) {
    SecretStore store = Store();
    std::optional<std::string> a = store.Protect("geheim Passwort");
    std::optional<std::string> b = store.Protect("geheim Passwort");
    ASSERT_TRUE(a && b);
    // Searching backwards from position 0 can match at the start alone, which makes this a test
    // for the prefix.
    EXPECT_EQ(a->rfind("v1:", 0), 0u);
    EXPECT_NE(*a, *b);  // fresh nonce each time
    EXPECT_EQ(a->find("geheim"), std::string::npos);
    EXPECT_EQ(store.Unprotect(*a), "geheim Passwort");
    // An empty text is sealed like any other and opens as an empty string, which is not the same
    // as no result.
    EXPECT_EQ(store.Unprotect(*store.Protect("")), "");

    fs::path key = store.KeyFile();
    EXPECT_EQ(fs::file_size(key), 32u);
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_EQ(ModeOf(key.parent_path()), 0700u);
    // The same key file keeps opening it, also for a fresh store object.
    EXPECT_EQ(Store().Unprotect(*a), "geheim Passwort");
}

TEST_F(SecretStoreTest, OpensOnlyWithTheSameKeyAndMachine) {
    std::string sealed = *Store().Protect("pw");
    EXPECT_EQ(Store("other-key").Unprotect(sealed), std::nullopt);  // no such key file
    // Protect creates the missing key file, so the next check fails for a different reason: there
    // is a key now, but the wrong one.
    ASSERT_TRUE(Store("other-key").Protect("x"));
    EXPECT_EQ(Store("other-key").Unprotect(sealed), std::nullopt);  // another user's key

    // The key file stays as it was, so this shows that the machine id takes part in the sealing
    // too.
    test::WriteFile(machineId_, "ffffffffffffffffffffffffffffffff\n");
    EXPECT_EQ(Store().Unprotect(sealed), std::nullopt);
}

TEST_F(SecretStoreTest, ValuesThatDoNotOpen) {
    SecretStore store = Store();
    std::string sealed = *store.Protect("password");
    std::string tampered = sealed;
    // Position 10 lies behind the three characters of the prefix. Choosing between two letters
    // makes sure the character really changes.
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    // Covers a missing or different prefix, nothing or too little behind it, characters that do
    // not decode, a value made longer, cut or altered, and a leading space.
    const std::string cases[] = {
        "",        "password",   "v2:" + sealed.substr(3), "v1:",
        "v1:!!!!", "v1:AAAA",    sealed + "AAAA",          sealed.substr(0, sealed.size() - 4),
        tampered,  " " + sealed,
    };
    for (const std::string& value : cases) EXPECT_EQ(store.Unprotect(value), std::nullopt) << value;
}

TEST_F(SecretStoreTest, KeyFileIsKeptPrivateAndRepaired) {
    SecretStore store = Store();
    std::string sealed = *store.Protect("pw");
    ::chmod(store.KeyFile().c_str(), 0644);
    // Opening a value is enough to take the key file's access away from others; it needs no
    // Protect.
    EXPECT_EQ(store.Unprotect(sealed), "pw");
    EXPECT_EQ(ModeOf(store.KeyFile()), 0600u);

    // A cut key file opens nothing; the next Protect puts a fresh key in place.
    test::WriteFile(store.KeyFile(), "short");
    ::chmod(store.KeyFile().c_str(), 0644);
    EXPECT_EQ(store.Unprotect(sealed), std::nullopt);
    // The new key opens what is sealed from now on. Values sealed with the old key stay lost.
    std::optional<std::string> resealed = store.Protect("pw");
    ASSERT_TRUE(resealed);
    EXPECT_EQ(fs::file_size(store.KeyFile()), 32u);
    EXPECT_EQ(ModeOf(store.KeyFile()), 0600u);
    EXPECT_EQ(store.Unprotect(*resealed), "pw");
}

// A key file that is a FIFO, a folder or a device is never read as the key, is
// never replaced and never makes the caller wait; why is told.
TEST_F(SecretStoreTest, OnlyARegularFileIsReadAsTheKey) {
    // Sealed while the key was a regular file, so a later refusal comes from what stands in the
    // key's place and not from the value.
    const std::string sealed = *Store().Protect("pw");
    const fs::path keyFile = Store().KeyFile();
    fs::remove(keyFile);
    {
        // The guard removes the FIFO at the end of this block, which frees the name for the folder
        // below.
        test::FifoGuard fifo(keyFile);
        SecretStore::KeyStatus opened, made;
        EXPECT_EQ(Store().Unprotect(sealed, &opened), std::nullopt);
        EXPECT_EQ(Store().Protect("pw", &made), std::nullopt);
        EXPECT_FALSE(fifo.Released()) << "opening the FIFO blocked";
        EXPECT_EQ(opened.problem, SecretStore::KeyProblem::NotRegular);
        EXPECT_EQ(made.problem, SecretStore::KeyProblem::NotRegular);
        EXPECT_TRUE(fs::is_fifo(keyFile));
    }

    fs::create_directories(keyFile);
    SecretStore::KeyStatus folder;
    EXPECT_EQ(Store().Protect("pw", &folder), std::nullopt);
    EXPECT_EQ(folder.problem, SecretStore::KeyProblem::NotRegular);
    EXPECT_TRUE(fs::is_directory(keyFile));
    fs::remove(keyFile);

    fs::create_symlink("/dev/null", keyFile);
    SecretStore::KeyStatus device;
    EXPECT_EQ(Store().Unprotect(sealed, &device), std::nullopt);
    EXPECT_EQ(device.problem, SecretStore::KeyProblem::NotRegular);
    EXPECT_EQ(Store().Protect("pw"), std::nullopt);
    // Looks at the link itself, so a key file moved over it would be noticed.
    EXPECT_TRUE(fs::is_symlink(keyFile));
}

// Another user's file as the key file, in place or behind a link: not used as the key,
// not made private, not replaced.
TEST_F(SecretStoreTest, AnotherUsersFileIsNeverTheKey) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const std::string sealed = *Store().Protect("pw");
    const fs::path keyFile = Store().KeyFile();
    const fs::path theirs = test::UserConfigDir() / "theirs";
    // As long as a real key, so the size cannot be the reason for the refusal.
    const std::string theirText(32, 'k');
    test::WriteFile(theirs, theirText);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    ::chmod(theirs.c_str(), 0644);

    const struct {
        const char* name;
        SecretStore::KeyProblem problem;
    } cases[] = {{"link", SecretStore::KeyProblem::NotRegular},
                 {"in place", SecretStore::KeyProblem::NotOwned}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(keyFile);
        if (c.problem == SecretStore::KeyProblem::NotRegular) {
            fs::create_symlink(theirs, keyFile);
        } else {
            // A copy made by root belongs to root, so the owner has to be changed again. Root
            // could read it in spite of its mode, which leaves ownership as the ground for
            // refusing it.
            fs::copy_file(theirs, keyFile);
            ASSERT_EQ(::chown(keyFile.c_str(), 65534, 65534), 0);
            ::chmod(keyFile.c_str(), 0644);
        }
        SecretStore::KeyStatus opened, made;
        EXPECT_EQ(Store().Unprotect(sealed, &opened), std::nullopt);
        EXPECT_EQ(Store().Protect("pw", &made), std::nullopt);
        EXPECT_EQ(opened.problem, c.problem);
        EXPECT_EQ(made.problem, c.problem);
        EXPECT_EQ(ModeOf(keyFile), 0644u);  // through the link: their file
        EXPECT_EQ(test::ReadFile(keyFile), theirText);
    }
    EXPECT_EQ(ModeOf(theirs), 0644u);
}

TEST_F(SecretStoreTest, WhyAValueDoesNotOpen) {
    const std::string sealed = *Store().Protect("pw");
    SecretStore::KeyStatus good;
    EXPECT_EQ(Store().Unprotect(sealed, &good), "pw");
    EXPECT_EQ(good.problem, SecretStore::KeyProblem::None);

    SecretStore::KeyStatus missing;
    EXPECT_EQ(Store("gone").Unprotect(sealed, &missing), std::nullopt);
    EXPECT_EQ(missing.problem, SecretStore::KeyProblem::Missing);

    test::WriteFile(Store("cut").KeyFile(), "short");
    SecretStore::KeyStatus cut;
    EXPECT_EQ(Store("cut").Unprotect(sealed, &cut), std::nullopt);
    EXPECT_EQ(cut.problem, SecretStore::KeyProblem::WrongSize);

    // The key is there and whole, but not the one the value was sealed with.
    ASSERT_TRUE(Store("other").Protect("x"));
    // No key problem together with no result means that the key file is fine but does not fit the
    // value. A caller needs both answers to tell this from success.
    SecretStore::KeyStatus other;
    EXPECT_EQ(Store("other").Unprotect(sealed, &other), std::nullopt);
    EXPECT_EQ(other.problem, SecretStore::KeyProblem::None);

    // The form is judged by the prefix alone: "v1:" with nothing behind it counts as protected,
    // although Unprotect does not open it.
    EXPECT_TRUE(SecretStore::IsProtectedForm(sealed));
    EXPECT_TRUE(SecretStore::IsProtectedForm("v1:"));
    EXPECT_FALSE(SecretStore::IsProtectedForm("plain v1:"));
    EXPECT_FALSE(SecretStore::IsProtectedForm(""));
}

TEST_F(SecretStoreTest, DefaultKeyFileFollowsXdgConfigHome) {
    EXPECT_EQ(SecretStore::ForCurrentUser().KeyFile(),
              (test::UserConfigDir() / "lanvero" / "secret.key").string());
}

}  // namespace
}  // namespace lanvero
