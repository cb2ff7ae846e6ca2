#include "ui/dialogs/CPasswordDlg.h"

#include "app/Settings.h"
#include "core/GatewayReader.h"
#include "platform/dialog/UiServices.h"
#include "resources/Strings.h"
#include "ui/dialogs/ModalRunner.h"

namespace lanvero {

namespace {
constexpr int kPasswordNotSaved = 3601;
}  // namespace

CPasswordDlg::CPasswordDlg() : dialog_(Dialog140(UiLanguage())) {
    dialog_.SetInitHandler([this] { OnInitDialog(); });
    dialog_.Routes().Add(kIdOk, Notification::Ok, [this] { OnOK(); });
}

bool CPasswordDlg::OnInitDialog() {
    // Sets the check but does not clear it: flag 0 relies on the box starting unchecked.
    if (flag_ != 0) Model().SetChecked(idc::kUsePassword, true);
    Model().SetText(idc::kPasswordEdit, password_);
    return true;
}

void CPasswordDlg::OnOK() {
    // A flag of 5 opens the box checked and comes back as 1.
    flag_ = Model().Checked(idc::kUsePassword) ? 1 : 0;
    password_ = Model().Text(idc::kPasswordEdit);
    // The members already hold the rejected entry, but the caller reads them only after kIdOk. An
    // empty password passes when protection is off.
    if (flag_ == 1 && password_.empty()) {
        // Protection needs a password: the user corrects the entry or cancels.
        CurrentUiServices().Beep();
        return;
    }
    dialog_.EndDialog(kIdOk);
}

int CPasswordDlg::DoModal(QWidget* parent) { return RunDialogModal(dialog_, parent); }

bool RunPasswordDialog(GatewayReader& window, const Settings* profile,
                       const std::function<void()>& updateStatus, QWidget* parent) {
    CPasswordDlg dialog;
    dialog.SetPassword(window.ConfigPassword());
    dialog.SetFlag(window.PasswordProtection());
    if (dialog.DoModal(parent) != kIdOk) return false;

    // Both values or neither, so the window keeps what the profile holds.
    if (profile) {
        if (Result<void> written = profile->WritePasswordSettings(dialog.Flag(), dialog.Password());
            !written) {
            CurrentUiServices().MessageBox(Str(kPasswordNotSaved) + "\n" + written.error().text,
                                           dialog.Dialog().Template().title, MessageIcon::Warning);
            return false;
        }
    }
    window.SetConfigPassword(dialog.Password());
    window.SetPasswordProtection(dialog.Flag());
    if (updateStatus) updateStatus();
    return true;
}

}  // namespace lanvero
