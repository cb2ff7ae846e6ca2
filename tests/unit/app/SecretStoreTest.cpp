/*
 * Seals secrets with Protect, opens them again with Unprotect, and checks that this works only
 * with the same key file and machine id. Store() builds a new store object over the same paths at
 * each call, so a value sealed by one object and opened by another has to rest on the files on
 * disk. Opened turns a result into a value or none, and ProblemOf tells whether the key file was
 * at fault. Other tests put a short file, a FIFO, a folder, a link or another user's file in the
 * key's place and look at what is reported and what is left on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "AppTestEnv.h"
#include "app/SecretStore.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

// What Protect or Unprotect gave, as a value or none.
std::optional<std::string> Opened(const Result<std::string>& result) {
    // None and an empty string stay apart: a sealed "" opens to "", a refusal gives nullopt.
    if (!result) return std::nullopt;
    return *result;
}
// What was wrong with the key file: None when it was had.
SecretStore::KeyProblem ProblemOf(const Result<std::string>& result) {
    // None does not prove that the value opened: a readable key that is the wrong one also gives
    // None, so a refusal has to be checked with Opened as well.
    return result ? SecretStore::KeyProblem::None : result.error().As<SecretStore::KeyProblem>();
}

class SecretStoreTest : public test::AppTest {
protected:
    // Runs before each test, so a test that overwrites the machine id does not change it for the
    // next one.
    void SetUp() override {
        test::AppTest::SetUp();
        machineId_ = test::UserConfigDir() / "machine-id";
        test::WriteFile(machineId_, "0123456789abcdef0123456789abcdef\n");
    }
    SecretStore Store(const std::string& keyName = "key") const {
        // The first id path is never created, so the store has to pass over a missing candidate
        // and take the id from machineId_.
        return SecretStore((test::UserConfigDir() / "lanvero" / keyName).string(),
                           {(test::UserConfigDir() / "absent-id").string(), machineId_.string()});
    }
    static mode_t ModeOf(const fs::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        // stat follows links, so for a link this is the mode of the file it names;
        // AnotherUsersFileIsNeverTheKey relies on that.
        return st.st_mode & 0777;
    }
    fs::path machineId_;
};

TEST_F(SecretStoreTest, RoundTripWithPrivateKeyFile) {
    SecretStore store = Store();
    const Result<std::string> a = store.Protect("geheim Passwort");
    const Result<std::string> b = store.Protect("geheim Passwort");
    ASSERT_TRUE(a && b);
    // With start position 0, rfind can match only at the very beginning, which makes this a prefix
    // check.
    EXPECT_EQ(a->rfind("v1:", 0), 0u);
    EXPECT_NE(*a, *b);  // fresh nonce each time
    EXPECT_EQ(a->find("geheim"), std::string::npos);
    EXPECT_EQ(Opened(store.Unprotect(*a)), "geheim Passwort");
    EXPECT_EQ(Opened(store.Unprotect(*store.Protect(""))), "");

    fs::path key = store.KeyFile();
    EXPECT_EQ(fs::file_size(key), 32u);
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_EQ(ModeOf(key.parent_path()), 0700u);
    // The same key file keeps opening it, also for a fresh store object.
    EXPECT_EQ(Opened(Store().Unprotect(*a)), "geheim Passwort");
}

TEST_F(SecretStoreTest, OpensOnlyWithTheSameKeyAndMachine) {
    std::string sealed = *Store().Protect("pw");
    EXPECT_EQ(Opened(Store("other-key").Unprotect(sealed)), std::nullopt);  // no such key file
    // Protect creates the missing key file, so the next check meets a whole key that differs, not
    // an absent one.
    ASSERT_TRUE(Store("other-key").Protect("x"));
    EXPECT_EQ(Opened(Store("other-key").Unprotect(sealed)), std::nullopt);  // another user's key

    // The key file stays as it was here; only the machine id differs, and that alone must keep the
    // value shut.
    test::WriteFile(machineId_, "ffffffffffffffffffffffffffffffff\n");
    EXPECT_EQ(Opened(Store().Unprotect(sealed)), std::nullopt);
}

TEST_F(SecretStoreTest, ValuesThatDoNotOpen) {
    SecretStore store = Store();
    std::string sealed = *store.Protect("password");
    std::string tampered = sealed;
    // Index 10 lies behind the three characters of "v1:". Choosing B when an A stands there, and A
    // otherwise, makes sure that the character really changes.
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        "",        "password",   "v2:" + sealed.substr(3), "v1:",
        "v1:!!!!", "v1:AAAA",    sealed + "AAAA",          sealed.substr(0, sealed.size() - 4),
        tampered,  " " + sealed,
    };
    for (const std::string& value : cases)
        EXPECT_EQ(Opened(store.Unprotect(value)), std::nullopt) << value;
}

TEST_F(SecretStoreTest, KeyFileIsKeptPrivateAndRepaired) {
    SecretStore store = Store();
    std::string sealed = *store.Protect("pw");
    ::chmod(store.KeyFile().c_str(), 0644);
    // Unprotect itself takes the mode from 0644 back to 0600; no Protect is needed for it.
    EXPECT_EQ(Opened(store.Unprotect(sealed)), "pw");
    EXPECT_EQ(ModeOf(store.KeyFile()), 0600u);

    // A cut key file opens nothing; the next Protect puts a fresh key in place.
    test::WriteFile(store.KeyFile(), "short");
    ::chmod(store.KeyFile().c_str(), 0644);
    // Five bytes stand where 32 are expected. Unprotect only refuses; replacing the key is left to
    // Protect.
    EXPECT_EQ(Opened(store.Unprotect(sealed)), std::nullopt);
    const Result<std::string> resealed = store.Protect("pw");
    ASSERT_TRUE(resealed);
    EXPECT_EQ(fs::file_size(store.KeyFile()), 32u);
    EXPECT_EQ(ModeOf(store.KeyFile()), 0600u);
    EXPECT_EQ(Opened(store.Unprotect(*resealed)), "pw");
}

// A key file that is a FIFO, a folder or a device is never read as the key, is
// never replaced and never makes the caller wait; why is told.
TEST_F(SecretStoreTest, OnlyARegularFileIsReadAsTheKey) {
    // Sealed while the key is still good, so that each refusal below comes from the key file and
    // not from the value.
    const std::string sealed = *Store().Protect("pw");
    const fs::path keyFile = Store().KeyFile();
    fs::remove(keyFile);
    {
        // Opening a FIFO for reading normally waits until a writer comes, so a plain open would
        // hang here.
        test::FifoGuard fifo(keyFile);
        const Result<std::string> opened = Store().Unprotect(sealed);
        const Result<std::string> made = Store().Protect("pw");
        EXPECT_EQ(Opened(opened), std::nullopt);
        EXPECT_EQ(Opened(made), std::nullopt);
        EXPECT_FALSE(fifo.Released()) << "opening the FIFO blocked";
        EXPECT_EQ(ProblemOf(opened), SecretStore::KeyProblem::NotRegular);
        EXPECT_EQ(ProblemOf(made), SecretStore::KeyProblem::NotRegular);
        // Unlike the cut key file, which Protect replaces, anything that is no regular file stays
        // in place.
        EXPECT_TRUE(fs::is_fifo(keyFile));
    }

    fs::create_directories(keyFile);
    const Result<std::string> folder = Store().Protect("pw");
    EXPECT_EQ(Opened(folder), std::nullopt);
    EXPECT_EQ(ProblemOf(folder), SecretStore::KeyProblem::NotRegular);
    EXPECT_TRUE(fs::is_directory(keyFile));
    // fs::remove deletes a folder only when it is empty, so it would throw if Protect had left a
    // file inside.
    fs::remove(keyFile);

    fs::create_symlink("/dev/null", keyFile);
    const Result<std::string> device = Store().Unprotect(sealed);
    EXPECT_EQ(Opened(device), std::nullopt);
    // A link is reported as NotRegular; the store has no separate answer for links here.
    EXPECT_EQ(ProblemOf(device), SecretStore::KeyProblem::NotRegular);
    EXPECT_EQ(Opened(Store().Protect("pw")), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(keyFile));
}

// Another user's file as the key file, in place or behind a link: not used as the key,
// not made private, not replaced.
TEST_F(SecretStoreTest, AnotherUsersFileIsNeverTheKey) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const std::string sealed = *Store().Protect("pw");
    const fs::path keyFile = Store().KeyFile();
    const fs::path theirs = test::UserConfigDir() / "theirs";
    // 32 bytes is the size of a real key, so the size cannot be what gets the file refused.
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
        // On the second pass this removes the link itself, not the file it names. copy_file would
        // fail if the name were still taken.
        fs::remove(keyFile);
        // The expected problem also selects the setup: NotRegular makes a link, anything else a
        // copy. A new case has to fit that choice.
        if (c.problem == SecretStore::KeyProblem::NotRegular) {
            fs::create_symlink(theirs, keyFile);
        } else {
            fs::copy_file(theirs, keyFile);
            // The copy belongs to the user running the test, so it must be given away before it
            // counts as another user's file.
            ASSERT_EQ(::chown(keyFile.c_str(), 65534, 65534), 0);
            ::chmod(keyFile.c_str(), 0644);
        }
        const Result<std::string> opened = Store().Unprotect(sealed);
        const Result<std::string> made = Store().Protect("pw");
        EXPECT_EQ(Opened(opened), std::nullopt);
        EXPECT_EQ(Opened(made), std::nullopt);
        EXPECT_EQ(ProblemOf(opened), c.problem);
        EXPECT_EQ(ProblemOf(made), c.problem);
        EXPECT_EQ(ModeOf(keyFile), 0644u);  // through the link: their file
        EXPECT_EQ(test::ReadFile(keyFile), theirText);
    }
    EXPECT_EQ(ModeOf(theirs), 0644u);
}

TEST_F(SecretStoreTest, WhyAValueDoesNotOpen) {
    const std::string sealed = *Store().Protect("pw");
    const Result<std::string> good = Store().Unprotect(sealed);
    EXPECT_EQ(Opened(good), "pw");
    EXPECT_EQ(ProblemOf(good), SecretStore::KeyProblem::None);

    const Result<std::string> missing = Store("gone").Unprotect(sealed);
    EXPECT_EQ(Opened(missing), std::nullopt);
    EXPECT_EQ(ProblemOf(missing), SecretStore::KeyProblem::Missing);

    test::WriteFile(Store("cut").KeyFile(), "short");
    const Result<std::string> cut = Store("cut").Unprotect(sealed);
    EXPECT_EQ(Opened(cut), std::nullopt);
    EXPECT_EQ(ProblemOf(cut), SecretStore::KeyProblem::WrongSize);

    // The key is there and whole, but not the one the value was sealed with.
    ASSERT_TRUE(Store("other").Protect("x"));
    const Result<std::string> other = Store("other").Unprotect(sealed);
    EXPECT_EQ(Opened(other), std::nullopt);
    // No value together with None means that the key file was fine and the value does not belong
    // to it or to this machine.
    EXPECT_EQ(ProblemOf(other), SecretStore::KeyProblem::None);

    EXPECT_TRUE(SecretStore::IsProtectedForm(sealed));
    // Only the prefix is looked at: a bare "v1:" has the protected form although Unprotect refuses
    // it.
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
