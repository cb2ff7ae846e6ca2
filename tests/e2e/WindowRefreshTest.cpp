// The real main window on the LAN of network namespaces: the refresh that its
// set-up posts runs once the window is shown, and what it puts on the wire is the
// list refresh, telegram for telegram, in order across all gateways. The order
// comes from the simulators' receive times, which share one monotonic clock.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LabGateways.h"
#include "LabTest.h"
#include "NetLab.h"
#include "platform/UiThread.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "resources/Dialog102.h"
#include "resources/Strings.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero::e2e {
namespace {

// Real time: the whole refresh of the lab takes a few seconds.
constexpr int kRefreshBoundMs = 30000;
// After the refresh: long enough for a stray telegram to show in the logs.
constexpr int kSettleMs = 500;
// The family-0 search waits 1000 ms before family 1 is searched; the receive
// times of the two broadcasts may be a little closer than the wait itself.
constexpr int64_t kSearchGapMinUs = 900000;

struct LabHost {
    const char* name;
    const char* mac;
    int family;
    const char* programAddress;  // the program's adapter on the host's segment
};
constexpr LabHost kLabHosts[] = {
    {"g0", kMacG0, 0, kPcA},
    {"g1", kMacG1, 1, kPcA},
    {"g2", kMacG2, 0, kPcB},
    {"gx", kMacGx, 0, kPcA},
};

const LabHost* HostOfMac(const std::string& mac) {
    for (const LabHost& h : kLabHosts) {
        if (mac == h.mac) return &h;
    }
    return nullptr;
}

uint16_t PortOf(int family) { return family == 1 ? kPortFamily1 : kPortFamily0; }

// One line of the expected or observed traffic: host, sender, bytes.
std::string Line(const std::string& host, const std::string& sender, uint16_t port,
                 const std::string& hex) {
    return host + " <- " + sender + ":" + std::to_string(port) + " " + hex;
}

struct Telegram {
    int64_t timeUs;
    std::string line;
};

// What a row of the window's table shows once the refresh is over.
struct ExpectedRow {
    std::vector<std::string> visible;  // columns 0 to 6
    RowIcon image;
    uint32_t type;  // item data; 0 when the identity reply was not accepted
};

struct Case {
    const char* name;
    int edition;
    uint32_t typeFilter;
    std::map<std::string, ExpectedRow> rows;  // by host
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The admin edition accepts every type; password protection is off, so the
// protected g2 ends locked after all three reads.
Case AdminEdition() {
    return {"AdminEdition",
            0,
            0,
            {
                {"g0",
                 {{"Arvel Gateway", "192.168.77.20", kMacG0, Str(104), "10001", "192.168.77.10",
                   "255.255.255.0"},
                  RowIcon::NoPassword,
                  0x00000001}},
                {"g1",
                 {{"Feldo IP Gateway", "192.168.77.21", kMacG1, Str(106), "20001", "192.168.77.99",
                   "255.255.0.0"},
                  RowIcon::NoPassword,
                  0x00030002}},
                {"g2",
                 {{"Halvo Gateway", "10.77.0.20 (DHCP)", kMacG2, "", "", "", ""},
                  RowIcon::Locked,
                  0x01100100}},
                {"gx",
                 {{"Eskar IP Gateway", "172.31.77.5", kMacGx, Str(106), "30001", "192.168.77.10",
                   "255.255.255.255"},
                  RowIcon::NoPassword,
                  0x00030001}},
            }};
}

// Edition 5 accepts the Eskar type only: every other row stops after its identity
// request, so no network or configuration request may reach those gateways.
Case EskarEdition() {
    return {"EskarEdition",
            5,
            0x00030001,
            {
                {"g0", {{"???", "192.168.77.20", kMacG0, "", "", "", ""}, RowIcon::UnknownType, 0}},
                {"g1", {{"???", "192.168.77.21", kMacG1, "", "", "", ""}, RowIcon::UnknownType, 0}},
                {"g2", {{"???", "10.77.0.20", kMacG2, "", "", "", ""}, RowIcon::UnknownType, 0}},
                {"gx",
                 {{"Eskar IP Gateway", "172.31.77.5", kMacGx, Str(106), "30001", "192.168.77.10",
                   "255.255.255.255"},
                  RowIcon::NoPassword,
                  0x00030001}},
            }};
}

class WindowRefresh : public LabTest<::testing::TestWithParam<Case>> {
protected:
    void TearDown() override {
        window.reset();
        LabTest::TearDown();
    }

