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
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/dialog/DialogView.h"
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
