#pragma once
// Dialog 140: password protection on or off and the configuration password. The
// caller fills the two values before the dialog runs and reads them after OK.
// The password shows only in the masked edit 1015.
#include <functional>
#include <string>

#include "platform/dialog/DialogCore.h"
#include "resources/Dialog140.h"

class QWidget;

namespace lanvero {

class GatewayReader;
class Settings;

class CPasswordDlg {
public:
    CPasswordDlg();

    // Protection flag: 0 off, 1 on; any other value opens the dialog as on.
    int Flag() const { return flag_; }
    void SetFlag(int flag) { flag_ = flag; }
    const std::string& Password() const { return password_; }
    void SetPassword(std::string password) { password_ = std::move(password); }

    DialogCore& Dialog() { return dialog_; }
    ControlModel& Model() { return dialog_.Model(); }

    // Check box 1014 from the flag, edit 1015 from the password.
    bool OnInitDialog();
    // Flag and password from the controls; protection on without a password
    // beeps and leaves the dialog open.
    void OnOK();
    // Runs the dialog modally (ModalRunner.h); kIdOk or kIdCancel.
    int DoModal(QWidget* parent = nullptr);

private:
    int flag_ = 0;
    std::string password_;
    DialogCore dialog_;
};

// Click of the main window's button 1014: runs the dialog on the window's flag
// and password. On OK "UsePW" and "PW" (protected) go into the profile (when
// there is one), the two values into the window, and updateStatus runs so the
// window can set its password status text. No refresh follows. True on OK. When
// the profile cannot take them, a message says what and why, and nothing
// changes (false).
bool RunPasswordDialog(GatewayReader& window, const Settings* profile,
                       const std::function<void()>& updateStatus, QWidget* parent = nullptr);

}  // namespace lanvero
