#include "ui/dialogs/CBroadcastDlg.h"

#include "app/Settings.h"
#include "core/MainWindowCore.h"
#include "ui/dialogs/ModalRunner.h"

namespace lanvero {

CBroadcastDlg::CBroadcastDlg(CMainWindowCore& window, const Settings* profile)
    : window_(window), profile_(profile), dialog_(Dialog149(UiLanguage())) {
    dialog_.SetInitHandler([this] { OnInitDialog(); });
    dialog_.Routes().Add(kIdOk, Notification::Ok, [this] { OnOK(); });
}

bool CBroadcastDlg::OnInitDialog() {
    Model().SetText(idc::kBroadcastAddress, window_.BroadcastSetting());
    return true;
}

void CBroadcastDlg::OnOK() {
    const std::string text = Model().Text(idc::kBroadcastAddress);
    window_.SetBroadcastSetting(text);
    if (profile_) profile_->WriteBroadcast(text);
    // An empty setting would broadcast nowhere; the profile keeps what was typed.
    if (text.empty()) window_.SetBroadcastSetting(kDefaultBroadcast);
    dialog_.EndDialog(kIdOk);
}

int CBroadcastDlg::DoModal(QWidget* parent) { return RunDialogModal(dialog_, parent); }

bool RunBroadcastDialog(CMainWindowCore& window, const Settings* profile, QWidget* parent) {
    CBroadcastDlg dialog(window, profile);
    return dialog.DoModal(parent) == kIdOk;
}

}  // namespace lanvero
