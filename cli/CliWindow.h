#pragma once
// The main window's core for the command line: its state comes from the command's
// options and the edition's profile, and its status line and reply waits drive the
// progress line instead of widgets. It has no form: a command's values reach the
// writes through the set-configuration command's own (core/SetConfiguration.h).
#include <string>

#include "cli/Progress.h"
#include "core/MainWindowCore.h"

namespace lanvero::cli {

class CliWindow : public CMainWindowCore {
public:
    explicit CliWindow(Progress* progress = nullptr) : progress_(progress) {}

    // Takes edition, type filter, password state and broadcast setting of another
    // window and builds the adapter list (for a dry run beside the real one).
    void CopyStateFrom(const CMainWindowCore& other);

    // CNetOwner: an empty form.
    std::string ControlText(int /*id*/) const override { return {}; }
    int ControlSelection(int /*id*/) const override { return -1; }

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
    bool reading_ = false;
    int readsDone_ = 0;
};

}  // namespace lanvero::cli
