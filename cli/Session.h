#pragma once
// A run of one command: its options, the state the reads and writes use, the
// progress line, the output and the journal; and what the commands share on it
// (the row a target names, the address guard's say before a write).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/ApplyFile.h"
#include "cli/CommandLine.h"
#include "cli/Journal.h"
#include "cli/Options.h"
#include "cli/Progress.h"
#include "cli/Targets.h"
#include "cli/TextIds.h"
#include "cli/WriteResults.h"
#include "core/AddressGuard.h"
#include "core/GatewayReader.h"
#include "core/GatewayTable.h"
#include "core/SetConfiguration.h"
#include "core/TargetSearch.h"

namespace lanvero::cli {

inline constexpr const char* kProgram = "lanvero";
inline constexpr const char* kPasswordVariable = "LANVERO_PASSWORD";

// The row a target names, or why there is none.
struct Found {
    int row = -1;
    std::string error;
};

Found FindTarget(const GatewayTable& table, const Target& target);

// "00-11-22-33-44-01 (192.168.1.20)", "... (192.168.1.23, DHCP)".
std::string GatewayName(const GatewayTable& table, int row);

// "02 4C 56": bytes as a dry run shows them.
std::string HexBytes(const std::vector<uint8_t>& bytes);
// A message on one line: its line breaks made blanks.
std::string OneLine(std::string text);
// The name of one of the writes, as the output says it.
std::string StepName(SetConfigStep step);
// The reason of a command that did not end with its writes done, in the window's
// words but for the form's refusals.
std::string Reason(const SetConfigResult& result, bool fileFields);

// The progress line for the reads: what the refresh and the reply wait report.
class ReadProgress final : public ReadReport {
public:
    explicit ReadProgress(Progress& progress) : p_(progress) {}
    void Status(int stringNumber) override {
        if (stringNumber != 0) p_.Phase(Str(stringNumber));
    }
    void ReadingRow(int ordinal, int count) override {
        p_.Phase(Msg(txt::kProgressReading, {std::to_string(ordinal), std::to_string(count)}));
    }
    void RowsRead(int read, int found) override {
        if (found > 0)
            p_.Phase(Msg(txt::kProgressRowsRead, {std::to_string(read), std::to_string(found)}));
    }
    void WaitBegins(int steps) override { p_.WaitBegins(steps); }
    void WaitStep(int step) override { p_.WaitStep(step); }

private:
    Progress& p_;
};

// One line of `set` or `apply`: the gateway it names and what to set.
struct SetLine {
    const Target* target = nullptr;
    const SetRequest* request = nullptr;
    std::string where;  // "file:line: ", or empty
    bool fileFields = false;
    std::optional<bool> lock;  // the row's "lock", before --lock / --unlock
    int line = 0;              // the file's line, 0 for none
};

// A run of the command line: its options, the state the writes use (from the
// options and the edition's profile), the reads, the progress line and the

// What a run found short of what it was asked.
enum class SessionProblem {
    ExpectShort,  // fewer gateways than --expect
};

// A run of the command line: its options, the state the writes use (from the
// options and the edition's profile), the reads, the progress line and the
// writes, which a step engine carries out for one gateway or many at once.
class Session {
public:
    Session(Environment& env, const Invocation& in)
        : env_(env), in_(in), progress_(*env.err, env.errIsTerminal), readProgress_(progress_) {
        reads_.SetReadReport(&readProgress_);
    }

    // One line; `prefixed` false: lines that already carry the program's name.
    void Error(const std::string& text, bool prefixed = true) {
        progress_.Clear();
        if (prefixed) {
            *env_.err << kProgram << ": " << text << '\n' << std::flush;
        } else {
            *env_.err << text << std::flush;
        }
    }
    // The text results on standard output; none when they are a JSON document.
    void Result(const std::string& line) {
        progress_.Clear();
        if (JsonResults()) return;
        *env_.out << line << '\n' << std::flush;
    }
    void Output(const std::string& text) {
        progress_.Clear();
        if (JsonResults()) return;
        *env_.out << text << std::flush;
    }
    // A command that writes gives its results as one JSON document (--format json).
    bool JsonResults() const;
    // What became of each gateway, for that document, in the order they were named.
    void AddResult(GatewayResult result) { results_.push_back(std::move(result)); }
    const std::vector<GatewayResult>& Results() const { return results_; }
    // One per line of the last SetAll (or of the guard's refusal of them).
    std::vector<GatewayResult>& LineResults() { return lineResults_; }
    void Document(const std::string& text) {
        progress_.Clear();
        *env_.out << text << std::flush;
    }

