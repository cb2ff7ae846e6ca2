// The fast read in the window: the gateway table's context menu (fast refresh, rows
// copied as text) and the profile value that makes the fast read the window's refresh.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "MainWindowFixture.h"
#include "platform/dialog/DialogView.h"
#include "sim/GatewayModel.h"
#include "sim/LanDescription.h"
#include "tests/support/TableSnapshot.h"

namespace lanvero::test {
namespace {

using Menu = std::vector<std::pair<int, std::string>>;

// Keeps command and caption of each entry in menu order, so one comparison covers number, order
// and wording.
Menu MenuOf(const ControlModel& m) {
    Menu out;
    for (const auto& e : m.ContextMenu(idc::kTable)) out.emplace_back(e.command, e.text);
    return out;
}

// Search requests the host sent to the family-0 port.
int SearchRequests(const sim::SimulatedLan& lan) {
    int n = 0;
    for (const auto& d : lan.HostLog()) {
        // Counts requests, not destinations: a search repeated in rounds adds one for every
        // datagram.
        n += sim::Classify(d.bytes.data(), d.bytes.size(), 0) == sim::Telegram::Search ? 1 : 0;
    }
    return n;
}

class FastRefreshWindow : public MainWindowTest {
protected:
    // Built before a window opens, so its first refresh already finds the demo's ten gateways.
    FastRefreshWindow() { lan.Build(sim::DemoLan()); }
};

TEST_F(FastRefreshWindow, TableMenuInBothLanguages) {
    Open(0);
    EXPECT_EQ(MenuOf(M()),
              (Menu{{CTavrixLanveroDlg::kFastRefreshCommand, "Schnell auffrischen"},
                    {CTavrixLanveroDlg::kCopyRowsCommand, "Zeilen als Text kopieren"}}));
    SetUiLanguage(Language::English);
    Open(3);
    EXPECT_EQ(MenuOf(M()), (Menu{{CTavrixLanveroDlg::kFastRefreshCommand, "Fast refresh"},
                                 {CTavrixLanveroDlg::kCopyRowsCommand, "Copy rows as text"}}));
}

// A host that floods the search with made-up gateways gets its share of rows in
// both refreshes; the demo's gateways all stay, and the status line names the host.
TEST_F(FastRefreshWindow, AFloodFromOneHostIsHeldToItsShareAndNamedOnTheStatusLine) {
    // All 600 MACs differ because i is spread over the last two bytes: 599 becomes 0x02, 0x57. The
    // sender stays the same, and the delays run from 5 to 304, two replies to each value.
    auto flood = [this] {
        for (int i = 0; i < 600; ++i) {
            sim::GatewaySettings fake;
            fake.mac = {0x02, 0xEE, 0, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
            lan.InjectToHost(ParseDottedIPv4("192.168.10.99"), 30718, 30718,
                             sim::SimGateway(fake).BuildSearchReply(), 5 + i / 2);
        }
    };
    CTavrixLanveroDlg& w = Open(0);
    // Open only posts the first refresh, so replies injected here are waiting when the pump runs
    // it.
    flood();
    PumpMessages();  // the first refresh: the exact one
    // The ten demo gateways plus 16 of the 600 made-up ones.
    EXPECT_EQ(w.Table().RowCount(), 10 + 16);
    EXPECT_EQ(M().Text(idc::kStatus),
              "Suchantworten von 192.168.10.99 für mehr als 16 Gateways wurden nicht "
              "aufgenommen.");

    SetUiLanguage(Language::English);
    flood();
    w.Dialog().Notify(CTavrixLanveroDlg::kFastRefreshCommand, Notification::Clicked);
    // Still 26 and not 42: a second refresh does not add another sixteen to the first.
    EXPECT_EQ(w.Table().RowCount(), 10 + 16);
    EXPECT_EQ(M().Text(idc::kStatus),
              "Search replies from 192.168.10.99 for more than 16 gateways were not listed.");
}

TEST_F(FastRefreshWindow, FastRefreshFromTheMenuGivesTheTableOfTheRefreshButton) {
    CTavrixLanveroDlg& w = Open(0);
    PumpMessages();                     // the first refresh: the exact one
    EXPECT_EQ(SearchRequests(lan), 2);  // one per adapter
    const std::vector<std::string> exact = Snapshot(w.Table());
    // Rules out that the comparison below passes on two empty tables.
    ASSERT_EQ(exact.size(), 10u);

    std::vector<std::string> statusTexts;
    // Added after the first refresh, so the list holds just the status texts of the fast one, in
    // the order they appeared.
    M().AddObserver([&](const ModelEvent& e) {
        if (e.id == idc::kStatus && e.property == Property::Text)
            statusTexts.push_back(M().Text(idc::kStatus));
    });
    lan.ClearLogs();
    w.Dialog().Notify(CTavrixLanveroDlg::kFastRefreshCommand, Notification::Clicked);

    EXPECT_GT(SearchRequests(lan), 2);  // the search in rounds
    EXPECT_EQ(Snapshot(w.Table()), exact);
    // Guards the index size() - 2 below, which would wrap around with fewer than two texts.
    ASSERT_GE(statusTexts.size(), 3u);
    EXPECT_EQ(statusTexts.front(), Str(144));
    // The full count comes second to last because the line is emptied at the end.
    EXPECT_EQ(statusTexts[statusTexts.size() - 2], "10 von 10 Gateways gelesen...");
    EXPECT_EQ(statusTexts.back(), "");
    // From here on the window must be back at rest: enabled, export shown again, progress bar
    // hidden, refresh icon on the button.
    EXPECT_TRUE(M().WindowEnabled());
    EXPECT_TRUE(M().Visible(idc::kExport));
    EXPECT_FALSE(M().Visible(idc::kProgress));
    EXPECT_EQ(M().Icon(idc::kRefresh), CTavrixLanveroDlg::kRefreshIcon);

    // The button keeps the exact refresh.
    lan.ClearLogs();
    w.Dialog().Notify(idc::kRefresh, Notification::Clicked);
    // Exactly one request per adapter tells the exact refresh from the fast one, which sent more
    // than two above.
    EXPECT_EQ(SearchRequests(lan), 2);
}

TEST_F(FastRefreshWindow, CopyPutsTheSelectedRowsVisibleColumnsOnTheClipboard) {
    CTavrixLanveroDlg& w = Open(0);
    // No messages are pumped after Open, so the posted refresh has not filled the table and the
    // two added rows are rows 0 and 1.
    AddRow(RowSpec{});
    RowSpec unknown = UnknownRow();
    AddRow(unknown);
    // A marker text: a copy with nothing selected must leave the clipboard alone, not write an
    // empty text over it.
    QGuiApplication::clipboard()->setText("before");

    w.Dialog().Notify(CTavrixLanveroDlg::kCopyRowsCommand, Notification::Clicked);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");  // nothing selected

    Select(0);
    w.Dialog().Notify(CTavrixLanveroDlg::kCopyRowsCommand, Notification::Clicked);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Arvel Gateway\t192.168.10.11\t02-4C-56-00-01-01\tUDP "
              "Aktiv\t10001\t192.168.10.1\t255.255.255.0\n");
    // Empty cells keep their place.
    Select(1);
    // Three filled cells and four empty ones still give six tabs, as in the full row, so the
    // columns line up when pasted.
    EXPECT_EQ(w.SelectedRowsText(), "???\t192.168.10.11\t02-4C-56-00-03-01\t\t\t\t\n");
}

TEST_F(FastRefreshWindow, RightClickOnTheTableOpensTheMenuAndRunsTheChosenEntry) {
    window = std::make_unique<CTavrixLanveroDlg>();
    window->SetEdition(0, 0);
    window->Show();
    PumpMessages();  // first refresh
    auto* table = window->View()->WidgetAs<QTreeView>(idc::kTable);
    ASSERT_NE(table, nullptr);
    // Selects through Qt's own selection model, as a click would; the assertion after it checks
    // that the choice reached the window's table.
    table->selectionModel()->select(
        table->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(window->Table().Selected(), 0);
    QGuiApplication::clipboard()->clear();

    QStringList shown;
    // Queued before the event is sent, because the menu runs inside sendEvent: the timer fires
    // while it is open and picks the second entry, the copy.
    QTimer::singleShot(0, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a popup, shown stays empty and the comparison at the end fails.
        if (!menu) return;
        for (QAction* a : menu->actions()) shown << a->text();
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // visualRect gives viewport coordinates, so the event goes to the viewport and not to the tree
    // view itself.
    const QPoint at = table->visualRect(table->model()->index(0, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
    QApplication::sendEvent(table->viewport(), &event);

    EXPECT_EQ(shown, (QStringList{"Schnell auffrischen", "Zeilen als Text kopieren"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), window->SelectedRowsText());
    // The clipboard was cleared beforehand, so two empty texts would match in the line above; this
    // excludes that.
    EXPECT_FALSE(window->SelectedRowsText().empty());
}

}  // namespace
}  // namespace lanvero::test
