// The window and its dialogs for the keyboard and a screen reader: every control
// that takes the focus has a name and is a control (no container takes it), the
// dialogs start in their first field, the Tab chain has no stop that cannot be
// seen, row states, legend pictures, lists, hints and the status line speak, and
// Qt's own texts follow the language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/ListControlView.h"
#include "platform/dialog/UiServices.h"
#include "resources/Dialog140.h"
#include "resources/Dialog149.h"
#include "resources/Dialog152.h"
#include "sim/LanDescription.h"
#include "ui/dialogs/CBroadcastDlg.h"
#include "ui/dialogs/CPasswordDlg.h"
#include "ui/dialogs/CResetIPDlg.h"
#include "ui/dialogs/ModalRunner.h"
#include "ui/main/GatewayTableView.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/TableFilter.h"

namespace lanvero::test {
namespace {

QString Name(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

// Every widget of `window` that Tab can reach: a control with a name, never a
// container.
void ExpectFocusableNamedControls(QWidget* window) {
    int focusable = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window)) continue;
        // The parts of a control (a list's viewport) count as the control.
        if (qobject_cast<QAbstractItemView*>(w->parentWidget())) continue;
        ++focusable;
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QAbstractItemView*>(w);
        EXPECT_TRUE(control) << "focusable container: " << w->metaObject()->className() << " "
                             << w->objectName().toStdString();
        EXPECT_FALSE(Name(w).isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_GT(focusable, 2);
}

class AccessibilityTest : public MainWindowTest, public ::testing::WithParamInterface<Language> {
protected:
    AccessibilityTest() {
        lan.Build(sim::DemoLan());
        SetUiServices(&ui);
        ui.answer = true;
    }
    ~AccessibilityTest() override {
        SetUiServices(nullptr);
        SetModalRunner(nullptr);
        InstallQtTranslations(Language::English);
    }
    DialogView& ShowActive(int edition = 0) {
        SetUiLanguage(GetParam());
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(edition, 0);
        window->Show();
        DialogView& view = *window->View();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        PumpMessages();  // the first refresh
        return view;
    }
    bool German() const { return GetParam() == Language::German; }
    RecordingUiServices ui;
};

TEST_P(AccessibilityTest, EveryFocusableWidgetIsANamedControl) {
    DialogView& view = ShowActive();
    Select(window->Table().FindFirstByMac("024C56000101"));  // the serial lists too
    ExpectFocusableNamedControls(&view);
    window->OnFilterCommand();  // the filter bar too
    ExpectFocusableNamedControls(&view);

    CPasswordDlg password;
    CBroadcastDlg broadcast(*window, nullptr);
    CResetIPDlg reset(window->AdapterBroadcasts());
    for (DialogCore* core : {&password.Dialog(), &broadcast.Dialog(), &reset.Dialog()}) {
        DialogView dialog(*core);
        ExpectFocusableNamedControls(&dialog);
    }
}

// Lists are called by their labels, their entry is their value; each hint is its
// field's description; the legend's pictures and each row's state have names.
TEST_P(AccessibilityTest, ListsHintsLegendAndRowStatesSpeak) {
    DialogView& view = ShowActive();
    Select(window->Table().FindFirstByMac("024C56000101"));
    QWidget* mode = view.Widget(idc::kMode);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(mode);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(),
              German() ? "Kommunikationsmodus" : "Communication mode");
    EXPECT_EQ(a->text(QAccessible::Value), view.WidgetAs<QComboBox>(idc::kMode)->currentText());
    EXPECT_EQ(Name(view.Widget(idc::kOemType)).toStdString(),
              German() ? "Tavrix OEM Kennung setzen" : "Set Tavrix OEM");
    EXPECT_EQ(Name(view.Widget(idc::kBaud)).toStdString(), German() ? "Baudrate" : "Baud rate");

