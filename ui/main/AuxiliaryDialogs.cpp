// The three buttons of the main window that open a dialog of their own.
#include "core/AddressGuard.h"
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
    // The tail reaches every gateway that has it: the reset is checked on the list
    // as every write is. The gateway has taken its new address by the end; search
    // for it there.
    auto guard = [this](uint16_t tail, uint32_t address) {
        const PlantAsRead plant =
            PlantOf(Table(), HostAddresses(), ListCut() ? kMaxListRows : 0, UnreadRows());
        return ResetRefusalText(plant, tail, address);
    };
    if (RunResetIpDialog(AdapterBroadcasts(), View(), guard)) ListRefresh();
}

}  // namespace lanvero
