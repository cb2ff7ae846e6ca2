#include "cli/CommandLine.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include "app/Editions.h"
#include "app/LanguageSwitch.h"
#include "app/SecretFiles.h"
#include "cli/AddressChecks.h"
#include "cli/ApplyFile.h"
#include "cli/Diff.h"
#include "cli/Form.h"
#include "cli/GatewayView.h"
#include "cli/Interrupt.h"
#include "cli/Journal.h"
#include "cli/Options.h"
#include "cli/Passwords.h"
#include "cli/Progress.h"
#include "cli/Reading.h"
#include "cli/RowOrder.h"
#include "cli/Targets.h"
#include "cli/Texts.h"
#include "cli/Watch.h"
#include "core/BroadcastIpSetup.h"
#include "core/FastRead.h"
#include "core/FormChecks.h"
#include "core/FormRules.h"
#include "core/GatewayLookup.h"
#include "core/ListExport.h"
#include "core/RowStates.h"
#include "core/SearchAdmission.h"
#include "core/SetConfiguration.h"
#include "core/SharedPorts.h"
#include "core/StepEngine.h"
#include "core/VerifiedWrite.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "protocol/Families.h"
#include "protocol/Telegrams.h"
#include "resources/Dialog102.h"

namespace lanvero::cli {

namespace {

constexpr const char* kProgram = "lanvero";
constexpr const char* kPasswordVariable = "LANVERO_PASSWORD";
// The reset dialog's pause for the gateway to take its new address.
constexpr int kResetPauseMs = 5000;
constexpr int kResetPauseStepMs = 10;

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

class NoSink final : public DatagramSink {
public:
    void Readable() override {}
};

// Why the network cannot be used, if it cannot: a family's port held by another
// program, broadcasts refused, no adapter to send from.
std::optional<std::string> NetworkProblem(bool needAdapters, int* takenPort = nullptr) {
    DatagramNetwork& network = ActiveNetwork();
    NoSink sink;
    for (uint16_t port : {kPortFamily0, kPortFamily1}) {
        const int handle = network.Open(port, &sink);
        if (handle < 0) {
            if (takenPort) *takenPort = port;
            return Msg(txt::kPortTaken, {std::to_string(port)});
        }
        const bool broadcast = network.SetBroadcast(handle, true);
        network.Close(handle);
        if (!broadcast) return Msg(txt::kBroadcastRefused, {std::to_string(port)});
    }
    if (needAdapters && network.Adapters().empty()) return Msg(txt::kNoAdapter);
    return std::nullopt;
}

// How long a command that writes waits for a port another lanvero (a watch
// between its reads) holds: longer than a watch's read with the default window.
constexpr int kPortWaitMs = 8000;
constexpr int kPortWaitStepMs = 100;

bool Writes(Command command) {
    return command == Command::Set || command == Command::Apply || command == Command::ResetIp;
}

// The row a target names, or why there is none.
struct Found {
    int row = -1;
    std::string error;
};

Found FindTarget(const GatewayTable& table, const Target& target) {
    if (target.kind == Target::Kind::Mac) {
        const std::vector<int> rows = RowsWithMac(table, target.mac);
        if (rows.empty()) return {-1, target.Text() + ": " + Msg(txt::kNotListed)};
        return {rows.front(), ""};
    }
    const std::string address = FormatDotted(target.address);
    std::vector<std::string> macs;
    for (int row : RowsWithAddress(table, target.address)) {
        const std::string mac = MacText(table.At(row).mac);
        if (std::find(macs.begin(), macs.end(), mac) == macs.end()) macs.push_back(mac);
    }
    if (macs.empty()) return {-1, address + ": " + Msg(txt::kNotListed)};
    if (macs.size() > 1) {
        std::string list;
        for (const std::string& mac : macs) list += (list.empty() ? "" : ", ") + mac;
        return {-1, address + ": " + Msg(txt::kAmbiguousAddress, {list})};
    }
    return {RowsWithMac(table, macs.front()).front(), ""};
}

// "00-11-22-33-44-01 (192.168.1.20)", "... (192.168.1.23, DHCP)".
std::string GatewayName(const GatewayTable& table, int row) { return GatewayNameOf(table.At(row)); }

std::string StepName(SetConfigStep step) {
    switch (step) {
        case SetConfigStep::IpSetup:
            return Str(txt::kStepIpSetup);
        case SetConfigStep::OemWrite:
            return Str(txt::kStepOemWrite);
        case SetConfigStep::NetworkUpdate:
            return Str(txt::kStepNetworkUpdate);
        case SetConfigStep::ConfigWrite:
            return Str(txt::kStepConfigWrite);
        case SetConfigStep::Refresh:
        case SetConfigStep::Reread:
            break;
    }
    return "";
}

// A form check's refusal. A missing value is named by its option (or the file's
// key) and the way out is given in the command line's terms, not by the window's
// fields and buttons; a typed value refused keeps the window's words.
std::string RefusalText(const FieldRefusal& refusal, bool fileFields) {
    const Field field = refusal.field;
    const std::string name = fileFields ? KeyName(field) : OptionName(field);
    switch (refusal.message) {
        case formcheck::kMissing:
            return Msg(txt::kMissingValue, {name});
        case formcheck::kMissingNotRead:
            return Msg(txt::kMissingNotRead, {name});
        case formcheck::kMissingLocked:
            return Msg(txt::kMissingLocked, {name, kPasswordVariable});
        default:
            return refusal.Text();
    }
}

// The reason of a command that did not end with its writes done, in the window's
// words but for the form's refusals.
std::string Reason(const SetConfigResult& result, bool fileFields) {
    if (result.outcome == SetConfigOutcome::SendFailed && result.failedStep)
        return Msg(txt::kSendFailed, {StepName(*result.failedStep)});
    if (result.refusal) return RefusalText(*result.refusal, fileFields);
    return Str(result.status);
}

SetConfigValues ValuesOf(const FormState& form, int edition) {
    SetConfigValues v;
    v.mac = form.mac;
    v.ip = form.ip;
    v.subnetMask = form.subnetMask;
    v.defaultGateway = form.defaultGateway;
    v.modeOffered = form.modeOffered;
    v.modeIndex = form.mode;
    v.port = form.port;
    v.remoteIp = form.remoteIp;
    v.allowedMask = form.allowedMask;
    v.baud = ListText(form, Field::Baud, edition);
    v.dataBits = ListText(form, Field::DataBits, edition);
    v.stopBits = ListText(form, Field::StopBits, edition);
    v.parityIndex = form.parity;
    v.flowIndex = form.flow;
    v.oemChecked = form.oemChecked;
    const std::vector<std::string> oemTypes = ListEntries(Field::Oem, edition);
    if (form.oemType >= 0 && form.oemType < static_cast<int>(oemTypes.size()))
        v.oemTypeEntry = oemTypes[static_cast<std::size_t>(form.oemType)];
    v.serialOffered = form.serialOffered;
    return v;
}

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
    void Result(const std::string& line) {
        progress_.Clear();
        *env_.out << line << '\n' << std::flush;
    }
    void Output(const std::string& text) {
        progress_.Clear();
        *env_.out << text << std::flush;
    }

