// The list export: the file's exact bytes, the password line, replacing and
// failing safely, and the save dialog the window asks with.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <ostream>
#include <string>

#include "MainWindowFixture.h"
#include "platform/dialog/UiServices.h"

namespace lanvero::test {
namespace {

// Seven names take six tabs here, with none after the last, whereas a row line ends each of its
// seven values with a tab.
const QByteArray kGermanHeader =
    "Typ\tGW IP Adresse\tGW MAC Adresse\tModus\tPort\tRemote IP\tIP Maske\r\n";
// The line a default RowSpec exports as. Changing a default of its first seven fields changes this
// text, while the serial settings and the subnet do not appear in it.
const QByteArray kArvelLine =
    "Arvel Gateway\t192.168.10.11\t02-4C-56-00-01-01\tUDP Aktiv\t10001\t192.168.10.1\t"
    "255.255.255.0\t\r\n";

// Tests set a path in `chosen`, run the window's export, then check the bytes on disk, the
// recorded messages and what is left in `dir`. The window belongs to the base class and outlives
// `ui`, so the destructor here unhooks the services before `ui` goes.
class ListExportTest : public MainWindowTest {
protected:
    ListExportTest() { SetUiServices(&ui); }
    ~ListExportTest() override { SetUiServices(nullptr); }

    // The window with its first refresh done (nothing found), rows added by hand.
    void OpenEmpty(int edition = 0) {
        Open(edition);
        PumpMessages();
        ASSERT_EQ(window->Table().RowCount(), 0);
        // Stands in for the save dialog: it counts how often a path is asked for, and an empty
        // `chosen` acts as a cancelled dialog.
        window->SetExportPathChooser([this] {
            ++asked;
            return chosen;
        });
    }
    QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Returns what is on disk after the export. A file that cannot be opened gives an empty array,
    // just as an empty file would, so failure tests check the messages and the folder instead.
    QByteArray ExportTo(const QString& path) {
        chosen = path;
        window->OnExportList();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hidden entries are listed so that a leftover temporary file with a leading dot would show.
    // Without QDir::System a FIFO is not listed, which is why the FIFO test makes its own listing.
    QStringList Files() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void ExpectSuccessMessage() {
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, Str(151));
        EXPECT_EQ(ui.messages[0].caption, Str(150));
        EXPECT_TRUE(ui.messages[0].informationIcon);
    }

