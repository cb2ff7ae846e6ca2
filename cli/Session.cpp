#include "cli/Session.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "app/SecretFiles.h"
#include "cli/AddressChecks.h"
#include "cli/CommandTable.h"
#include "cli/GatewayView.h"
#include "cli/Interrupt.h"
#include "cli/Passwords.h"
#include "cli/ReadStrategy.h"
#include "cli/RowOrder.h"
#include "cli/WriteJob.h"
#include "core/FastRead.h"
#include "core/FormChecks.h"
#include "core/GatewayLookup.h"
#include "core/RowStates.h"
#include "core/SearchAdmission.h"
#include "core/SharedPorts.h"
#include "core/StepEngine.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"
#include "protocol/Families.h"

namespace lanvero::cli {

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

namespace {

class NoSink final : public DatagramSink {
public:
    void Readable() override {}
};

// Why the network cannot be used.
enum class NetworkProblem {
    PortTaken,         // a family's port held by another program; `takenPort` says which
    BroadcastRefused,  // the system refuses broadcasts
    NoAdapter,         // no adapter to send from
};

// Whether the network can be used, or the error that says why not.
lanvero::Result<void> NetworkUsable(bool needAdapters, int* takenPort = nullptr) {
    DatagramNetwork& network = ActiveNetwork();
    NoSink sink;
    for (uint16_t port : {kPortFamily0, kPortFamily1}) {
        const int handle = network.Open(port, &sink);
        if (handle < 0) {
            if (takenPort) *takenPort = port;
            return Error(NetworkProblem::PortTaken, 0,
                         Msg(txt::kPortTaken, {std::to_string(port)}));
        }
        const bool broadcast = network.SetBroadcast(handle, true);
        network.Close(handle);
        if (!broadcast)
            return Error(NetworkProblem::BroadcastRefused, 0,
                         Msg(txt::kBroadcastRefused, {std::to_string(port)}));
    }
    if (needAdapters && network.Adapters().empty())
        return Error(NetworkProblem::NoAdapter, 0, Msg(txt::kNoAdapter));
    return Ok();
}

// How long a command that writes waits for a port another lanvero (a watch
// between its reads) holds: longer than a watch's read with the default window.
constexpr int kPortWaitMs = 8000;
constexpr int kPortWaitStepMs = 100;

}  // namespace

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
namespace {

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

}  // namespace

// The reason of a command that did not end with its writes done, in the window's
// words but for the form's refusals.
std::string Reason(const SetConfigResult& result, bool fileFields) {
    if (result.outcome == SetConfigOutcome::SendFailed && result.failedStep)
        return Msg(txt::kSendFailed, {StepName(*result.failedStep)});
    if (result.refusal) return RefusalText(*result.refusal, fileFields);
    return Str(result.status);
}

void Session::Journaled(JournalRecord record) {
    if (!journal_) return;
    record.command = std::string(CommandName(in_.command));
    record.edition = in_.editionName;
    if (const auto written = journal_->Append(record); !written) Error(written.error().text);
}

int Session::Start() {
    const bool needAdapters = !RowOf(in_.command).readsFirst || !in_.broadcast;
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
    if (const lanvero::Result<void> usable = password ? Ok() : ProfilePasswordUsable(profile);
        !usable) {
        Error(usable.error().text);
        return kExitUsage;
    }

    reads_.SetEdition(in_.edition);
    reads_.SetTypeFilter(in_.typeFilter);
    reads_.SetPasswordProtection(password ? 1 : profile.usePw);
    reads_.SetConfigPassword(password ? *password : profile.password);
    reads_.SetBroadcastSetting(in_.broadcast.value_or(profile.broadcast));
    if (in_.read == ReadStrategy::Fast) {
        lanvero::Result<SearchReach> reach = BuildReach(in_, profile.targets, AdapterSubnets());
        if (!reach) {
            Error(reach.error().text);
            return kExitUsage;
        }
        reach_ = std::move(*reach);
        reads_.SetSearchReach(&reach_);
        reachSet_ = true;
    }

    // A watch holds the ports only while it reads, a few seconds of its period: a
    // command that writes waits for them that long rather than fail beside it.
    int takenPort = 0;
    lanvero::Result<void> usable = NetworkUsable(needAdapters, &takenPort);
    const auto portTaken = [&usable] {
        return !usable && usable.error().Is(NetworkProblem::PortTaken);
    };
    if (portTaken() && RowOf(in_.command).writes) {
        progress_.Phase(Msg(txt::kWaitingForPort,
                            {std::to_string(takenPort), std::to_string(kPortWaitMs / 1000)}));
        for (int waited = 0; portTaken() && waited < kPortWaitMs && !Interrupted();
             waited += kPortWaitStepMs) {
            ActiveClock().SleepMs(kPortWaitStepMs);
            usable = NetworkUsable(needAdapters, &takenPort);
        }
        progress_.Clear();
    }
    if (!usable) {
        Error(usable.error().text);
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
        Error(Msg(txt::kListCutLine, {std::to_string(GatewayReader::kMaxListRows)}));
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
                   reads_.ListCut() ? GatewayReader::kMaxListRows : 0, reads_.UnreadRows());
}

void Session::ReadWhole() {
    const auto reads = std::exchange(reach_.reads, nullptr);
    const auto endsWith = std::exchange(reach_.endsWith, nullptr);
    Read();
    reach_.reads = reads;
    reach_.endsWith = endsWith;
}

lanvero::Result<void> Session::ExpectMet() const {
    const int found = reads_.Table().RowCount();
    if (!in_.expect || found >= *in_.expect) return Ok();
    return lanvero::Error(
        SessionProblem::ExpectShort, 0,
        Msg(txt::kExpectShort, {std::to_string(found), std::to_string(*in_.expect)}));
}

// The lines of one gateway (or, one after the other, of all): for each, the plan
// from the line and the gateway as listed, then core's verified write, whose
// outcome is presented here. Its output goes to the session at once, or into

bool Session::JsonResults() const {
    return in_.format == Format::Json && RowOf(in_.command).writes;
}

std::vector<bool> Session::SetAll(const std::vector<SetLine>& lines, bool atOnce) {
    std::vector<bool> results(lines.size(), false);
    lineResults_.assign(lines.size(), GatewayResult{});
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
            FastStepRefresh refresh(State(), GatewayReader::kMaxListRows, Reach());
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
        FastStepRefresh refresh(State(), GatewayReader::kMaxListRows, Reach());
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
bool GuardSays(Session& s, const PlantAsRead& plant, const std::vector<AddressRequest>& requests,
               std::vector<std::string>* said) {
    const auto refusals = GuardWrites(plant, requests);
    std::vector<std::string> lines;
    for (const AddressRefusal& refusal : refusals)
        lines.push_back(RefusalLine(refusal, plant, requests));
    if (!refusals.empty()) lines.push_back(Msg(txt::kAddrNothingSent));
    for (const std::string& line : lines) s.Error(line);
    if (said) said->insert(said->end(), lines.begin(), lines.end());
    return refusals.empty();
}

// Before anything is sent: the addresses the lines ask for, checked on the plant as
// read; `entries`, the apply file's the lines come from. False when one would hurt
// the plant, each refusal and a closing line said.
bool AddressesSafe(Session& s, const std::vector<SetLine>& lines,
                   const std::vector<ApplyEntry>& entries) {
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
    const auto refusals = GuardWrites(plant, requests);
    std::vector<GatewayResult>& results = s.LineResults();
    results.assign(lines.size(), GatewayResult{});
    for (std::size_t i = 0; i < lines.size(); ++i) {
        GatewayResult& r = results[i];
        r.target = lines[i].target->Text();
        if (lines[i].line > 0) r.line = lines[i].line;
        if (const int row = FindTarget(table, *lines[i].target).row; row >= 0) {
            r.mac = MacText(table.At(row).mac);
            r.addressBefore = UnicastAddressText(table.At(row));
            r.before = GatewayObject(table.At(row), false);
        }
        r.outcome = "refused";
    }
    for (const AddressRefusal& refusal : refusals) {
        const std::string text = RefusalLine(refusal, plant, requests);
        s.Error(text);
        if (refusal.request < results.size()) results[refusal.request].reasons.push_back(text);
    }
    if (refusals.empty()) return true;
    s.Error(Msg(txt::kAddrNothingSent));
    for (GatewayResult& r : results) r.reasons.push_back(Msg(txt::kAddrNothingSent));
    return false;
}

}  // namespace lanvero::cli
