// The window without a mouse: every button by its letter, every field by its
// label's letter, the table's shortcuts, focus that shows, and names a screen
// reader can read.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <set>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "resources/Dialog140.h"
#include "resources/Dialog149.h"
#include "resources/Dialog152.h"
#include "sim/GatewayModel.h"
#include "sim/LanDescription.h"
#include "ui/dialogs/CBroadcastDlg.h"
#include "ui/dialogs/CPasswordDlg.h"
#include "ui/dialogs/CResetIPDlg.h"

namespace lanvero::test {
namespace {

int Sent(const sim::SimulatedLan& lan, sim::Telegram telegram) {
    int n = 0;
    for (const auto& d : lan.HostLog()) {
        n += sim::Classify(d.bytes.data(), d.bytes.size(), 0) == telegram ? 1 : 0;
    }
    return n;
}

class KeyboardTest : public MainWindowTest, public ::testing::WithParamInterface<Language> {
protected:
    KeyboardTest() {
        lan.Build(sim::DemoLan());
        SetUiServices(&ui);
        ui.answer = true;  // the demo's shared address may ask
    }
    ~KeyboardTest() override { SetUiServices(nullptr); }

    // The admin edition (every control), shown, active and refreshed.
    DialogView& ShowActive() {
        SetUiLanguage(GetParam());
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(0, 0);
        window->Show();
        DialogView& view = *window->View();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        PumpMessages();  // the first refresh
        return view;
    }
    bool German() const { return GetParam() == Language::German; }
    // A key as the user types it, to whatever has the focus; `click`: it chooses a
    // button, which clicks once it is released.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers, bool click = false) {
        // A dialog that was open just now may have left the window inactive.
        window->View()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->View()));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : static_cast<QWidget*>(window->View());
        QTest::keyClick(target, key, modifiers);
        if (click) QTest::qWait(150);
        PumpMessages();
    }

    RecordingUiServices ui;
};

struct ButtonKey {
    int id;
    Qt::Key german, english;
};

TEST_P(KeyboardTest, EveryButtonByItsLetter) {
    DialogView& view = ShowActive();
    int exportAsked = 0;
    window->SetExportPathChooser([&] {
        ++exportAsked;
        return QString();
    });
    // The dialogs the buttons open are closed again at once; their titles say which.
    std::vector<QString> opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* modal = dynamic_cast<DialogView*>(QApplication::activeModalWidget())) {
            opened.push_back(modal->windowTitle());
            modal->reject();
        }
    });
    closer.start(5);

    const ButtonKey keys[] = {
        {idc::kExport, Qt::Key_X, Qt::Key_E},    {idc::kResetIp, Qt::Key_R, Qt::Key_R},
        {idc::kBroadcast, Qt::Key_B, Qt::Key_B}, {idc::kPassword, Qt::Key_P, Qt::Key_P},
        {idc::kRefresh, Qt::Key_L, Qt::Key_F},   {idc::kSetConfig, Qt::Key_K, Qt::Key_C},
    };
    for (const ButtonKey& k : keys) {
        SCOPED_TRACE(k.id);
        // The letter is underlined in the button's caption.
        const QString caption = view.WidgetAs<QPushButton>(k.id)->text();
        EXPECT_EQ(QKeySequence::mnemonic(caption),
                  QKeySequence(QKeyCombination(Qt::AltModifier, German() ? k.german : k.english)))
            << caption.toStdString();
        QString plain = caption;
        plain.remove(plain.indexOf('&'), 1);
        EXPECT_EQ(plain.toStdString(), M().Text(k.id));  // the caption itself unchanged

        opened.clear();
        lan.ClearLogs();
        const int exportsBefore = exportAsked;
        if (k.id == idc::kSetConfig) {
            Select(window->Table().FindFirstByMac("024C56000101"));
            view.Widget(idc::kMac)->setFocus();
        }
        Press(German() ? k.german : k.english, Qt::AltModifier, true);
        switch (k.id) {
            case idc::kExport:
                EXPECT_EQ(exportAsked, exportsBefore + 1);
                break;
            case idc::kResetIp:
                EXPECT_EQ(opened, std::vector<QString>{
                                      QString::fromStdString(Dialog152(GetParam()).title)});
                break;
            case idc::kBroadcast:
                EXPECT_EQ(opened, std::vector<QString>{
                                      QString::fromStdString(Dialog149(GetParam()).title)});
                break;
            case idc::kPassword:
                EXPECT_EQ(opened, std::vector<QString>{
                                      QString::fromStdString(Dialog140(GetParam()).title)});
                break;
            case idc::kRefresh:
                EXPECT_GT(Sent(lan, sim::Telegram::Search), 0);
                break;
            case idc::kSetConfig:
                EXPECT_EQ(Sent(lan, sim::Telegram::ConfigWrite), 1);
                break;
        }
    }
}

TEST_P(KeyboardTest, LabelLettersMoveTheFocusToTheirFields) {
    DialogView& view = ShowActive();
    Select(0);
    const struct {
        int field;
        Qt::Key german, english;
    } keys[] = {
        {idc::kTable, Qt::Key_G, Qt::Key_G},
        {idc::kMac, Qt::Key_M, Qt::Key_M},
        {idc::kIp, Qt::Key_I, Qt::Key_I},
        {idc::kSubnetMask, Qt::Key_N, Qt::Key_S},
        {idc::kDefaultGateway, Qt::Key_W, Qt::Key_A},
        {idc::kMode, Qt::Key_O, Qt::Key_N},
        {idc::kPort, Qt::Key_Z, Qt::Key_W},
        {idc::kRemoteIp, Qt::Key_E, Qt::Key_O},
        {idc::kBaud, Qt::Key_U, Qt::Key_U},
        {idc::kFlow, Qt::Key_F, Qt::Key_L},
    };
    for (const auto& k : keys) {
        view.Widget(idc::kTable)->setFocus();
        Press(German() ? k.german : k.english, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), view.Widget(k.field)) << k.field;
    }
}