    // The state from the options and the edition's profile, then a look at the
    // network. 0, or the exit status to end with.
    int Start(bool needAdapters);
    // An apply file's row at `place` asks for a lock: Start wants a password then.
    void LockAskedAt(std::string place) { lockAskedAt_ = std::move(place); }
    // The table filled by the chosen read; duplicate addresses are warned about.
    void Read();
    // Read, without the reach's early end and its filter of the rows read: the whole
    // plant, as a guard needs it before a write that goes by MAC tail.
    void ReadWhole();
    // --expect N not met by the read: the message.
    std::optional<std::string> ExpectShort() const;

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
    MainWindowCore reads_;
    int ruleRefusals_ = 0;
    Journal* journal_ = nullptr;
    SearchReach reach_;  // the fast reads', when reachSet_
    bool reachSet_ = false;
    std::string lockAskedAt_;
};

void Session::Journaled(JournalRecord record) {
    if (!journal_) return;
    record.command = std::string(CommandName(in_.command));
    record.edition = in_.editionName;
    if (const auto written = journal_->Append(record); !written) Error(written.error().text);
}

int Session::Start(bool needAdapters) {
    KeepSecretsOutOfCoreDumps();
    std::optional<std::string> password;
    if (in_.passwordFile) {
        auto file = ReadPasswordOption(*in_.passwordFile);
        if (!file) {
            Error(file.error().text);
            return kExitUsage;
        }
        password = std::move(*file);
    } else if (env_.getenv) {
        if (auto value = env_.getenv(kPasswordVariable); value && !value->empty()) password = value;
    }

    if (in_.lock == true && (!password || password->empty())) {
        Error(Msg(txt::kLockWithoutPassword));
        return kExitUsage;
    }
    if (!lockAskedAt_.empty() && (!password || password->empty())) {
        Error(Msg(txt::kRowLockWithoutPassword, {lockAskedAt_}));
        return kExitUsage;
    }

    ProfileValues profile;
    if ((!password || !in_.broadcast || !in_.targets) && env_.readProfile)
        profile = env_.readProfile(in_.edition, in_.editionName);
    // A protection that is on never becomes an empty password.
    if (auto error = password ? std::nullopt : UnopenedPasswordError(profile)) {
        Error(*error);
        return kExitUsage;
    }

    reads_.SetEdition(in_.edition);
    reads_.SetTypeFilter(in_.typeFilter);
    reads_.SetPasswordProtection(password ? 1 : profile.usePw);
    reads_.SetConfigPassword(password ? *password : profile.password);
    reads_.SetBroadcastSetting(in_.broadcast.value_or(profile.broadcast));
    if (in_.read == ReadStrategy::Fast) {
        if (auto problem = BuildReach(in_, profile.targets, AdapterSubnets(), reach_)) {
            Error(*problem);
            return kExitUsage;
        }
        reads_.SetSearchReach(&reach_);
        reachSet_ = true;
    }

    // A watch holds the ports only while it reads, a few seconds of its period: a
    // command that writes waits for them that long rather than fail beside it.
    int takenPort = 0;
    auto problem = NetworkProblem(needAdapters, &takenPort);
    if (problem && takenPort != 0 && Writes(in_.command)) {
        progress_.Phase(Msg(txt::kWaitingForPort,
                            {std::to_string(takenPort), std::to_string(kPortWaitMs / 1000)}));
        for (int waited = 0; problem && takenPort != 0 && waited < kPortWaitMs && !Interrupted();
             waited += kPortWaitStepMs) {
            ActiveClock().SleepMs(kPortWaitStepMs);
            takenPort = 0;
            problem = NetworkProblem(needAdapters, &takenPort);
        }
        progress_.Clear();
    }
    if (problem) {
        Error(*problem);
        return kExitNetwork;
    }
    reads_.BuildAdapterBroadcastList();
    return kExitOk;
}

void Session::Read() {
    ReadGateways(reads_, in_.read);
    SortRowsForOutput(reads_.Table());
    progress_.Clear();
    for (const std::string& warning : DuplicateWarnings(reads_.Table())) Error(warning);
    for (const MacAtAddresses& shared : MacsAtSeveralAddresses(reads_.Table())) {
        std::string list;
        for (const std::string& address : shared.addresses)
            list += (list.empty() ? "" : ", ") + address;
        Error(Msg(txt::kDuplicateMacWarning, {shared.mac, list}));
    }
    for (const uint32_t sender : reads_.HeldBackSenders())
        Error(Msg(txt::kSenderHeldBack,
                  {FormatDotted(sender), std::to_string(SearchAdmission::kRowsPerSender)}));
    if (reads_.UnreadRows() > 0)
        Error(Msg(txt::kReadDeadline, {std::to_string(reads_.UnreadRows())}));
    if (reads_.ListCut())
        Error(Msg(txt::kListCutLine, {std::to_string(MainWindowCore::kMaxListRows)}));
    if (SweepCut())
        Error(Msg(txt::kSweepCut, {std::to_string(reads_.TargetsUnasked()),
                                   std::to_string(2 * reach_.targets.size())}));
    // The gateways answer from their own addresses, which a stateful firewall does
    // not relate to the broadcast: then nothing at all comes back.
    if (reads_.Table().RowCount() == 0)
        Error(Msg(txt::kNoAnswerFirewall,
                  {std::to_string(kPortFamily0), std::to_string(kPortFamily1)}));
}

PlantAsRead Session::Plant() const {
    return PlantOf(reads_.Table(), HostAddresses(),
                   reads_.ListCut() ? MainWindowCore::kMaxListRows : 0, reads_.UnreadRows());
}

void Session::ReadWhole() {
    const auto reads = std::exchange(reach_.reads, nullptr);
    const auto endsWith = std::exchange(reach_.endsWith, nullptr);
    Read();
    reach_.reads = reads;
    reach_.endsWith = endsWith;
}

std::optional<std::string> Session::ExpectShort() const {
    const int found = reads_.Table().RowCount();
    if (!in_.expect || found >= *in_.expect) return std::nullopt;
    return Msg(txt::kExpectShort, {std::to_string(found), std::to_string(*in_.expect)});
}

// The lines of one gateway (or, one after the other, of all): for each, the plan
// from the line and the gateway as listed, then core's verified write, whose
// outcome is presented here. Its output goes to the session at once, or into
// buffers of its own (`buffered`) that the session prints later.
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
        ++next_;
        write_.reset();
        if (lineDone_) lineDone_();
    }
    void Error(const std::string& text) {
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
};

