#include "cli/CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "app/Editions.h"
#include "app/LanguageSwitch.h"
#include "app/SecretFiles.h"
#include "cli/ApplyFile.h"
#include "cli/CliWindow.h"
#include "cli/Fibers.h"
#include "cli/Form.h"
#include "cli/GatewayView.h"
#include "cli/Options.h"
#include "cli/Passwords.h"
#include "cli/SharedPorts.h"
#include "cli/SharedRefresh.h"
#include "cli/Texts.h"
#include "core/BroadcastIpSetup.h"
#include "core/FormChecks.h"
#include "core/FormRules.h"
#include "core/GatewayLookup.h"
#include "core/ListExport.h"
#include "core/RowStates.h"
#include "core/SetConfiguration.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"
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
std::optional<std::string> NetworkProblem(bool needAdapters) {
    DatagramNetwork& network = ActiveNetwork();
    NoSink sink;
    for (uint16_t port : {kPortFamily0, kPortFamily1}) {
        const int handle = network.Open(port, &sink);
        if (handle < 0) return Msg(txt::kPortTaken, {std::to_string(port)});
        const bool broadcast = network.SetBroadcast(handle, true);
        network.Close(handle);
        if (!broadcast) return Msg(txt::kBroadcastRefused, {std::to_string(port)});
    }
    if (needAdapters && network.Adapters().empty()) return Msg(txt::kNoAdapter);
    return std::nullopt;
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
std::string GatewayName(const GatewayTable& table, int row) {
    const Gateway& g = table.At(row);
    return MacText(g.mac) + " (" + UnicastAddressText(g) + (g.dhcpMark ? ", DHCP" : "") + ")";
}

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

bool Ran(const SetConfigResult& result, SetConfigStep step) {
    for (const auto& run : result.steps) {
        if (run.step == step && run.result == 1) return true;
    }
    return false;
}

class Session {
public:
    Session(Environment& env, const Invocation& in)
        : env_(env), in_(in), progress_(*env.err, env.errIsTerminal), window_(&progress_) {}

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

    // The window's state from the options and the edition's profile, then a look
    // at the network. 0, or the exit status to end with.
    int Start(bool needAdapters);
    // The table filled by the chosen read; duplicate addresses are warned about.
    void Read();

    bool SetOne(const Target& target, const SetRequest& request, const std::string& where,
                bool fileFields);

    CliWindow& Window() { return window_; }
    Progress& ProgressLine() { return progress_; }
    // Gateways that the edition's or the type's rules refused, nothing sent (status 2).
    int RuleRefusals() const { return ruleRefusals_; }
    const Invocation& In() const { return in_; }

private:
    std::vector<std::string> Verify(const SetConfigValues& sent, const SetRequest& request,
                                    const SetConfigResult& result);
    void ShowDryRun(const std::string& name, const SetConfigResult& result, bool dhcp);

    Environment& env_;
    const Invocation& in_;
    Progress progress_;
    CliWindow window_;
    int ruleRefusals_ = 0;
};

int Session::Start(bool needAdapters) {
    KeepSecretsOutOfCoreDumps();
    std::optional<std::string> password;
    if (in_.passwordFile) {
        PasswordFromFile file = ReadPasswordOption(*in_.passwordFile);
        if (!file.password) {
            Error(file.error);
            return kExitUsage;
        }
        password = std::move(file.password);
    } else if (env_.getenv) {
        if (auto value = env_.getenv(kPasswordVariable); value && !value->empty()) password = value;
    }

    ProfileValues profile;
    if ((!password || !in_.broadcast) && env_.readProfile)
        profile = env_.readProfile(in_.edition, in_.editionName);
    // A protection that is on never becomes an empty password.
    if (auto error = password ? std::nullopt : UnopenedPasswordError(profile)) {
        Error(*error);
        return kExitUsage;
    }

    window_.SetEdition(in_.edition);
    window_.SetTypeFilter(in_.typeFilter);
    window_.SetPasswordProtection(password ? 1 : profile.usePw);
    window_.SetConfigPassword(password ? *password : profile.password);
    window_.SetBroadcastSetting(in_.broadcast.value_or(profile.broadcast));

    if (auto problem = NetworkProblem(needAdapters)) {
        Error(*problem);
        return kExitNetwork;
    }
    window_.BuildAdapterBroadcastList();
    return kExitOk;
}

void Session::Read() {
    ReadGateways(window_, in_.read);
    progress_.Clear();
    for (const std::string& warning : DuplicateWarnings(window_.Table())) Error(warning);
    for (const MacAtAddresses& shared : MacsAtSeveralAddresses(window_.Table())) {
        std::string list;
        for (const std::string& address : shared.addresses)
            list += (list.empty() ? "" : ", ") + address;
        Error(Msg(txt::kDuplicateMacWarning, {shared.mac, list}));
    }
    if (window_.UnreadRows() > 0)
        Error(Msg(txt::kReadDeadline, {std::to_string(window_.UnreadRows())}));
}

bool Session::SetOne(const Target& target, const SetRequest& request, const std::string& where,
                     bool fileFields) {
    const int edition = in_.edition;
    GatewayTable& table = window_.Table();
    const Found found = FindTarget(table, target);
    if (found.row < 0) {
        Error(where + found.error);
        return false;
    }
    const std::string name = where + GatewayName(table, found.row);

    FormState form = FormFromGateway(table.At(found.row), edition);
    if (auto refusal = ApplyRequest(form, request, table.At(found.row), edition)) {
        const char* field = fileFields ? KeyName(refusal->field) : OptionName(refusal->field);
        Error(name + ": " + Msg(refusal->stringId, {field, EditionProfileName(edition)}));
        ++ruleRefusals_;
        return false;
    }
    SetConfigValues values = ValuesOf(form, edition);
    PlainSetConfigForm plain(values);
    SetConfigOptions options;
    options.dryRun = in_.dryRun;
    const SetConfigResult result = RunSetConfiguration(window_, plain, options);
    progress_.Clear();
    if (!result.Succeeded()) {
        Error(name + ": " + Reason(result, fileFields));
        if (result.outcome == SetConfigOutcome::ModeNotAllowed ||
            result.outcome == SetConfigOutcome::BadValue)
            ++ruleRefusals_;
        return false;
    }
    if (in_.dryRun) {
        ShowDryRun(name, result, request.ip == "DHCP");
        return true;
    }
    const bool wrote =
        Ran(result, SetConfigStep::IpSetup) || Ran(result, SetConfigStep::OemWrite) ||
        Ran(result, SetConfigStep::NetworkUpdate) || Ran(result, SetConfigStep::ConfigWrite);
    if (!wrote) {
        Result(name + ": " + Msg(txt::kNothingSent));
        return true;
    }
    if (in_.noVerify) {
        Result(name + ": " + Msg(txt::kSetDone));
        return true;
    }
    const std::vector<std::string> differences = Verify(values, request, result);
    for (const std::string& d : differences) Error(name + ": " + d);
    if (!differences.empty()) return false;
    Result(name + ": " + Msg(txt::kSetVerified));
    return true;
}

// What the read-back shows where it differs from what was sent, field by field.
std::vector<std::string> ReadBackDifferences(const Gateway& got, const SetConfigValues& sent,
                                             const SetRequest& request,
                                             const SetConfigResult& result) {
    const std::string address = AddressOfColumn(result.ipText);
    std::vector<std::string> differences;
    auto differ = [&](Field field, const std::string& read, const std::string& expected) {
        differences.push_back(Msg(txt::kVerifyDiffers, {KeyName(field), read.empty() ? "-" : read,
                                                        expected.empty() ? "-" : expected}));
    };

    if (result.family == 0) {
        if (request.ip == "DHCP" && !got.dhcpMark) differ(Field::Ip, AddressText(got), "DHCP");
        if (Ran(result, SetConfigStep::IpSetup) && request.ip != "DHCP" && got.dhcpMark)
            differ(Field::Ip, AddressText(got), address);
    }

    // A gateway on DHCP reports no mask; its default gateway it does report.
    const std::string mask = got.network ? SubnetMaskText(got.network->hostBits) : "";
    const std::string gateway = got.network ? DefaultGatewayText(*got.network) : "";
    const bool networkAsked =
        Ran(result, SetConfigStep::NetworkUpdate) || request.mask || request.gateway;
    if (networkAsked) {
        if (!got.dhcpMark && mask != sent.subnetMask)
            differ(Field::SubnetMask, mask, sent.subnetMask);
        if (gateway != sent.defaultGateway)
            differ(Field::DefaultGateway, gateway, sent.defaultGateway);
    }

    if (Ran(result, SetConfigStep::OemWrite) &&
        got.typeCode != TypeCodeFromOemEntry(sent.oemTypeEntry))
        differ(Field::Oem, CellText(got, col::kType), sent.oemTypeEntry);

    if (!Ran(result, SetConfigStep::ConfigWrite) || !got.comm) return differences;
    // Compared as the configuration write converts the form's texts.
    const ConfigValues expected = ConfigValuesOfForm(sent);
    const ConfigValues& read = *got.comm;
    auto cell = [&got](int column) { return CellText(got, column); };
    if (ModeIndexOf(read.mode) != sent.modeIndex)
        differ(Field::Mode, cell(col::kMode), Str(kStringFirstMode + sent.modeIndex));
    if (read.port != expected.port) differ(Field::Port, cell(col::kPort), sent.port);
    if (read.remoteIp != expected.remoteIp)
        differ(Field::RemoteIp, cell(col::kRemoteIp), sent.remoteIp);
    if (expected.allowedMask && got.listedMask.value_or(0) != *expected.allowedMask)
        differ(Field::AllowedMask, cell(col::kMask), sent.allowedMask);
    if (read.baud != expected.baud) differ(Field::Baud, cell(col::kBaud), sent.baud);
    if (read.dataBits != expected.dataBits)
        differ(Field::DataBits, cell(col::kDataBits), sent.dataBits);
    if (read.stopBits != expected.stopBits)
        differ(Field::StopBits, cell(col::kStopBits), sent.stopBits);
    if (read.parity != expected.parity)
        differ(Field::Parity, cell(col::kParity), std::to_string(expected.parity));
    if (read.flow != expected.flow)
        differ(Field::Flow, cell(col::kFlow), std::to_string(expected.flow));
    return differences;
}

std::vector<std::string> Session::Verify(const SetConfigValues& sent, const SetRequest& request,
                                         const SetConfigResult& result) {
    const std::string address = AddressOfColumn(result.ipText);
    // A gateway of unknown type only takes an address, and never answers a read:
    // the search that closed the command shows where it is.
    if (!sent.modeOffered && !Ran(result, SetConfigStep::OemWrite)) {
        const GatewayTable& table = window_.Table();
        const std::vector<int> rows = RowsWithMac(table, result.macText);
        if (rows.empty()) return {Msg(txt::kVerifyNoAnswer, {address})};
        const std::string listed = UnicastAddressText(table.At(rows.front()));
        if (request.ip != "DHCP" && listed != address)
            return {Msg(txt::kVerifyDiffers, {KeyName(Field::Ip), listed, address})};
        return {};
    }

    // A read sequence of its own, at the address the writes went to.
    CliWindow verifier(&progress_);
    verifier.CopyStateFrom(window_);
    progress_.Phase(Msg(txt::kProgressVerifying, {address}));
    ReadAnswer answer = ReadAnswer::NoIdentity;
    const int row =
        ReadGatewayAt(verifier, result.macText, result.family, ParseDottedIPv4(address), &answer);
    progress_.Clear();
    const Gateway& got = verifier.Table().At(row);
    switch (answer) {
        case ReadAnswer::Complete:
            break;
        case ReadAnswer::Locked:
            return {Msg(txt::kVerifyRefused, {address, Str(199)})};
        case ReadAnswer::BadRecord:
            return {Msg(txt::kVerifyRefused, {address, Str(202)})};
        case ReadAnswer::NoIdentity:
        case ReadAnswer::NoConfig:
            return {Msg(txt::kVerifyNoAnswer, {address})};
    }
    return ReadBackDifferences(got, sent, request, result);
}

void Session::ShowDryRun(const std::string& name, const SetConfigResult& result, bool dhcp) {
    if (result.telegrams.empty()) {
        Result(name + ": " + Msg(txt::kDryRunNothing));
        return;
    }
    Result(name + ": " + Msg(txt::kDryRunHeader));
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

// --- The commands ------------------------------------------------------------------

int Search(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const GatewayTable& table = s.Window().Table();
    switch (s.In().format) {
        case Format::Json:
            s.Output(GatewaysJson(table));
            break;
        case Format::Csv:
            s.Output(GatewaysCsv(table));
            break;
        default:
            s.Output(GatewaysTable(table));
            break;
    }
    return kExitOk;
}

int Show(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const GatewayTable& table = s.Window().Table();
    const Found found = FindTarget(table, *s.In().target);
    if (found.row < 0) {
        s.Error(found.error);
        return kExitFailed;
    }
    s.Output(s.In().format == Format::Json ? GatewayJson(table, found.row)
                                           : GatewayDetails(table, found.row));
    return kExitOk;
}

int Set(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    if (s.SetOne(*s.In().target, s.In().set, "", false)) return kExitOk;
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
    s.ProgressLine().Phase(Msg(txt::kProgressWaitingReset, {macText}));
    for (const std::string& destination : s.Window().AdapterBroadcasts())
        BroadcastIpSetup(addressText, destination, mac[4], mac[5]);
    const int steps = kResetPauseMs / kResetPauseStepMs;
    s.ProgressLine().WaitBegins(steps);
    for (int step = 0; step < steps; ++step) {
        ActiveClock().SleepMs(kResetPauseStepMs);
        s.ProgressLine().WaitStep(step);
    }
    s.Read();

    const GatewayTable& table = s.Window().Table();
    const std::vector<int> rows = RowsWithMac(table, macText);
    if (rows.empty()) {
        s.Error(Msg(txt::kResetNoAnswer, {macText}));
        return kExitFailed;
    }
    const std::string listed = AddressText(table.At(rows.front()));
    if (dhcp || UnicastAddressText(table.At(rows.front())) == in.resetAddress) {
        s.Result(Msg(txt::kResetAnswers, {macText, listed}));
        return kExitOk;
    }
    s.Error(Msg(txt::kResetElsewhere, {macText, listed, in.resetAddress}));
    return kExitFailed;
}

int Export(Session& s) {
    if (const int rc = s.Start(!s.In().broadcast)) return rc;
    s.Read();
    const GatewayTable& table = s.Window().Table();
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
            bytes = ExportFileBytes(table, s.Window().PasswordProtection() != 0);
            break;
    }
    if (const auto failure = WriteFileReplacing(file, bytes)) {
        s.Error(OneLine(failure->message));
        return kExitFailed;
    }
    s.Result(Msg(txt::kExported, {std::to_string(table.RowCount()), file}));
    return kExitOk;
}

// Every gateway of the file at once: each runs the set-configuration command in a
// fiber of its own (cli/Fibers.h), from a copy of the table, on sockets that share
// the family ports (cli/SharedPorts.h); the refresh that ends each command is one
// shared read (cli/SharedRefresh.h). Lines naming one gateway run one after the
// other, as the file has them. The results are printed in the file's order once
// all are done. Returns each line's success.
std::vector<bool> ApplyAtOnce(Session& s, const std::vector<ApplyEntry>& entries,
                              int& ruleRefusals) {
    const Invocation& in = s.In();
    const GatewayTable& listed = s.Window().Table();

    // A fiber per gateway; lines whose target is not listed fail at once, each alone.
    struct Group {
        std::string mac;  // normalised; empty for a target not listed
        std::vector<std::size_t> lines;
    };
    std::vector<Group> groups;
    std::map<std::string, std::size_t> groupOfMac;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Found found = FindTarget(listed, entries[i].target);
        if (found.row < 0) {
            groups.push_back({"", {i}});
            continue;
        }
        const std::string mac = MacDigits(listed.At(found.row).mac);
        auto [it, added] = groupOfMac.emplace(mac, groups.size());
        if (added) groups.push_back({mac, {}});
        groups[it->second].lines.push_back(i);
    }

    struct Output {
        std::ostringstream out, err;
    };
    std::vector<Output> outputs(entries.size());
    std::vector<bool> results(entries.size(), false);

    DatagramNetwork& network = ActiveNetwork();
    {
        SharedPortNetwork sharedPorts(network);
        UseNetwork(&sharedPorts);
        SharedRefresh refresh(s.Window());
        struct Child {
            Environment env;
            std::unique_ptr<Session> session;
        };
        std::vector<std::unique_ptr<Child>> children;
        FiberScheduler fibers(ActiveClock());
        int finished = 0;
        const std::string total = std::to_string(entries.size());
        s.ProgressLine().Phase(Msg(txt::kProgressApplyingAtOnce, {total, "0"}));
        for (const Group& group : groups) {
            auto child = std::make_unique<Child>();
            child->env.errIsTerminal = false;
            child->env.out = &outputs[group.lines.front()].out;
            child->env.err = &outputs[group.lines.front()].err;
            child->session = std::make_unique<Session>(child->env, in);
            CliWindow& window = child->session->Window();
            window.CopyStateFrom(s.Window());
            for (int row = 0; row < listed.RowCount(); ++row)
                window.Table().AppendCopy(listed, row);
            window.SetFastRefreshDefault(true);
            if (!group.mac.empty()) window.SetSharedRefresh(&refresh, group.mac);
            Child* c = child.get();
            children.push_back(std::move(child));
            fibers.Spawn([&, c, lines = group.lines] {
                for (std::size_t i : lines) {
                    c->env.out = &outputs[i].out;
                    c->env.err = &outputs[i].err;
                    const ApplyEntry& entry = entries[i];
                    const std::string where = in.file + ":" + std::to_string(entry.line) + ": ";
                    results[i] = c->session->SetOne(entry.target, entry.request, where, true);
                    s.ProgressLine().Phase(
                        Msg(txt::kProgressApplyingAtOnce, {total, std::to_string(++finished)}));
                }
            });
        }
        fibers.RunAll();
        for (const auto& child : children) ruleRefusals += child->session->RuleRefusals();
        children.clear();
    }
    UseNetwork(&network);

    for (const Output& output : outputs) {
        if (!output.err.str().empty()) s.Error(output.err.str(), false);
        if (!output.out.str().empty()) s.Output(output.out.str());
    }
    return results;
}

