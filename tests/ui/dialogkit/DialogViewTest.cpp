// The Qt view bound to the control model, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <vector>

#include "SampleTemplate.h"
#include "core/GatewayTable.h"
#include "platform/dialog/CButtonST.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/QtUiServices.h"

namespace lanvero {
namespace {

using namespace test;

// Drives a DialogView and its DialogCore from both ends and checks that they agree. The fixture
// builds the core from SampleTemplate and supplies the picture callbacks; ShowView then puts a
// real window over both. From there a test either changes the control model and looks at the Qt
// widgets, or sends key and mouse events to the widgets and looks at the model and at the handlers
// registered through Routes. Filled paints plain squares as icons and row images, so a picture
// that was delivered can be told from a null one. The wait cursor test at the end needs no dialog.
QPixmap Filled(int size, Qt::GlobalColor colour) {
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return pixmap;
}

class DialogViewTest : public ::testing::Test {
protected:
    // The icon callback notes each number it is asked for, so a test can check which icons were
    // requested and how often. It captures this, which ties it to the fixture's lifetime.
    DialogViewTest() : core(SampleTemplate()) {
        resources.icon = [this](int number) {
            iconsAsked.push_back(number);
            return QIcon(Filled(32, Qt::green));
        };
        resources.rowImage = [](int) { return Filled(16, Qt::blue); };
    }