StepNeed GatewayJob::Advance() {
    for (;;) {
        if (!write_) {
            if (next_ >= indexes_.size()) return StepNeed::Finished();
            if (!BeginLine(lines_[indexes_[next_]])) EndLine(false);
            continue;
        }
        const StepNeed need = write_->Advance();
        if (need.kind != StepNeed::Kind::Done) return need;
        Present(write_->Outcome());
    }
}

bool GatewayJob::BeginLine(const SetLine& line) {
    const int edition = s_.State().edition;
    const Found found = FindTarget(table_, *line.target);
    if (found.row < 0) {
        Error(line.where + found.error);
        return false;
    }
    name_ = line.where + GatewayName(table_, found.row);
    listedAddress_ = UnicastAddressText(table_.At(found.row));
    if (Interrupted()) {
        Error(name_ + ": " + Msg(txt::kInterruptedNothingSent));
        return false;
    }

    FormState form = FormFromGateway(table_.At(found.row), edition);
    if (auto refusal = ApplyRequest(form, *line.request, table_.At(found.row), edition)) {
        const char* field = line.fileFields ? KeyName(refusal->field) : OptionName(refusal->field);
        Error(name_ + ": " + Msg(refusal->stringId, {field, EditionProfileName(edition)}));
        s_.NoteRuleRefusal();
        return false;
    }
    WriteRequest request;
    request.values = ValuesOf(form, edition);
    SetConfigValues& values = request.values;
    // The configuration write carries what the gateway reported for every field the
    // request does not name, whatever the form's lists can show.
    const Gateway& listedGateway = table_.At(found.row);
    // A lock changes only when asked: an unlocked gateway is written without the
    // password's digest, a gateway the password opens with it.
    request.lockRecord = line.lock ? line.lock : s_.In().lock;
    if (!request.lockRecord && listedGateway.state == RowIcon::NoPassword)
        request.lockRecord = false;
    if (!request.lockRecord && listedGateway.state == RowIcon::Unlocked) request.lockRecord = true;
    forced_.clear();
    if (form.modeOffered && listedGateway.comm && listedGateway.state != RowIcon::Locked) {
        const WritePlan plan =
            PlanWrite(*listedGateway.comm, ConfigValuesOfForm(values), NamedFields(*line.request),
                      {line.request->modeByte, listedGateway.hiddenMask});
        static_cast<FormTexts&>(values) = TextsOfValues(plan.values);
        values.hiddenAllowedMask = plan.hiddenMask;
        if (const auto byte = line.request->modeByte; byte && *byte > kModeUdpPassive)
            Error(
                name_ + ": " +
                Msg(txt::kModeByteWritten, {std::to_string(*byte), ModeName(ModeIndexOf(*byte))}));
        // Said before anything is sent, and again in the result line.
        for (const ForcedChange& f :
             ForcedChanges(*listedGateway.comm, plan, *line.request, edition)) {
            Error(name_ + ": " +
                  Msg(txt::kForcedChange, {KeyName(f.field), f.from, f.to, Msg(f.reasonId)}));
            forced_ += (forced_.empty() ? "" : ", ") + std::string(KeyName(f.field));
        }
    }
    before_.reset();
    if (s_.Journaling()) before_ = GatewayObject(table_.At(found.row), false);
    request.dhcpAsked = line.request->ip == "DHCP";
    request.networkNamed = line.request->mask.has_value() || line.request->gateway.has_value();
    request.maskNamed = line.request->mask.has_value();
    request.dryRun = s_.In().dryRun;
    request.verify = !s_.In().noVerify;
    // The read-back polls the configuration write's wait: not for --sequential,
    // which keeps the window's waits, and not for a gateway of unknown type, which
    // only takes an address and is found by the closing search.
    request.poll = !s_.In().dryRun && !s_.In().noVerify && s_.In().read == ReadStrategy::Fast &&
                   values.modeOffered;
    write_ = std::make_unique<VerifiedWrite>(
        table_, s_.State(), std::move(request), [] { return Interrupted(); }, this);
    if (post_) write_->SetPoster(post_);
    return true;
}

