// The list export from the core, as the command line calls it: the file's bytes
// for a table the refresh filled, and the write that replaces a file whole or
// reports the step that failed.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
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
    EXPECT_FALSE(WriteFileReplacing(target, std::string("new\0bytes", 9)));
    QFile written(QString::fromStdString(target));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("new\0bytes", 9));

    const std::string missing = dir.filePath("no-such-folder/list.txt").toStdString();
    const auto failure = WriteFileReplacing(missing, "x");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, FileWriteStep::Create);
    EXPECT_FALSE(failure->reason.empty());
    EXPECT_NE(failure->message.find(missing), std::string::npos);
    EXPECT_NE(failure->message.find("\n" + failure->reason), std::string::npos);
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
        ASSERT_TRUE(failure) << target;
        EXPECT_EQ(failure->step, FileWriteStep::NotRegular) << target;
        EXPECT_NE(failure->message.find(target), std::string::npos) << failure->message;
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
            report += failure ? "failed: " + failure->message : "written: " + Contents(target);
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
            report += full ? " | refused at step " + std::to_string(static_cast<int>(full->step))
                           : " | taken for success";
            // A new file cannot be made there at all.
            const auto fresh = WriteFileReplacing(dir.filePath("new.txt").toStdString(), "x");
            report += fresh ? " | new file: step " + std::to_string(static_cast<int>(fresh->step))
                            : " | new file made";
            return report;
        },
        [&] { return Contents(target).substr(0, 4); });
    if (!seen) GTEST_SKIP() << "no read-only folder here";
    EXPECT_EQ(*seen, "written: new list\r\n | refused at step 231 | new file: step 230\nnew ");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("list.txt")});
}

}  // namespace
}  // namespace lanvero::test