TEST_P(KeyboardTest, TableShortcutsCopyTheSelectedRowAndRunTheFastRefresh) {
    DialogView& view = ShowActive();
    auto* list = view.WidgetAs<QTreeView>(idc::kTable);
    QAction* copy = nullptr;
    for (QAction* action : list->actions()) {
        if (action->shortcut() == QKeySequence::Copy) copy = action;
    }
    ASSERT_NE(copy, nullptr);
    Select(-1);
    EXPECT_FALSE(copy->isEnabled());  // nothing to copy

    Select(2);
    EXPECT_TRUE(copy->isEnabled());
    list->setFocus();
    QApplication::clipboard()->setText("before");
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), window->SelectedRowsText());
    EXPECT_NE(window->SelectedRowsText().find(window->Table().Text(2, col::kMac)),
              std::string::npos);

    // In an edit the keys copy the edit's own text.
    auto* mac = view.WidgetAs<QLineEdit>(idc::kMac);
    mac->setFocus();
    mac->selectAll();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), window->Table().Text(2, col::kMac));

    // Ctrl+R anywhere in the window reads the list the fast way: rows read of rows
    // found in the status line as it goes.
    std::vector<std::string> status;
    M().AddObserver([&](const ModelEvent& e) {
        if (e.id == idc::kStatus && e.property == Property::Text)
            status.push_back(M().Text(idc::kStatus));
    });
    lan.ClearLogs();
    Press(Qt::Key_R, Qt::ControlModifier);
    const std::string read = StrWith(3502, {"10", "10"});
    EXPECT_NE(std::find(status.begin(), status.end(), read), status.end());
    EXPECT_GT(Sent(lan, sim::Telegram::Search), 0);
    EXPECT_EQ(window->Table().RowCount(), 10);
}

// Focus shows apart from the unfocused look: the default button, a check box
// and the table's selected row.
TEST_P(KeyboardTest, FocusIsVisible) {
    DialogView& view = ShowActive();
    Select(0);
    for (int id : {idc::kSetConfig, idc::kOemCheck, idc::kTable}) {
        QWidget* widget = view.Widget(id);
        view.Widget(idc::kMac)->setFocus();
        const QImage without = widget->grab().toImage();
        widget->setFocus();
        ASSERT_TRUE(widget->hasFocus()) << id;
        EXPECT_NE(widget->grab().toImage(), without) << id;
    }
}

TEST_P(KeyboardTest, EveryFieldHasANameForScreenReaders) {
    DialogView& view = ShowActive();
    Select(0);  // the serial lists too
    int fields = 0;
    for (QWidget* widget : view.findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget) &&
            !qobject_cast<QTreeView*>(widget))
            continue;
        if (!view.Canvas()->isAncestorOf(widget) || widget->parentWidget() != view.Canvas())
            continue;
        ++fields;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
            << widget->objectName().toStdString();
    }
    EXPECT_EQ(fields, 15);  // 7 edits, the mode, the OEM types, 5 serial lists and the table

    // The dialogs' fields too.
    CPasswordDlg password;
    CBroadcastDlg broadcast(*window, nullptr);
    CResetIPDlg reset(window->AdapterBroadcasts());
    const struct {
        DialogCore* core;
        std::vector<int> fields;
    } dialogs[] = {
        {&password.Dialog(), {idc::kPasswordEdit}},
        {&broadcast.Dialog(), {idc::kBroadcastAddress}},
        {&reset.Dialog(), {idc::kMacByte5, idc::kMacByte6, idc::kNewAddress}},
    };
    for (const auto& d : dialogs) {
        DialogView dialog(*d.core);
        for (int id : d.fields) {
            QAccessibleInterface* accessible =
                QAccessible::queryAccessibleInterface(dialog.Widget(id));
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, KeyboardTest,
                         ::testing::Values(Language::German, Language::English),
                         [](const auto& info) {
                             return std::string(info.param == Language::German ? "de" : "en");
                         });

// No two controls of one dialog share a letter in one language, and each letter
// is in its text (the remote-address label's in both of its texts).
TEST(Mnemonics, UniquePerDialogAndLanguageAndInTheirTexts) {
    for (Language language : {Language::German, Language::English}) {
        for (DialogTemplate (*make)(Language) : {&Dialog102, &Dialog140, &Dialog149, &Dialog152}) {
            const DialogTemplate dialog = make(language);
            std::set<char> letters;
            int keyed = 0;
            for (const ControlTemplate& c : dialog.controls) {
                if (c.mnemonic == 0) continue;
                ++keyed;
                const char letter = static_cast<char>(std::tolower(c.mnemonic));
                EXPECT_TRUE(letters.insert(letter).second) << dialog.title << ": " << letter;
                std::vector<std::string> texts{c.text};
                if (c.id == idc::kRemoteLabel) {
                    texts = {LoadString(203, language), LoadString(205, language)};
                }
                for (const std::string& text : texts) {
                    std::string lower = text;
                    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
                    EXPECT_NE(lower.find(letter), std::string::npos) << text;
                }
            }
            EXPECT_GE(keyed, 3) << dialog.title;  // OK, Cancel (or the window's buttons), a field
        }
    }
}

}  // namespace
}  // namespace lanvero::test
