// The program's own files: a write is whole or leaves the earlier file as it was, and
// says why; what is read is a regular file of bounded size and nothing is waited on;
// a private folder or file is the user's own and no looser than 0700 / 0600.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "tests/support/FifoRelease.h"

namespace lanvero {
namespace {

namespace fs = std::filesystem;

// Owner and group given to entries that must count as someone else's. The test using it runs only
// as root, so an id other than 0 is a different user there.
constexpr uid_t kOtherUser = 65534;

// Gives each test a directory of its own. The path joins the process id and the test's name, so
// tests running at once in separate processes do not meet, and leftovers under the same path are
// cleared before the directory is made.
class FilesTest : public ::testing::Test {
protected:
    FilesTest() {
        dir_ = fs::temp_directory_path() /
               ("lanvero-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~FilesTest() override {
        // The overload taking an error code reports a failed removal there instead of throwing,
        // since an exception leaving a destructor would end the whole run.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Put(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes have
        // reached the file before its path is returned. An existing file is truncated.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Uses lstat, so a link would give its own mode and not its target's. The mask drops the file
    // type bits and keeps the permissions, which lets results compare with plain octal values such
    // as 0600.
    static mode_t ModeOf(const std::string& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    // Counts the direct entries of the test's directory, hidden names included, so a temporary
    // file left behind by a write shows up as one too many.
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

// Bytes the system does not take, whatever the reason: said with the system's
// reason, the earlier file left whole, no part of the new one behind.
TEST_F(FilesTest, AShortWriteIsReportedAndLeavesTheEarlierFileWhole) {
    const std::string target = Put("list.txt", "earlier");
    // A file size limit of 4 bytes: the new file's write stops after them.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Passing the size limit raises SIGXFSZ, whose default action kills the process. With the
    // signal ignored, the write fails with EFBIG instead, which is the error checked below.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. Limit and
    // handler apply to the whole process and are put back before the first assertion that could
    // leave the test.
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const Result<void> cut = WriteFileWhole(target, "longer than four bytes");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    ASSERT_FALSE(cut);
    EXPECT_TRUE(cut.error().Is(FileProblem::Write));
    EXPECT_EQ(cut.error().sysError, EFBIG);
    EXPECT_EQ(Contents(target), "earlier");
    // Only list.txt remains: the write that stopped after 4 of its 22 bytes left no partial file
    // beside it.
    EXPECT_EQ(Entries(), 1u);

    // A device that takes nothing: its reason, not a success.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full here";
    const Result<void> none = WriteAll(full, "line\n");
    ::close(full);
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.error().Is(FileProblem::Write));
    EXPECT_EQ(none.error().sysError, ENOSPC);
}

TEST_F(FilesTest, ANewFileTakesTheModeItsRulesSay) {
    // With a umask of 0 nothing is trimmed from a new file's mode, so the 0600 seen below must
    // come from the rules. The umask belongs to the process; the checks up to its restoration are
    // EXPECT, which do not return early.
    const mode_t savedMask = ::umask(0);
    // Private: 0600 whatever the umask; an earlier file's looser mode is not kept.
    ReplaceRules privateRules;
    privateRules.mode = NewFileMode::Private;
    const std::string key = Put("secret.key", "old");
    ::chmod(key.c_str(), 0644);
    EXPECT_TRUE(WriteFileWhole(key, "new", privateRules));
    EXPECT_EQ(ModeOf(key), 0600u);
    EXPECT_TRUE(WriteFileWhole(Path("fresh.key"), "new", privateRules));
    EXPECT_EQ(ModeOf(Path("fresh.key")), 0600u);
    // The user's default: 0666 less the umask.
    ::umask(027);
    EXPECT_TRUE(WriteFileWhole(Path("export.txt"), "x"));
    // 0666 with the bits of 027 removed is 0640: the group loses write, others lose everything.
    EXPECT_EQ(ModeOf(Path("export.txt")), 0640u);
    ::umask(savedMask);

    // The first writer wins: an existing file is left as it is.
    ReplaceRules once = privateRules;
    once.onlyWhenMissing = true;
    const Result<void> second = WriteFileWhole(key, "another", once);
    ASSERT_FALSE(second);
    EXPECT_TRUE(second.error().Is(FileProblem::Exists));
    EXPECT_EQ(Contents(key), "new");
    // The three are secret.key, fresh.key and export.txt; the refused write added nothing.
    EXPECT_EQ(Entries(), 3u);
}

TEST_F(FilesTest, WhatIsReadIsARegularFileOfBoundedSizeAndNeverWaitedOn) {
    const std::string file = Put("plant.csv", "mac,port\n");
    fs::create_symlink(file, Path("link.csv"));
    fs::create_directory(Path("folder"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_symlink(Path("fifo"), Path("fifo-link"));
    Put("empty", "");
    // One byte more than the limit of 100 set in the loop below, so this is the smallest size that
    // must be refused.
    const std::string large = Put("large", std::string(101, 'x'));
    // One path with the outcome expected of it. The problem and sysError fields are compared only
    // when the read fails, so rows that succeed leave them empty.
    struct Case {
        std::string path;
        bool followLink;
        std::string bytes;  // when read
        FileProblem problem;
        int sysError;
    };
    const Case cases[] = {
        {file, false, "mac,port\n", {}, 0},
        {Path("link.csv"), true, "mac,port\n", {}, 0},  // a file the user names
        {Path("link.csv"), false, "", FileProblem::Link, 0},
        {Path("missing"), true, "", FileProblem::Missing, ENOENT},
        {Path("folder"), true, "", FileProblem::NotRegular, EISDIR},
        {Path("fifo"), true, "", FileProblem::NotRegular, 0},
        {Path("fifo-link"), true, "", FileProblem::NotRegular, 0},
        {"/dev/zero", true, "", FileProblem::NotRegular, 0},
        {Path("empty"), false, "", {}, 0},
        {large, false, "", FileProblem::TooLarge, 0},
    };
    // Set up before the loop, because opening a FIFO for reading ordinarily blocks until a writer
    // appears. The check after the loop tells whether any read had to be released from such a
    // wait.
    test::FifoRelease release(Path("fifo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ReadRules rules;
        rules.maxBytes = 100;
        rules.followLink = c.followLink;
        const Result<std::string> read = ReadBoundedFile(c.path, rules);
        // An empty file is read successfully and yields no bytes, just like the rows that fail, so
        // it has to be told apart by its path.
        const bool expectRead = c.bytes.size() > 0 || c.path == Path("empty");
        ASSERT_EQ(static_cast<bool>(read), expectRead);
        if (read) {
            EXPECT_EQ(*read, c.bytes);
        } else {
            EXPECT_TRUE(read.error().Is(c.problem)) << read.error().code;
            EXPECT_EQ(read.error().sysError, c.sysError);
        }
    }
    EXPECT_FALSE(release.Released()) << "a FIFO was waited on";
}

TEST_F(FilesTest, APrivateFolderAndFileAreTightenedNeverLoosened) {
    // For folders that exist, the expected mode is the old one with group and other bits removed:
    // 0750 becomes 0700, while 0500 stays 0500 and does not gain the owner's write bit.
    const struct {
        const char* name;
        mode_t before;  // 0: not there yet
        mode_t after;
    } folders[] = {
        {"new", 0, 0700},
        {"open", 0777, 0700},  // a folder the user left open to all
        {"group", 0750, 0700},
        {"narrow", 0500, 0500},
    };
    for (const auto& f : folders) {
        SCOPED_TRACE(f.name);
        if (f.before != 0) {
            // The mode is set by a separate chmod because the umask would trim the one given at
            // creation.
            fs::create_directory(Path(f.name));
            ::chmod(Path(f.name).c_str(), f.before);
        }
        const Result<FileHandle> folder = OpenPrivateFolder(dir_.string(), f.name);
        ASSERT_TRUE(folder) << folder.error().code;
        EXPECT_EQ(ModeOf(Path(f.name)), f.after);
    }
    const Result<FileHandle> folder = OpenPrivateFolder(dir_.string(), "open");
    ASSERT_TRUE(folder);
    const std::string journal = Path("open/journal.jsonl");
    // The first call creates the file; the second, after the chmod to 0644, meets an existing one
    // and has to tighten it.
    EXPECT_TRUE(OpenPrivateFileForAppend(*folder, "journal.jsonl"));
    EXPECT_EQ(ModeOf(journal), 0600u);
    ::chmod(journal.c_str(), 0644);
    EXPECT_TRUE(OpenPrivateFileForAppend(*folder, "journal.jsonl"));
    EXPECT_EQ(ModeOf(journal), 0600u);

    // Never through a link, never waited on.
    fs::create_directory(Path("elsewhere"));
    fs::create_directory_symlink(Path("elsewhere"), Path("linked"));
    const Result<FileHandle> linked = OpenPrivateFolder(dir_.string(), "linked");
    ASSERT_FALSE(linked);
    EXPECT_TRUE(linked.error().Is(FileProblem::Link));
    // The link's target does not exist. An open that followed the link while creating would make
    // that file in "elsewhere", which the emptiness check below would catch.
    fs::create_symlink(Path("elsewhere/target"), Path("open/link.jsonl"));
    const Result<FileHandle> fileLink = OpenPrivateFileForAppend(*folder, "link.jsonl");
    ASSERT_FALSE(fileLink);
    EXPECT_TRUE(fileLink.error().Is(FileProblem::Link));
    EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
    ASSERT_EQ(::mkfifo(Path("open/fifo").c_str(), 0600), 0);
    // Opening a FIFO for writing ordinarily waits for a reader, and there is none here.
    test::FifoRelease release(Path("open/fifo"));
    EXPECT_FALSE(OpenPrivateFileForAppend(*folder, "fifo"));
    EXPECT_FALSE(release.Released()) << "the FIFO was waited on";
}

// Another user's folder or file where ours would be: refused, and left as it was.
TEST_F(FilesTest, AnotherUsersFolderOrFileIsNotOurs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    fs::create_directory(Path("theirs"));
    ASSERT_EQ(::chown(Path("theirs").c_str(), kOtherUser, kOtherUser), 0);
    ::chmod(Path("theirs").c_str(), 0777);
    const Result<FileHandle> theirs = OpenPrivateFolder(dir_.string(), "theirs");
    ASSERT_FALSE(theirs);
    EXPECT_TRUE(theirs.error().Is(FileProblem::NotOwned));
    // Still 0777: the owner is checked before any tightening, as a folder of our own with this
    // mode would have come out as 0700.
    EXPECT_EQ(ModeOf(Path("theirs")), 0777u);

    const Result<FileHandle> ours = OpenPrivateFolder(dir_.string(), "ours");
    ASSERT_TRUE(ours);
    Put("ours/journal.jsonl", "their line\n");
    ASSERT_EQ(::chown(Path("ours/journal.jsonl").c_str(), kOtherUser, kOtherUser), 0);
    ::chmod(Path("ours/journal.jsonl").c_str(), 0644);
    const Result<FileHandle> file = OpenPrivateFileForAppend(*ours, "journal.jsonl");
    ASSERT_FALSE(file);
    EXPECT_TRUE(file.error().Is(FileProblem::NotOwned));
    EXPECT_EQ(ModeOf(Path("ours/journal.jsonl")), 0644u);

    ReadRules rules;
    rules.maxBytes = 100;
    // Asks for tightening as well, so the unchanged 0644 below shows that a refused read does not
    // touch the file's mode.
    rules.makePrivate = true;
    const Result<std::string> read = ReadBoundedFile(Path("ours/journal.jsonl"), rules);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().Is(FileProblem::NotOwned));
    EXPECT_EQ(ModeOf(Path("ours/journal.jsonl")), 0644u);
    // Ownership is required unless switched off: the read above was refused without setting this
    // field, and the same file is now accepted.
    rules.ownedOnly = false;  // an apply file: anyone's
    EXPECT_TRUE(ReadBoundedFile(Path("ours/journal.jsonl"), rules));
}

}  // namespace
}  // namespace lanvero
