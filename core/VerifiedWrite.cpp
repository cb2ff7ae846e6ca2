#include "core/VerifiedWrite.h"

#include <algorithm>

#include "core/FastRead.h"
#include "core/NetOwner.h"
#include "core/ResendRule.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "protocol/Families.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {

constexpr int kWaitStepMs = 10;
// The read-back's wait per read: the sequential read's.
constexpr int kReadWaitMs = GatewayReader::kReadRowWaitMs;

bool Ran(const SetConfigResult& result, SetConfigStep step) {
    for (const auto& run : result.steps) {
        if (run.step == step && run.result == 1) return true;
    }
    return false;
}

// The address the writes went to, without the DHCP mark.
std::string WithoutMark(const std::string& ipText) {
    const std::size_t mark = ipText.find(" (DHCP)");
    return mark == std::string::npos ? ipText : ipText.substr(0, mark);
}

// The OEM type list's entry for a type: the text the state check and messages use.
std::string OemEntryOf(uint32_t typeCode) {
    for (const std::string& entry : ListEntries(FormField::Oem, 0)) {
        if (TypeCodeFromOemEntry(entry) == typeCode) return entry;
    }
    return OemTypeEntryText(typeCode, "");
}

// The command's form over a planned write: the writes carry the plan's values as
// they are; the texts serve the checks and messages only (a field without a value
// is empty, as the window's form leaves it).
class PlannedForm final : public SetConfigForm {
public:
    explicit PlannedForm(const WriteRequest& request) : r_(request), ip_(request.ip) {
        oemChecked_ = request.oemType.has_value();
        if (!request.config) return;
        texts_ = TextsOfValues(*request.config);
        if (request.config->mode == kRecordModeTcpClient) texts_.allowedMask.clear();
        for (const FormField field : request.unset) {
            switch (field) {
                case FormField::Mode:
                    texts_.modeIndex = -1;
                    break;
                case FormField::Port:
                    texts_.port.clear();
                    break;
                case FormField::RemoteIp:
                    texts_.remoteIp.clear();
                    break;
                case FormField::AllowedMask:
                    texts_.allowedMask.clear();
                    break;
                case FormField::Baud:
                    texts_.baud.clear();
                    break;
                case FormField::DataBits:
                    texts_.dataBits.clear();
                    break;
                case FormField::StopBits:
                    texts_.stopBits.clear();
                    break;
                case FormField::Parity:
                    texts_.parityIndex = -1;
                    break;
                case FormField::Flow:
                    texts_.flowIndex = -1;
                    break;
                default:
                    break;
            }
        }
    }

    std::string MacText() const override { return r_.mac; }
    std::string IpText() const override { return ip_; }
    void SetIpText(std::string text) override { ip_ = std::move(text); }
    std::string SubnetMask() const override {
        return r_.subnetMask ? FormatDotted(*r_.subnetMask) : std::string();
    }
    std::string DefaultGateway() const override {
        return r_.defaultGateway.value_or(0) != 0 ? FormatDotted(*r_.defaultGateway)
                                                  : std::string();
    }
    bool ModeOffered() const override { return r_.config.has_value(); }
    int ModeIndex() const override { return texts_.modeIndex; }
    std::string Port() const override { return texts_.port; }
    std::string RemoteIp() const override { return texts_.remoteIp; }
    std::string AllowedMask() const override { return texts_.allowedMask; }
    std::string Baud() const override { return texts_.baud; }
    std::string DataBits() const override { return texts_.dataBits; }
    std::string StopBits() const override { return texts_.stopBits; }
    int ParityIndex() const override { return texts_.parityIndex; }
    int FlowIndex() const override { return texts_.flowIndex; }
    bool OemChecked() const override { return oemChecked_; }
    void SetOemChecked(bool checked) override { oemChecked_ = checked; }
    std::string OemTypeEntry() const override {
        return r_.oemType ? OemEntryOf(*r_.oemType) : std::string();
    }
    bool SerialOffered() const override { return r_.serialOffered; }

