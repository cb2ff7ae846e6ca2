// A long one-by-one refresh in the window: it counts the rows as it reads them,
// a stop leaves the rest marked as not read (and Set configuration refuses them),
// and the first refresh of many gateways points at the fast refresh.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QTest>
#include <QTreeView>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/dialog/DialogView.h"
#include "protocol/AddressText.h"
#include "sim/LanDescription.h"

namespace lanvero::test {
namespace {

// `count` family-0 gateways of a type every edition lists, one subnet.
sim::LanDescription Plant(int count) {
    sim::LanDescription lan;
    lan.adapters.push_back({ParseDottedIPv4("192.168.1.1"), 0xFFFFFF00u, 0});
    for (int i = 0; i < count; ++i) {
        sim::GatewayDescription d;
        sim::GatewaySettings& g = d.gateway;
        g.typeCode = 0x00000001;
        g.mac = {0x02, 0x4C, 0x56, 0x00, 0x05, static_cast<uint8_t>(i + 1)};
        g.ip = ParseDottedIPv4("192.168.1.100") + static_cast<uint32_t>(i);
        g.mask = 0xFFFFFF00u;
        g.oemText = std::string(OemIdentificationText());
        g.latencyMs = 2;
        lan.gateways.push_back(d);
    }
    return lan;
}

class LongRefreshTest : public MainWindowTest {
protected:
    // The window, shown, before its first refresh, which stops (as Escape does)
    // once `stopAfter` rows are read.
    void ShowOn(int gateways, int stopAfter = -1) {
        lan.Build(Plant(gateways));
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(1, 0);
        stopAfter_ = stopAfter;
        M().AddObserver([this, gateways](const ModelEvent& e) {
            if (e.id != idc::kProgress || e.property != Property::Text) return;
            const std::string& text = M().Text(idc::kProgress);
            if (!text.empty()) progressTexts.push_back(text);
            if (text == StrWith(4002, {std::to_string(stopAfter_), std::to_string(gateways)})) {
                window->CancelRefresh();
                stopAfter_ = -1;  // that refresh only
            }
        });
        window->Show();
    }
    QAbstractItemModel* Shown() {
        return window->View()->WidgetAs<QTreeView>(idc::kTable)->model();
    }
    // The view row of a table row (the view is not sorted here).
    QModelIndex TypeCell(int row) { return Shown()->index(row, col::kType); }

    std::vector<std::string> progressTexts;
    int stopAfter_ = -1;
};

TEST_F(LongRefreshTest, StoppedAfterThreeRowsTheRestAreMarkedNotReadAndRefused) {
    ShowOn(6, 3);
    PumpMessages();  // the first refresh, stopped
    ASSERT_TRUE(M().WindowEnabled());
    const GatewayTable& t = window->Table();
    ASSERT_EQ(t.RowCount(), 6);

    // Read from the last row up: rows 5, 4 and 3 were read, 2 to 0 not.
    const QPixmap unknown = window->ImageList()[static_cast<std::size_t>(RowIcon::UnknownType)];
    for (int row = 0; row < 6; ++row) {
        const bool notRead = row < 3;
        EXPECT_EQ(window->RowNotRead(row), notRead) << row;
        EXPECT_EQ(t.Image(row), notRead ? RowIcon::UnknownType : RowIcon::NoPassword) << row;
        const QString tip = TypeCell(row).data(Qt::ToolTipRole).toString();
        const QPixmap shown = TypeCell(row).data(Qt::DecorationRole).value<QPixmap>();
        if (notRead) {
            EXPECT_EQ(tip.toStdString(), Str(4001)) << row;
            EXPECT_NE(shown.toImage(), unknown.toImage()) << row;  // not "unknown type"
        } else {
            EXPECT_NE(tip.toStdString(), Str(4001)) << row;
        }
    }
    EXPECT_EQ(M().Text(idc::kStatus),
              "Angehalten: 3 von 6 Gateways gelesen, die übrigen sind nicht gelesen.");
    EXPECT_EQ(progressTexts, (std::vector<std::string>{"0 von 6 gelesen", "1 von 6 gelesen",
                                                       "2 von 6 gelesen", "3 von 6 gelesen"}));
    EXPECT_FALSE(M().Visible(idc::kProgress));

    // Set configuration refuses a row that was not read, before anything is sent...
    lan.ClearLogs();
    Select(1);
    M().SetText(idc::kIp, "192.168.1.50");  // not even the address goes out
    window->OnOK();
    EXPECT_EQ(M().Text(idc::kStatus), Str(4005));
    EXPECT_TRUE(lan.HostLog().empty());
    // ...and the next refresh reads it, after which it is written as any other.
    window->ListRefresh();
    EXPECT_FALSE(window->RowNotRead(1));
    EXPECT_EQ(M().Text(idc::kStatus), "");
    Select(1);
    window->OnOK();
    EXPECT_FALSE(lan.HostLog().empty());
}

TEST_F(LongRefreshTest, EnglishStoppedRefreshSaysSoToo) {
    SetUiLanguage(Language::English);
    ShowOn(4, 1);
    PumpMessages();
    EXPECT_EQ(M().Text(idc::kStatus), "Stopped: 1 of 4 gateways read; the others were not read.");
    EXPECT_EQ(Shown()->index(0, col::kType).data(Qt::ToolTipRole).toString().toStdString(),
              "Not read: the refresh was stopped before this gateway was read. Refresh the list "
              "to read it.");
}

// During the refresh the table takes the mouse wheel and clicks (the rest of the
// window does not); a row clicked shows in the form once it has been read.
TEST_F(LongRefreshTest, TableCanBeUsedWhileTheRefreshRuns) {
    ShowOn(6, -1);
    bool busy = false, selected = false;
    M().AddObserver([&](const ModelEvent& e) {
        if (e.id != idc::kProgress || e.property != Property::Text || selected) return;
        if (M().Text(idc::kProgress) != StrWith(4002, {"2", "6"})) return;
        busy = !M().WindowEnabled();
        auto* list = window->View()->WidgetAs<QTreeView>(idc::kTable);
        const QRect rect = list->visualRect(list->model()->index(5, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseClick(window->View()->Widget(idc::kRefresh), Qt::LeftButton);
        selected = true;
    });
    PumpMessages();
    ASSERT_TRUE(selected);
    EXPECT_TRUE(busy);
    EXPECT_EQ(window->Table().Selected(), 5);
    EXPECT_EQ(M().Text(idc::kMac), window->Table().Text(5, col::kMac));
    EXPECT_EQ(M().Text(idc::kPort), window->Table().Text(5, col::kPort));
    EXPECT_FALSE(window->RowNotRead(0));  // the refresh button stayed out of reach
}

TEST_F(LongRefreshTest, TheFirstRefreshOfManyGatewaysMentionsTheFastRefreshOnce) {
    ShowOn(21);
    PumpMessages();
    EXPECT_EQ(M().Text(idc::kStatus),
              "21 Gateways gelesen. \"Schnell auffrischen\" (Strg+R) liest sie in wenigen "
              "Sekunden.");
    window->ListRefresh();
    EXPECT_EQ(M().Text(idc::kStatus), "");
}

TEST_F(LongRefreshTest, TwentyGatewaysNeedNoHint) {
    ShowOn(20);
    PumpMessages();
    EXPECT_EQ(M().Text(idc::kStatus), "");
}

}  // namespace
}  // namespace lanvero::test
