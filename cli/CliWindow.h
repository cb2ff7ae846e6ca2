#pragma once
// The main window's core for the command line: its state comes from the command's
// options and the edition's profile, its form is a FormState, and its status line
// and reply waits drive the progress line instead of widgets.
#include <string>
#include <vector>

#include "cli/Form.h"
#include "cli/Progress.h"
#include "core/MainWindowCore.h"

namespace lanvero::cli {

class CliWindow : public CMainWindowCore {
public:
    explicit CliWindow(Progress* progress = nullptr) : progress_(progress) {}

    FormState& Form() { return form_; }
    const FormState& Form() const { return form_; }
    void SetForm(FormState form) { form_ = std::move(form); }

    // Every status line message since the last ClearStatuses, 0 included.
    const std::vector<int>& Statuses() const { return statuses_; }
    void ClearStatuses() { statuses_.clear(); }

    // Takes edition, type filter, password state and broadcast setting of another
    // window and builds the adapter list (for a dry run beside the real one).
    void CopyStateFrom(const CMainWindowCore& other);

    // CNetOwner
    std::string ControlText(int id) const override { return form_.ControlText(id, Edition()); }
    int ControlSelection(int id) const override { return form_.Selection(id); }

    // Window hooks.
    void SetStatus(int stringNumber) override;
    void BeginWaitCursor() override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int position) override;
    void ShowRowsRead(int read, int found) override;
    // A concurrent apply's window for the gateway `macText` (normalised) lists the
    // gateways again through the read it shares with the others (nullptr: a read
    // of its own).
    void SetSharedRefresh(class SharedRefresh* shared, std::string macText) {
        shared_ = shared;
        sharedMac_ = std::move(macText);
    }
    void RunFastRead() override;

private:
    Progress* progress_;
    class SharedRefresh* shared_ = nullptr;
    std::string sharedMac_;
    FormState form_;
    std::vector<int> statuses_;
    bool reading_ = false;
    int readsDone_ = 0;
};

}  // namespace lanvero::cli
