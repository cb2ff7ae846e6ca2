// The window's plant commands on the simulated LAN: restore from a saved list (the
// differing cells marked, the ticked rows restored and verified, the others left
// alone, the guard's refusal sending nothing) and the shared fields set on the
// selected rows, one verified write each.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "core/GatewayExport.h"
#include "core/SharedWrite.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "sim/GatewayModel.h"
#include "sim/LanDescription.h"
#include "ui/main/GatewayTableView.h"

namespace lanvero::test {
namespace {

uint32_t Ip(const char* dotted) { return ParseDottedIPv4(dotted); }

sim::GatewayDescription Gateway(uint8_t sixth, const char* ip) {
    sim::GatewayDescription d;
    sim::GatewaySettings& g = d.gateway;
    g.typeCode = 0x00000001;
    g.mac = {0x02, 0x4C, 0x56, 0x00, 0x01, sixth};
    g.ip = Ip(ip);
    g.defaultGateway = Ip("192.168.1.1");
    g.firmwareMajor = 2;
    g.firmwareMinor = 1;
    g.oemText = std::string(OemIdentificationText());
    g.latencyMs = 2;
    g.config.port = 10001;
    g.config.remoteIp = Ip("192.168.1.5");
    return d;
}

// Three gateways that take any mode; `twin`: the first's MAC answers from a fourth
// address too.
sim::LanDescription ThreeGateways(bool twin = false) {
    sim::LanDescription lan;
    lan.adapters.push_back({Ip("192.168.1.1"), 0xFFFFFF00u, 0});
    lan.gateways.push_back(Gateway(0x20, "192.168.1.20"));
    lan.gateways.push_back(Gateway(0x21, "192.168.1.21"));
    lan.gateways.push_back(Gateway(0x22, "192.168.1.22"));
    if (twin) lan.gateways.push_back(Gateway(0x20, "192.168.1.40"));
    return lan;
}

// Runs `act` on the next modal dialog that opens, once.
void OnNextModal(std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!open) return;
        timer->stop();
        timer->deleteLater();
        act(open);
    });
    timer->start();
}

class PlantWritesTest : public MainWindowTest, public ::testing::WithParamInterface<Language> {
protected:
    PlantWritesTest() { SetUiServices(&ui); }
    ~PlantWritesTest() override { SetUiServices(nullptr); }

    void ShowRefreshed() {
        SetUiLanguage(GetParam());
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(0, 0);
        window->Show();
        window->View()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->View()));
        PumpMessages();
        ASSERT_EQ(window->Table().RowCount(), lan.GatewayCount());
    }
    // A file of the folder with `text`; its path.
    std::string Saved(const std::string& name, const std::string& text) {
        const std::string path =
            QDir(folder.path()).filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int ConfigWritesTo(uint32_t address) const {
        int writes = 0;
        for (const auto& d : lan.HostLog()) {
            if (d.dstAddress == address &&
                sim::Classify(d.bytes.data(), d.bytes.size(), 0) == sim::Telegram::ConfigWrite)
                ++writes;
        }
        return writes;
    }
    int ConfigWrites() const {
        int writes = 0;
        for (const auto& d : lan.HostLog()) {
            if (sim::Classify(d.bytes.data(), d.bytes.size(), 0) == sim::Telegram::ConfigWrite)
                ++writes;
        }
        return writes;
    }
    // The restore view for the file at `path`; `act` runs in it, then it closes.
    void InRestoreView(const std::string& path, std::function<void(QDialog*)> act) {
        window->SetRestorePathChooser([path] { return QString::fromStdString(path); });
        bool ran = false;
        OnNextModal([&](QDialog* dialog) {
            act(dialog);
            ran = true;
            dialog->reject();
        });
        window->OnRestoreCommand();
        EXPECT_TRUE(ran);
    }
    static QTreeWidgetItem* RowOf(QDialog* dialog, const std::string& mac) {
        auto* rows = dialog->findChild<QTreeWidget*>(QStringLiteral("plantRows"));
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            if (rows->topLevelItem(i)->text(0).startsWith(QString::fromStdString(mac)))
                return rows->topLevelItem(i);
        }
        return nullptr;
    }
    static void Write(QDialog* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("plantWrite"))->click();
    }
    // Beside the gateway; then mode, port, remote address, allowed mask, baud rate,
    // data bits, stop bits, parity, flow control.
    static int ResultColumn(QDialog*) { return 1; }
    static constexpr int kMode = 2, kPort = 3, kBaud = 6, kParity = 9;

    RecordingUiServices ui;
    QTemporaryDir folder;
};

