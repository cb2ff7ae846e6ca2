#include "ui/dialogs/CBroadcastDlg.h"

#include "app/Settings.h"
#include "core/GatewayReader.h"
#include "platform/dialog/UiServices.h"
#include "resources/Strings.h"
#include "ui/dialogs/ModalRunner.h"

namespace lanvero {

namespace {
constexpr int kBroadcastNotSaved = 3600;
}  // namespace

CBroadcastDlg::CBroadcastDlg(GatewayReader& window, const Settings* profile)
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
    if (Result<void> written = profile_ ? profile_->WriteBroadcast(text) : Ok(); !written) {
        // Not kept: the setting stays what the profile holds, and no refresh follows.
        CurrentUiServices().MessageBox(Str(kBroadcastNotSaved) + "\n" + written.error().text,
                                       dialog_.Template().title, MessageIcon::Warning);
        dialog_.EndDialog(kIdCancel);
        return;
    }
    // An empty setting would broadcast nowhere; the profile keeps what was typed.
    window_.SetBroadcastSetting(text.empty() ? kDefaultBroadcast : text);
    dialog_.EndDialog(kIdOk);
}

int CBroadcastDlg::DoModal(QWidget* parent) { return RunDialogModal(dialog_, parent); }

bool RunBroadcastDialog(GatewayReader& window, const Settings* profile, QWidget* parent) {
    CBroadcastDlg dialog(window, profile);
    return dialog.DoModal(parent) == kIdOk;
}

}  // namespace lanvero