std::string GatewayJob::DifferenceText(const ReadBackDifference& d) const {
    switch (d.kind) {
        case ReadBackDifference::Kind::Refused:
            return Msg(txt::kVerifyRefused, {d.address, Str(d.reason)});
        case ReadBackDifference::Kind::NoAnswer:
            return Msg(txt::kVerifyNoAnswer, {d.address});
        case ReadBackDifference::Kind::NotRead:
            return Msg(txt::kVerifyNotRead, {KeyName(d.field)});
        case ReadBackDifference::Kind::Conflicting:
            return Msg(txt::kVerifyConflicting, {d.address});
        case ReadBackDifference::Kind::NotConfirmed:
            return Msg(txt::kVerifyNotConfirmed, {KeyName(d.field), d.read.empty() ? "-" : d.read,
                                                  d.expected.empty() ? "-" : d.expected});
        case ReadBackDifference::Kind::Differs:
            break;
    }
    return Msg(txt::kVerifyDiffers, {KeyName(d.field), d.read.empty() ? "-" : d.read,
                                     d.expected.empty() ? "-" : d.expected});
}

void GatewayJob::Present(const WriteOutcome& outcome) {
    const SetLine& line = lines_[indexes_[next_]];
    const SetConfigResult& result = outcome.steps;
    switch (outcome.end) {
        case WriteEnd::Interrupted: {
            std::string sent;
            for (const auto& run : result.steps) {
                if (run.result == 1 && run.step != SetConfigStep::Refresh)
                    sent += (sent.empty() ? "" : ", ") + StepName(run.step);
            }
            Error(name_ + ": " +
                  (sent.empty() ? Msg(txt::kInterruptedNothingSent)
                                : Msg(txt::kInterruptedAfter, {sent})));
            Record("interrupted", {}, outcome);
            EndLine(false);
            return;
        }
        case WriteEnd::Refused:  // the lines were guarded before: not asked here
        case WriteEnd::Failed:
            Error(name_ + ": " + Reason(result, line.fileFields));
            Record("failed", {Reason(result, line.fileFields)}, outcome);
            if (result.outcome == SetConfigOutcome::ModeNotAllowed ||
                result.outcome == SetConfigOutcome::BadValue)
                s_.NoteRuleRefusal();
            EndLine(false);
            return;
        case WriteEnd::DryRun:
            ShowDryRun(result, line.request->ip == "DHCP");
            EndLine(true);
            return;
        case WriteEnd::NothingSent:
            Result(name_ + ": " + Msg(txt::kNothingSent));
            EndLine(true);
            return;
        case WriteEnd::Sent:
            Result(name_ + ": " + Msg(txt::kSetDone));
            Record("sent", {}, outcome);
            EndLine(true);
            return;
        case WriteEnd::Verified: {
            // After an address change the line says where the gateway answers now.
            std::string now;
            if (outcome.after && UnicastAddressText(*outcome.after) != listedAddress_ &&
                !UnicastAddressText(*outcome.after).empty())
                now = Msg(txt::kAnswersAtNow, {UnicastAddressText(*outcome.after)});
            Result(name_ + ": " +
                   (forced_.empty() ? Msg(txt::kSetVerified)
                                    : Msg(txt::kSetVerifiedForced, {forced_})) +
                   now);
            Record("verified", {}, outcome);
            EndLine(true);
            return;
        }
        case WriteEnd::NotVerified:
        case WriteEnd::NotConfirmed: {
            std::vector<std::string> texts;
            for (const ReadBackDifference& d : outcome.differences)
                texts.push_back(DifferenceText(d));
            for (const std::string& text : texts) Error(name_ + ": " + text);
            Record(outcome.end == WriteEnd::NotConfirmed ? "not-confirmed" : "not-verified", texts,
                   outcome);
            EndLine(false);
            return;
        }
    }
}

void GatewayJob::Record(const char* outcome, const std::vector<std::string>& why,
                        const WriteOutcome& write) {
    // The line's writes, those sent again included.
    const SetConfigResult& result = write.steps;
    JournalRecord record;
    for (const auto& run : result.steps) {
        if (run.result == 1 && run.step != SetConfigStep::Refresh &&
            run.step != SetConfigStep::Reread)
            record.sent.push_back(JournalStepName(run.step));
    }
    if (record.sent.empty() || !s_.Journaling()) return;
    record.mac = result.macText;
    for (const auto& [name, value] : before_.value_or(JsonObject{})) {
        if (name == "mac") record.mac = value.text;
    }
    record.address = WithoutDhcpMark(result.ipText);
    record.outcome = outcome;
    for (const std::string& w : why) record.detail += (record.detail.empty() ? "" : "; ") + w;
    record.before = before_;
    if (write.after) record.after = GatewayObject(*write.after, false);
    s_.Journaled(std::move(record));
}

