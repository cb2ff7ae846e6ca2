// The list export from the core, as the command line calls it: the file's bytes
// for a table the refresh filled, and the write that replaces a file whole or
// reports the step that failed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "NetFixture.h"
#include "core/ListExport.h"
#include "tests/support/ReadOnlyFolder.h"

namespace lanvero::test {
namespace {

TEST_F(NetTest, ExportBytesOfARefreshedTable) {
    SetUiLanguage(Language::English);
    lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 0x20), 0);
    Refresh();
    ASSERT_EQ(owner.Table().RowCount(), 1);
    const std::string line =
        owner.Table().Text(0, col::kType) +
        "\t192.168.1.20\t00-11-22-33-44-20\tUDP Active\t10001\t192.168.1.5\t255.255.255.0\t\r\n";
    EXPECT_EQ(ExportFileBytes(owner.Table(), false), Str(152) + line);
    // The password line says there is one and shows nothing of it.
    owner.SetConfigPassword("secret");
    EXPECT_EQ(ExportFileBytes(owner.Table(), true), Str(195) + "********]\r\n" + Str(152) + line);
    SetUiLanguage(Language::German);
}

TEST(WriteFileReplacing, ReplacesWholeOrNamesTheFailedStepAndLeavesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string target = dir.filePath("list.txt").toStdString();
    {
        QFile earlier(QString::fromStdString(target));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier file, longer than the new one");
    }
    EXPECT_TRUE(WriteFileReplacing(target, std::string("new\0bytes", 9)));
    QFile written(QString::fromStdString(target));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("new\0bytes", 9));

    const std::string missing = dir.filePath("no-such-folder/list.txt").toStdString();
    const auto failure = WriteFileReplacing(missing, "x");
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error().As<FileWriteStep>(), FileWriteStep::Create);
    const std::string reason =
        failure.error().sysError != 0 ? std::strerror(failure.error().sysError) : "";
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(failure.error().text.find(missing), std::string::npos);
    EXPECT_NE(failure.error().text.find("\n" + reason), std::string::npos);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("list.txt")});
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A FIFO or a device where the file would go is refused with a message and
// stays what it is; it is never replaced by a file.
TEST(WriteFileReplacing, RefusesWhatIsNotARegularFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> targets;
    const std::string fifo = dir.filePath("fifo").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    targets.push_back(fifo);
    const std::string device = dir.filePath("null").toStdString();
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) targets.push_back(device);
    ASSERT_EQ(::symlink(fifo.c_str(), dir.filePath("link").toUtf8().constData()), 0);
    targets.push_back(dir.filePath("link").toStdString());

    for (const std::string& target : targets) {
        const auto failure = WriteFileReplacing(target, "list");
        ASSERT_FALSE(failure) << target;
        EXPECT_EQ(failure.error().As<FileWriteStep>(), FileWriteStep::NotRegular) << target;
        EXPECT_NE(failure.error().text.find(target), std::string::npos) << failure.error().text;
    }
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::is_fifo(fifo));
    if (targets.size() == 3) {
        EXPECT_TRUE(fs::is_character_file(device));
    }
    EXPECT_TRUE(fs::is_symlink(dir.filePath("link").toStdString()));
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)
                  .size(),
              static_cast<int>(targets.size()));
}

// A file that can be written, in a folder where no file can be made: written in
// place; a failure there is still reported.
TEST(WriteFileReplacing, WritesInPlaceInAFolderThatTakesNoNewFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string target = dir.filePath("list.txt").toStdString();
    std::ofstream(target) << "earlier export, longer than the new one\r\n";
    const std::optional<std::string> seen = InReadOnlyFolder(
        dir.path().toStdString(), {target},
        [&] {
            std::string report;
            const auto failure = WriteFileReplacing(target, "new list\r\n");
            report += !failure ? "failed: " + failure.error().text : "written: " + Contents(target);
            // The disk full half-way: reported, not taken for success.
            rlimit saved{};
            ::getrlimit(RLIMIT_FSIZE, &saved);
            const auto handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 4;
            ::setrlimit(RLIMIT_FSIZE, &small);
            const auto full = WriteFileReplacing(target, "new list\r\n");
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
            report += !full ? " | refused at step " + std::to_string(full.error().code)
                            : " | taken for success";
            // A new file cannot be made there at all.
            const auto fresh = WriteFileReplacing(dir.filePath("new.txt").toStdString(), "x");
            report += !fresh ? " | new file: step " + std::to_string(fresh.error().code)
                             : " | new file made";
            return report;
        },
        [&] { return Contents(target).substr(0, 4); });
    if (!seen) GTEST_SKIP() << "no read-only folder here";
    EXPECT_EQ(*seen, "written: new list\r\n | refused at step 231 | new file: step 230\nnew ");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("list.txt")});
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