    QTemporaryDir dir;
    RecordingUiServices ui;
    QString chosen;
    int asked = 0;
};

TEST_F(ListExportTest, HeaderAndOneLinePerRowWithSevenTabsInTheSingleByteCodePage) {
    OpenEmpty();
    AddRow(RowSpec{});
    RowSpec dhcp;
    // AddRow splits this into an address and a DHCP mark, so the export has to put the text
    // together again from both.
    dhcp.ip = "192.168.10.50 (DHCP)";
    dhcp.mac = "02-4C-56-00-01-03";
    dhcp.mode = "TCP-Client";
    dhcp.mask = "";  // not written for TCP-Client
    AddRow(dhcp);
    RowSpec umlaut;
    umlaut.type = "Prüfgerät";
    umlaut.mac = "02-4C-56-00-01-04";
    AddRow(umlaut);

    const QByteArray file = ExportTo(PathOf("list.txt"));
    // The empty mask still gets its tab, hence two tabs before the line end. The umlauts are one
    // byte each, FC and E4, and the literal is split after \xFC because the following f would be
    // read as another hex digit.
    const QByteArray expected =
        kGermanHeader + kArvelLine +
        "Arvel Gateway\t192.168.10.50 (DHCP)\t02-4C-56-00-01-03\tTCP-Client\t10001\t"
        "192.168.10.1\t\t\r\n" +
        "Pr\xFC"
        "fger\xE4t\t192.168.10.11\t02-4C-56-00-01-04\tUDP Aktiv\t10001\t192.168.10.1\t"
        "255.255.255.0\t\r\n";
    EXPECT_EQ(file, expected);
    // Header plus three rows make four line ends. Equal counts of CRLF and LF show that no LF
    // stands without its CR.
    EXPECT_EQ(file.count("\r\n"), 4);
    EXPECT_EQ(file.count('\n'), 4);
    ExpectSuccessMessage();
    EXPECT_EQ(Files(), QStringList{"list.txt"});
}

TEST_F(ListExportTest, UnrecognisedGatewayStillGivesAllSevenTabs) {
    OpenEmpty();
    // The row has no communication values, so two tabs follow the type and the address and five
    // follow the MAC, seven in all.
    AddRow(UnknownRow());
    EXPECT_EQ(ExportTo(PathOf("list.txt")),
              kGermanHeader + "???\t192.168.10.11\t02-4C-56-00-03-01\t\t\t\t\t\r\n");
}

class PasswordLineTest : public ListExportTest,
                         public ::testing::WithParamInterface<std::string> {};

TEST_P(PasswordLineTest, EightAsterisksWhateverThePassword) {
    OpenEmpty();
    window->SetPasswordProtection(1);
    window->SetConfigPassword(GetParam());
    AddRow(RowSpec{});

    const QByteArray file = ExportTo(PathOf("list.txt"));
    EXPECT_EQ(file, "Konfigurations-Passwort: [********]\r\n" + kGermanHeader + kArvelLine);
    // An empty array counts as contained in any other, so this check only makes sense for a
    // password that has characters.
    if (!GetParam().empty()) {
        EXPECT_FALSE(file.contains(QByteArray::fromStdString(GetParam())));
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordLineTest,
                         ::testing::Values(std::string(),
                                           std::string("0123456789abcdefghijABCDEFGHIJ!@#$%^&*()")),
                         [](const auto& info) {
                             // Test names allow no punctuation, so the length tells the cases
                             // apart: Length0 and Length40.
                             return "Length" + std::to_string(info.param.size());
                         });

TEST_F(ListExportTest, EnglishHeaderAndPasswordLabel) {
    SetUiLanguage(Language::English);
    OpenEmpty(2);
    window->SetPasswordProtection(1);
    // The spec says "UDP Aktiv", but AddRow turns it into a mode number by comparing the texts of
    // both languages, and the window words that number in its own language. No password is set
    // here, and the line is still expected.
    AddRow(RowSpec{});
    EXPECT_EQ(ExportTo(PathOf("list.txt")),
              "Configuration password: [********]\r\n"
              "Type\tGW IP address\tGW MAC address\tMode\tPort\tRemote IP\tIP Mask\r\n"
              // The mode as an English window lists it.
              "Arvel Gateway\t192.168.10.11\t02-4C-56-00-01-01\tUDP Active\t10001\t192.168.10.1\t"
              "255.255.255.0\t\r\n");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The list has been exported successfully!");
    EXPECT_EQ(ui.messages[0].caption, "Export IP-GW list");
}

TEST_F(ListExportTest, ExistingFileIsReplacedWhole) {
    OpenEmpty();
    AddRow(RowSpec{});
    const QString path = PathOf("list.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than the 155 bytes of the new export, so writing over the start without
        // cutting the rest would leave x characters behind.
        old.write(QByteArray(5000, 'x'));
    }
    EXPECT_EQ(ExportTo(path), kGermanHeader + kArvelLine);
    EXPECT_EQ(asked, 1);
    ExpectSuccessMessage();
    EXPECT_EQ(Files(), QStringList{"list.txt"});
}

TEST_F(ListExportTest, NothingHappensForAnEmptyTableOrACancelledDialog) {
    OpenEmpty();
    // With no rows the export ends before a path is asked for. With a row, the empty path ends it
    // after one question, without a message.
    window->OnExportList();
    EXPECT_EQ(asked, 0);

    AddRow(RowSpec{});
    chosen.clear();
    window->OnExportList();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(Files().isEmpty());
}

// A file that cannot be created: the failure names the file and nothing is left.
class CreateFailureTest : public ListExportTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(CreateFailureTest, IsReportedAndLeavesNothing) {
    OpenEmpty();
    AddRow(RowSpec{});
    // Serves as the target itself in the first case. In the second the parent folder is absent,
    // and the listing below shows that the export does not create it.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString path = PathOf(GetParam());
    ExportTo(path);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ui.messages[0].informationIcon);
    EXPECT_EQ(ui.messages[0].caption, Str(150));
    EXPECT_NE(ui.messages[0].text.find("kann nicht angelegt werden"), std::string::npos);
    EXPECT_NE(ui.messages[0].text.find(path.toStdString()), std::string::npos);
    EXPECT_EQ(Files(), QStringList{"folder"});
    EXPECT_TRUE(QDir(PathOf("folder")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Paths, CreateFailureTest, ::testing::Values("folder", "missing/list.txt"),
                         [](const auto& info) {
                             // Named by index because the paths hold a slash and a dot, which test
                             // names may not.
                             return info.index == 0 ? "Directory" : "NoFolder";
                         });

TEST_F(ListExportTest, FolderWithoutWritePermissionIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    OpenEmpty();
    AddRow(RowSpec{});
    // Read and search rights stay, so the folder can still be examined. Write permission returns
    // before the first assertion, as a failed one would leave the test and the temporary folder
    // could not be emptied.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    ExportTo(PathOf("list.txt"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ui.messages[0].informationIcon);
    EXPECT_TRUE(Files().isEmpty());
}

// A FIFO chosen as the file: refused with a message, and it stays a FIFO.
TEST_F(ListExportTest, TargetThatIsNoRegularFileIsRefusedNotReplaced) {
    OpenEmpty();
    AddRow(RowSpec{});
    const QString path = PathOf("pipe");
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    // ExportTo is avoided because it reads the file back, and opening a FIFO for reading blocks
    // until a writer appears.
    chosen = path;
    window->OnExportList();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ui.messages[0].informationIcon);
    EXPECT_EQ(ui.messages[0].caption, Str(150));
    QString expected = QString::fromStdString(Str(3620)).arg(path);
    EXPECT_EQ(ui.messages[0].text, expected.toStdString());
    EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"pipe"});
}

// A write that fails half-way (the file size limit of the process): the earlier
// file stays as it was, and no temporary file is left behind.
TEST_F(ListExportTest, FailedWriteKeepsTheEarlierFileWhole) {
    OpenEmpty();
    // Twenty rows of 91 bytes and a header of 64 give 1884 bytes, well past the limit of 100 set
    // below.
    for (int i = 0; i < 20; ++i) AddRow(RowSpec{});
    const QString path = PathOf("list.txt");
    const QByteArray earlier = "earlier export\r\n";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the export can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // right after the export, before any assertion writes its output.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    chosen = path;
    window->OnExportList();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ui.messages[0].informationIcon);
    EXPECT_NE(ui.messages[0].text.find("kann nicht geschrieben werden"), std::string::npos)
        << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find(path.toStdString()), std::string::npos);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(Files(), QStringList{"list.txt"});
}

