// The gateway table on the offscreen platform, on the demo LAN: header clicks
// sort the view and only the view, the window opens at its template size and an
// enlarged one gives the table the room, and the rows explain their states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "core/RowStates.h"
#include "platform/dialog/DialogView.h"
#include "resources/Icons.h"
#include "sim/LanDescription.h"
#include "ui/main/GatewayTableView.h"

namespace lanvero::test {
namespace {

class TableViewTest : public MainWindowTest {
protected:
    TableViewTest() { lan.Build(sim::DemoLan()); }

    // The admin edition's window after its first refresh.
    DialogView& ShowRefreshed() {
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(0, 0);
        window->Show();
        PumpMessages();
        EXPECT_TRUE(M().WindowEnabled());
        return *window->View();
    }
    QTreeView* List() { return window->View()->WidgetAs<QTreeView>(idc::kTable); }
    void ClickHeader(int column) {
        QHeaderView* header = List()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // A column as the view shows it, top to bottom.
    std::vector<std::string> Shown(int column) {
        std::vector<std::string> texts;
        QAbstractItemModel* rows = List()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            texts.push_back(rows->index(row, column).data().toString().toStdString());
        return texts;
    }
    std::vector<std::string> TableColumn(int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < window->Table().RowCount(); ++row)
            texts.push_back(window->Table().Text(row, column));
        return texts;
    }
};

using Texts = std::vector<std::string>;

TEST_F(TableViewTest, HeaderClicksSortTheViewByValueWhileTheTableKeepsItsOrder) {
    ShowRefreshed();
    const Texts tableOrder = TableColumn(col::kMac);
    ASSERT_EQ(Shown(col::kMac), tableOrder);  // unsorted until a click

    // Ports by value, not as text; rows without a port last, either way.
    ClickHeader(col::kPort);
    EXPECT_EQ(Shown(col::kPort), (Texts{"502", "4001", "10001", "10001", "", "", "", "", "", ""}));
    ClickHeader(col::kPort);
    EXPECT_EQ(Shown(col::kPort), (Texts{"10001", "10001", "4001", "502", "", "", "", "", "", ""}));

    ClickHeader(col::kIp);
    const Texts byAddress = {
        "10.1.0.20",     "192.168.10.11", "192.168.10.12", "192.168.10.14", "192.168.10.15",
        "192.168.10.21", "192.168.10.22", "192.168.10.30", "192.168.10.31", "192.168.10.50 (DHCP)"};
    EXPECT_EQ(Shown(col::kIp), byAddress);
    EXPECT_EQ(TableColumn(col::kMac), tableOrder);

    // A click on a sorted row selects that gateway's table row and fills the form.
    const QModelIndex dhcp = List()->model()->index(9, col::kIp);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(dhcp).center());
    const int row = window->Table().FindFirstByMac("024C56000103");
    EXPECT_EQ(window->Table().Selected(), row);
    EXPECT_EQ(M().Text(idc::kIp), "192.168.10.50 (DHCP)");
    EXPECT_EQ(window->TableView()->SelectedTableRows(), std::vector<int>{row});
    EXPECT_EQ(window->TableView()->TableRow(9), row);

    // The table's own selection shows on the sorted view's row.
    M().SelectRow(idc::kTable, window->Table().FindFirstByMac("024C56000401"));
    EXPECT_TRUE(List()->selectionModel()->isRowSelected(0, QModelIndex()));

