#pragma once
// How the auxiliary dialogs run modally: in their window over the main window
// (the program), or through a runner installed by headless code, which drives
// the dialog's control model the way a user would.
#include <functional>

#include "platform/dialog/DialogCore.h"

class QWidget;

namespace lanvero {

// Gets the dialog after its set-up (OnInitDialog has run); works its controls
// and sends notifications. A dialog the runner leaves open counts as cancelled,
// as if its close box had been clicked.
using ModalRunner = std::function<void(DialogCore& dialog)>;

// An empty runner brings back the window.
void SetModalRunner(ModalRunner runner);

// Runs the set-up and the dialog; the result it ended with (kIdOk, kIdCancel).
int RunDialogModal(DialogCore& dialog, QWidget* parent);

}  // namespace lanvero