    ConfigValues ConfigWriteValues() const override { return r_.config.value_or(ConfigValues{}); }
    NetworkUpdateValues NetworkWriteValues() const override {
        return {r_.subnetMask.value_or(0), r_.defaultGateway.value_or(0)};
    }
    uint32_t OemType() const override { return r_.oemType.value_or(0); }

private:
    const WriteRequest& r_;
    std::string ip_;
    bool oemChecked_ = false;
    FormTexts texts_;
};

}  // namespace

bool IsConfigWriteField(FormField field) {
    switch (field) {
        case FormField::Ip:
        case FormField::SubnetMask:
        case FormField::DefaultGateway:
        case FormField::Oem:
            return false;
        default:
            return true;
    }
}

// A read-back's read sequence: a request without its reply goes again by the fast
// read's rule (core/ResendRule.h), within the read's wait.
class VerifiedWrite::ReadRetries {
public:
    void Begin(int step) {
        mode_ = ReceiveMode::Identity;
        rule_.NextRequest();
        rule_.Sent(Ms(step));
    }
    void Step(ExchangeSocket& socket, const GatewayTable& read, int row, int step) {
        if (socket.Mode() != mode_) {  // a reply moved the read on, and sent the next request
            mode_ = socket.Mode();
            rule_.NextRequest();
            rule_.Sent(Ms(step));
            return;
        }
        if (!rule_.Due(Ms(step))) return;
        // Answered, if refused: a request again would only be refused again.
        const Gateway& g = read.At(row);
        if (!g.rereading || g.state == RowIcon::Locked || g.state == RowIcon::BadRecord) return;
        switch (mode_) {
            case ReceiveMode::Identity:
                socket.SendIdentityRequest();
                break;
            case ReceiveMode::Network:
                socket.SendNetworkRequest();
                break;
            case ReceiveMode::Configuration:
                socket.SendConfigRequest();
                break;
            default:
                return;
        }
        rule_.Sent(Ms(step));
    }

private:
    static int64_t Ms(int step) { return static_cast<int64_t>(step) * kWaitStepMs; }
    ReceiveMode mode_ = ReceiveMode::None;
    ResendRule rule_;
};

VerifiedWrite::VerifiedWrite(GatewayTable& table, const SessionState& state, WriteRequest request,
                             std::function<bool()> stopRequested, WriteProgress* progress)
    : table_(table),
      state_(state),
      request_(std::move(request)),
      stop_(std::move(stopRequested)),
      progress_(progress),
      verifyOwner_(verifyTable_, state),
      verifyRetries_(std::make_unique<ReadRetries>()),
      pollOwner_(pollTable_, state),
      pollRetries_(std::make_unique<ReadRetries>()) {
    // A poll's read is done when its configuration reply came: a posted message,
    // handled while the wait pumps, and only while this write exists.
    std::weak_ptr<int> alive = alive_;
    pollOwner_.SetPoster([this, alive](uintptr_t wparam) {
        if (wparam != kNetworkComplete) return;
        PostToUiThread([this, alive] {
            if (alive.lock()) PollAnswered();
        });
    });
    const int listed = table_.FindFirstByMac(NormaliseMac(request_.mac));
    if (listed >= 0) before_ = table_.At(listed);
    form_ = std::make_unique<PlannedForm>(request_);
    StartRun(true);
}

VerifiedWrite::~VerifiedWrite() { EndPoll(); }

void VerifiedWrite::StartRun(bool configWrite) {
    SetConfigOptions options;
    options.dryRun = request_.dryRun;
    options.configWrite = configWrite;
    options.listAgain = !request_.poll;
    options.lockRecord = request_.lockRecord;
    options.stopRequested = stop_;
    if (!run_) options.guard = request_.guard;  // before the first telegram only
    lastPoll_.reset();                          // the polls of these writes decide
    run_ = std::make_unique<SetConfigRun>(*this, *form_, options);
    if (post_) run_->SetPoster(post_);
}