void GatewayJob::ShowDryRun(const SetConfigResult& result, bool dhcp) {
    if (result.telegrams.empty()) {
        Result(name_ + ": " + Msg(txt::kDryRunNothing));
        return;
    }
    Result(name_ + ": " + Msg(txt::kDryRunHeader));
    for (const SetConfigTelegram& telegram : result.telegrams) {
        std::string line = "  " + StepName(telegram.step) + " -> " + FormatDotted(telegram.to) +
                           ":" + std::to_string(telegram.port) + ": " + HexBytes(telegram.bytes);
        if (telegram.step == SetConfigStep::NetworkUpdate)
            line += "  " + Msg(txt::kDryRunUpdateNote);
        if (telegram.step == SetConfigStep::IpSetup && dhcp)
            line += "  " + Msg(txt::kDryRunDhcpNote);
        Result(line);
    }
}

std::vector<bool> Session::SetAll(const std::vector<SetLine>& lines, bool atOnce) {
    std::vector<bool> results(lines.size(), false);
    if (!atOnce) {
        // One after the other on the listed table: a line sees what the lines before
        // it left there.
        std::vector<std::size_t> all(lines.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        GatewayTable& table = reads_.Table();
        GatewayJob job(*this, table, lines, all, results, nullptr, nullptr);
        if (in_.read == ReadStrategy::Fast) {
            // The read-back's polls and the write they follow share the family's port.
            SharedPortNetwork ports(ActiveNetwork());
            const ScopedNetwork onPorts(ports);
            FastStepRefresh refresh(State(), MainWindowCore::kMaxListRows, Reach());
            StepEngine engine(ActiveClock(), refresh);
            engine.Add(job, table, "");
            engine.RunAll();
        } else {
            CoreStepRefresh refresh(reads_);
            StepEngine engine(ActiveClock(), refresh);
            engine.Add(job, table, "");
            engine.RunAll();
        }
        return results;
    }

    // A job per gateway; lines whose target is not listed fail at once, each alone.
    const GatewayTable& listed = reads_.Table();
    struct Group {
        std::string mac;  // normalised; empty for a target not listed
        std::vector<std::size_t> lines;
        GatewayTable table;
    };
    std::vector<std::unique_ptr<Group>> groups;
    std::map<std::string, Group*> groupOfMac;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Found found = FindTarget(listed, *lines[i].target);
        std::string mac = found.row < 0 ? "" : MacDigits(listed.At(found.row).mac);
        Group*& group = groupOfMac[mac];
        if (found.row < 0 || group == nullptr) {
            groups.push_back(std::make_unique<Group>());
            groups.back()->mac = mac;
            for (int row = 0; row < listed.RowCount(); ++row)
                groups.back()->table.AppendCopy(listed, row);
            if (found.row >= 0) group = groups.back().get();
        }
        (found.row < 0 ? groups.back().get() : group)->lines.push_back(i);
    }

    std::vector<GatewayJob::Output> outputs(lines.size());
    int finished = 0;
    const std::string total = std::to_string(lines.size());
    progress_.Phase(Msg(txt::kProgressApplyingAtOnce, {total, "0"}));
    auto lineDone = [&] {
        progress_.Phase(Msg(txt::kProgressApplyingAtOnce, {total, std::to_string(++finished)}));
    };
    {
        // Every telegram leaves from its family's port, whichever gateway it is for.
        SharedPortNetwork ports(ActiveNetwork());
        const ScopedNetwork onPorts(ports);
        FastStepRefresh refresh(State(), MainWindowCore::kMaxListRows, Reach());
        StepEngine engine(ActiveClock(), refresh);
        std::vector<std::unique_ptr<GatewayJob>> jobs;
        for (const auto& group : groups) {
            jobs.push_back(std::make_unique<GatewayJob>(*this, group->table, lines, group->lines,
                                                        results, &outputs, lineDone));
            engine.Add(*jobs.back(), group->table, group->mac);
        }
        engine.RunAll();
    }

    for (const GatewayJob::Output& output : outputs) {
        if (!output.err.str().empty()) Error(output.err.str(), false);
        if (!output.out.str().empty()) Output(output.out.str());
    }
    return results;
}

// The guard's refusals said, each and a closing line; true when there are none.
bool GuardSays(Session& s, const PlantAsRead& plant, const std::vector<AddressRequest>& requests) {
    const auto refusals = GuardWrites(plant, requests);
    for (const AddressRefusal& refusal : refusals) s.Error(RefusalLine(refusal, plant, requests));
    if (!refusals.empty()) s.Error(Msg(txt::kAddrNothingSent));
    return refusals.empty();
}

// Before anything is sent: the addresses the lines ask for, checked on the plant as
// read; `entries`, the apply file's the lines come from. False when one would hurt
// the plant, each refusal and a closing line said.
bool AddressesSafe(Session& s, const std::vector<SetLine>& lines,
                   const std::vector<ApplyEntry>& entries = {}) {
    const GatewayTable& table = s.Table();
    const PlantAsRead plant = s.Plant();
    std::map<const Target*, const ApplyEntry*> entryOf;
    for (const ApplyEntry& entry : entries) entryOf[&entry.target] = &entry;
    std::vector<AddressRequest> requests;
    for (const SetLine& line : lines) {
        AddressRequest r = AddressRequestOf(*line.request, FindTarget(table, *line.target).row);
        r.where = line.where;
        if (const auto it = entryOf.find(line.target); it != entryOf.end()) {
            r.line = it->second->line;
            if (const auto& beside = it->second->addressBesideDhcp)
                r.besideDhcp = ParseStrictIPv4(*beside);
        }
        requests.push_back(std::move(r));
    }
    return GuardSays(s, plant, requests);
}

// --- The commands ------------------------------------------------------------------

