#pragma once
// Progress on a terminal's standard error: what is being waited for and how long
// it has left, on one line that is rewritten in place and cleared before anything
// else is printed there. When standard error is no terminal nothing is shown.
#include <ostream>
#include <string>

namespace lanvero::cli {

class Progress {
public:
    Progress(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    ~Progress() { Clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // What is being waited for; shown at once.
    void Phase(std::string text);
    // A reply wait of `steps` 10 ms steps begins, or has reached `step`.
    void WaitBegins(int steps);
    void WaitStep(int step);
    // Removes the line, so that the next output on standard error starts clean.
    void Clear();

private:
    void Draw();

    std::ostream& err_;
    bool terminal_;
    std::string phase_;
    int steps_ = 0;
    int step_ = 0;
    bool drawn_ = false;
};

}  // namespace lanvero::cli
