// Commands of the main window whose dialogs and exchanges are not part of the
// program yet: they do nothing.
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

void CTavrixLanveroDlg::OnPasswordButton() {}
void CTavrixLanveroDlg::OnBroadcastButton() {}
void CTavrixLanveroDlg::OnResetIpButton() {}

}  // namespace lanvero