void VerifiedWrite::SetPoster(std::function<void(uintptr_t)> post) {
    post_ = post;
    std::weak_ptr<int> alive = alive_;
    verifyOwner_.SetPoster([this, alive, post](uintptr_t wparam) {
        if (wparam != kNetworkComplete) {
            post(wparam);
            return;
        }
        PostToUiThread([this, alive] {
            if (!alive.lock() || !verifySocket_) return;
            // Counted once it was listened to a little longer, or a conflict came.
            NoteRecord(verifyTable_, verifyRow_);
            if (answeredAt_ < 0) answeredAt_ = step_;
            PostAnswerWhenHeard();
        });
    });
    if (run_) run_->SetPoster(post);
}

void VerifiedWrite::PostAnswerWhenHeard() {
    if (answerPosted_ || answeredAt_ < 0) return;
    if (conflict_ || (step_ - answeredAt_) * kWaitStepMs >= kListenAfterAnswerMs) {
        answerPosted_ = true;
        post_(kNetworkComplete);  // the wait ends as a completed exchange's does
    }
}

void VerifiedWrite::NoteRecord(const GatewayTable& read, int row) {
    if (row < 0 || row >= read.RowCount() || !read.At(row).comm) return;
    const ConfigValues& record = *read.At(row).comm;
    if (!firstRecord_) {
        firstRecord_ = record;
    } else if (*firstRecord_ != record) {
        conflict_ = true;
    }
}

void VerifiedWrite::Status(int stringNumber) {
    if (progress_) progress_->Status(stringNumber);
}

void VerifiedWrite::WaitProgress(int step, int steps) {
    // An IP-SETUP's wait has no reply to wait for: a stop ends it at once, and the
    // write ends there with that step done.
    if (Stopping() && run_ && run_->Waiting() == SetConfigStep::IpSetup && !stopPosted_) {
        stopPosted_ = true;
        post_(kNetworkComplete);
    }
    step_ = step;
    if (polling_) Poll(step);
    if (verifySocket_ && !Stopping() && answeredAt_ < 0)
        verifyRetries_->Step(*verifySocket_, verifyTable_, verifyRow_, step);
    if (verifySocket_) PostAnswerWhenHeard();
    if (progress_) progress_->Wait(step, steps);
}

StepNeed VerifiedWrite::Finish(WriteEnd end) {
    outcome_.end = end;
    outcome_.steps = done_;
    phase_ = Phase::Done;
    return StepNeed::Finished();
}

StepNeed VerifiedWrite::Advance() {
    for (;;) {
        switch (phase_) {
            case Phase::Writing: {
                EndPoll();
                stopPosted_ = false;
                const StepNeed need = run_->Advance();
                if (need.kind == StepNeed::Kind::Wait && request_.poll &&
                    run_->Waiting() == SetConfigStep::ConfigWrite) {
                    polling_ = true;
                    pollMatched_ = false;
                    waitResends_ = 0;
                    lastPoll_.reset();
                    nextPollAt_ = kFirstPollMs / kWaitStepMs;
                }
                if (need.kind != StepNeed::Kind::Done) return need;
                if (auto next = AfterWrites()) {
                    if (phase_ == Phase::Done) return *next;
                    phase_ = Phase::Verifying;
                    return *next;
                }
                break;
            }
            case Phase::Verifying:
                // A write the read-back shows did not take goes again; then the read.
                if (AfterVerify()) return StepNeed::Finished();
                phase_ = Phase::Writing;
                break;
            case Phase::Done:
                return StepNeed::Finished();
        }
    }
}

