// The list export from the core, as the command line calls it: the file's bytes
// for a table the refresh filled, and the write that replaces a file whole or
// reports the step that failed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "NetFixture.h"
#include "core/ListExport.h"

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

}  // namespace
}  // namespace lanvero::test