// A saved list whose ports and modes differ from two gateways: both rows show the
// differing cells, the one left ticked is restored and verified, the other and the
// gateway as saved get no write.
TEST_P(PlantWritesTest, RestoreMarksTheDifferencesAndRestoresOnlyTheTickedRows) {
    lan.Build(ThreeGateways());
    ShowRefreshed();
    std::string json = GatewaysJson(window->Table());
    // The list as saved: .20 on port 4001 as UDP passive, .21 on port 4002.
    const auto replaceIn = [&json](const std::string& mac, const std::string& from,
                                   const std::string& to) {
        const std::size_t at = json.find(from, json.find(mac));
        ASSERT_NE(at, std::string::npos) << from;
        json.replace(at, from.size(), to);
    };
    replaceIn("02-4C-56-00-01-20", "\"port\": 10001", "\"port\": 4001");
    replaceIn("02-4C-56-00-01-20", "\"mode\": \"tcp-server\"", "\"mode\": \"udp-passive\"");
    replaceIn("02-4C-56-00-01-21", "\"port\": 10001", "\"port\": 4002");
    const std::string path = Saved("plant.json", json);

    InRestoreView(path, [&](QDialog* dialog) {
        QTreeWidgetItem* first = RowOf(dialog, "02-4C-56-00-01-20");
        QTreeWidgetItem* second = RowOf(dialog, "02-4C-56-00-01-21");
        QTreeWidgetItem* third = RowOf(dialog, "02-4C-56-00-01-22");
        ASSERT_TRUE(first && second && third);
        // The plant's value, then the list's.
        EXPECT_EQ(first->text(kPort).toStdString(), "10001 \u2192 4001");
        EXPECT_EQ(first->text(kMode).toStdString(), "tcp-server \u2192 udp-passive");
        EXPECT_TRUE(first->font(kPort).bold());
        EXPECT_EQ(first->data(kPort, Qt::AccessibleTextRole).toString().toStdString(),
                  StrWith(5319, {"4001", "10001"}));
        EXPECT_EQ(second->text(kPort).toStdString(), "10001 \u2192 4002");
        EXPECT_EQ(second->text(kMode).toStdString(), "tcp-server");
        EXPECT_FALSE(second->font(kMode).bold());
        EXPECT_EQ(first->checkState(0), Qt::Checked);
        EXPECT_EQ(second->checkState(0), Qt::Checked);
        // The gateway as saved cannot be ticked.
        EXPECT_FALSE(third->flags() & Qt::ItemIsUserCheckable);

        second->setCheckState(0, Qt::Unchecked);
        Write(dialog);
        EXPECT_EQ(first->text(ResultColumn(dialog)).toStdString(), Str(5320));
        EXPECT_TRUE(second->text(ResultColumn(dialog)).isEmpty());
    });
    EXPECT_EQ(lan.Gateway(0).Config().port, 4001);
    EXPECT_EQ(lan.Gateway(0).Config().mode, 3);
    EXPECT_EQ(lan.Gateway(1).Config().port, 10001);
    EXPECT_EQ(ConfigWritesTo(Ip("192.168.1.21")), 0);
    EXPECT_EQ(ConfigWritesTo(Ip("192.168.1.22")), 0);
    // The rest of the record went back as the gateway had it.
    EXPECT_EQ(lan.Gateway(0).Config().remoteIp, Ip("192.168.1.5"));
    EXPECT_EQ(lan.Gateway(0).Config().baud, 9600);
    // The result outlasts the refresh in the status line.
    EXPECT_NE(window->IdleStatus().find(Str(5320)), std::string::npos);
    EXPECT_NE(window->IdleStatus().find("02-4C-56-00-01-20"), std::string::npos);
}

