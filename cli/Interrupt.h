#pragma once
// SIGINT, SIGTERM and SIGHUP while the command line writes: the first one asks the
// run to stop. The telegram in flight is finished (its reply wait runs out), no new
// one starts, every gateway is reported as done, partly done or not started, and
// the run ends with 128 + the signal's number (130, 143, 129) after its summary. A
// second signal ends the process at once, by the signal's own default action.
//
// The handler only sets a flag (async-signal-safe); the writes look at it before
// each new telegram (SetConfigOptions::stopRequested) and the commands before each
// gateway.
#include <signal.h>

namespace lanvero::cli {

// Catches the three signals while it lives; the dispositions it found are restored,
// each scope its own, so one inside another puts back what the outer one found.
class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    struct sigaction previous_[3];
};

// The signal that asked the run to stop, 0 while none has.
int InterruptSignal();
inline bool Interrupted() { return InterruptSignal() != 0; }
// 128 + the signal's number.
int InterruptStatus();
// Forgets the signal: a new run starts uninterrupted.
void ClearInterrupt();

}  // namespace lanvero::cli