std::optional<StepNeed> VerifiedWrite::AfterWrites() {
    if (resends_ == 0) {
        done_ = run_->Result();
    } else {
        // The writes sent again count beside the first ones.
        const SetConfigResult& again = run_->Result();
        done_.outcome = again.outcome;
        done_.failedStep = again.failedStep;
        done_.status = again.status;
        done_.refusal = again.refusal;
        done_.ipText = again.ipText;
        done_.row = again.row;
        done_.steps.insert(done_.steps.end(), again.steps.begin(), again.steps.end());
    }
    const SetConfigResult& result = done_;
    if (progress_) progress_->WaitEnded();
    if (result.outcome == SetConfigOutcome::Refused) return Finish(WriteEnd::Refused);
    if (result.outcome == SetConfigOutcome::Interrupted) {
        After(nullptr, -1);
        return Finish(WriteEnd::Interrupted);
    }
    if (!result.Succeeded()) {
        After(nullptr, -1);
        return Finish(WriteEnd::Failed);
    }
    if (request_.dryRun) return Finish(WriteEnd::DryRun);
    const bool wrote =
        Ran(result, SetConfigStep::IpSetup) || Ran(result, SetConfigStep::OemWrite) ||
        Ran(result, SetConfigStep::NetworkUpdate) || Ran(result, SetConfigStep::ConfigWrite);
    if (!wrote) return Finish(WriteEnd::NothingSent);
    // Stopped after the last write: the read-back would be a new telegram.
    if (!request_.verify || Stopping()) {
        After(nullptr, -1);
        return Finish(WriteEnd::Sent);
    }
    // The polls read the gateway already: their last answer is the read-back.
    if (request_.poll && lastPoll_) {
        if (Conclude(pollTable_, pollRow_, *lastPoll_)) return StepNeed::Finished();
        phase_ = Phase::Writing;
        return std::nullopt;
    }
    return BeginVerify();
}

void VerifiedWrite::Poll(int step) {
    if (pollMatched_) {
        PostAnswerWhenHeard();
        return;
    }
    if (Stopping()) return;  // no new telegram once asked to stop
    if (pollSocket_ && !pollAnswered_ && (step - pollSentAt_) * kWaitStepMs < kReadWaitMs) {
        pollRetries_->Step(*pollSocket_, pollTable_, pollRow_, step);
        return;  // a read is under way, within its time
    }
    // An answered read stays open until the next one, for a second answer.
    if ((!pollSocket_ || pollAnswered_) && step < nextPollAt_) return;
    pollAnswered_ = false;
    if (pollSocket_) pollSocket_->Close();
    pollSocket_ = StartRead(run_->Result(), pollTable_, pollOwner_, pollRow_);
    pollRetries_->Begin(step);
    pollSentAt_ = step;
    nextPollAt_ = step + kPollEveryMs / kWaitStepMs;
}

void VerifiedWrite::PollAnswered() {
    if (!polling_ || !pollSocket_) return;
    NoteRecord(pollTable_, pollRow_);
    if (pollAnswered_ || pollMatched_) {
        // A second record unlike the first: the wait ends, and the read-back says so.
        if (conflict_) {
            pollMatched_ = true;
            if (answeredAt_ < 0) answeredAt_ = step_;
            PostAnswerWhenHeard();
        }
        return;
    }
    pollAnswered_ = true;
    lastPoll_ = AnswerOfRead(pollTable_, pollRow_);
    if (*lastPoll_ != ReadAnswer::Complete) return;
    const std::vector<ReadBackDifference> differences =
        Differences(pollTable_, pollRow_, *lastPoll_);
    if (differences.empty()) {
        pollMatched_ = true;
        answeredAt_ = step_;  // listened to a little longer, then the wait ends
        return;
    }
    // The gateway answers with other values than written: the write was lost, or
    // is still being taken. It is idempotent, so it goes again at once instead of
    // after the whole wait; the polls go on.
    const bool ofConfig =
        std::any_of(differences.begin(), differences.end(),
                    [](const ReadBackDifference& d) { return IsConfigWriteField(d.field); });
    if (ofConfig && waitResends_ < kMostWaitResends && !Stopping() && run_->ResendConfigWrite())
        ++waitResends_;
}

void VerifiedWrite::EndPoll() {
    if (pollSocket_) pollSocket_->Close();
    pollSocket_.reset();
    polling_ = false;
    pollAnswered_ = false;
}

