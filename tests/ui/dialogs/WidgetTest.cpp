// The three dialogs in their windows on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "DialogsFixture.h"
#include "platform/dialog/DialogView.h"
#include "ui/dialogs/CBroadcastDlg.h"
#include "ui/dialogs/CPasswordDlg.h"
#include "ui/dialogs/CResetIPDlg.h"

namespace lanvero::test {
namespace {

// SetUiLanguage is a free function, so the language it sets outlives the test. The destructor
// therefore puts German back, also when an ASSERT ended the test early; the German titles expected
// in the other tests depend on it.
class DialogWidgetTest : public DialogsTest {
protected:
    ~DialogWidgetTest() override { SetUiLanguage(Language::German); }
};

TEST_F(DialogWidgetTest, BroadcastDialogRunsModallyAndOkTakesTheTypedText) {
    window.SetBroadcastSetting("10.0.0.255");
    QString title, shown;
    // The timer has to be queued before RunBroadcastDialog, which returns only after the dialog
    // has closed. The callback then runs inside the modal event loop and can use the locals it
    // captured by reference.
    QTimer::singleShot(0, [&] {
        auto* view = dynamic_cast<DialogView*>(QApplication::activeModalWidget());
        if (!view) return;
        title = view->windowTitle();
        auto* edit = view->WidgetAs<QLineEdit>(idc::kBroadcastAddress);
        shown = edit->text();
        // keyClicks inserts into the text already there, so without the clear the new address
        // would be joined to 10.0.0.255.
        edit->clear();
        QTest::keyClicks(edit, "192.168.1.255");
        QTest::mouseClick(view->WidgetAs<QPushButton>(kIdOk), Qt::LeftButton);
    });
    EXPECT_TRUE(RunBroadcastDialog(window, &profile));
    EXPECT_EQ(title, "Broadcast Adresse");
    EXPECT_EQ(shown, "10.0.0.255");
    EXPECT_EQ(window.BroadcastSetting(), "192.168.1.255");
}

TEST_F(DialogWidgetTest, PasswordEditMasksThePassword) {
    CPasswordDlg dialog;
    dialog.SetFlag(1);
    dialog.SetPassword("Sehr=geheim,1");
    DialogView view(dialog.Dialog());
    view.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.windowTitle(), "Passwort Einstellung...");
    EXPECT_TRUE(view.WidgetAs<QCheckBox>(idc::kUsePassword)->isChecked());
    auto* edit = view.WidgetAs<QLineEdit>(idc::kPasswordEdit);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->text(), "Sehr=geheim,1");
    // text() gives the real value, displayText() what the edit paints; comparing both shows that
    // masking leaves the value intact.
    EXPECT_FALSE(edit->displayText().contains("geheim"));

    // Typed characters reach the dialog's value, never the screen.
    QTest::keyClicks(edit, "!");
    EXPECT_FALSE(edit->displayText().contains("!"));
    QTest::mouseClick(view.WidgetAs<QPushButton>(kIdOk), Qt::LeftButton);
    EXPECT_EQ(dialog.Dialog().Result(), kIdOk);
    EXPECT_EQ(dialog.Password(), "Sehr=geheim,1!");
}

TEST_F(DialogWidgetTest, ResetDialogInEnglishTabsThroughItsFieldsInOrder) {
    SetUiLanguage(Language::English);
    CResetIPDlg dialog(window.AdapterBroadcasts());
    DialogView view(dialog.Dialog());
    view.Show();
    // Waits for activation, not just exposure, because focusWidget() reports a widget only while
    // its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(view.windowTitle(), "Reset IP address");

    view.Widget(idc::kMacByte5)->setFocus();
    // The list starts with the focused field, so four Tab presses give five entries, the length of
    // the expected list.
    std::vector<QWidget*> order{QApplication::focusWidget()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget*> expected = {
        view.Widget(idc::kMacByte5), view.Widget(idc::kMacByte6), view.Widget(idc::kNewAddress),
        view.Widget(kIdOk), view.Widget(kIdCancel)};
    EXPECT_EQ(order, expected);
    view.reject();
    EXPECT_EQ(dialog.Dialog().Result(), kIdCancel);
    // Leaving the dialog by Cancel must not have put a datagram on the LAN.
    EXPECT_TRUE(lan.HostLog().empty());
}

}  // namespace
}  // namespace lanvero::test
