// The window on a small screen, run once at scale 1 and once with
// QT_SCALE_FACTOR=2 (its own process: the factor is read at start): shrunk to
// 640 x 480, the form scrolls, the status line and Set configuration stay in
// sight at the bottom, and every control can still be reached.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "MainWindowFixture.h"
#include "platform/dialog/DialogView.h"
#include "sim/GatewayModel.h"
#include "sim/LanDescription.h"

namespace lanvero::test {
namespace {

class SmallScreenTest : public MainWindowTest {
protected:
    SmallScreenTest() { lan.Build(sim::DemoLan()); }

    DialogView& ShowRefreshed() {
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(0, 0);
        window->Show();
        PumpMessages();  // the first refresh
        return *window->View();
    }
    // The part of control `id` that can be seen: inside the scroll area's viewport
    // for the form, inside the window for what stays at its bottom edge.
    QRect InSight(DialogView& view, int id) {
        QWidget* widget = view.Widget(id);
        QWidget* viewport = view.ScrollArea()->viewport();
        const QRect placed(widget->mapTo(&view, QPoint(0, 0)), widget->size());
        QRect room = view.rect();
        if (viewport->isAncestorOf(widget))
            room = QRect(viewport->mapTo(&view, QPoint(0, 0)), viewport->size());
        return placed.intersected(room);
    }
};

TEST_F(SmallScreenTest, ShrunkTo640x480TheSetButtonAndTheStatusLineStayInSight) {
    DialogView& view = ShowRefreshed();
    const QSize full = view.size();
    ASSERT_GT(full.width(), 640);
    ASSERT_GT(full.height(), 480);
    auto* set = view.WidgetAs<QPushButton>(idc::kSetConfig);
    const QRect setAtFull(set->mapTo(&view, QPoint(0, 0)), set->size());

    view.resize(640, 480);
    EXPECT_EQ(view.size(), QSize(640, 480));
    QScrollArea* scroll = view.ScrollArea();
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    // The table keeps its own scroll bar and the form its template layout.
    EXPECT_EQ(view.Widget(idc::kTable)->geometry(), view.Units().Rect(7, 21, 469, 114));
    // Only the form scrolls: the status line and the button sit under it, whole in
    // sight from the start, as high above the window's bottom edge as in the
    // template and in the middle of the window.
    const QRect setRect(set->mapTo(&view, QPoint(0, 0)), set->size());
    EXPECT_EQ(setRect.bottom() - view.height(), setAtFull.bottom() - full.height());
    EXPECT_EQ(InSight(view, idc::kSetConfig).size(), set->size());
    EXPECT_LE(std::abs(setRect.center().x() - view.width() / 2), 2);
    EXPECT_GE(view.Widget(idc::kStatus)->mapTo(&view, QPoint(0, 0)).y(),
              view.ScrollArea()->geometry().bottom());

    // The button takes a click there.
    window->Model().SelectRow(idc::kTable, window->Table().FindFirstByMac("024C56000101"));
    lan.ClearLogs();
    QTest::mouseClick(set, Qt::LeftButton, {}, set->rect().center());
    int writes = 0;
    for (const auto& d : lan.HostLog()) {
        writes += sim::Classify(d.bytes.data(), d.bytes.size(), 0) == sim::Telegram::ConfigWrite;
    }
    EXPECT_EQ(writes, 1);

    // The status line: its whole height, and its middle where the text is.
    const QRect status = InSight(view, idc::kStatus);
    EXPECT_EQ(status.height(), view.Widget(idc::kStatus)->height());
    EXPECT_GT(status.width(), 0);
    window->SetStatus(134);
    EXPECT_EQ(view.WidgetAs<QLabel>(idc::kStatus)->text().toStdString(), Str(134));

    // A control that takes the focus (Tab, a letter) comes into sight.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    ASSERT_TRUE(InSight(view, idc::kExport).isEmpty());
    view.Widget(idc::kExport)->setFocus();
    EXPECT_EQ(InSight(view, idc::kExport).size(), view.Widget(idc::kExport)->size());

    // Back at its full size no scroll bar is left and nothing has moved.
    view.resize(full);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_EQ(InSight(view, idc::kSetConfig).size(), set->size());
}

// The window opens no larger than the screen's free area, at any scale.
TEST_F(SmallScreenTest, OpensNoLargerThanTheScreen) {
    DialogView& view = ShowRefreshed();
    view.FitToScreen();
    const QRect available = view.screen()->availableGeometry();
    EXPECT_LE(view.width(), available.width());
    EXPECT_LE(view.height(), available.height());
    EXPECT_GE(view.width(), view.minimumWidth());
}

}  // namespace
}  // namespace lanvero::test