std::optional<StepNeed> VerifiedWrite::BeginVerify() {
    const SetConfigResult& result = done_;
    const std::string address = WithoutMark(result.ipText);
    // A gateway of unknown type only takes an address, and never answers a read:
    // the search that closed the command shows where it is.
    if (!request_.config && !Ran(result, SetConfigStep::OemWrite)) {
        const std::vector<int> rows = RowsWithMac(table_, result.macText);
        if (rows.empty()) {
            outcome_.differences.push_back(
                {ReadBackDifference::Kind::NoAnswer, FormField::Ip, "", "", address, 0});
        } else {
            const std::string listed = UnicastAddressText(table_.At(rows.front()));
            if (!request_.dhcpAsked && listed != address)
                outcome_.differences.push_back(
                    {ReadBackDifference::Kind::Differs, FormField::Ip, listed, address, "", 0});
        }
        // Such a gateway answers no read: a network write asked of it is not confirmed.
        if (request_.networkNamed)
            outcome_.differences.push_back(
                {ReadBackDifference::Kind::NotRead, FormField::SubnetMask, "", "", "", 0});
        After(nullptr, -1);
        return Finish(EndOf(outcome_.differences));
    }

    // The list refresh that closed the writes read the gateway already.
    if (!request_.poll && result.row >= 0 && table_.At(result.row).comm &&
        AnswerOfRead(table_, result.row) == ReadAnswer::Complete) {
        if (Conclude(table_, result.row, ReadAnswer::Complete)) return StepNeed::Finished();
        phase_ = Phase::Writing;
        return std::nullopt;
    }
    verifySocket_ = StartRead(result, verifyTable_, verifyOwner_, verifyRow_);
    verifyRetries_->Begin(0);
    return StepNeed::Wait(kReadWaitMs, verifySocket_.get());
}

std::unique_ptr<ExchangeSocket> VerifiedWrite::StartRead(const SetConfigResult& result,
                                                         GatewayTable& read, TableOwner& owner,
                                                         int& row) {
    const std::string address = WithoutMark(result.ipText);
    if (progress_) progress_->Verifying(address);
    firstRecord_.reset();  // a conflict is one of the read in flight
    conflict_ = false;
    answeredAt_ = -1;
    answerPosted_ = false;
    read.DeleteAll();
    row = RowToReadAt(read, result.macText, result.family, ParseDottedIPv4(address));
    auto socket = std::make_unique<ExchangeSocket>();
    socket->SetOwner(&owner);
    socket->SetRowIndex(row);
    socket->SendIdentityRequest();
    return socket;
}

bool VerifiedWrite::AfterVerify() {
    verifySocket_->Close();
    verifySocket_.reset();
    if (progress_) progress_->WaitEnded();
    return Conclude(verifyTable_, verifyRow_, AnswerOfRead(verifyTable_, verifyRow_));
}

bool VerifiedWrite::Conclude(GatewayTable& read, int row, ReadAnswer answer) {
    if (conflict_) {
        // Someone else answers as the gateway too: nothing read proves the write.
        outcome_.differences = {{ReadBackDifference::Kind::Conflicting, FormField::Ip, "", "",
                                 WithoutMark(done_.ipText), 0}};
        After(&read, row);
        Finish(WriteEnd::NotVerified);
        return true;
    }
    std::vector<ReadBackDifference> differences = Differences(read, row, answer);
    // No answer at the new address after an IP-SETUP: the IP-SETUP was lost, and
    // the writes after it went to an address nobody holds. All of them go again.
    if ((answer == ReadAnswer::NoIdentity || answer == ReadAnswer::NoConfig) &&
        Ran(done_, SetConfigStep::IpSetup) && !request_.dhcpAsked && resends_ < kMostResends &&
        !Stopping()) {
        ++resends_;
        StartRun(true);
        return false;
    }
    // The gateway answered with other values than those written: every write here is
    // idempotent, so the ones that did not take go again, with the same waits.
    // A new telegram is not started once asked to stop.
    if (answer == ReadAnswer::Complete && resends_ < kMostResends && !Stopping()) {
        bool config = false;
        bool again = false;
        for (const ReadBackDifference& d : differences) {
            const bool ofConfig = IsConfigWriteField(d.field);
            config = config || ofConfig;
            again = again || (ofConfig && Ran(done_, SetConfigStep::ConfigWrite)) ||
                    (d.field == FormField::Ip && Ran(done_, SetConfigStep::IpSetup)) ||
                    ((d.field == FormField::SubnetMask || d.field == FormField::DefaultGateway) &&
                     Ran(done_, SetConfigStep::NetworkUpdate));
        }
        if (again) {
            ++resends_;
            // The write goes on from what the gateway now reports.
            const int listed = table_.FindFirstByMac(done_.macText);
            if (listed >= 0 && &read != &table_)
                table_.Update(listed, [&](Gateway& g) { g = read.At(row); });
            StartRun(config);
            return false;
        }
    }
    outcome_.differences = std::move(differences);
    After(&read, row);
    Finish(EndOf(outcome_.differences));
    return true;
}