    EXPECT_EQ(QAccessible::queryAccessibleInterface(view.Widget(idc::kIp))
                  ->text(QAccessible::Description)
                  .toStdString(),
              German() ? "leer=DHCP" : "empty=DHCP");
    // The mode's description follows the mode.
    M().SetSelection(idc::kMode, 1);
    window->ApplyModeRules();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mode)->text(QAccessible::Description),
              QString::fromStdString(Str(115)));

    // Six legend pictures, each named by its state.
    std::vector<std::string> legend;
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull() && label->isVisible())
            legend.push_back(Name(label).toStdString());
    }
    EXPECT_EQ(legend.size(), 6u);
    for (const std::string& name : legend) EXPECT_FALSE(name.empty());

    // A row's type cell carries its state.
    QAbstractItemModel* shown = view.WidgetAs<QTreeView>(idc::kTable)->model();
    for (int r = 0; r < shown->rowCount(); ++r) {
        const int row = window->TableView()->TableRow(r);
        const QString text = shown->index(r, col::kType).data(Qt::AccessibleTextRole).toString();
        EXPECT_TRUE(text.endsWith(
            QString::fromStdString(Str(4910 + static_cast<int>(window->Table().Image(row))))))
            << text.toStdString();
    }

    // The status line and the progress bar by name; the status line's news in its name.
    EXPECT_FALSE(Name(view.Widget(idc::kProgress)).isEmpty());
    window->SetStatus(134);
    EXPECT_EQ(Name(view.Widget(idc::kStatus)).toStdString(), Str(4900) + ": " + Str(134));
}

// The dialogs open with the focus in their first field, so that typing goes there;
// they are fixed in size, with no minimise or maximise button.
TEST_P(AccessibilityTest, DialogsStartInTheirFirstField) {
    ShowActive();
    struct Case {
        std::function<void()> open;
        int first;
        QString typed;
    } cases[] = {
        {[&] { window->OnResetIpButton(); }, idc::kMacByte5, "09"},
        {[&] { window->OnBroadcastButton(); }, idc::kBroadcastAddress, "x"},
        {[&] { window->OnPasswordButton(); }, idc::kUsePassword, ""},
    };
    for (const Case& c : cases) {
        bool checked = false;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<DialogView*>(QApplication::activeModalWidget());
            if (!dialog || dialog == window->View() || checked) return;
            // Its focus comes with its activation, which may lag behind the showing.
            const QWidget* focus = QApplication::focusWidget();
            if ((!focus || focus->window() != dialog) && ++ticks < 400) return;
            checked = true;
            EXPECT_EQ(QApplication::focusWidget(), dialog->Widget(c.first)) << c.first;
            if (!c.typed.isEmpty()) {
                auto* edit = dialog->WidgetAs<QLineEdit>(c.first);
                edit->selectAll();
                QTest::keyClicks(QApplication::focusWidget(), c.typed);
                EXPECT_EQ(edit->text(), c.typed);
            }
            EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
            dialog->reject();
        });
        timer.start(5);
        c.open();
        PumpMessages();
        EXPECT_TRUE(checked) << c.first;
    }
}

// Tab from Set configuration goes on to the first button, through nothing unseen;
// the first refresh selects the row the keyboard starts on.
TEST_P(AccessibilityTest, TabChainAndTheFirstRow) {
    DialogView& view = ShowActive();
    const GatewayTable& table = window->Table();
    ASSERT_GT(table.RowCount(), 2);
    EXPECT_EQ(table.Selected(), window->TableView()->TableRow(0));
    EXPECT_EQ(M().Text(idc::kMac), table.Text(table.Selected(), col::kMac));
    auto* list = view.WidgetAs<QTreeView>(idc::kTable);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    PumpMessages();
    EXPECT_EQ(table.Selected(), window->TableView()->TableRow(1));

    view.Widget(idc::kSetConfig)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view.Widget(idc::kExport));
    // Round the whole chain: every stop a control in sight.
    for (int step = 0; step < 40; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
        EXPECT_TRUE(focus->objectName().startsWith("control")) << focus->metaObject()->className();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
}

