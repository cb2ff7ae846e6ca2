#include "cli/Interrupt.h"

#include <signal.h>

namespace lanvero::cli {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_signal = 0;

void OnSignal(int signo) {
    if (g_signal != 0) {
        // The second one: the signal's default action, now.
        ::signal(signo, SIG_DFL);
        ::raise(signo);
        return;
    }
    g_signal = signo;
}

}  // namespace

InterruptScope::InterruptScope() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    ::sigemptyset(&action.sa_mask);
    // Restarted calls: a send or a read goes on, the flag is looked at afterwards.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptScope::~InterruptScope() {
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
}

int InterruptSignal() { return g_signal; }

int InterruptStatus() { return g_signal != 0 ? 128 + g_signal : 0; }

void ClearInterrupt() { g_signal = 0; }

}  // namespace lanvero::cli
