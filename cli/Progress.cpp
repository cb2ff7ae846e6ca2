/*
 * Keeps one status line up to date: a new phase or wait resets the step count and redraws, and
 * clearing acts only if something was drawn.
 */
#include "cli/Progress.h"

#include <cstdio>

#include "cli/Options.h"
#include "cli/TextIds.h"

namespace lanvero::cli {

namespace {
constexpr int kStepMs = 10;
// Redrawn every tenth of a second of the wait.
constexpr int kStepsPerDraw = 10;
}  // namespace

void Progress::Phase(std::string text) {
    phase_ = std::move(text);
    steps_ = 0;
    step_ = 0;
    Draw();
}

void Progress::WaitBegins(int steps) {
    steps_ = steps;
    step_ = 0;
    Draw();
}

void Progress::WaitStep(int step) {
    step_ = step;
    // Steps 0, 10, 20 redraw; those between are only stored.
    if (step % kStepsPerDraw == 0) Draw();
}

void Progress::Draw() {
    if (!terminal_ || phase_.empty()) return;
    std::string line = phase_;
    if (steps_ > 0) {
        char left[16];
        // With 250 steps, step 100 leaves 150 * 10 / 1000 = "1.5".
        std::snprintf(left, sizeof left, "%.1f", (steps_ - step_) * kStepMs / 1000.0);
        line.append(" ").append(Msg(txt::kProgressLeft, {left}));
    }
    // Erasing to the line's end removes what a longer earlier text left.
    err_ << '\r' << line << "\033[K" << std::flush;
    drawn_ = true;
}

void Progress::Clear() {
    if (!drawn_) return;
    err_ << "\r\033[K" << std::flush;
    drawn_ = false;
}

}  // namespace lanvero::cli