    // Every telegram of every gateway host, in the order the gateways received them.
    std::vector<Telegram> Timeline() const {
        std::vector<Telegram> all;
        for (const char* host : NetLab::kHosts) {
            for (const ReceivedDatagram& d : lab.Received(host)) {
                all.push_back({d.timeUs, Line(host, d.sender, d.port, HexText(d.bytes))});
            }
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const Telegram& a, const Telegram& b) { return a.timeUs < b.timeUs; });
        return all;
    }

    // Runs the event loop, bounded, until the posted first refresh has ended.
    void RunUntilRefreshed() {
        QEventLoop loop;
        window->SetRefreshObserver([&] {
            ++refreshes;
            if (refreshedUs < 0) refreshedUs = MonotonicUs();
            loop.quit();
        });
        QTimer::singleShot(kRefreshBoundMs, &loop, &QEventLoop::quit);
        loop.exec();
    }

    void Settle() {
        QEventLoop loop;
        QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::unique_ptr<CTavrixLanveroDlg> window;
    int refreshes = 0;
    int64_t refreshedUs = -1;
};

TEST_P(WindowRefresh, FirstRefreshPutsTheListRefreshOnTheWire) {
    const Case& c = GetParam();

    window = std::make_unique<CTavrixLanveroDlg>();
    window->SetEdition(c.edition, c.typeFilter);
    window->SetPasswordProtection(0);
    window->SetConfigPassword("");
    window->SetBroadcastSetting("255.255.255.255");
    int64_t paintedUs = -1;
    window->SetShownObserver([&] {
        if (paintedUs < 0) paintedUs = MonotonicUs();
    });

    window->Show();
    const int64_t shownUs = MonotonicUs();
    ASSERT_NE(window->View(), nullptr);
    EXPECT_TRUE(window->View()->isVisible());
    // Set-up found the program host's adapters, eth-a before eth-b.
    EXPECT_EQ(window->AdapterBroadcasts(),
              (std::vector<std::string>{"192.168.77.255", "10.77.0.255"}));

    RunUntilRefreshed();
    ASSERT_EQ(refreshes, 1) << "the first refresh did not end within " << kRefreshBoundMs << " ms";
    EXPECT_GE(paintedUs, 0) << "the window was never painted";
    Settle();
    EXPECT_EQ(refreshes, 1) << "a second refresh ran";

    // The table as the window shows it; rows are matched to gateways by MAC.
    auto* list = window->View()->WidgetAs<QTreeView>(idc::kTable);
    ASSERT_NE(list, nullptr);
    const QAbstractItemModel* shown = list->model();
    const GatewayTable& table = window->Table();
    ASSERT_EQ(table.RowCount(), 4);
    ASSERT_EQ(shown->rowCount(), 4);
    std::vector<const LabHost*> rowHosts;
    for (int row = 0; row < table.RowCount(); ++row) {
        const LabHost* host = HostOfMac(table.Text(row, col::kMac));
        ASSERT_NE(host, nullptr) << table.Text(row, col::kMac);
        rowHosts.push_back(host);
        SCOPED_TRACE(host->name);
        const ExpectedRow& e = c.rows.at(host->name);
        std::vector<std::string> visible;
        for (int column = 0; column <= col::kMask; ++column) {
            visible.push_back(shown->index(row, column).data().toString().toStdString());
        }
        EXPECT_EQ(visible, e.visible);
        EXPECT_EQ(table.Image(row), e.image);
        EXPECT_EQ(table.ItemData(row), e.type);
        EXPECT_EQ(table.Text(row, col::kFamily), std::to_string(host->family));
        const QPixmap image = shown->index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
        EXPECT_EQ(image.toImage(),
                  window->ImageList().at(static_cast<std::size_t>(e.image)).toImage());
    }
    // Family 0 is searched first, so the family-1 gateway is the last row.
    EXPECT_STREQ(rowHosts.back()->name, "g1");
    EXPECT_TRUE(window->Model().WindowEnabled());
    EXPECT_TRUE(window->Model().Visible(idc::kExport));
    EXPECT_EQ(window->Model().Text(idc::kStatus), "");

    // What the refresh must have sent, in order: the family-0 search to both adapter
    // broadcasts (one reaches each gateway host, from the adapter on its segment),
    // the family-1 search likewise, then row by row from the last to the first the
    // reads of the row's family, each after the previous reply was accepted. The
    // order of one broadcast's arrivals at different hosts is not defined, so the
    // two search phases are compared as sets.
    std::vector<std::string> searches0, searches1, reads;
    for (const LabHost& h : kLabHosts) {
        searches0.push_back(Line(h.name, h.programAddress, kPortFamily0, "00 00 00 F6"));
        searches1.push_back(Line(h.name, h.programAddress, kPortFamily1, "00 01 00 BB"));
    }
    for (auto it = rowHosts.rbegin(); it != rowHosts.rend(); ++it) {
        const LabHost& h = **it;
        const uint16_t port = PortOf(h.family);
        const bool identified = c.rows.at(h.name).type != 0;
        if (h.family == 0) {
            reads.push_back(Line(h.name, h.programAddress, port, "00 00 00 E5"));
            if (identified) reads.push_back(Line(h.name, h.programAddress, port, "00 00 00 F8"));
            if (identified) reads.push_back(Line(h.name, h.programAddress, port, "00 00 00 E6"));
        } else {
            reads.push_back(Line(h.name, h.programAddress, port, "00 01 00 BC"));
            if (identified) reads.push_back(Line(h.name, h.programAddress, port, "00 01 00 BD"));
            if (identified) reads.push_back(Line(h.name, h.programAddress, port, "00 01 00 BE"));
        }
    }
    std::sort(searches0.begin(), searches0.end());
    std::sort(searches1.begin(), searches1.end());
    std::vector<std::string> expected = searches0;
    expected.insert(expected.end(), searches1.begin(), searches1.end());
    expected.insert(expected.end(), reads.begin(), reads.end());

    const std::vector<Telegram> timeline = Timeline();
    std::vector<std::string> observed;
    for (const Telegram& t : timeline) observed.push_back(t.line);
    const auto phaseEnd = [&](std::size_t n) {
        return observed.begin() + static_cast<std::ptrdiff_t>(std::min(n, observed.size()));
    };
    const std::size_t hosts = std::size(kLabHosts);
    std::sort(observed.begin(), phaseEnd(hosts));
    std::sort(phaseEnd(hosts), phaseEnd(2 * hosts));
    EXPECT_EQ(observed, expected);

    // Nothing went out during set-up: the refresh started once the window was shown,
    // and all of it lies within the one refresh.
    ASSERT_FALSE(timeline.empty());
    EXPECT_GT(timeline.front().timeUs, shownUs);
    EXPECT_LT(timeline.back().timeUs, refreshedUs);
    // Family 1 was searched only after the family-0 search's wait.
    if (timeline.size() >= 2 * hosts) {
        EXPECT_GE(timeline[hosts].timeUs - timeline[hosts - 1].timeUs, kSearchGapMinUs);
    }
}

// The window's Set configuration on the lab: g1 typed onto g0's address is refused
// in a message box naming g0, and no gateway host receives anything at all.
TEST_P(WindowRefresh, SetConfigurationOntoAnotherGatewaysAddressSendsNothing) {
    const Case& c = GetParam();
    window = std::make_unique<CTavrixLanveroDlg>();
    window->SetEdition(c.edition, c.typeFilter);
    window->SetPasswordProtection(0);
    window->SetConfigPassword("");
    window->SetBroadcastSetting("255.255.255.255");
    window->Show();
    RunUntilRefreshed();
    const GatewayTable& table = window->Table();
    const int g0 = table.FindFirstByMac(StripMacSeparators(kMacG0));
    const int g1 = table.FindFirstByMac(StripMacSeparators(kMacG1));
    if (g0 < 0 || g1 < 0) GTEST_SKIP() << "the edition lists g0 and g1 not both";
    Settle();

    RecordingUiServices ui;
    SetUiServices(&ui);
    window->Model().SelectRow(idc::kTable, g1);
    window->OnGatewayItemChanged();
    window->Model().SetText(idc::kIp, "192.168.77.20");
    std::map<std::string, std::size_t> before;
    for (const char* host : NetLab::kHosts) before[host] = LogSize(host);
    window->OnOK();
    Settle();
    SetUiServices(nullptr);

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ui.messages[0].question);
    EXPECT_NE(ui.messages[0].text.find(std::string(kMacG0) + " (192.168.77.20)"), std::string::npos)
        << ui.messages[0].text;
    std::cout << "[ window refusal ] " << ui.messages[0].caption << ": " << ui.messages[0].text
              << std::endl;
    for (const char* host : NetLab::kHosts) EXPECT_EQ(LogSize(host), before[host]) << host;
    EXPECT_EQ(lab.Addresses("g1"), std::vector<std::string>{"192.168.77.21/24"});
}

INSTANTIATE_TEST_SUITE_P(Lab, WindowRefresh, ::testing::Values(AdminEdition(), EskarEdition()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lanvero::e2e
