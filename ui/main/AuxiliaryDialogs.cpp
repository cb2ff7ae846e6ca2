// The three buttons of the main window that open a dialog of their own.
#include "platform/dialog/DialogView.h"
#include "ui/dialogs/CBroadcastDlg.h"
#include "ui/dialogs/CPasswordDlg.h"
#include "ui/dialogs/CResetIPDlg.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

void CTavrixLanveroDlg::OnPasswordButton() {
    // The new values take effect at the next read or write; no refresh.
    RunPasswordDialog(
        *this, Profile(), [this] { UpdatePasswordStatus(); }, View());
}

void CTavrixLanveroDlg::OnBroadcastButton() {
    if (RunBroadcastDialog(*this, Profile(), View())) ListRefresh();
}

void CTavrixLanveroDlg::OnResetIpButton() {
    // The gateway has taken its new address by now; search for it there.
    if (RunResetIpDialog(AdapterBroadcasts(), View())) ListRefresh();
}

}  // namespace lanvero