    // A refresh lists the gateways in reply order again; the view stays sorted.
    window->ListRefresh();
    EXPECT_EQ(TableColumn(col::kMac), tableOrder);
    EXPECT_EQ(Shown(col::kIp), byAddress);
}

// Cells without a value come last in text columns too, either way round.
TEST_F(TableViewTest, EmptyCellsSortLastInTextColumns) {
    ShowRefreshed();
    for (int clicks = 1; clicks <= 2; ++clicks) {
        ClickHeader(col::kMode);
        const Texts modes = Shown(col::kMode);
        const auto firstEmpty = std::find(modes.begin(), modes.end(), "");
        ASSERT_NE(firstEmpty, modes.begin()) << clicks;
        ASSERT_NE(firstEmpty, modes.end()) << clicks;
        EXPECT_TRUE(std::all_of(firstEmpty, modes.end(), [](const std::string& m) {
            return m.empty();
        })) << clicks;
        EXPECT_TRUE(std::is_sorted(modes.begin(), firstEmpty) == (clicks == 1)) << clicks;
    }
}

TEST_F(TableViewTest, OpensAtItsTemplateSizeAndAnEnlargedWindowGivesTheTableTheRoom) {
    DialogView& view = ShowRefreshed();
    const DialogUnits& u = view.Units();
    const QSize templateSize(u.X(484), u.Y(396));
    EXPECT_EQ(view.size(), templateSize);
    // It can be made smaller than the template (the form then scrolls).
    EXPECT_EQ(view.minimumSize(), QSize(DialogView::kSmallestWidth, DialogView::kSmallestHeight));

    struct Placed {
        int id;
        QRect rect;
    };
    std::vector<Placed> before;
    for (int id : {idc::kTable, idc::kExport, idc::kGatewayCount, idc::kRefresh, idc::kMac,
                   idc::kStatus, idc::kSetConfig}) {
        before.push_back({id, view.Widget(id)->geometry()});
    }
    EXPECT_EQ(before[0].rect, u.Rect(7, 21, 469, 114));
    EXPECT_EQ(before[4].rect.topLeft(), u.Rect(196, 188, 86, 12).topLeft());
    EXPECT_EQ(List()->horizontalScrollBar()->maximum(), 0);
    const int ipWidth = List()->header()->sectionSize(col::kIp);

    view.resize(templateSize + QSize(300, 200));
    for (const Placed& p : before) {
        const QRect now = view.Widget(p.id)->geometry();
        if (p.id == idc::kTable) {
            EXPECT_EQ(now, p.rect.adjusted(0, 0, 300, 200));
        } else if (p.id == idc::kExport || p.id == idc::kGatewayCount) {
            EXPECT_EQ(now, p.rect) << p.id;  // above the table: in place
        } else {
            EXPECT_EQ(now, p.rect.translated(0, 200)) << p.id;  // below it: down with its edge
        }
    }
    EXPECT_GT(List()->header()->sectionSize(col::kIp), ipWidth);
    EXPECT_EQ(List()->horizontalScrollBar()->maximum(), 0);

    // Smaller than the template, every control keeps its template place in a view
    // that scrolls, but the status line and Set configuration, which keep their
    // distance from the window's bottom edge (and stay in its middle); back at its size everything
    // is where it was, without scroll bars.
    view.resize(templateSize - QSize(100, 100));
    EXPECT_EQ(view.size(), templateSize - QSize(100, 100));
    for (const Placed& p : before) {
        const bool pinned = p.id == idc::kStatus || p.id == idc::kSetConfig;
        EXPECT_EQ(view.Widget(p.id)->geometry(), pinned ? p.rect.translated(-50, -100) : p.rect)
            << p.id;
    }
    EXPECT_TRUE(view.ScrollArea()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(view.ScrollArea()->horizontalScrollBar()->isVisible());
    view.resize(templateSize);
    for (const Placed& p : before) EXPECT_EQ(view.Widget(p.id)->geometry(), p.rect) << p.id;
    EXPECT_FALSE(view.ScrollArea()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.ScrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(List()->header()->sectionSize(col::kIp), ipWidth);
}

TEST_F(TableViewTest, AddressColumnShowsADhcpAddressWhole) {
    for (Language language : {Language::German, Language::English}) {
        SetUiLanguage(language);
        ShowRefreshed();
        const int needed = List()->fontMetrics().horizontalAdvance("255.255.255.255 (DHCP)");
        EXPECT_GE(List()->header()->sectionSize(col::kIp), needed);
        EXPECT_EQ(List()->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(TableViewTest, RowImagesExplainThemselvesAndSharedAddressesAreMarked) {
    ShowRefreshed();
    GatewayTable& table = window->Table();
    QAbstractItemModel* rows = List()->model();
    for (int row = 0; row < table.RowCount(); ++row) {
        SCOPED_TRACE(table.Text(row, col::kMac));
        const QString tip = rows->index(row, col::kType).data(Qt::ToolTipRole).toString();
        EXPECT_EQ(tip.toStdString(), Str(RowStateHint(table, row)));
        EXPECT_TRUE(rows->index(row, col::kIp).data(Qt::DecorationRole).isNull());
    }
    const int locked = table.FindFirstByMac("024C56000104");
    ASSERT_EQ(table.Image(locked), RowIcon::Locked);
    EXPECT_NE(rows->index(locked, 0).data(Qt::ToolTipRole).toString().indexOf("Passwortschutz"),
              -1);

    // Another gateway answers at the address of the first.
    const int first = table.FindFirstByMac("024C56000101");
    const int other = table.FindFirstByMac("024C56000201");
    table.Update(other, [&](Gateway& g) { g.address = table.At(first).address; });
    for (int row : {first, other}) {
        const QModelIndex ip = rows->index(row, col::kIp);
        EXPECT_FALSE(ip.data(Qt::DecorationRole).isNull()) << row;
        EXPECT_NE(ip.data(Qt::ToolTipRole).toString().indexOf("mehrfach"), -1) << row;
    }
    EXPECT_NE(rows->index(first, col::kIp)
                  .data(Qt::ToolTipRole)
                  .toString()
                  .indexOf(QString::fromStdString(table.Text(other, col::kMac))),
              -1);
}

// A MAC address that answered from a second address (a stranger with a gateway's MAC):
// both rows are marked in the MAC column, and the tooltip names the other address.
TEST_F(TableViewTest, AMacFromTwoAddressesIsMarked) {
    ShowRefreshed();
    GatewayTable& table = window->Table();
    QAbstractItemModel* rows = List()->model();
    for (int row = 0; row < table.RowCount(); ++row)
        EXPECT_TRUE(rows->index(row, col::kMac).data(Qt::DecorationRole).isNull()) << row;
    const int first = table.FindFirstByMac("024C56000101");
    const int other = table.FindFirstByMac("024C56000201");
    table.Update(other, [&](Gateway& g) { g.mac = table.At(first).mac; });
    for (int row : {first, other}) {
        const QModelIndex mac = rows->index(row, col::kMac);
        EXPECT_FALSE(mac.data(Qt::DecorationRole).isNull()) << row;
        EXPECT_NE(mac.data(Qt::ToolTipRole).toString().indexOf("meldet sich auch von"), -1) << row;
    }
    EXPECT_NE(rows->index(first, col::kMac)
                  .data(Qt::ToolTipRole)
                  .toString()
                  .indexOf(QString::fromStdString(table.Text(other, col::kIp))),
              -1);
}

// The German hint for an unknown type is about 960 pixels on one line: it shows
// in lines no wider than the window, every word kept.
TEST_F(TableViewTest, LongTooltipsAreWrappedToTheWindowsWidth) {
    DialogView& view = ShowRefreshed();
    const int row = window->Table().FindFirstByMac("024C56000301");
    ASSERT_EQ(window->Table().Image(row), RowIcon::UnknownType);
    const QModelIndex cell = List()->model()->index(row, col::kType);
    const QString hint = cell.data(Qt::ToolTipRole).toString();
    const QFontMetrics metrics(QToolTip::font());
    ASSERT_GT(metrics.horizontalAdvance(hint), view.width());

    QHelpEvent help(QEvent::ToolTip, List()->visualRect(cell).center(),
                    List()->viewport()->mapToGlobal(List()->visualRect(cell).center()));
    QApplication::sendEvent(List()->viewport(), &help);
    const QString shown = QToolTip::text();
    const QStringList lines = shown.split('\n');
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), window->TableView()->TipWidth())
            << line.toStdString();
    }
    EXPECT_LT(window->TableView()->TipWidth(), view.width());
    EXPECT_EQ(lines.join(' '), hint.simplified());
    QToolTip::hideText();

    // A word wider than the room keeps a line of its own.
    EXPECT_EQ(GatewayTableView::WrapTip("a bbbbbbbbbbbbbbbbbbbb c", metrics, 1),
              "a\nbbbbbbbbbbbbbbbbbbbb\nc");
}

TEST_F(TableViewTest, CountAndLegendBesideTheTable) {
    for (Language language : {Language::German, Language::English}) {
        SetUiLanguage(language);
        DialogView& view = ShowRefreshed();
        EXPECT_EQ(view.WidgetAs<QLabel>(idc::kGatewayCount)->text(), "10");
        EXPECT_TRUE(view.Widget(idc::kGatewayCount)->isVisibleTo(&view));

        // The bad-record and magnifier images with their texts, beside the refresh button.
        int found = 0;
        const ControlModel& m = M();
        for (int i = 0; i + 1 < m.Count(); ++i) {
            const ControlModel::Control* c = m.Find(m.IdAt(i));
            if (c->layout.kind != ControlKind::Bitmap) continue;
            const int bitmap = c->layout.image;
            if (bitmap != kBadRecordLegendBitmap && bitmap != kFoundLegendBitmap) continue;
            ++found;
            const QPixmap shown = view.WidgetAs<QLabel>(c->id)->pixmap();
            const int image = bitmap == kBadRecordLegendBitmap ? 5 : 0;
            EXPECT_EQ(shown.toImage(), RowImage(image).toImage()) << bitmap;
            EXPECT_EQ(m.Text(m.IdAt(i + 1)), Str(bitmap == kBadRecordLegendBitmap ? 3830 : 3831));
        }
        EXPECT_EQ(found, 2);
    }
}

TEST_F(MainWindowTest, CountFollowsTheTableWithoutAWindow) {
    Open(2);
    EXPECT_EQ(M().Text(idc::kGatewayCount), "0");
    AddRow(RowSpec{});
    AddRow(UnknownRow());
    EXPECT_EQ(M().Text(idc::kGatewayCount), "2");
    window->Table().DeleteAll();
    EXPECT_EQ(M().Text(idc::kGatewayCount), "0");
}

}  // namespace
}  // namespace lanvero::test