int Apply(Session& s) {
    const Invocation& in = s.In();
    std::string error;
    const auto text = ReadApplyText(in.file, error);
    const auto entries = text ? ReadApplyFile(*text, in.file, in.edition, error) : std::nullopt;
    if (!entries) {
        s.Error(error);
        return kExitUsage;
    }

    if (const int rc = s.Start(!in.broadcast)) return rc;
    s.Read();
    int applied = 0;
    int failed = 0;
    int ruleRefusals = 0;
    if (!in.dryRun && in.read == ReadStrategy::Fast && entries->size() > 1) {
        for (bool done : ApplyAtOnce(s, *entries, ruleRefusals)) ++(done ? applied : failed);
    } else {
        for (const ApplyEntry& entry : *entries) {
            const std::string where = in.file + ":" + std::to_string(entry.line) + ": ";
            if (s.SetOne(entry.target, entry.request, where, true)) {
                ++applied;
            } else {
                ++failed;
            }
        }
    }
    s.Result(Msg(in.dryRun ? txt::kApplyDrySummary : txt::kApplySummary,
                 {std::to_string(applied), std::to_string(failed)}));
    // Status 2 when the rules refused every gateway that was not set.
    ruleRefusals += s.RuleRefusals();
    if (failed == 0) return kExitOk;
    return ruleRefusals == failed ? kExitUsage : kExitFailed;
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
        case Command::None:
            break;
    }
    return kExitUsage;
}

// A send the system refused makes the run status 3, whatever else happened; each
// destination is named once.
int EndOfRun(Session& s, int rc) {
    const std::vector<SendRefusal> refusals = TakeSendRefusals();
    for (const SendRefusal& r : refusals) {
        s.Error(Msg(txt::kSendRefused,
                    {FormatDotted(r.address), std::to_string(r.port), std::strerror(r.error)}));
    }
    return refusals.empty() ? rc : kExitNetwork;
}

}  // namespace

Environment ProcessEnvironment(bool simulatedLan) {
    Environment env;
    env.out = &std::cout;
    env.err = &std::cerr;
    env.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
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
        *env.out << CommandHelp(in.command);
        return kExitOk;
    }

    TakeSendRefusals();  // none of an earlier run in this process counts
    Session session(env, in);
    return EndOfRun(session, RunCommand(session));
}

bool IsCommandLineName(std::string_view argv0) {
    const std::size_t slash = argv0.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
    return name == kProgram;
}

}  // namespace lanvero::cli
