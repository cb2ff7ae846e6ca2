#pragma once
// Dialog 149: the broadcast address setting of the main window. It keeps no
// values of its own; OK writes the edit straight into the window's setting and
// the profile.
#include "platform/dialog/DialogCore.h"
#include "resources/Dialog149.h"

class QWidget;

namespace lanvero {

class GatewayReader;
class Settings;

class CBroadcastDlg {
public:
    // profile may be nullptr: then nothing is written.
    CBroadcastDlg(GatewayReader& window, const Settings* profile);

    DialogCore& Dialog() { return dialog_; }
    ControlModel& Model() { return dialog_.Model(); }

    // Edit 1018 from the setting as held in memory.
    bool OnInitDialog();
    // The edit's text, unchanged, into the setting and the profile; an empty
    // text stays empty in the profile and counts as 255.255.255.255 in memory.
    // A profile that cannot be written is reported, and the dialog ends as
    // cancelled with the setting unchanged.
    void OnOK();
    // Runs the dialog modally (ModalRunner.h); kIdOk or kIdCancel.
    int DoModal(QWidget* parent = nullptr);

private:
    GatewayReader& window_;
    const Settings* profile_;
    DialogCore dialog_;
};

// Click of the main window's button 1019. True when the dialog ended with OK:
// the caller then runs the list refresh with the new setting.
bool RunBroadcastDialog(GatewayReader& window, const Settings* profile, QWidget* parent = nullptr);

}  // namespace lanvero