    // The view is shown (not modal) so widgets take input.
    DialogView& ShowView() {
        view = std::make_unique<DialogView>(core, resources);
        view->Show();
        // Waits until the window system has exposed the window, because simulated clicks and
        // visibility checks depend on a window that is really shown. A timeout is recorded as a
        // failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    DialogCore core;
    ViewResources resources;
    std::vector<int> iconsAsked;
    // Declared last and therefore destroyed first, while the core and the callbacks that the view
    // was built with still exist.
    std::unique_ptr<DialogView> view;
};

TEST_F(DialogViewTest, LaysOutTheTemplateInDialogUnitsOfTheFont) {
    DialogView& v = ShowView();
    // The units are the font's: average letter width / 4 and height / 8.
    QFontMetrics metrics(v.font());
    // Measures all 52 letters. Dividing by 26 gives twice the average width, and adding 1 before
    // halving rounds to the nearest pixel: 390 pixels give 15, then 16 / 2 = 8 for an average of
    // 7.5.
    int letters = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    int baseX = (letters / 26 + 1) / 2;
    int baseY = metrics.height();
    EXPECT_EQ(v.Units().baseX, baseX);
    EXPECT_EQ(v.Units().baseY, baseY);
    // Adding half the divisor rounds to the nearest pixel instead of cutting off. With baseX 7, 50
    // units become (350 + 2) / 4 = 88, where plain division would give 87.
    auto px = [](int units, int base, int div) { return (units * base + div / 2) / div; };

    EXPECT_EQ(v.size(), QSize(px(200, baseX, 4), px(150, baseY, 8)));
    EXPECT_EQ(v.minimumSize(), v.maximumSize());  // fixed size
    EXPECT_EQ(v.windowTitle(), "Sample");
    Qt::WindowFlags flags = v.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    QWidget* edit = v.Widget(kEdit);
    ASSERT_NE(edit, nullptr);
    // The numbers are those of kEdit in the sample template. Position and size are each scaled on
    // their own; the width is not the difference of two scaled edges.
    EXPECT_EQ(edit->geometry(),
              QRect(px(50, baseX, 4), px(5, baseY, 8), px(80, baseX, 4), px(12, baseY, 8)));

    // Each kind has its widget.
    EXPECT_NE(v.WidgetAs<QLineEdit>(kEdit), nullptr);
    // The pointer is asserted here and for other widgets below because the next line dereferences
    // it; an EXPECT would carry on and crash on null.
    ASSERT_NE(v.WidgetAs<QLineEdit>(kPassword), nullptr);
    EXPECT_EQ(v.WidgetAs<QLineEdit>(kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_NE(v.WidgetAs<QCheckBox>(kCheck), nullptr);
    ASSERT_NE(v.WidgetAs<QComboBox>(kSorted), nullptr);
    EXPECT_FALSE(v.WidgetAs<QComboBox>(kSorted)->isEditable());
    // The template lists "beta" first, so finding "Alpha" at index 0 shows that the entries were
    // sorted on the way to the widget.
    EXPECT_EQ(v.WidgetAs<QComboBox>(kSorted)->itemText(0), "Alpha");
    EXPECT_NE(v.WidgetAs<QTreeView>(kList), nullptr);
    EXPECT_NE(v.WidgetAs<QProgressBar>(kProgress), nullptr);
    ASSERT_NE(v.WidgetAs<QPushButton>(kIdOk), nullptr);
    EXPECT_TRUE(v.WidgetAs<QPushButton>(kIdOk)->isDefault());
    // The label has no id in the template. The model is asked which id it uses for the control at
    // position 0, which ties this check to the label staying first in the template.
    auto* label = v.WidgetAs<QLabel>(core.Model().IdAt(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Name:");
    // Tests the one bit, since the alignment value may carry a vertical flag as well.
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
}

TEST_F(DialogViewTest, ModelAndWidgetsFollowEachOther) {
    DialogView& v = ShowView();
    ControlModel& model = core.Model();
    auto* edit = v.WidgetAs<QLineEdit>(kEdit);
    edit->setFocus();
    QTest::keyClicks(edit, "10.0.0.1");
    // The typed text has to reach the model without any call from the test; the next step goes the
    // opposite way, from model to widget.
    EXPECT_EQ(model.Text(kEdit), "10.0.0.1");

    model.SetText(kEdit, "192.168.1.1");
    EXPECT_EQ(edit->text(), "192.168.1.1");

    model.SetVisible(kHint, false);
    // isHidden looks at the widget's own state, while isVisible further down is true only if the
    // parents are shown too. That check would fail on a dialog that was never shown.
    EXPECT_TRUE(v.Widget(kHint)->isHidden());
    model.SetVisible(kHint, true);
    EXPECT_TRUE(v.Widget(kHint)->isVisible());
    model.SetEnabled(kEdit, false);
    EXPECT_FALSE(edit->isEnabled());
    model.SetText(kHint, "empty=Auto");
    EXPECT_EQ(v.WidgetAs<QLabel>(kHint)->text(), "empty=Auto");

    model.AddEntry(kSorted, "Beta0");
    // Sorting ignores case: the list becomes Alpha, beta, Beta0, gamma. A comparison by character
    // code would put "Beta0" at index 1, and plain appending would put it at index 3.
    EXPECT_EQ(v.WidgetAs<QComboBox>(kSorted)->itemText(2), "Beta0");
    // The insertion has moved "gamma" from index 2 to 3, so the check goes by the text shown and
    // not by a position.
    model.SelectExact(kSorted, "gamma");
    EXPECT_EQ(v.WidgetAs<QComboBox>(kSorted)->currentText(), "gamma");

    // The range comes before the position because QProgressBar ignores a value outside its current
    // range.
    model.SetRange(kProgress, 0, 10);
    model.SetPos(kProgress, 4);
    EXPECT_EQ(v.WidgetAs<QProgressBar>(kProgress)->value(), 4);
    EXPECT_EQ(v.WidgetAs<QProgressBar>(kProgress)->maximum(), 10);

    model.SetTitle("Title 2");
    EXPECT_EQ(v.windowTitle(), "Title 2");
}

TEST_F(DialogViewTest, UserInputIsRoutedAsNotifications) {
    std::vector<std::pair<int, Notification>> routed;
    for (auto [id, n] : {std::pair{kMode, Notification::SelectionChanged},
                         std::pair{kCheck, Notification::Clicked},
                         std::pair{kIconButton, Notification::Clicked}}) {
        // The init-captures give each handler its own copy of id and n, as the loop variables are
        // gone by the time a handler runs.
        core.Routes().Add(id, n, [&routed, id = id, n = n] { routed.emplace_back(id, n); });
    }
    DialogView& v = ShowView();
    ControlModel& model = core.Model();

    auto* combo = v.WidgetAs<QComboBox>(kMode);
    combo->setFocus();
    // Down moves the selection by one entry. Index 0 as the result means that nothing was selected
    // before; with the first entry already chosen, the key would lead to index 1.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(model.Selection(kMode), combo->currentIndex());
    EXPECT_EQ(model.Selection(kMode), 0);

    QTest::mouseClick(v.Widget(kCheck), Qt::LeftButton);
    EXPECT_TRUE(model.Checked(kCheck));  // toggled before the handler runs

    QTest::mouseClick(v.Widget(kIconButton), Qt::LeftButton);

    const std::vector<std::pair<int, Notification>> expected = {
        {kMode, Notification::SelectionChanged},
        {kCheck, Notification::Clicked},
        {kIconButton, Notification::Clicked},
    };
    // Comparing whole lists checks the order as well, and that no input was routed twice or under
    // another id.
    EXPECT_EQ(routed, expected);

    // While the window is disabled no input reaches it.
    model.SetWindowEnabled(false);
    // Had the clicks got through, the count would rise above three and the tick, set by the
    // earlier click, would be toggled off.
    QTest::mouseClick(v.Widget(kIconButton), Qt::LeftButton);
    QTest::mouseClick(v.Widget(kCheck), Qt::LeftButton);
    EXPECT_EQ(routed.size(), expected.size());
    EXPECT_TRUE(model.Checked(kCheck));
    model.SetWindowEnabled(true);
    QTest::mouseClick(v.Widget(kIconButton), Qt::LeftButton);
    // Exactly one more entry: the clicks made while the window was disabled are dropped, not kept
    // and delivered later.
    EXPECT_EQ(routed.size(), expected.size() + 1);
}

TEST_F(DialogViewTest, EnterRoutesOkWithoutClosingAndEscapeCloses) {
    int oks = 0;
    // The handler only counts and does not call EndDialog, so OK alone must leave the dialog open.
    core.Routes().Add(kIdOk, Notification::Ok, [&] { ++oks; });
    DialogView& v = ShowView();
    auto* edit = v.WidgetAs<QLineEdit>(kEdit);
    edit->setFocus();
    // Return is sent to the edit, not to the button. It has to arrive as the same Ok notification
    // that the click on kIdOk produces below.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(v.isVisible());
    QTest::mouseClick(v.Widget(kIdOk), Qt::LeftButton);
    EXPECT_EQ(oks, 2);
    EXPECT_TRUE(v.isVisible());

    // No handler is registered for cancelling, so closing and the kIdCancel result are what the
    // dialog does by itself.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(core.Ended());
    EXPECT_EQ(core.Result(), kIdCancel);
}

TEST_F(DialogViewTest, RunModalReturnsTheEndDialogResult) {
    core.SetInitHandler([this] { core.Model().SetText(kEdit, "from set-up"); });
    core.Routes().Add(kIdOk, Notification::Ok, [this] { core.EndDialog(kIdOk); });
    DialogView v(core, resources);
    QString seen;
    // RunModal blocks, so the work is queued beforehand and runs once the modal event loop turns.
    // With &v as context the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, &v, [&] {
        seen = v.WidgetAs<QLineEdit>(kEdit)->text();
        // The keypad's Enter is a different key code from Return and has to trigger OK just the
        // same.
        QTest::keyClick(v.Widget(kEdit), Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_EQ(v.RunModal(), kIdOk);
    EXPECT_EQ(seen, "from set-up");

    // Again, closed by the close box this time.
    QTimer::singleShot(0, &v, [&] { v.close(); });
    // The same view and core run a second time. The expected kIdCancel shows that the kIdOk of the
    // first run is not left over as the result.
    EXPECT_EQ(v.RunModal(), kIdCancel);
}

TEST_F(DialogViewTest, IconButtonShowsItsIconFromTheProvider) {
    CButtonST button;
    // The button is attached and set up before a view exists, so its icon and its non-flat look
    // have to be picked up from the model when the view is built.
    ASSERT_TRUE(button.Attach(core.Model(), kIconButton));
    button.SetIcon(134);
    button.SetFlat(false);
    DialogView& v = ShowView();
    auto* widget = v.WidgetAs<QPushButton>(kIconButton);
    EXPECT_FALSE(widget->icon().isNull());
    EXPECT_FALSE(widget->isFlat());
    // Exactly one request: showing the window must not ask for the same icon again.
    EXPECT_EQ(iconsAsked, (std::vector<int>{134}));
    button.SetIcon(136);  // the busy icon, swapped while shown
    EXPECT_EQ(iconsAsked, (std::vector<int>{134, 136}));
}

TEST_F(DialogViewTest, ListShowsTheGatewayTableAndAClickSelects) {
    GatewayTable table;
    ControlModel& model = core.Model();
    model.AttachTable(kList, &table);
    model.InsertColumn(kList, 0, "GW Type", 127);
    model.InsertColumn(kList, 1, "GW IP Address", 110);
    // Width 0 hides the column in the view, though it still counts in columnCount below.
    model.InsertColumn(kList, 2, "HW Type", 0);
    std::vector<int> selectedAtNotification;
    core.Routes().Add(kList, Notification::ItemChanged,
                      [&] { selectedAtNotification.push_back(table.Selected()); });

    // The view is opened while the table is still empty, so the rows checked below got there
    // through change notifications and not through the first fill.
    DialogView& v = ShowView();
    auto* list = v.WidgetAs<QTreeView>(kList);
    ASSERT_NE(list, nullptr);
    QAbstractItemModel* rows = list->model();

    table.Append(Gateway{});
    // The address holds its first field in the highest byte: 0x0A000001 is 10.0.0.1.
    table.Update(0, [](Gateway& g) { g.address = 0x0A000001u; });
    table.Append(Gateway{});
    table.Update(1, [](Gateway& g) { g.address = 0x0A000002u; });
    table.Update(1, [](Gateway& g) { g.typeName = "IP-GW 1"; });
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->columnCount(), 3);
    EXPECT_EQ(rows->index(1, 0).data().toString(), "IP-GW 1");
    EXPECT_EQ(rows->index(1, 1).data().toString(), "10.0.0.2");
    EXPECT_FALSE(rows->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(rows->headerData(1, Qt::Horizontal).toString(), "GW IP Address");
    // Column widths are taken as pixels: 127 stays 127 and is not scaled by the dialog units.
    EXPECT_EQ(list->header()->sectionSize(0), 127);
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_FALSE(list->header()->sectionsClickable());
    // With equal colours the selected row looks the same when the window is not the active one.
    EXPECT_EQ(list->palette().color(QPalette::Inactive, QPalette::Highlight),
              list->palette().color(QPalette::Active, QPalette::Highlight));
    // Two appends and three updates make five. A handler for ItemChanged therefore also runs when
    // the selection has not moved.
    EXPECT_EQ(selectedAtNotification.size(), 5u);  // one per table change

    // A click selects in the table; a second row passes through no selection.
    selectedAtNotification.clear();
    // visualRect gives viewport coordinates, so the click goes to the viewport. It lands in column
    // 1, which shows that a click outside the first column selects the row too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(rows->index(0, 1)).center());
    EXPECT_EQ(table.Selected(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(rows->index(1, 0)).center());
    EXPECT_EQ(table.Selected(), 1);
    // The first click records 0. The second first clears row 0, recorded as -1, and then selects
    // row 1. A handler that uses Selected() as an index must expect -1 in between.
    EXPECT_EQ(selectedAtNotification, (std::vector<int>{0, -1, 1}));
    EXPECT_TRUE(list->selectionModel()->isRowSelected(1, QModelIndex()));

    // Selection and emptying from the logic show in the view.
    model.SelectRow(kList, 0);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_FALSE(list->selectionModel()->isRowSelected(1, QModelIndex()));
    table.DeleteAll();
    EXPECT_EQ(rows->rowCount(), 0);
    // Deleting the rows must take the selection with it, or the view would keep pointing at a row
    // that no longer exists.
    EXPECT_FALSE(list->selectionModel()->hasSelection());
}

TEST(WaitCursor, NestsAndRestores) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    WaitCursor::Begin();
    WaitCursor::Begin();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Replaces the shape of the top override cursor without adding a level, as foreign code might
    // do during a long operation.
    QApplication::changeOverrideCursor(Qt::ArrowCursor);
    // Restore brings back the wait shape but leaves the nesting alone: two Begin calls still need
    // two End calls, so the cursor is still there after the first End.
    WaitCursor::Restore();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    WaitCursor::End();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    WaitCursor::End();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    WaitCursor::End();  // unbalanced End is harmless
    EXPECT_EQ(WaitCursor::Depth(), 0);
}

}  // namespace
}  // namespace lanvero
