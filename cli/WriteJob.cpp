#include "cli/WriteJob.h"

#include <utility>

#include "app/Editions.h"
#include "cli/GatewayView.h"
#include "cli/Interrupt.h"
#include "cli/ReadStrategy.h"
#include "cli/SetForm.h"
#include "core/FormChecks.h"
#include "core/FormRules.h"
#include "core/RowStates.h"
#include "protocol/AddressText.h"
#include "protocol/Families.h"

namespace lanvero::cli {

namespace {

// The form's communication and serial fields as the window's controls would hold them.
FormTexts TextsOf(const FormState& form, int edition) {
    FormTexts t;
    t.modeIndex = form.mode;
    t.port = form.port;
    t.remoteIp = form.remoteIp;
    t.allowedMask = form.allowedMask;
    t.baud = ListText(form, Field::Baud, edition);
    t.dataBits = ListText(form, Field::DataBits, edition);
    t.stopBits = ListText(form, Field::StopBits, edition);
    t.parityIndex = form.parity;
    t.flowIndex = form.flow;
    return t;
}

// The fields of the configuration write a form holds no value for.
std::vector<FormField> UnsetFields(const FormTexts& t) {
    std::vector<FormField> unset;
    auto add = [&unset](bool empty, FormField field) {
        if (empty) unset.push_back(field);
    };
    add(t.modeIndex < 0, FormField::Mode);
    add(t.port.empty(), FormField::Port);
    add(t.remoteIp.empty(), FormField::RemoteIp);
    add(t.allowedMask.empty(), FormField::AllowedMask);
    add(t.baud.empty(), FormField::Baud);
    add(t.dataBits.empty(), FormField::DataBits);
    add(t.stopBits.empty(), FormField::StopBits);
    add(t.parityIndex < 0, FormField::Parity);
    add(t.flowIndex < 0, FormField::Flow);
    return unset;
}

// The writes that went out, those sent again included, as the journal names them.
std::vector<std::string> SentSteps(const SetConfigResult& result) {
    std::vector<std::string> sent;
    for (const auto& run : result.steps) {
        if (run.result == 1 && run.step != SetConfigStep::Refresh &&
            run.step != SetConfigStep::Reread)
            sent.push_back(JournalStepName(run.step));
    }
    return sent;
}

// The outcome as the JSON result and the journal name it.
const char* OutcomeName(const WriteOutcome& outcome) {
    switch (outcome.end) {
        case WriteEnd::Verified:
            return "verified";
        case WriteEnd::NotVerified:
            return "not-verified";
        case WriteEnd::NotConfirmed:
            return "not-confirmed";
        case WriteEnd::Sent:
            return "sent";
        case WriteEnd::NothingSent:
            return "nothing-sent";
        case WriteEnd::DryRun:
            return "dry-run";
        case WriteEnd::Interrupted:
            return "interrupted";
        case WriteEnd::Refused:
            return "refused";
        case WriteEnd::Failed:
            break;
    }
    const SetConfigOutcome why = outcome.steps.outcome;
    return why == SetConfigOutcome::ModeNotAllowed || why == SetConfigOutcome::BadValue ? "refused"
                                                                                        : "failed";
}

}  // namespace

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
    current_ = GatewayResult{};
    current_.target = line.target->Text();
    if (line.line > 0) current_.line = line.line;
    current_.outcome = "failed";
    for (const Field field : NamedFields(*line.request)) current_.asked.push_back(KeyName(field));
    const Found found = FindTarget(table_, *line.target);
    if (found.row < 0) {
        Error(line.where + found.error);
        return false;
    }
    name_ = line.where + GatewayName(table_, found.row);
    listedAddress_ = UnicastAddressText(table_.At(found.row));
    current_.mac = MacText(table_.At(found.row).mac);
    current_.addressBefore = listedAddress_;
    current_.before = GatewayObject(table_.At(found.row), false);
    if (Interrupted()) {
        current_.outcome = "interrupted";
        Error(name_ + ": " + Msg(txt::kInterruptedNothingSent));
        return false;
    }

    FormState form = FormFromGateway(table_.At(found.row), edition);
    if (auto refusal = ApplyRequest(form, *line.request, table_.At(found.row), edition)) {
        const char* field = line.fileFields ? KeyName(refusal->field) : OptionName(refusal->field);
        current_.outcome = "refused";
        Error(name_ + ": " + Msg(refusal->stringId, {field, EditionProfileName(edition)}));
        s_.NoteRuleRefusal();
        return false;
    }
    WriteRequest request;
    request.mac = form.mac;
    request.ip = form.ip;
    if (!form.subnetMask.empty()) request.subnetMask = ParseDottedIPv4(form.subnetMask);
    if (!form.defaultGateway.empty()) request.defaultGateway = ParseDottedIPv4(form.defaultGateway);
    request.serialOffered = form.serialOffered;
    if (form.oemChecked) {
        const std::vector<std::string> oemTypes = ListEntries(Field::Oem, edition);
        if (form.oemType >= 0 && form.oemType < static_cast<int>(oemTypes.size()))
            request.oemType =
                TypeCodeFromOemEntry(oemTypes[static_cast<std::size_t>(form.oemType)]);
        else
            request.oemType = 0;
    }
    const Gateway& listedGateway = table_.At(found.row);
    // A lock changes only when asked: an unlocked gateway is written without the
    // password's digest, a gateway the password opens with it.
    request.lockRecord = line.lock ? line.lock : s_.In().lock;
    if (!request.lockRecord && listedGateway.state == RowIcon::NoPassword)
        request.lockRecord = false;
    if (!request.lockRecord && listedGateway.state == RowIcon::Unlocked) request.lockRecord = true;
    forced_.clear();
    if (form.modeOffered) {
        const FormTexts texts = TextsOf(form, edition);
        request.config = ConfigValuesOfForm(texts);
        request.unset = UnsetFields(texts);
    }
    // The configuration write carries what the gateway reported for every field the
    // request does not name, whatever the form's lists can show.
    if (form.modeOffered && listedGateway.comm && listedGateway.state != RowIcon::Locked) {
        const WritePlan plan =
            PlanWrite(*listedGateway.comm, *request.config, NamedFields(*line.request),
                      {line.request->modeByte, listedGateway.hiddenMask});
        request.config = plan.values;
        if (plan.values.mode == kRecordModeTcpClient) request.config->allowedMask = plan.hiddenMask;
        request.unset.clear();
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
                   request.config.has_value();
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
    current_.outcome = OutcomeName(outcome);
    // A dry run's steps count as done, but nothing went out.
    if (outcome.end != WriteEnd::DryRun) current_.sent = SentSteps(result);
    current_.telegrams = result.telegrams;
    if (outcome.after) {
        current_.after = GatewayObject(*outcome.after, false);
        current_.addressAfter = UnicastAddressText(*outcome.after);
    }
    for (const ReadBackDifference& d : outcome.differences) {
        if (d.kind == ReadBackDifference::Kind::Differs)
            current_.differences.push_back({KeyName(d.field), d.read, d.expected});
    }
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
            Record(OutcomeName(outcome), texts, outcome);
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
    record.sent = SentSteps(result);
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

}  // namespace lanvero::cli