// A screen reader is shown the table's columns the user sees, a column shown from
// the header's menu once it is; each cell stands at its place, and the focus news
// of a move name the cell that is current.
TEST_P(AccessibilityTest, TheTableShowsAScreenReaderItsShownColumnsAndNamesTheCurrentCell) {
    DialogView& view = ShowActive();
    auto* list = view.WidgetAs<QTreeView>(idc::kTable);
    const QAbstractItemModel* shown = list->model();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(table->tableInterface(), nullptr);
    const int rows = shown->rowCount();
    ASSERT_GT(rows, 3);
    auto visible = [&] {
        std::vector<int> columns;
        for (int c = 0; c < shown->columnCount(); ++c) {
            if (!list->isColumnHidden(c)) columns.push_back(c);
        }
        return columns;
    };
    auto text = [](const QModelIndex& index) {
        const QString name = index.data(Qt::AccessibleTextRole).toString();
        return (name.isEmpty() ? index.data().toString() : name).toStdString();
    };
    // Headers first, then the cells row by row, of the visible columns only.
    auto expectShownColumns = [&](std::size_t expected) {
        const std::vector<int> columns = visible();
        ASSERT_EQ(columns.size(), expected);
        const int count = static_cast<int>(columns.size());
        EXPECT_EQ(table->tableInterface()->columnCount(), count);
        EXPECT_EQ(table->tableInterface()->rowCount(), rows);
        ASSERT_EQ(table->childCount(), (rows + 1) * count);
        for (int c = 0; c < count; ++c) {
            QAccessibleInterface* header = table->child(c);
            EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
            EXPECT_EQ(header->text(QAccessible::Name),
                      shown->headerData(columns[static_cast<std::size_t>(c)], Qt::Horizontal));
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < count; ++c) {
                QAccessibleInterface* cell = table->tableInterface()->cellAt(r, c);
                ASSERT_NE(cell, nullptr) << r << " " << c;
                EXPECT_EQ(table->child((r + 1) * count + c), cell);
                EXPECT_EQ(table->indexOfChild(cell), (r + 1) * count + c);
                EXPECT_EQ(cell->tableCellInterface()->rowIndex(), r);
                EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c);
                EXPECT_EQ(cell->text(QAccessible::Name).toStdString(),
                          text(shown->index(r, columns[static_cast<std::size_t>(c)])));
                EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().value(0),
                          table->child(c));
            }
        }
    };
    expectShownColumns(7);

    // The cell the list's focus news names (by the child number the view gives it)
    // is the current one, by row, column and text.
    auto* control = dynamic_cast<ListControlView*>(list);
    ASSERT_NE(control, nullptr);
    auto expectNewsOfTheCurrentCell = [&](const char* move) {
        SCOPED_TRACE(move);
        const QModelIndex current = list->currentIndex();
        QAccessibleInterface* cell = table->child(control->AccessibleChild(current));
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), current.row());
        const std::vector<int> columns = visible();
        const auto at = std::find(columns.begin(), columns.end(), current.column());
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), at - columns.begin());
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), text(current));
        EXPECT_TRUE(cell->state().focused);
    };
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    expectNewsOfTheCurrentCell("down");
    QTest::keyClick(list, Qt::Key_Right);
    expectNewsOfTheCurrentCell("right");
    list->selectionModel()->setCurrentIndex(shown->index(2, col::kMac),
                                            QItemSelectionModel::NoUpdate);
    expectNewsOfTheCurrentCell("to the MAC address");

    // The firmware column, shown, is the eighth to a screen reader too.
    window->Filter()->ShowColumns({col::kFirmware});
    expectShownColumns(8);
    list->selectionModel()->setCurrentIndex(shown->index(rows - 1, col::kFirmware),
                                            QItemSelectionModel::NoUpdate);
    expectNewsOfTheCurrentCell("to the firmware");
    QTest::keyClick(list, Qt::Key_Up);
    expectNewsOfTheCurrentCell("up");
    window->Filter()->ShowColumns({});
    expectShownColumns(7);
}

// While the fast refresh reads, the gateway count is the number its status names.
TEST_P(AccessibilityTest, TheFastRefreshCountsAsItsStatusLineSays) {
    ShowActive();
    std::vector<std::pair<std::string, std::string>> seen;
    M().AddObserver([&](const ModelEvent& e) {
        if (e.id == idc::kStatus && e.property == Property::Text && !M().Text(idc::kStatus).empty())
            seen.emplace_back(M().Text(idc::kStatus), M().Text(idc::kGatewayCount));
    });
    window->OnFastRefresh();
    int counted = 0;
    for (const auto& [status, count] : seen) {
        for (int read = 0; read <= 10; ++read) {
            if (status == StrWith(3502, {std::to_string(read), count})) ++counted;
        }
    }
    EXPECT_GT(counted, 0);
    EXPECT_EQ(M().Text(idc::kGatewayCount), std::to_string(window->Table().RowCount()));
}

TEST_P(AccessibilityTest, QtNamesItsKeysInTheChosenLanguage) {
    ASSERT_TRUE(InstallQtTranslations(GetParam()));
    EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+R")).toString(QKeySequence::NativeText),
              German() ? "Strg+R" : "Ctrl+R");
    // As the status line's hint names the fast refresh's keys.
    EXPECT_EQ(
        QKeySequence(QStringLiteral("Ctrl+R")).toString(QKeySequence::NativeText).toStdString(),
        LoadString(4006, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, AccessibilityTest,
                         ::testing::Values(Language::German, Language::English),
                         [](const auto& info) {
                             return std::string(info.param == Language::German ? "de" : "en");
                         });

}  // namespace
}  // namespace lanvero::test
