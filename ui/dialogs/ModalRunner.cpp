/*
 * Runs a dialog through the one process-wide runner if set, otherwise in a DialogView of its own.
 */
#include "ui/dialogs/ModalRunner.h"

#include "platform/dialog/DialogView.h"

namespace lanvero {

namespace {
ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}
}  // namespace

void SetModalRunner(ModalRunner runner) { Runner() = std::move(runner); }

// When set-up itself ends the dialog, the runner is skipped and that result stands.
int RunDialogModal(DialogCore& dialog, QWidget* parent) {
    if (const ModalRunner& runner = Runner()) {
        dialog.Restart();
        dialog.RunInit();
        if (!dialog.Ended()) runner(dialog);
        if (!dialog.Ended()) dialog.EndDialog(kIdCancel);
        return dialog.Result();
    }
    DialogView view(dialog, parent);
    return view.RunModal();
}

}  // namespace lanvero