// A CSV list of the same export's shape, written by hand with fewer columns, is
// read the same way; its serial settings are restored too.
TEST_P(PlantWritesTest, RestoreTakesAHandWrittenCsvList) {
    lan.Build(ThreeGateways());
    ShowRefreshed();
    const std::string path = Saved("plant.csv",
                                   "mac,ip,baud,parity\r\n"
                                   "02-4C-56-00-01-22,192.168.1.22,19200,even\r\n");
    InRestoreView(path, [&](QDialog* dialog) {
        QTreeWidgetItem* row = RowOf(dialog, "02-4C-56-00-01-22");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(kBaud).toStdString(), "9600 \u2192 19200");
        EXPECT_EQ(row->text(kParity).toStdString(), "none \u2192 even");
        Write(dialog);
        EXPECT_EQ(row->text(ResultColumn(dialog)).toStdString(), Str(5320));
    });
    EXPECT_EQ(lan.Gateway(2).Config().baud, 19200);
    EXPECT_EQ(lan.Gateway(2).Config().parity, 1);
    EXPECT_EQ(ConfigWritesTo(Ip("192.168.1.20")) + ConfigWritesTo(Ip("192.168.1.21")), 0);
}

// A MAC that answers from two addresses may send the write to a stranger: the
// guard refuses before anything is sent, in a box that names the gateway.
TEST_P(PlantWritesTest, AGuardedRefusalSendsNothing) {
    lan.Build(ThreeGateways(true));
    ShowRefreshed();
    const std::string path = Saved("plant.csv",
                                   "mac,port\r\n"
                                   "02-4C-56-00-01-20,4001\r\n"
                                   "02-4C-56-00-01-21,4002\r\n");
    InRestoreView(path, [&](QDialog* dialog) { Write(dialog); });
    EXPECT_EQ(ConfigWrites(), 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("02-4C-56-00-01-20"), std::string::npos);
    EXPECT_NE(ui.messages.back().text.find("192.168.1.40"), std::string::npos);
    EXPECT_NE(ui.messages.back().text.find(Str(4757)), std::string::npos);
    EXPECT_EQ(ui.messages.back().caption, MessageCaption());
    EXPECT_EQ(lan.Gateway(1).Config().port, 10001);
}

// A row whose address differs from the plant's is moved there by the restore, as
// apply would, and verified at the new address; the other rows get nothing.
TEST_P(PlantWritesTest, RestoreMovesARowToItsListedAddress) {
    lan.Build(ThreeGateways());
    ShowRefreshed();
    std::string json = GatewaysJson(window->Table());
    const std::size_t at = json.find("\"192.168.1.21\"", json.find("02-4C-56-00-01-21"));
    ASSERT_NE(at, std::string::npos);
    json.replace(at, 14, "\"192.168.1.31\"");
    const std::string path = Saved("plant.json", json);
    InRestoreView(path, [&](QDialog* dialog) {
        QTreeWidgetItem* row = RowOf(dialog, "02-4C-56-00-01-21");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->checkState(0), Qt::Checked);
        EXPECT_FALSE(RowOf(dialog, "02-4C-56-00-01-20")->flags() & Qt::ItemIsUserCheckable);
        Write(dialog);
        EXPECT_EQ(row->text(ResultColumn(dialog)).toStdString(), Str(5320));
    });
    EXPECT_EQ(lan.Gateway(1).Ip(), Ip("192.168.1.31"));
    EXPECT_EQ(lan.Gateway(1).Config().port, 10001);
    EXPECT_EQ(ConfigWritesTo(Ip("192.168.1.20")) + ConfigWritesTo(Ip("192.168.1.22")), 0);
}

// A restore onto the address another gateway holds is refused before anything is
// sent, the other ticked row's write included.
TEST_P(PlantWritesTest, ARestoreOntoAnotherGatewaysAddressSendsNothing) {
    lan.Build(ThreeGateways());
    ShowRefreshed();
    const std::string path = Saved("plant.csv",
                                   "mac,ip,port\r\n"
                                   "02-4C-56-00-01-20,192.168.1.20,4001\r\n"
                                   "02-4C-56-00-01-21,192.168.1.22,10001\r\n");
    InRestoreView(path, [&](QDialog* dialog) { Write(dialog); });
    int writes = 0;
    for (const auto& d : lan.HostLog()) {
        const sim::Telegram t = sim::Classify(d.bytes.data(), d.bytes.size(), 0);
        if (t == sim::Telegram::ConfigWrite || t == sim::Telegram::IpSetup ||
            t == sim::Telegram::NetworkUpdate || t == sim::Telegram::OemWrite)
            ++writes;
    }
    EXPECT_EQ(writes, 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("192.168.1.22"), std::string::npos);
    EXPECT_EQ(lan.Gateway(1).Ip(), Ip("192.168.1.21"));
    EXPECT_EQ(lan.Gateway(0).Config().port, 10001);
}

