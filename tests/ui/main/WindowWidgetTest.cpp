// The main window's widgets on the offscreen platform, on the demo LAN under the
// virtual clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <map>

#include "MainWindowFixture.h"
#include "platform/dialog/DialogView.h"
#include "sim/LanDescription.h"

namespace lanvero::test {
namespace {

// Drives the main window through real Qt events on the offscreen platform and compares widgets,
// table, dialog result and sent datagrams. Showing the window only posts its first refresh, so a
// test sees the untouched form until the message queue is pumped; tests that need rows pump it
// before they click. The simulated LAN is built in the constructor, ahead of any window, and the
// window, its view and its table are shared through the fixture. Escape and the close box depend
// on whether the window is busy, so several tests check that state too.
class MainWindowWidgetTest : public MainWindowTest {
protected:
    MainWindowWidgetTest() { lan.Build(sim::DemoLan()); }

    // The returned view belongs to `window`, so the reference lasts only until the window is
    // replaced or destroyed.
    DialogView& ShowWindow(int edition) {
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(edition, 0);
        window->Show();
        return *window->View();
    }
    // Runs the posted first refresh to its end.
    void RunFirstRefresh() {
        PumpMessages();
        // An enabled window means the refresh has ended, since it stays disabled while the reads
        // run.
        ASSERT_TRUE(window->Model().WindowEnabled());
    }
    QTreeView* Table() { return window->View()->WidgetAs<QTreeView>(idc::kTable); }
    QLineEdit* Edit(int id) { return window->View()->WidgetAs<QLineEdit>(id); }
    // Takes a view row, which equals the table row here because no test in this fixture sorts the
    // view. visualRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the tree view itself.
    void ClickRow(int row) {
        QTreeView* t = Table();
        QRect rect = t->visualRect(t->model()->index(row, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(MainWindowWidgetTest, OpensWithAnEmptyDisabledFormAndRefreshesOnlyOnceShown) {
    DialogView& view = ShowWindow(0);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(Table()->model()->rowCount(), 0);
    for (int id : {idc::kMac, idc::kIp, idc::kPort}) {
        EXPECT_FALSE(Edit(id)->isEnabled()) << id;
        EXPECT_TRUE(Edit(id)->text().isEmpty()) << id;
    }
    EXPECT_FALSE(view.Widget(idc::kProgress)->isVisibleTo(&view));
    EXPECT_FALSE(view.Widget(idc::kRemoteHint)->isVisibleTo(&view));
    // Nothing has been sent yet: the refresh waits in the queue, and this test never pumps it.
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(view.windowTitle(), "Tavrix IP-Gateway Admin");
}

TEST_F(MainWindowWidgetTest, FirstRefreshFillsTheTableWithTheRowStates) {
    DialogView& view = ShowWindow(0);
    RunFirstRefresh();

    // Demo gateways by MAC tail, password protection off.
    const std::map<std::string, RowIcon> expected = {
        {"01-01", RowIcon::NoPassword},  {"01-02", RowIcon::NoPassword},
        {"01-03", RowIcon::NoPassword},  {"01-04", RowIcon::Locked},
        {"01-05", RowIcon::Locked},      {"02-01", RowIcon::NoPassword},
        {"02-02", RowIcon::BadRecord},   {"03-01", RowIcon::UnknownType},
        {"03-02", RowIcon::UnknownType}, {"04-01", RowIcon::BadRecord},
    };
    QAbstractItemModel* rows = Table()->model();
    // With the count equal to the map's size, a gateway missing from the list fails here; one that
    // is not in the map makes at() throw below.
    ASSERT_EQ(rows->rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < rows->rowCount(); ++row) {
        const std::string mac = rows->index(row, col::kMac).data().toString().toStdString();
        // Guards the substr below: in "02-4C-56-00-01-02" the tail starts at index 12 and gives
        // "01-02".
        ASSERT_EQ(mac.size(), 17u);
        const RowIcon image = expected.at(mac.substr(12));
        const QPixmap shown = rows->index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
        // Pixmaps have no equality operator, so the pixels are compared as images.
        EXPECT_EQ(shown.toImage(), window->ImageList()[static_cast<std::size_t>(image)].toImage())
            << mac;
    }
    // Column 6 is the last one on show; the columns from 7 on exist in the model but stay hidden.
    for (int c = 7; c < kColumnCount; ++c) EXPECT_TRUE(Table()->isColumnHidden(c)) << c;
    EXPECT_FALSE(Table()->isColumnHidden(6));

    EXPECT_TRUE(view.Widget(idc::kExport)->isVisibleTo(&view));
    EXPECT_TRUE(view.Widget(idc::kRefresh)->isEnabled());
    EXPECT_EQ(window->Model().Icon(idc::kRefresh), 134);
    EXPECT_TRUE(view.WidgetAs<QLabel>(idc::kStatus)->text().isEmpty());
}

TEST_F(MainWindowWidgetTest, ClickingARowFillsTheForm) {
    ShowWindow(0);
    RunFirstRefresh();
    const int row = window->Table().FindFirstByMac("024C56000102");
    // The lookup takes the MAC without dashes, while the form shows it with them. A miss must stop
    // the test before a click on a row that does not exist.
    ASSERT_GE(row, 0);
    ClickRow(row);

    EXPECT_EQ(window->Table().Selected(), row);
    EXPECT_EQ(Edit(idc::kMac)->text(), "02-4C-56-00-01-02");
    EXPECT_EQ(Edit(idc::kIp)->text(), "192.168.10.12");
    EXPECT_EQ(Edit(idc::kPort)->text(), "4001");
    EXPECT_TRUE(Edit(idc::kMac)->isEnabled());
    // TCP-Client: the mask of allowed addresses is out of sight.
    EXPECT_FALSE(Edit(idc::kAllowedMask)->isVisibleTo(window->View()));
    EXPECT_TRUE(window->View()->Widget(idc::kBaud)->isVisibleTo(window->View()));
}

TEST_F(MainWindowWidgetTest, EnterKeepsTheWindowOpenAndEscapeClosesIt) {
    DialogView& view = ShowWindow(0);
    RunFirstRefresh();
    ClickRow(0);
    QLineEdit* port = Edit(idc::kPort);
    port->setFocus();
    QTest::keyClick(port, Qt::Key_Return);
    QTest::mouseClick(view.WidgetAs<QPushButton>(idc::kSetConfig), Qt::LeftButton);
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(window->Dialog().Ended());

    QTest::keyClick(port, Qt::Key_Escape);
    EXPECT_TRUE(window->Dialog().Ended());
    EXPECT_EQ(window->Dialog().Result(), kIdCancel);
    EXPECT_FALSE(view.isVisible());
}

// Escape while the refresh runs (the window is disabled then) stops the reads of
// the rows; the window stays open, and afterwards Escape closes it as before.
TEST_F(MainWindowWidgetTest, EscapeDuringTheRefreshStopsTheReadsAndKeepsTheWindowOpen) {
    DialogView& view = ShowWindow(0);
    bool pressedWhileBusy = false;
    // Queued behind the refresh that Show posted, so it runs nested in that refresh while the
    // window is disabled. It captures locals by reference, which holds because RunFirstRefresh
    // pumps it before the test returns.
    PostToUiThread([&] {  // runs inside the first refresh's first reply wait
        pressedWhileBusy = !window->Model().WindowEnabled();
        QTest::keyClick(&view, Qt::Key_Escape);
    });
    RunFirstRefresh();
    // Starts as false, so this fails both when the key press never ran and when it came outside
    // the refresh.
    ASSERT_TRUE(pressedWhileBusy);
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(window->Dialog().Ended());
    const GatewayTable& t = window->Table();
    ASSERT_EQ(t.RowCount(), 10);
    // The search had already listed all ten gateways; with their reads stopped, each row keeps the
    // unknown-type image.
    for (int r = 0; r < t.RowCount(); ++r) EXPECT_EQ(t.Image(r), RowIcon::UnknownType) << r;
    for (const auto& d : lan.HostLog()) EXPECT_NE(d.bytes[3], 0xE5);  // no identity request
    EXPECT_TRUE(view.Widget(idc::kExport)->isVisibleTo(&view));

    // The next refresh reads every row; Escape then closes the window.
    window->ListRefresh();
    EXPECT_EQ(t.Image(t.FindFirstByMac("024C56000101")), RowIcon::NoPassword);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(window->Dialog().Ended());
}

TEST_F(MainWindowWidgetTest, CloseBoxEndsTheDialogButNotWhileBusy) {
    DialogView& view = ShowWindow(0);
    // Busy is set by hand, with the first refresh still queued, so the close is tested apart from
    // any network traffic.
    window->SetBusy(true);
    // QWidget::close returns false when the close event is refused.
    EXPECT_FALSE(view.close());
    EXPECT_FALSE(window->Dialog().Ended());
    window->SetBusy(false);
    EXPECT_TRUE(view.close());
    EXPECT_TRUE(window->Dialog().Ended());
    EXPECT_EQ(window->Dialog().Result(), kIdCancel);
}

TEST_F(MainWindowWidgetTest, LongPasteIntoAnEditIsTakenWhole) {
    ShowWindow(0);
    RunFirstRefresh();
    ClickRow(0);
    const QString paste(10000, QLatin1Char('7'));
    QApplication::clipboard()->setText(paste);
    ASSERT_EQ(QApplication::clipboard()->text(), paste);

    for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kPort, idc::kRemoteIp}) {
        QLineEdit* edit = Edit(id);
        edit->setFocus();
        // The paste replaces the old text, so the size comes out at exactly 10000 and not 10000
        // plus what the row had filled in.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(window->ControlText(id).size(), 10000u) << id;
        // Return in a field holding the long text must leave the window open, or the next field
        // could not be tried.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Choosing another row loads the form anew, which shows that the pasted text does not stick to
    // the fields.
    ClickRow(1);
    EXPECT_EQ(Edit(idc::kMac)->text(), QString::fromStdString(window->Table().Text(1, col::kMac)));
}

}  // namespace
}  // namespace lanvero::test