WriteEnd VerifiedWrite::EndOf(const std::vector<ReadBackDifference>& differences) {
    if (differences.empty()) return WriteEnd::Verified;
    const bool moving =
        std::all_of(differences.begin(), differences.end(), [](const ReadBackDifference& d) {
            return d.kind == ReadBackDifference::Kind::NotConfirmed;
        });
    return moving ? WriteEnd::NotConfirmed : WriteEnd::NotVerified;
}

bool VerifiedWrite::Moved(FormField field, const Gateway& got) const {
    if (!before_) return false;
    const Gateway& was = *before_;
    auto record = [&](auto member) {
        return was.comm && got.comm && (*was.comm).*member != (*got.comm).*member;
    };
    switch (field) {
        case FormField::Mode:
            return record(&ConfigValues::mode);
        case FormField::Port:
            return record(&ConfigValues::port);
        case FormField::RemoteIp:
            return record(&ConfigValues::remoteIp);
        case FormField::AllowedMask:
            return was.comm && got.comm && was.listedMask != got.listedMask;
        case FormField::Baud:
            return record(&ConfigValues::baud);
        case FormField::DataBits:
            return record(&ConfigValues::dataBits);
        case FormField::StopBits:
            return record(&ConfigValues::stopBits);
        case FormField::Parity:
            return record(&ConfigValues::parity);
        case FormField::Flow:
            return record(&ConfigValues::flow);
        case FormField::SubnetMask:
            return was.network && got.network && !was.dhcpMark && !got.dhcpMark &&
                   was.network->hostBits != got.network->hostBits;
        case FormField::DefaultGateway:
            return was.network && got.network &&
                   DefaultGatewayText(*was.network) != DefaultGatewayText(*got.network);
        default:
            // An address or a type moved is no write in motion: said as it reads.
            return false;
    }
}

void VerifiedWrite::After(const GatewayTable* read, int row) {
    if (read && row >= 0) {
        outcome_.after = read->At(row);
    } else if (run_ && run_->Result().row >= 0 && run_->Result().row < table_.RowCount()) {
        outcome_.after = table_.At(run_->Result().row);
    }
}