    // The state from the options and the edition's profile, then a look at the
    // network. 0, or the exit status to end with.
    // An adapter is needed unless the command reads first through a given
    // --broadcast (its row's readsFirst).
    int Start();
    // An apply file's row at `place` asks for a lock: Start wants a password then.
    void LockAskedAt(std::string place) { lockAskedAt_ = std::move(place); }
    // The table filled by the chosen read; duplicate addresses are warned about.
    void Read();
    // Read, without the reach's early end and its filter of the rows read: the whole
    // plant, as a guard needs it before a write that goes by MAC tail.
    void ReadWhole();
    // --expect N met by the read, or the error with the message.
    lanvero::Result<void> ExpectMet() const;

    // Sets the gateways the lines name, each line's success in order. One after the
    // other on the listed table, as the window would; `atOnce`: every gateway at the
    // same time, the lines naming one gateway one after the other, each gateway from
    // a copy of the table, the output printed in the lines' order once all are done.
    std::vector<bool> SetAll(const std::vector<SetLine>& lines, bool atOnce);

    const GatewayTable& Table() const { return reads_.Table(); }
    const SessionState& State() const { return reads_.State(); }
    // What the fast reads search beyond the broadcast domain; nullptr for nothing.
    const SearchReach* Reach() const { return reachSet_ ? &reach_ : nullptr; }
    // The list the read left is cut at the row limit.
    bool ListCut() const { return reads_.ListCut(); }
    // The last fast read could bind both families' ports.
    bool PortsWereOpen() const { return reads_.PortsWereOpen(); }
    // The last read's sweep of the targets did not go out whole (said by Read).
    bool SweepCut() const { return reads_.TargetsUnasked() > 0; }
    // The plant as the read left it, for the write guard.
    PlantAsRead Plant() const;
    Progress& ProgressLine() { return progress_; }
    const Invocation& In() const { return in_; }
    Environment& Env() { return env_; }
    // The search table's width: the terminal's, unless --wide; 0 for every column.
    std::size_t TableWidth() const { return in_.wide ? 0 : env_.outColumns; }
    // Gateways that the edition's or the type's rules refused, nothing sent (status 2).
    int RuleRefusals() const { return ruleRefusals_; }
    void NoteRuleRefusal() { ++ruleRefusals_; }
    // The journal the writes go to; nullptr: none is kept.
    void SetJournal(Journal* journal) { journal_ = journal; }
    bool Journaling() const { return journal_ != nullptr; }
    const std::function<std::optional<std::string>(const std::string&)>& Getenv() const {
        return env_.getenv;
    }
    // One line in the journal, with this run's command and edition.
    void Journaled(JournalRecord record);

private:
    Environment& env_;
    const Invocation& in_;
    Progress progress_;
    ReadProgress readProgress_;
    // The reads: the window's list refresh and fast read, on the session's state.
    GatewayReader reads_;
    int ruleRefusals_ = 0;
    Journal* journal_ = nullptr;
    SearchReach reach_;  // the fast reads', when reachSet_
    bool reachSet_ = false;
    std::string lockAskedAt_;
    std::vector<GatewayResult> results_;
    std::vector<GatewayResult> lineResults_;
};

// The guard's refusals said, each and a closing line (also into `said`); true when
// there are none.
bool GuardSays(Session& s, const PlantAsRead& plant, const std::vector<AddressRequest>& requests,
               std::vector<std::string>* said = nullptr);

// Before anything is sent: the addresses the lines ask for, checked on the plant as
// read; `entries`, the apply file's the lines come from. False when one would hurt
// the plant, each refusal and a closing line said.
bool AddressesSafe(Session& s, const std::vector<SetLine>& lines,
                   const std::vector<ApplyEntry>& entries = {});

}  // namespace lanvero::cli
