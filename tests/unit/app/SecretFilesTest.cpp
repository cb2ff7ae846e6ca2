// Files that hold a secret: read only when they are a regular file of the user's own,
// never through a link and never changed otherwise; a password file's first line;
// and a process that holds a password cannot be dumped.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "AppTestEnv.h"
#include "app/SecretFiles.h"
#include "app/Settings.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

class SecretFilesTest : public test::AppTest {
protected:
    fs::path Path(const char* name) const { return test::UserConfigDir() / name; }
};

TEST_F(SecretFilesTest, APasswordFileIsItsFirstLineAsBytes) {
    const struct {
        const char* name;
        std::string text;
        std::string password;
    } cases[] = {
        {"no line end", "geheim", "geheim"},
        {"LF", "geheim\n", "geheim"},
        {"CRLF", "geheim\r\n", "geheim"},
        {"second line ignored", "geheim\nrest\n", "geheim"},
        {"spaces kept", " ge heim \n", " ge heim "},
        {"bytes kept, not UTF-8", "g\xE9h\xFF\n", "g\xE9h\xFF"},
        {"the largest taken", std::string(kMaxPasswordFileBytes, 'x'),
         std::string(kMaxPasswordFileBytes, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(Path("pw"), c.text);
        const Result<std::string> read = ReadPasswordFile(Path("pw"));
        EXPECT_EQ(ProblemOf(read), SecretFileProblem::None);
        EXPECT_EQ(read ? *read : "", c.password);
    }
}

TEST_F(SecretFilesTest, WhatIsNoPasswordFileSaysWhy) {
    using P = SecretFileProblem;
    test::WriteFile(Path("target"), "geheim\n");
    fs::create_directories(Path("folder"));
    fs::create_symlink(Path("target"), Path("link"));
    fs::create_symlink("/dev/zero", Path("device-link"));
    const struct {
        const char* name;
        std::string text;  // written when not empty
        P problem;
    } cases[] = {
        {"missing", "", P::Missing},
        {"folder", "", P::NotRegular},
        {"link", "", P::Link},
        {"device-link", "", P::Link},
        {"empty", "", P::Empty},
        {"only a line end", "\n", P::Empty},
        {"CRLF only", "\r\nsecond\n", P::Empty},
        {"too large", std::string(kMaxPasswordFileBytes + 1, 'x'), P::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty() || std::string(c.name) == "empty")
            test::WriteFile(Path(c.name), c.text);
        const Result<std::string> read = ReadPasswordFile(Path(c.name));
        EXPECT_EQ(ProblemOf(read), c.problem);
        EXPECT_FALSE(read);
    }
    test::FifoGuard fifo(Path("fifo"));
    EXPECT_EQ(ProblemOf(ReadPasswordFile(Path("fifo"))), P::NotRegular);
    EXPECT_FALSE(fifo.Released()) << "opening the FIFO blocked";
    // A link is never made private: what it names is left as it was.
    ::chmod(Path("target").c_str(), 0644);
    EXPECT_EQ(ProblemOf(ReadSecretFile(Path("link"), 100, true)), P::Link);
    EXPECT_EQ(ModeOf(Path("target")), 0644u);
}

// Another user's file, directly or behind a link: neither read nor changed.
TEST_F(SecretFilesTest, AnotherUsersFileIsNeitherReadNorChanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    test::WriteFile(Path("theirs"), std::string(32, 'k'));
    ASSERT_EQ(::chown(Path("theirs").c_str(), kOtherUser, kOtherUser), 0);
    ::chmod(Path("theirs").c_str(), 0644);
    fs::create_symlink(Path("theirs"), Path("link"));
    EXPECT_EQ(ProblemOf(ReadSecretFile(Path("theirs"), 32, true)), SecretFileProblem::NotOwned);
    EXPECT_EQ(ProblemOf(ReadSecretFile(Path("link"), 32, true)), SecretFileProblem::Link);
    EXPECT_EQ(ProblemOf(ReadPasswordFile(Path("theirs"))), SecretFileProblem::NotOwned);
    EXPECT_EQ(ModeOf(Path("theirs")), 0644u);

    // The user's own file that others may read is made private.
    test::WriteFile(Path("mine"), std::string(32, 'k'));
    ::chmod(Path("mine").c_str(), 0644);
    EXPECT_EQ(ProblemOf(ReadSecretFile(Path("mine"), 32, true)), SecretFileProblem::None);
    EXPECT_EQ(ModeOf(Path("mine")), 0600u);
}

// Each way a password comes in: a password file, the profile. In a child, so that
// this process stays dumpable for a debugger.
TEST_F(SecretFilesTest, ReadingAPasswordMakesTheProcessNonDumpable) {
    test::WriteFile(Path("pw"), "geheim\n");
    const std::function<bool()> reads[] = {
        [&] {
            const Result<std::string> read = ReadPasswordFile(Path("pw"));
            return read && *read == "geheim";
        },
        [] {
            Settings(0, "tavrixgwadmin").Read();
            return true;
        },
    };
    for (const auto& read : reads) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
            const bool before = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
            const bool readOk = read();
            const bool after = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
            ::_exit(before && readOk && after ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace
}  // namespace lanvero