std::vector<ReadBackDifference> VerifiedWrite::Differences(const GatewayTable& t, int row,
                                                           ReadAnswer answer) const {
    using Kind = ReadBackDifference::Kind;
    const SetConfigResult& result = done_;
    const std::string address = WithoutMark(result.ipText);
    switch (answer) {
        case ReadAnswer::Complete:
            break;
        case ReadAnswer::Locked:
            return {{Kind::Refused, FormField::Ip, "", "", address, 199}};
        case ReadAnswer::BadRecord:
            return {{Kind::Refused, FormField::Ip, "", "", address, 202}};
        case ReadAnswer::NoIdentity:
        case ReadAnswer::NoConfig:
            return {{Kind::NoAnswer, FormField::Ip, "", "", address, 0}};
    }

    std::vector<ReadBackDifference> differences;
    const Gateway& got = t.At(row);
    // A value the gateway held when the plan was made did not take; one it took since
    // from elsewhere is in motion, and not confirmed.
    auto differ = [&](FormField field, const std::string& read, const std::string& expected) {
        differences.push_back(
            {Moved(field, got) ? Kind::NotConfirmed : Kind::Differs, field, read, expected, "", 0});
    };

    if (FamilyTraitsOf(result.family).reportsDhcp) {
        if (request_.dhcpAsked && !got.dhcpMark) differ(FormField::Ip, AddressText(got), "DHCP");
        if (Ran(result, SetConfigStep::IpSetup) && !request_.dhcpAsked && got.dhcpMark)
            differ(FormField::Ip, AddressText(got), address);
    }

    // A gateway on DHCP reports no mask; its default gateway it does report.
    const std::string mask = got.network ? SubnetMaskText(got.network->hostBits) : "";
    const std::string gateway = got.network ? DefaultGatewayText(*got.network) : "";
    const bool networkAsked = Ran(result, SetConfigStep::NetworkUpdate) || request_.networkNamed;
    if (networkAsked && !got.network) {
        // Its network reply did not come: what it holds is not known.
        differences.push_back({Kind::NotRead, FormField::SubnetMask, "", "", "", 0});
    } else if (networkAsked) {
        const std::string sentMask = form_->SubnetMask();
        const std::string sentGateway = form_->DefaultGateway();
        if (!got.dhcpMark && mask != sentMask) differ(FormField::SubnetMask, mask, sentMask);
        // On DHCP the mask asked for is the one the gateway keeps for a fixed address.
        const std::string stored = got.storedHostBits ? SubnetMaskText(*got.storedHostBits) : "";
        if (got.dhcpMark && request_.maskNamed && got.storedHostBits && stored != sentMask)
            differ(FormField::SubnetMask, stored, sentMask);
        if (gateway != sentGateway) differ(FormField::DefaultGateway, gateway, sentGateway);
    }

    if (Ran(result, SetConfigStep::OemWrite) && got.typeCode != form_->OemType())
        differ(FormField::Oem, CellText(got, col::kType), form_->OemTypeEntry());

    if (!Ran(result, SetConfigStep::ConfigWrite) || !got.comm) return differences;
    // Compared field by field with the values the configuration write carried.
    const ConfigValues expected = form_->ConfigWriteValues();
    const SetConfigForm& sent = *form_;
    const ConfigValues& read = *got.comm;
    auto cell = [&got](int column) { return CellText(got, column); };
    // By the byte: one no list holds is named by its number.
    auto modeText = [](int mode, const std::string& listed) {
        return mode > kModeUdpPassive ? std::to_string(mode) : listed;
    };
    if (read.mode != expected.mode)
        differ(FormField::Mode, modeText(read.mode, cell(col::kMode)),
               modeText(expected.mode, Str(kStringFirstMode + ModeIndexOf(expected.mode))));
    if (read.port != expected.port) differ(FormField::Port, cell(col::kPort), sent.Port());
    if (read.remoteIp != expected.remoteIp)
        differ(FormField::RemoteIp, cell(col::kRemoteIp), sent.RemoteIp());
    // A TCP-Client record's mask bytes are no allowed-IP mask: nothing to compare.
    if (expected.mode != kRecordModeTcpClient && expected.allowedMask &&
        got.listedMask.value_or(0) != *expected.allowedMask)
        differ(FormField::AllowedMask, cell(col::kMask), sent.AllowedMask());
    if (read.baud != expected.baud) differ(FormField::Baud, cell(col::kBaud), sent.Baud());
    if (read.dataBits != expected.dataBits)
        differ(FormField::DataBits, cell(col::kDataBits), sent.DataBits());
    if (read.stopBits != expected.stopBits)
        differ(FormField::StopBits, cell(col::kStopBits), sent.StopBits());
    // Parity and flow by their names ("parity is none, not even"); a byte no list
    // holds by its number.
    auto named = [](uint8_t value, std::string (*name)(int)) {
        const std::string text = name(value);
        return text.empty() ? std::to_string(value) : text;
    };
    if (read.parity != expected.parity)
        differ(FormField::Parity, named(read.parity, ParityName),
               named(expected.parity, ParityName));
    if (read.flow != expected.flow)
        differ(FormField::Flow, named(read.flow, FlowName), named(expected.flow, FlowName));
    return differences;
}

}  // namespace lanvero
