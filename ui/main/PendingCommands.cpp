// Commands of the main window whose dialogs and exchanges are not part of the
// program yet: they do nothing. Set configuration in particular never closes
// the window, so Enter and button 1 leave it open.
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

void CTavrixLanveroDlg::OnOK() {}
void CTavrixLanveroDlg::OnExportList() {}
void CTavrixLanveroDlg::OnPasswordButton() {}
void CTavrixLanveroDlg::OnBroadcastButton() {}
void CTavrixLanveroDlg::OnResetIpButton() {}

}  // namespace lanvero