int Search(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const GatewayTable& table = s.Table();
    switch (s.In().format) {
        case Format::Json:
            s.Output(GatewaysJson(table));
            break;
        case Format::Csv:
            s.Output(GatewaysCsv(table));
            break;
        default:
            s.Output(GatewaysTable(table, s.TableWidth()));
            break;
    }
    if (const auto shortBy = s.ExpectShort()) {
        s.Error(*shortBy);
        return kExitFailed;
    }
    if (s.SweepCut()) return kExitFailed;
    return s.ListCut() ? kExitListCut : kExitOk;
}

int Show(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const GatewayTable& table = s.Table();
    const Found found = FindTarget(table, *s.In().target);
    if (found.row < 0) {
        s.Error(found.error);
        return kExitFailed;
    }
    switch (s.In().format) {
        case Format::Json:
            s.Output(GatewayJson(table, found.row));
            break;
        case Format::Csv: {
            // search's columns, for this one gateway.
            GatewayTable one;
            one.AppendCopy(table, found.row);
            s.Output(GatewaysCsv(one));
            break;
        }
        default:
            s.Output(GatewayDetails(table, found.row));
            break;
    }
    return kExitOk;
}

int Set(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const std::vector<SetLine> lines = {{&*s.In().target, &s.In().set, "", false, std::nullopt}};
    if (!AddressesSafe(s, lines)) return kExitUsage;
    const std::vector<bool> done = s.SetAll(lines, false);
    if (done.front()) return kExitOk;
    return s.RuleRefusals() > 0 ? kExitUsage : kExitFailed;
}

int ResetIp(Session& s) {
    // The reset dialog's job: every adapter's broadcast, both families each.
    if (const int rc = s.Start(true)) return rc;
    const Invocation& in = s.In();
    const std::array<uint8_t, 6>& mac = *in.resetMac;
    const std::string macText = MacText(mac);
    const bool dhcp = in.resetAddress == "DHCP";
    const std::string addressText = dhcp ? std::string("0.0.0.0") : in.resetAddress;
    // Targets behind a router are no way to it: said once, and nothing sent.
    const auto subnets = AdapterSubnets();
    for (uint32_t target : in.targets.value_or(std::vector<uint32_t>{})) {
        if (OnLocalSubnet(target, subnets)) continue;
        s.Error(Msg(txt::kResetNotLocal, {FormatDotted(target)}));
        return kExitUsage;
    }
    const uint16_t tail = static_cast<uint16_t>(mac[4] << 8 | mac[5]);
    const uint32_t address = dhcp ? 0 : ParseStrictIPv4(in.resetAddress).value_or(0);
    // What the guard refuses of the address itself it refuses without a search; a new
    // address on no subnet of this computer puts the gateway where the search after
    // the reset cannot see it. Both before anything is sent.
    {
        PlantAsRead unlisted;
        unlisted.hosts = HostAddresses();
        if (!GuardSays(s, unlisted, {ResetRequest({}, tail, MacDigits(mac), address)}))
            return kExitUsage;
    }
    if (!dhcp && !OnLocalSubnet(address, subnets)) {
        s.Error(Msg(txt::kResetAddressNotLocal, {in.resetAddress}));
        return kExitUsage;
    }
    // The gateway lay outside the subnet: nothing was read of it before.
    auto journal = [&](const char* outcome, const std::string& detail,
                       std::optional<JsonObject> after) {
        JournalRecord record;
        record.mac = macText;
        record.address = in.resetAddress;
        record.sent = {JournalStepName(SetConfigStep::IpSetup)};
        record.outcome = outcome;
        record.detail = detail;
        record.after = std::move(after);
        s.Journaled(std::move(record));
    };
    // The tail reaches every gateway that has it: the plant is read first and the
    // reset checked on it, as every write is.
    s.ReadWhole();
    {
        const PlantAsRead plant = s.Plant();
        if (!GuardSays(s, plant, {ResetRequest(plant.listed, tail, MacDigits(mac), address)}))
            return kExitUsage;
    }
    if (Interrupted()) {
        s.Error(macText + ": " + Msg(txt::kInterruptedNothingSent));
        return kExitFailed;
    }
    s.ProgressLine().Phase(Msg(txt::kProgressWaitingReset, {macText}));
    for (const std::string& destination : s.State().adapterBroadcasts) {
        if (!Interrupted()) BroadcastIpSetup(addressText, destination, mac[4], mac[5]);
    }
    const int steps = kResetPauseMs / kResetPauseStepMs;
    s.ProgressLine().WaitBegins(steps);
    for (int step = 0; step < steps && !Interrupted(); ++step) {
        ActiveClock().SleepMs(kResetPauseStepMs);
        s.ProgressLine().WaitStep(step);
    }
    // The search that checks the address would be new telegrams.
    if (Interrupted()) {
        s.Error(Msg(txt::kInterruptedResetSent, {macText}));
        journal("interrupted", "", std::nullopt);
        return kExitFailed;
    }
    s.Read();

    const GatewayTable& table = s.Table();
    const std::vector<int> rows = RowsWithMac(table, macText);
    if (rows.empty()) {
        const std::string message = Msg(txt::kResetNoAnswer, {macText});
        s.Error(message);
        journal("failed", message, std::nullopt);
        return kExitFailed;
    }
    const JsonObject after = GatewayObject(table.At(rows.front()), false);
    const std::string listed = AddressText(table.At(rows.front()));
    // DHCP is shown by the family-0 mark; a family-1 gateway reports none.
    const Gateway& found = table.At(rows.front());
    if (dhcp ? (!FamilyTraitsOf(found.family).reportsDhcp || found.dhcpMark)
             : UnicastAddressText(found) == in.resetAddress) {
        s.Result(Msg(txt::kResetAnswers, {macText, listed}));
        journal("verified", "", after);
        return kExitOk;
    }
    const std::string message = Msg(txt::kResetElsewhere, {macText, listed, in.resetAddress});
    s.Error(message);
    journal("not-verified", message, after);
    return kExitFailed;
}

