#pragma once
// The writes of `set` and `apply`, one gateway's lines after the other: for each
// line the plan from the line and the gateway as listed, then core's verified
// write, whose typed outcome is presented here and journaled.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Json.h"
#include "cli/Session.h"
#include "cli/WriteResults.h"
#include "core/StepEngine.h"
#include "core/VerifiedWrite.h"

namespace lanvero::cli {

// The lines of one gateway (or, one after the other, of all). Its output goes to
// the session at once, or into buffers of its own (`buffered`) that the session
// prints later; each line's result into the session's LineResults.
class GatewayJob final : public StepWork, public WriteProgress {
public:
    struct Output {
        std::ostringstream out, err;
    };

    GatewayJob(Session& session, GatewayTable& table, const std::vector<SetLine>& lines,
               std::vector<std::size_t> indexes, std::vector<bool>& results,
               std::vector<Output>* buffered, std::function<void()> lineDone)
        : s_(session),
          table_(table),
          lines_(lines),
          indexes_(std::move(indexes)),
          results_(results),
          buffered_(buffered),
          lineDone_(std::move(lineDone)) {}

    // StepWork
    void SetPoster(std::function<void(uintptr_t)> post) override {
        post_ = post;
        if (write_) write_->SetPoster(post);
    }
    StepNeed Advance() override;
    void WaitProgress(int step, int steps) override {
        if (write_) write_->WaitProgress(step, steps);
    }

    // WriteProgress: the progress line, unless buffered.
    void Status(int stringNumber) override {
        if (!buffered_ && stringNumber != 0) s_.ProgressLine().Phase(Str(stringNumber));
    }
    void Verifying(const std::string& address) override {
        if (!buffered_) s_.ProgressLine().Phase(Msg(txt::kProgressVerifying, {address}));
    }
    void Wait(int step, int steps) override {
        if (buffered_) return;
        if (step == 0) {
            s_.ProgressLine().WaitBegins(steps);
        } else {
            s_.ProgressLine().WaitStep(step);
        }
    }
    void WaitEnded() override {
        if (!buffered_) s_.ProgressLine().Clear();
    }

private:
    // The line's gateway and plan; false when the line ended already.
    bool BeginLine(const SetLine& line);
    // The verified write has ended: its outcome said, the line ended.
    void Present(const WriteOutcome& outcome);
    std::string DifferenceText(const ReadBackDifference& d) const;

    void EndLine(bool ok) {
        results_[indexes_[next_]] = ok;
        s_.LineResults()[indexes_[next_]] = std::move(current_);
        ++next_;
        write_.reset();
        if (lineDone_) lineDone_();
    }
    void Error(const std::string& text) {
        current_.reasons.push_back(text);
        if (buffered_) {
            (*buffered_)[indexes_[next_]].err << kProgram << ": " << text << '\n';
        } else {
            s_.Error(text);
        }
    }
    void Result(const std::string& line) {
        if (buffered_) {
            (*buffered_)[indexes_[next_]].out << line << '\n';
        } else {
            s_.Result(line);
        }
    }
    void ShowDryRun(const SetConfigResult& result, bool dhcp);
    // The line's writes in the journal; nothing when no write went out. The
    // gateway after them as the read-back read it, or else as the refresh listed it.
    void Record(const char* outcome, const std::vector<std::string>& why,
                const WriteOutcome& write);

    Session& s_;
    GatewayTable& table_;
    const std::vector<SetLine>& lines_;
    std::vector<std::size_t> indexes_;
    std::vector<bool>& results_;
    std::vector<Output>* buffered_;
    std::function<void()> lineDone_;
    std::function<void(uintptr_t)> post_;

    std::size_t next_ = 0;  // into indexes_
    std::string name_;
    std::string listedAddress_;         // where the gateway was listed before the line
    std::optional<JsonObject> before_;  // the gateway as listed, for the journal
    std::string forced_;                // the fields the rules change unasked, comma-separated
    std::unique_ptr<VerifiedWrite> write_;
    GatewayResult current_;  // the line's, for the JSON result
};

}  // namespace lanvero::cli
