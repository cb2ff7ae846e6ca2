/*
 * Turns the window core's status and wait calls into phases of a progress line, which may be
 * absent, and can take the gateway list from a shared read. SetStatus opens the row count that
 * BeginWaitCursor advances, so the reading status has to come first.
 */
#include "cli/CliWindow.h"

#include "cli/Options.h"
#include "cli/SharedRefresh.h"
#include "cli/Texts.h"
#include "resources/Strings.h"

namespace lanvero::cli {

namespace {
constexpr int kStatusReading = 148;
}  // namespace

void CliWindow::CopyStateFrom(const CMainWindowCore& other) {
    SetEdition(other.Edition());
    SetTypeFilter(other.TypeFilter());
    SetPasswordProtection(other.PasswordProtection());
    SetConfigPassword(other.ConfigPassword());
    SetBroadcastSetting(other.BroadcastSetting());
    BuildAdapterBroadcastList();
}

void CliWindow::SetStatus(int stringNumber) {
    // The refresh reads rows one wait each; the count starts with its status.
    reading_ = stringNumber == kStatusReading;
    // Starts again with every status, so a second refresh counts from 1.
    readsDone_ = 0;
    if (progress_ && stringNumber != 0 && stringNumber != kStatusReading)
        progress_->Phase(Str(stringNumber));
}

void CliWindow::BeginWaitCursor() {
    // Waits outside the reading status are not rows and stay uncounted.
    if (!reading_ || !progress_) return;
    ++readsDone_;
    progress_->Phase(Msg(txt::kProgressReading,
                         {std::to_string(readsDone_), std::to_string(Table().RowCount())}));
}

void CliWindow::SetProgressRange(int /*lower*/, int upper) {
    if (progress_) progress_->WaitBegins(upper);
}

void CliWindow::SetProgressPos(int position) {
    if (progress_) progress_->WaitStep(position);
}

void CliWindow::ShowRowsRead(int read, int found) {
    if (progress_ && found > 0)
        progress_->Phase(
            Msg(txt::kProgressRowsRead, {std::to_string(read), std::to_string(found)}));
}

void CliWindow::RunFastRead() {
    // Without a shared read this window makes its own.
    if (!shared_) {
        CMainWindowCore::RunFastRead();
        return;
    }
    shared_->RefreshInto(*this, sharedMac_);
}

}  // namespace lanvero::cli