uid_t OwnerOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_uid;
}

// Runs `plant` as another user in a child process; true when it succeeded.
bool AsAnotherUser(const std::function<bool()>& plant) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const bool ok = ::setresgid(65534, 65534, 65534) == 0 &&
                        ::setresuid(65534, 65534, 65534) == 0 && plant();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another user plants the export's name in a folder where anyone may make files: a
// link to a file of ours, or a file of theirs that anyone may write. Neither the
// link's target nor their file is written, and nothing is left beside them.
TEST(WriteFileReplacing, WhatAnotherUserPlantedIsNeverWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(dir.path().toUtf8().constData(), 0755), 0);  // the other user passes
    const std::string shared = dir.filePath("shared").toStdString();
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string ours = dir.filePath("ours.conf").toStdString();
    std::ofstream(ours) << "our own file\n";
    const std::string link = shared + "/list.txt";
    const std::string theirs = shared + "/list.csv";
    ASSERT_TRUE(AsAnotherUser([&] {
        if (::symlink(ours.c_str(), link.c_str()) != 0) return false;
        const int fd = ::open(theirs.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
    }));

    const auto throughLink = WriteFileReplacing(link, "exported\r\n");
    ASSERT_FALSE(throughLink);
    EXPECT_EQ(throughLink.error().As<FileWriteStep>(), FileWriteStep::NotRegular);
    EXPECT_NE(throughLink.error().text.find(link), std::string::npos);
    EXPECT_EQ(Contents(ours), "our own file\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    const auto intoTheirs = WriteFileReplacing(theirs, "exported\r\n");
    ASSERT_FALSE(intoTheirs);
    EXPECT_EQ(intoTheirs.error().As<FileWriteStep>(), FileWriteStep::NotOwned);
    EXPECT_NE(intoTheirs.error().text.find(theirs), std::string::npos);
    EXPECT_EQ(Contents(theirs), "");
    EXPECT_EQ(OwnerOf(theirs), 65534u);
    EXPECT_EQ(QDir(QString::fromStdString(shared))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              2);
}

// The new file's mode: the user's, never that of another user's file it replaces; an
// earlier file of the user's own keeps its mode.
TEST(WriteFileReplacing, TheNewFileGetsTheUsersMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t savedMask = ::umask(022);
    const std::string fresh = dir.filePath("fresh.txt").toStdString();
    EXPECT_TRUE(WriteFileReplacing(fresh, "x"));
    EXPECT_EQ(ModeOf(fresh), 0644u);
    const std::string own = dir.filePath("own.txt").toStdString();
    std::ofstream(own) << "earlier";
    ::chmod(own.c_str(), 0600);
    EXPECT_TRUE(WriteFileReplacing(own, "x"));
    EXPECT_EQ(ModeOf(own), 0600u);
    EXPECT_EQ(Contents(own), "x");
    if (::geteuid() == 0) {
        // Another user's file in a folder that is not shared is replaced, by a file of ours.
        const std::string theirs = dir.filePath("theirs.txt").toStdString();
        std::ofstream(theirs) << "theirs";
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        ::chmod(theirs.c_str(), 0666);
        EXPECT_TRUE(WriteFileReplacing(theirs, "x"));
        EXPECT_EQ(ModeOf(theirs), 0644u);
        EXPECT_EQ(OwnerOf(theirs), 0u);
    }
    ::umask(savedMask);
}

}  // namespace
}  // namespace lanvero::test