// Why the export could not be written into the folder of `file`, found before the
// plant is searched; nullopt when it can.
std::optional<std::string> ExportFolderProblem(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : file.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return Msg(txt::kExportFolder, {file, folder, std::strerror(errno)});
    if (!S_ISDIR(info.st_mode))
        return Msg(txt::kExportFolder, {file, folder, std::strerror(ENOTDIR)});
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return Msg(txt::kExportFolder, {file, folder, std::strerror(errno)});
    return std::nullopt;
}

int Export(Session& s) {
    if (auto problem = ExportFolderProblem(s.In().file)) {
        s.Error(*problem);
        return kExitUsage;
    }
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const GatewayTable& table = s.Table();
    const std::string& file = s.In().file;
    // An earlier export stays as it is when nothing answered.
    if (table.RowCount() == 0) {
        s.Error(Msg(txt::kExportNothing, {file}));
        return kExitFailed;
    }
    std::string bytes;
    switch (s.In().format) {
        case Format::Csv:
            bytes = GatewaysCsv(table);
            break;
        case Format::Json:
            bytes = GatewaysJson(table);
            break;
        default:
            bytes = ExportFileBytes(table, s.State().passwordProtection != 0);
            break;
    }
    if (const auto failure = WriteFileReplacing(file, bytes)) {
        s.Error(OneLine(failure->message));
        return kExitFailed;
    }
    s.Result(Msg(txt::kExported, {std::to_string(table.RowCount()), file}));
    if (const auto shortBy = s.ExpectShort()) {
        s.Error(*shortBy);
        return kExitFailed;
    }
    return s.ListCut() ? kExitListCut : kExitOk;
}

int Apply(Session& s) {
    const Invocation& in = s.In();
    std::string error;
    const auto text = ReadApplyText(in.file, error);
    const auto entries =
        text ? ReadApplyFile(*text, in.file, in.edition, error, in.lock) : std::nullopt;
    if (!entries) {
        s.Error(error);
        return kExitUsage;
    }
    for (const ApplyEntry& entry : *entries) {
        if (entry.lock == true && !entry.notRead) {
            s.LockAskedAt(in.file + ":" + std::to_string(entry.line));
            break;
        }
    }

    if (const int rc = s.Start(!in.broadcast)) return rc;
    s.Read();
    if (in.dryRun) {
        std::string ignored;
        if (const auto listed = ReadGatewayList(*text, in.file, ignored)) {
            PlantDiff diff = DiffPlant(*listed, PlantGateways(s.Table()));
            diff.added.clear();  // apply leaves the gateways it does not name alone
            if (!diff.Empty()) s.Output(DiffTable(diff, in.file, listed->size()));
        }
    }
    std::vector<SetLine> lines;
    std::vector<std::size_t> entryOfLine;
    std::deque<SetRequest> firstSteps;  // the lines below point into it
    for (std::size_t e = 0; e < entries->size(); ++e) {
        const ApplyEntry& entry = (*entries)[e];
        const std::string where = in.file + ":" + std::to_string(entry.line) + ": ";
        // What an export could not read it cannot restore: one line, and no failure.
        if (entry.notRead) {
            s.Result(where + entry.target.Text() + ": " + Msg(txt::kSkippedNotRead));
            continue;
        }
        // A change to DHCP sends no network parameter write after it: a gateway on a
        // fixed address now gets the mask and default gateway it keeps for DHCP first,
        // at the address it has, then the rest.
        const int row = FindTarget(s.Table(), entry.target).row;
        const SetRequest* request = &entry.request;
        if (entry.request.ip == "DHCP" && (entry.request.mask || entry.request.gateway) &&
            row >= 0 && FamilyTraitsOf(s.Table().At(row).family).reportsDhcp &&
            !s.Table().At(row).dhcpMark) {
            SetRequest network;
            network.mask = entry.request.mask;
            network.gateway = entry.request.gateway;
            firstSteps.push_back(network);
            lines.push_back({&entry.target, &firstSteps.back(), where, true, entry.lock});
            entryOfLine.push_back(e);
            SetRequest rest = entry.request;
            rest.mask.reset();
            rest.gateway.reset();
            firstSteps.push_back(rest);
            request = &firstSteps.back();
        }
        lines.push_back({&entry.target, request, where, true, entry.lock});
        entryOfLine.push_back(e);
    }
    if (!AddressesSafe(s, lines, *entries)) return kExitUsage;
    const bool atOnce = !in.dryRun && in.read == ReadStrategy::Fast && entries->size() > 1;
    int applied = 0;
    int failed = 0;
    // A gateway counts once, set when each of its lines was.
    std::map<std::size_t, bool> doneOf;
    const std::vector<bool> results = s.SetAll(lines, atOnce);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto [it, added] = doneOf.emplace(entryOfLine[i], results[i]);
        if (!added) it->second = it->second && results[i];
    }
    for (const auto& [entry, done] : doneOf) ++(done ? applied : failed);
    s.Result(Msg(in.dryRun ? txt::kApplyDrySummary : txt::kApplySummary,
                 {std::to_string(applied), std::to_string(failed)}));
    // Status 2 when the rules refused every gateway that was not set.
    if (failed == 0) return s.SweepCut() ? kExitFailed : kExitOk;
    return s.RuleRefusals() == failed ? kExitUsage : kExitFailed;
}