// The window's own save dialog: title, filters, the default suffix and no
// question before a file is replaced.
TEST_F(ListExportTest, SaveDialogAddsTheSuffixAndDoesNotAskBeforeReplacing) {
    // Open is used instead of OpenEmpty so that no path chooser is installed and the window shows
    // its real dialog.
    Open(0);
    PumpMessages();
    AddRow(RowSpec{});
    {
        QFile old(PathOf("liste.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString title;
    QStringList filters;
    // Both flags start at the failing value, so a callback that never ran cannot pass the test.
    bool confirms = true;
    bool found = false;
    // Queued before the export because OnExportList blocks in the dialog's modal loop, and that
    // loop fires the timer. The captured locals are still alive then.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // Never leave a modal loop running.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            return;
        }
        found = true;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->setDirectory(dir.path());
        // Given without a suffix: the file replaced further down is liste.txt, so the dialog must
        // have added ".txt".
        dialog->selectFile("liste");
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();  // as the Save button does
    });
    window->OnExportList();

    ASSERT_TRUE(found);
    EXPECT_EQ(title.toStdString(), Str(150));
    EXPECT_EQ(filters, (QStringList{"TXT Files (*.txt)", "All Files (*.*)"}));
    EXPECT_FALSE(confirms);
    QFile file(PathOf("liste.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kGermanHeader + kArvelLine);
    ExpectSuccessMessage();
}

}  // namespace
}  // namespace lanvero::test