// What is not a saved list is refused with the reason, and nothing opens.
TEST_P(PlantWritesTest, AFileThatIsNoSavedListIsRefusedWithTheReason) {
    lan.Build(ThreeGateways());
    ShowRefreshed();
    const std::string fifo = QDir(folder.path()).filePath("list.fifo").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string says;
    };
    const std::vector<Case> cases{
        {fifo, Str(3141)},  // refused before anything waits on it
        {folder.path().toStdString(), folder.path().toStdString()},
        {Saved("big.csv", "mac\r\n" + std::string(16 << 20, '\n')), "16 MiB"},
        {Saved("empty.csv", "ip,port\r\n1.2.3.4,1\r\n"), "empty.csv"},
        {Saved("bad.json", "[{\"mac\": \"02-4C-56-00-01-20\", \"port\": }]"), "bad.json:1"},
        {Saved("mode.csv", "mac,mode\r\n02-4C-56-00-01-20,fast\r\n"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto rows = window->ReadRestoreList(c.path);
        const std::string error = rows ? std::string() : rows.error().text;
        if (c.says.empty()) {
            // Read, but the row's bad mode is said and it cannot be restored.
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->size(), 1u);
            EXPECT_FALSE((*rows)[0].Restorable());
            EXPECT_EQ((*rows)[0].badField, "mode");
            continue;
        }
        EXPECT_FALSE(rows);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(ConfigWrites(), 0);
}

// Several rows selected, the port and the mode ticked: each selected gateway gets
// the form's values in a verified write of its own, the other none.
TEST_P(PlantWritesTest, TheSharedFieldsGoToEverySelectedGatewayAndNoOther) {
    lan.Build(ThreeGateways());
    ShowRefreshed();
    window->SetSeveralRows(true);
    QTreeView* list = window->View()->WidgetAs<QTreeView>(idc::kTable);
    const GatewayTableView& table = *window->TableView();
    int first = -1, third = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const std::string ip = window->Table().Text(table.TableRow(r), col::kIp);
        if (ip == "192.168.1.20") first = r;
        if (ip == "192.168.1.22") third = r;
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(third, 0);
    const auto click = [&](int viewRow, Qt::KeyboardModifiers modifiers) {
        const QRect rect = list->visualRect(list->model()->index(viewRow, col::kMac));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
        PumpMessages();
    };
    click(first, Qt::NoModifier);
    click(third, Qt::ControlModifier);
    ASSERT_EQ(table.SelectedTableRows().size(), 2u);
    M().SetText(idc::kPort, "4321");
    M().SetSelection(idc::kMode, kModeUdpActive);

    bool ran = false;
    OnNextModal([&](QDialog* dialog) {
        auto* rows = dialog->findChild<QTreeWidget*>(QStringLiteral("plantRows"));
        EXPECT_EQ(rows->topLevelItemCount(), 2);
        dialog->findChild<QCheckBox*>(QStringLiteral("port"))->setChecked(true);
        dialog->findChild<QCheckBox*>(QStringLiteral("mode"))->setChecked(true);
        EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("remoteIp"))->isChecked(), false);
        Write(dialog);
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            EXPECT_EQ(rows->topLevelItem(i)->text(1).toStdString(), Str(5320));
        ran = true;
        dialog->reject();
    });
    window->OnSetSelectedCommand();
    ASSERT_TRUE(ran);
    for (int g : {0, 2}) {
        EXPECT_EQ(lan.Gateway(g).Config().port, 4321) << g;
        EXPECT_EQ(lan.Gateway(g).Config().mode, kModeUdpActive) << g;
        EXPECT_EQ(lan.Gateway(g).Config().remoteIp, Ip("192.168.1.5")) << g;
        EXPECT_EQ(lan.Gateway(g).Settings().ip, Ip(g == 0 ? "192.168.1.20" : "192.168.1.22"));
    }
    EXPECT_EQ(lan.Gateway(1).Config().port, 10001);
    EXPECT_EQ(ConfigWritesTo(Ip("192.168.1.21")), 0);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PlantWritesTest,
                         ::testing::Values(Language::German, Language::English),
                         [](const auto& info) {
                             return info.param == Language::German ? "de" : "en";
                         });

}  // namespace
}  // namespace lanvero::test