int DiffWithFile(Session& s) {
    const Invocation& in = s.In();
    std::string error;
    const auto text = ReadApplyText(in.file, error);
    const auto listed = text ? ReadGatewayList(*text, in.file, error) : std::nullopt;
    if (!listed) {
        s.Error(error);
        return kExitUsage;
    }
    if (const int rc = s.Start(!in.broadcast)) return rc;
    s.Read();
    const PlantDiff diff = DiffPlant(*listed, PlantGateways(s.Table()));
    s.Output(in.format == Format::Json ? DiffJson(diff) : DiffTable(diff, in.file, listed->size()));
    if (const auto shortBy = s.ExpectShort()) s.Error(*shortBy);
    return diff.Empty() && !s.SweepCut() ? kExitOk : kExitFailed;
}

int Watch(Session& s) {
    Environment& env = s.Env();
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    WatchSettings settings;
    settings.periodMs = s.In().periodS * 1000;
    // A terminal: standard output has a width.
    settings.table = s.In().format == Format::Table && env.outColumns > 0;
    settings.inPlace = settings.table;
    std::optional<InterruptScope> signals;
    if (!env.interrupted) signals.emplace();
    const std::function<bool()> interrupted =
        env.interrupted ? env.interrupted : [] { return Interrupted(); };
    // A read that could not bind the gateways' ports (a writing command runs beside
    // this watch) saw nothing: the round is skipped, not a plant that vanished.
    GatewayTable last;
    const int rc = RunWatch(
        settings,
        [&s, &last]() -> const GatewayTable& {
            s.Read();
            if (!s.PortsWereOpen()) {
                s.Error(Msg(txt::kWatchPortTaken));
                return last;
            }
            last.DeleteAll();
            for (int row = 0; row < s.Table().RowCount(); ++row) last.AppendCopy(s.Table(), row);
            return last;
        },
        *env.out, interrupted);
    ClearInterrupt();  // a signal is how watch is meant to end
    return rc;
}

int RunCommand(Session& session) {
    switch (session.In().command) {
        case Command::Search:
            return Search(session);
        case Command::Show:
            return Show(session);
        case Command::Set:
            return Set(session);
        case Command::ResetIp:
            return ResetIp(session);
        case Command::Export:
            return Export(session);
        case Command::Apply:
            return Apply(session);
        case Command::Diff:
            return DiffWithFile(session);
        case Command::Watch:
            return Watch(session);
        case Command::None:
            break;
    }
    return kExitUsage;
}

// The journal of the commands that write, unless a dry run or --no-journal; 0, or
// the status to end with before anything is sent.
int OpenJournal(Session& s, Journal& journal) {
    const Invocation& in = s.In();
    const bool writes = in.command == Command::Set || in.command == Command::Apply ||
                        in.command == Command::ResetIp;
    if (!writes || in.dryRun || in.noJournal) return kExitOk;
    if (const auto opened = journal.Open(Journal::StateHome(s.Getenv())); !opened) {
        s.Error(opened.error().text);
        return kExitUsage;
    }
    s.SetJournal(&journal);
    return kExitOk;
}

const char* SignalName(int signo) {
    switch (signo) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "?";
    }
}

// A send the system refused makes the run status 3, whatever else happened; each
// destination is named once. A signal that stopped the run makes it 128 + its number.
int EndOfRun(Session& s, int rc) {
    const std::vector<SendRefusal> refusals = TakeSendRefusals();
    for (const SendRefusal& r : refusals) {
        s.Error(Msg(txt::kSendRefused,
                    {FormatDotted(r.address), std::to_string(r.port), std::strerror(r.error)}));
    }
    if (Interrupted()) {
        s.Error(Msg(txt::kStoppedBySignal, {SignalName(InterruptSignal())}));
        return InterruptStatus();
    }
    return refusals.empty() ? rc : kExitNetwork;
}

}  // namespace

std::size_t TerminalColumns(bool terminal, unsigned columns) {
    if (!terminal) return 0;
    return columns > 0 ? columns : kFallbackColumns;
}

Environment ProcessEnvironment(bool simulatedLan) {
    Environment env;
    env.out = &std::cout;
    env.err = &std::cerr;
    env.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    winsize size{};
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    const bool sized = terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
    env.outColumns = TerminalColumns(terminal, sized ? size.ws_col : 0);
    env.getenv = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    env.readProfile = [simulatedLan](int edition, const std::string& programName) {
        return simulatedLan ? Settings::ForSimulatedLan(edition, programName).Read()
                            : Settings(edition, programName).Read();
    };
    env.defaultLanguage = [] { return SelectLanguage().language; };
#ifdef LANVERO_VERSION
    env.version = LANVERO_VERSION;
#endif
    return env;
}

int RunCommandLine(const std::vector<std::string>& args, Environment& env) {
    const std::optional<Language> chosen = LanguageOption(args);
    SetUiLanguage(chosen ? *chosen
                         : (env.defaultLanguage ? env.defaultLanguage() : Language::English));

    Invocation in;
    if (const auto error = ParseInvocation(args, in)) {
        *env.err << kProgram << ": " << error->message << '\n';
        return kExitUsage;
    }
    if (in.version) {
        *env.out << kProgram << ' ' << env.version << '\n';
        return kExitOk;
    }
    if (in.help) {
        *env.out << CommandHelp(in.command) << Msg(txt::kHelpSearching);
        return kExitOk;
    }

    TakeSendRefusals();  // none of an earlier run in this process counts
    Session session(env, in);
    Journal journal;
    if (const int rc = OpenJournal(session, journal)) return rc;
    // While the commands that write run, a signal lets the telegram in flight end.
    ClearInterrupt();
    std::optional<InterruptScope> signals;
    if (in.command == Command::Set || in.command == Command::Apply ||
        in.command == Command::ResetIp)
        signals.emplace();
    return EndOfRun(session, RunCommand(session));
}

bool IsCommandLineName(std::string_view argv0) {
    const std::size_t slash = argv0.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
    return name == kProgram;
}

}  // namespace lanvero::cli
