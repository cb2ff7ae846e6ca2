// The window on a small screen, run once at scale 1 and once with
// QT_SCALE_FACTOR=2 (its own process: the factor is read at start): shrunk to
// 640 x 480, the form scrolls and every control can still be reached.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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
    // The part of control `id` inside the scroll area's viewport.
    QRect InSight(DialogView& view, int id) {
        QWidget* widget = view.Widget(id);
        QWidget* viewport = view.ScrollArea()->viewport();
        const QRect placed(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return placed.intersected(viewport->rect());
    }
};

TEST_F(SmallScreenTest, ShrunkTo640x480TheSetButtonAndTheStatusLineCanBeReached) {
    DialogView& view = ShowRefreshed();
    const QSize full = view.size();
    ASSERT_GT(full.width(), 640);
    ASSERT_GT(full.height(), 480);

    view.resize(640, 480);
    EXPECT_EQ(view.size(), QSize(640, 480));
    QScrollArea* scroll = view.ScrollArea();
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    // The table keeps its own scroll bar and the form its template layout.
    EXPECT_EQ(view.Widget(idc::kTable)->geometry(), view.Units().Rect(7, 21, 469, 114));
    EXPECT_TRUE(InSight(view, idc::kSetConfig).isEmpty());  // below the window's edge at first

    // The Set configuration button scrolls into sight, whole, and takes a click.
    window->Model().SelectRow(idc::kTable, window->Table().FindFirstByMac("024C56000101"));
    view.ScrollTo(idc::kSetConfig);
    auto* set = view.WidgetAs<QPushButton>(idc::kSetConfig);
    EXPECT_EQ(InSight(view, idc::kSetConfig).size(), set->size());
    lan.ClearLogs();
    QTest::mouseClick(set, Qt::LeftButton, {}, set->rect().center());
    int writes = 0;
    for (const auto& d : lan.HostLog()) {
        writes += sim::Classify(d.bytes.data(), d.bytes.size(), 0) == sim::Telegram::ConfigWrite;
    }
    EXPECT_EQ(writes, 1);

    // The status line: its whole height, and its middle where the text is.
    view.ScrollTo(idc::kStatus);
    const QRect status = InSight(view, idc::kStatus);
    EXPECT_EQ(status.height(), view.Widget(idc::kStatus)->height());
    EXPECT_GT(status.width(), 0);
    window->SetStatus(134);
    EXPECT_EQ(view.WidgetAs<QLabel>(idc::kStatus)->text().toStdString(), Str(134));

    // A control that takes the focus (Tab, a letter) comes into sight.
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
