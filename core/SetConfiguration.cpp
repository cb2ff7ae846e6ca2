/*
 * Writes a gateway's settings as a state machine: Advance runs phase after phase until it needs a
 * reply wait or a list refresh, hands that need to its driver, and goes on from the stored phase
 * at the next call. Check settles the address, family, type and state before anything is sent. The
 * IP-SETUP, OEM, network and configuration writes follow where they are needed, each on its own
 * socket, which CloseExchange closes before the next one opens. A dry run records the telegrams
 * and skips waits and refreshes. RunSetConfiguration drives the whole course for a GatewayReader.
 */
#include "core/SetConfiguration.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/CTavrix_NetSocket.h"
#include "core/FormRules.h"
#include "core/GatewayLookup.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"
#include "protocol/TypeCatalogue.h"

namespace lanvero {

using namespace setconfig;

namespace {

// The owner the write sockets see: the host's table and password, the form's
// network values, and message 4294 to whoever carries out the waits.
class FormOwner final : public NetOwner {
public:
    // Host and form are kept by reference and must outlive this owner and the sockets that use it.
    FormOwner(SetConfigOwner& host, const SetConfigForm& form, std::optional<bool> lock)
        : host_(host), form_(form), lock_(lock) {}

    void SetPoster(std::function<void(uintptr_t)> post) { post_ = std::move(post); }

    GatewayTable& Table() override { return host_.Table(); }
    uint32_t TypeFilter() const override { return host_.State().typeFilter; }
    int PasswordProtection() const override {
        // A lock option given for this run outranks the session: true gives 1, false gives 0, and
        // no value falls back to the session's setting.
        return lock_ ? (*lock_ ? 1 : 0) : host_.State().passwordProtection;
    }
    const std::string& ConfigPassword() const override { return host_.State().password; }
    // The update's values come from the form as the gateway's reply comes.
    std::optional<NetworkUpdateValues> NetworkUpdate() const override {
        return form_.NetworkWriteValues();
    }
    void PostNetworkMessage(uintptr_t wparam) override {
        // Until a poster is set, messages are dropped.
        if (post_) post_(wparam);
    }
    // The writes carry the form's values; no control is read by number.
    std::string ControlText(int /*id*/) const override { return {}; }
    int ControlSelection(int /*id*/) const override { return -1; }

private:
    SetConfigOwner& host_;
    const SetConfigForm& form_;
    std::optional<bool> lock_;
    std::function<void(uintptr_t)> post_;
};

// A network that takes every datagram down and delivers none: the dry run's.
class RecordingNetwork final : public DatagramNetwork {
public:
    RecordingNetwork(DatagramNetwork& adapters, std::vector<SetConfigTelegram>& out)
        : adapters_(adapters), out_(out) {}
    void SetStep(SetConfigStep step) { step_ = step; }

    // Opening succeeds without touching the port, so a dry run cannot collide with a socket that
    // is already bound to it.
    int Open(uint16_t /*localPort*/, DatagramSink* /*sink*/) override { return nextHandle_++; }
    bool SetBroadcast(int /*handle*/, bool /*enable*/) override { return true; }
    bool SendTo(int /*handle*/, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override {
        // The bytes are copied, so the record does not depend on the sender's buffer after the
        // call.
        out_.push_back({step_, address, port, std::vector<uint8_t>(data, data + length)});
        return true;
    }
    int ReceiveFrom(int /*handle*/, uint8_t* /*buffer*/, std::size_t /*capacity*/,
                    uint32_t* /*address*/, uint16_t* /*port*/) override {
        // Nothing is ever received, so the record holds only what goes out without waiting for a
        // reply.
        return -1;
    }
    void Close(int /*handle*/) override {}
    // Questions about adapters go to the real network, so code that asks during a dry run sees
    // this computer's own addresses.
    std::vector<AdapterAddress> Adapters() override { return adapters_.Adapters(); }
    std::vector<AdapterAddress> HostAddresses() override { return adapters_.HostAddresses(); }

private:
    DatagramNetwork& adapters_;
    std::vector<SetConfigTelegram>& out_;
    SetConfigStep step_ = SetConfigStep::ConfigWrite;
    int nextHandle_ = 1;
};

SetConfigOutcome OutcomeOf(GatewayState state) {
    switch (state) {
        case GatewayState::Go:
            return SetConfigOutcome::Done;
        case GatewayState::Locked:
            return SetConfigOutcome::Locked;
        case GatewayState::UnknownType:
            return SetConfigOutcome::UnknownType;
        case GatewayState::NotListed:
            return SetConfigOutcome::NotListed;
        case GatewayState::BadRecord:
            return SetConfigOutcome::BadRecord;
    }
    // Reached only by a value outside the enumerators; it must not read as Done.
    return SetConfigOutcome::NotListed;
}

}  // namespace

// The command's straight course, cut where it waits: each phase runs until it
// hands a wait or a refresh to the driver, and the next phase goes on from there.
class SetConfigRun::Impl {
public:
    // The options are copied, including the stop callback and the guard's reading, so they may go
    // away after construction. Host and form are referenced and must outlive the run.
    Impl(SetConfigOwner& host, SetConfigForm& form, const SetConfigOptions& options)
        : host_(host),
          form_(form),
          owner_(host, form, options.lockRecord),
          dryRun_(options.dryRun),
          configWrite_(options.configWrite),
          listAgain_(options.listAgain),
          stopRequested_(options.stopRequested),
          guard_(options.guard) {}

    void SetPoster(std::function<void(uintptr_t)> post) { owner_.SetPoster(std::move(post)); }
    StepNeed Advance();
    const SetConfigResult& Result() const { return result_; }
    // A socket exists only from its sending until CloseExchange, so its presence tells whether a
    // reply is being awaited.
    std::optional<SetConfigStep> Waiting() const {
        if (!socket_) return std::nullopt;
        return socketStep_;
    }
    // Repeats the write on the socket that is already waiting, so the reply to either send arrives
    // at the same exchange. The form's values are read again for it. socketSent_ keeps the first
    // send's result, so a repeat that fails does not turn the step into a failure.
    bool ResendConfigWrite() {
        if (!socket_ || socketStep_ != SetConfigStep::ConfigWrite || dryRun_) return false;
        return socket_->SendConfigWrite(ipText_, macText_, typeCode_, family_,
                                        form_.ConfigWriteValues()) == 1;
    }

private:
    // Where the next Advance goes on. phase_ is set before control goes back to the driver, so
    // that the run resumes behind the wait or refresh and does not repeat what led to it.
    enum class Phase {
        Check,
        AfterIpSetup,
        AfterDhcpRefresh,
        Addressed,
        EndAfterRefresh,
        AfterOem,
        Network,
        AfterNetwork,
        Config,
        AfterConfig,
        Finish,
        AfterReread,
        AfterRefresh,
        Done,
    };
    using Send = std::function<int(CTavrix_NetSocket&)>;

    // The checks before anything is sent; false when they ended the command.
    bool Check();
    // The write guard on what the writes ask of the address, once the command's own
    // checks passed; false when it refused (nothing sent).
    bool Guarded(const GatewayTable& table);
    // One write on a fresh socket; the family's reply wait follows (none in a dry run).
    std::optional<StepNeed> Exchange(SetConfigStep step, Phase next, const Send& send);
    // The exchange's wait is over: its socket closes and its result counts.
    void CloseExchange();
    // Hands a refresh to the driver, or ends the run if a stop was asked for. The outcome then
    // depends on `next`, which tells what was still to come.
    StepNeed AskRefresh(Phase next) {
        if (Stopping()) {
            // Asked to stop when only the closing refresh is left: the writes are
            // done, the gateway is not listed again (row -1).
            if (next == Phase::AfterRefresh) return EndIdle(SetConfigOutcome::Done);
            if (next == Phase::EndAfterRefresh) return EndWithoutWrites();
            // Only the refresh after a DHCP IP-SETUP gets here; the writes to the new address were
            // still ahead, so the command was cut short.
            return EndIdle(SetConfigOutcome::Interrupted);
        }
        phase_ = next;
        return StepNeed::Refresh();
    }
    // No address to write to, or a state that allows none but the IP-SETUP.
    StepNeed EndWithoutWrites() {
        // The state's number is added to the first message number, so the order of GatewayState
        // and the order of these messages must stay in step. A missing address is reported ahead
        // of the state.
        Status(address_ == 0 ? kStatusMissingIp : kStatusFirstState + static_cast<int>(state_));
        return EndIdle(address_ == 0 ? SetConfigOutcome::MissingIp : OutcomeOf(state_));
    }
    bool Stopping() const { return stopRequested_ && stopRequested_(); }
    void Refreshed() {
        result_.status = 0;  // the refresh ends with a cleared status line
        result_.steps.push_back({SetConfigStep::Refresh, 1});
    }
    void Status(int stringNumber) {
        result_.status = stringNumber;
        host_.Status(stringNumber);
    }
    // A form value refused before anything was sent.
    void Refuse(SetConfigOutcome outcome, const FieldRefusal& refusal) {
        // The message goes into the result and the form shows it at the field; the host's status
        // line is not called.
        result_.status = refusal.message;
        result_.refusal = refusal;
        form_.ShowRefusal(refusal);
        End(outcome);
    }
    StepNeed End(SetConfigOutcome outcome) {
        result_.outcome = outcome;
        // lastCounted_ names the write that sent_ belongs to, which need not be the last one sent:
        // a network parameter write leaves both alone.
        if (outcome == SetConfigOutcome::SendFailed) result_.failedStep = lastCounted_;
        phase_ = Phase::Done;
        return StepNeed::Finished();
    }
    // Ends the run once the host has been set busy. Check ends through End instead, because it
    // runs before that.
    StepNeed EndIdle(SetConfigOutcome outcome) {
        host_.SetBusy(false);
        return End(outcome);
    }

    SetConfigOwner& host_;
    SetConfigForm& form_;
    FormOwner owner_;
    bool dryRun_;
    bool configWrite_;
    bool listAgain_;
    std::function<bool()> stopRequested_;
    std::optional<PlantAsRead> guard_;
    SetConfigResult result_;
    Phase phase_ = Phase::Check;
    // The driver gets a bare pointer to this socket with the wait, and it is valid only until the
    // next Advance closes the exchange.
    std::unique_ptr<ExchangeSocket> socket_;
    SetConfigStep socketStep_ = SetConfigStep::IpSetup;
    // What the send returned; CloseExchange moves it to sent_ if the step counts.
    int socketSent_ = 0;
    // The last write whose result decides whether the command goes on.
    SetConfigStep lastCounted_ = SetConfigStep::IpSetup;

    std::string macText_;
    std::string ipText_;
    uint32_t address_ = 0;
    int family_ = 0;
    uint32_t typeCode_ = 0;
    GatewayState state_ = GatewayState::Go;
    // Starts at 1 so that a run without a counted write, for example one that changes only the
    // mask, is not taken for a failed one in the Finish phase.
    int sent_ = 1;
    // Set once an IP-SETUP has given a fixed address and the table still shows the old one. A run
    // that ends without further writes then lists the gateways again first.
    bool refreshPending_ = false;
    // The DHCP path's refresh leaves a window's form without a row: no mask to
    // write and the mode list offered. Every form goes on as that one does.
    bool formEmptied_ = false;
    int rereadRow_ = -1;
};

// Settles everything the writes need, from the cheapest test to the guard. A false return has
// already set the outcome and ended the run, with nothing sent and the host not yet busy.
bool SetConfigRun::Impl::Check() {
    GatewayTable& table = host_.Table();
    const SessionState& state = host_.State();

    Status(0);
    macText_ = NormaliseMac(form_.MacText());
    result_.macText = macText_;
    if (macText_.size() != 12) {
        Status(kStatusWrongMac);
        End(SetConfigOutcome::WrongMac);
        return false;
    }
    // What was typed must mean what it reads as, before the address is rebuilt.
    if (auto refusal = CheckTypedValues(form_)) {
        Refuse(SetConfigOutcome::BadValue, *refusal);
        return false;
    }

    const std::string typed = form_.IpText();
    address_ = ParseDottedIPv4(typed);
    ipText_ = WriteAddressText(typed);
    // The form shows the rebuilt text, the same one that is later compared with the listed
    // address.
    form_.SetIpText(ipText_);
    result_.ipText = ipText_;

    // Family and firmware from the last row of the MAC address, state from the first.
    const int lastRow = table.FindLastByMac(macText_);
    const Gateway& last = table.At(lastRow);
    // A MAC address that is not listed gets family 0. With the mode hidden it can still go on to
    // the IP-SETUP.
    family_ = lastRow >= 0 ? FamilyOf(last.family) : 0;
    const std::string firmware = last.firmware ? FirmwareText(*last.firmware) : std::string();
    result_.family = family_;
    state_ = CheckGatewayState(table, state.edition, macText_, form_.OemChecked(),
                               form_.OemTypeEntry(), typeCode_);
    result_.typeCode = typeCode_;

    // A state that forbids writing ends the command here only when the form offers the mode.
    // Otherwise the IP-SETUP may still go out, and the Addressed phase judges the state
    // afterwards.
    if (form_.ModeOffered()) {
        if (state_ != GatewayState::Go) {
            Status(kStatusFirstState + static_cast<int>(state_));
            End(OutcomeOf(state_));
            return false;
        }
        // A configuration write only with every field it carries chosen.
        const RowReading reading = ReadingOfRow(table, table.FindFirstByMac(macText_));
        if (auto refusal = CheckFilledIn(form_, reading)) {
            Refuse(SetConfigOutcome::MissingValue, *refusal);
            return false;
        }
        if (!ModeAllowed(typeCode_, form_.ModeIndex(), firmware)) {
            Status(kStatusModeNotAllowed);
            End(SetConfigOutcome::ModeNotAllowed);
            return false;
        }
    }
    // With the mode hidden (type not recognised) the address may still be set.
    return !guard_ || Guarded(table);
}

bool SetConfigRun::Impl::Guarded(const GatewayTable& table) {
    // The plant is built from the table as it stands now; what the table does not hold is taken
    // over from the guard's own reading.
    PlantAsRead plant = PlantOf(table, guard_->hosts, guard_->cutAt, guard_->unread);
    plant.twinsAcrossFamilies = guard_->twinsAcrossFamilies;
    AddressRequest request;
    request.gateway = table.FindFirstByMac(macText_);
    request.mac = macText_;
    if (request.gateway < 0) {
        // Only the length of the MAC text is checked: name it as typed if it is no MAC.
        const auto mac = MacFromDigits(macText_);
        request.name = mac ? MacText(*mac) : macText_;
    }
    // Asked of the address only what the steps below send: the IP-SETUP when the
    // typed text names another address than the listed one, the new mask with the
    // network parameter write.
    if (FindGatewayRow(table, ipText_, macText_) < 0) {
        if (ipText_ == "DHCP") {
            request.dhcp = true;
        } else {
            request.address = address_;
        }
    }
    // This is the Network phase's own condition. The two must change together, or a mask could be
    // written that the guard was never asked about.
    if (!formEmptied_ &&
        NetworkParametersChanged(table, macText_, form_.SubnetMask(), form_.DefaultGateway()))
        request.mask = ParseDottedIPv4(form_.SubnetMask());
    const std::vector<AddressRequest> requests = {request};
    // No refusals means the writes may go. Otherwise the result gets both the list and its text,
    // and the run ends before anything is sent.
    result_.guardRefusals = GuardWrites(plant, requests);
    if (result_.guardRefusals.empty()) return true;
    result_.guardText = RefusalBoxText(result_.guardRefusals, plant, requests);
    End(SetConfigOutcome::Refused);
    return false;
}

// Sends one step on a new socket and returns the wait for its reply. An empty return means a dry
// run, whose caller breaks out of the switch and runs the next phase at once.
std::optional<StepNeed> SetConfigRun::Impl::Exchange(SetConfigStep step, Phase next,
                                                     const Send& send) {
    // A stop is honoured between writes and never in the middle of one; what was sent before stays
    // sent.
    if (Stopping()) return EndIdle(SetConfigOutcome::Interrupted);
    phase_ = next;
    socketStep_ = step;
    socket_ = std::make_unique<ExchangeSocket>();
    socket_->SetOwner(&owner_);
    if (dryRun_) {
        // The socket records on a network of its own; every other socket stays on
        // the active one.
        RecordingNetwork recorder(ActiveNetwork(), result_.telegrams);
        recorder.SetStep(step);
        socket_->SetNetwork(recorder);
        socketSent_ = send(*socket_);
        // The recorder lives only in this block, so the socket that refers to it must be closed
        // here. The next phase calls CloseExchange again, which then finds no socket and does
        // nothing.
        CloseExchange();
        return std::nullopt;
    }
    socketSent_ = send(*socket_);
    // The wait is asked for even if the send returned 0; the result is judged only after it, when
    // the exchange closes.
    return StepNeed::Wait(FamilyTraitsOf(family_).writeWaitMs, socket_.get());
}

void SetConfigRun::Impl::CloseExchange() {
    if (!socket_) return;
    socket_->Close();
    socket_.reset();
    // Every closed exchange is listed in the order it ended, including those whose result counts
    // for nothing.
    result_.steps.push_back({socketStep_, socketSent_});
    // The network parameter write's result counts for nothing, nor does the re-read.
    if (socketStep_ == SetConfigStep::NetworkUpdate || socketStep_ == SetConfigStep::Reread) return;
    lastCounted_ = socketStep_;
    sent_ = socketSent_;
}

// A return hands a need to the driver; a break leaves the switch, and the loop runs the phase now
// in phase_. Each case must therefore set phase_ or have Exchange set it before it breaks, or the
// same phase would run again.
StepNeed SetConfigRun::Impl::Advance() {
    GatewayTable& table = host_.Table();
    const SessionState& state = host_.State();
    for (;;) {
        switch (phase_) {
            case Phase::Check:
                if (!Check()) return StepNeed::Finished();
                // From here on every end must go through EndIdle, or the host would stay busy.
                host_.SetBusy(true);
                // The MAC address is already listed at the wanted address, so no IP-SETUP is
                // needed.
                if (FindGatewayRow(table, ipText_, macText_) >= 0) {
                    phase_ = Phase::Addressed;
                    break;
                }
                Status(kStatusSendingIp);
                if (auto need = Exchange(SetConfigStep::IpSetup, Phase::AfterIpSetup,
                                         [&](CTavrix_NetSocket& socket) {
                                             // The IP-SETUP goes to the broadcast destinations and
                                             // names the gateway by the tail of its MAC address,
                                             // since the new address is not in use yet.
                                             socket.SetNewAddress(address_);
                                             socket.SetMacTail(MacTailFromText(macText_));
                                             return socket.SendIpSetup(state.broadcastSetting,
                                                                       state.adapterBroadcasts,
                                                                       family_);
                                         }))
                    return *need;
                break;

            case Phase::AfterIpSetup:
                CloseExchange();
                // The result picks the message: 0 gives kStatusSendFailed and 1 the number after
                // it.
                Status(kStatusSendFailed + sent_);
                // The later writes go to the new address, so without the IP-SETUP there would be
                // nobody to write to.
                if (sent_ == 0) return EndIdle(SetConfigOutcome::SendFailed);
                if (ipText_ != "DHCP") {
                    // The gateway has a fixed address now, so the writes can go on without listing
                    // it first.
                    refreshPending_ = true;
                    phase_ = Phase::Addressed;
                    break;
                }
                // The gateway now asks its DHCP server: list it again to learn the
                // address it got. The refresh empties a window's form; what was typed
                // survives it. A dry run sent nothing: the gateway keeps the address it
                // is listed with.
                if (!dryRun_) {
                    form_.SaveCommunicationSettings();
                    return AskRefresh(Phase::AfterDhcpRefresh);
                }
                phase_ = Phase::AfterDhcpRefresh;
                break;

            case Phase::AfterDhcpRefresh: {
                if (!dryRun_) {
                    Refreshed();
                    // What was saved before the refresh comes back before the configuration write
                    // reads the form.
                    form_.RestoreCommunicationSettings();
                    formEmptied_ = true;
                    host_.SetBusy(true);
                }
                // If the gateway did not come back in the list, address_ is still the 0 that DHCP
                // stands for, and the Addressed phase ends the run with MissingIp. The type and
                // state stay as Check found them.
                const int row = table.FindFirstByMac(macText_);
                if (row >= 0) {
                    address_ = table.At(row).address.value_or(0);
                    ipText_ = FormatDotted(address_);
                }
                result_.ipText = ipText_;
                phase_ = Phase::Addressed;
                break;
            }

            case Phase::Addressed:
                result_.ipText = ipText_;
                // Writes to the address need both an address and a state of Go. If an IP-SETUP has
                // already gone out, the list is refreshed before the run ends, so that it shows
                // the new address.
                if (address_ == 0 || state_ != GatewayState::Go) {
                    if (refreshPending_ && !dryRun_) return AskRefresh(Phase::EndAfterRefresh);
                    phase_ = Phase::EndAfterRefresh;
                    break;
                }
                // The type goes first. In an edition with OEM controls typeCode_ already holds the
                // type from the form's entry, and the configuration write carries that one.
                if (form_.OemChecked()) {
                    Status(kStatusSendingOem);
                    if (auto need = Exchange(SetConfigStep::OemWrite, Phase::AfterOem,
                                             [&](CTavrix_NetSocket& socket) {
                                                 return socket.SendOemWrite(ipText_, family_,
                                                                            form_.OemType());
                                             }))
                        return *need;
                    break;
                }
                phase_ = Phase::Network;
                break;

            case Phase::EndAfterRefresh:
                // The same condition as in the Addressed phase: the refresh is noted as a step
                // only if one was really made.
                if (refreshPending_ && !dryRun_) Refreshed();
                return EndWithoutWrites();

            case Phase::AfterOem:
                CloseExchange();
                Status(kStatusSendFailed + sent_);
                // Cleared whatever the send returned, so the next command does not write the type
                // again unasked. A failed OEM write does not stop the run: a configuration write
                // replaces its result, and without one the Finish phase reports the OEM write as
                // the failed step.
                form_.SetOemChecked(false);
                phase_ = Phase::Network;
                break;

            case Phase::Network:
                // Set ahead for the case that nothing has changed; Exchange replaces it with
                // AfterNetwork when the write goes out.
                phase_ = Phase::Config;
                if (!formEmptied_ && NetworkParametersChanged(table, macText_, form_.SubnetMask(),
                                                              form_.DefaultGateway())) {
                    Status(kStatusSendingNetwork);
                    if (auto need = Exchange(SetConfigStep::NetworkUpdate, Phase::AfterNetwork,
                                             [&](CTavrix_NetSocket& socket) {
                                                 return socket.SendNetworkUpdateRequest(ipText_,
                                                                                        family_);
                                             }))
                        return *need;
                }
                break;

            case Phase::AfterNetwork:
                CloseExchange();
                // This write's result is not shown, as it does not decide how the run ends.
                Status(0);
                phase_ = Phase::Config;
                break;

            case Phase::Config:
                phase_ = Phase::Finish;
                // After a DHCP refresh the write goes out even if the form offers no mode at this
                // moment, because the refresh may have emptied it.
                if (configWrite_ && (formEmptied_ || form_.ModeOffered())) {
                    Status(kStatusSendingConfig);
                    if (auto need = Exchange(SetConfigStep::ConfigWrite, Phase::AfterConfig,
                                             [&](CTavrix_NetSocket& socket) {
                                                 return socket.SendConfigWrite(
                                                     ipText_, macText_, typeCode_, family_,
                                                     form_.ConfigWriteValues());
                                             }))
                        return *need;
                }
                break;

            case Phase::AfterConfig:
                CloseExchange();
                Status(kStatusSendFailed + sent_);
                phase_ = Phase::Finish;
                break;

            case Phase::Finish:
                // Judges the last counted write: the configuration write if there was one, else
                // the OEM write or the IP-SETUP.
                if (sent_ == 0) return EndIdle(SetConfigOutcome::SendFailed);
                if (dryRun_ || !listAgain_) {
                    // Looked up by MAC address alone, because the table was not read again and may
                    // still show the old address.
                    result_.row = FindGatewayRow(table, std::nullopt, macText_);
                    return EndIdle(SetConfigOutcome::Done);
                }
                // With a stop asked for, the re-read is left out too, and AskRefresh below ends
                // the run as Done with no row.
                if (EditionTraitsOf(state.edition).rereadsOneRow && !Stopping()) {
                    rereadRow_ = FindGatewayRow(table, std::nullopt, macText_);
                    if (rereadRow_ >= 0) {
                        // The row is prepared with the address just written and with the DHCP mark
                        // that WriteAddressText keeps in the text.
                        PrepareReread(table, rereadRow_, ParseDottedIPv4(ipText_),
                                      ipText_.find("(DHCP)") != std::string::npos);
                        Status(kStatusReading);
                        phase_ = Phase::AfterReread;
                        // Set up without Exchange, because this is a read bound to one row: the
                        // stop was tested above, a dry run never comes here, and the fixed 1 is
                        // only for the list of steps.
                        socketStep_ = SetConfigStep::Reread;
                        socket_ = std::make_unique<ExchangeSocket>();
                        socket_->SetOwner(&owner_);
                        socket_->SetRowIndex(rereadRow_);
                        socket_->SendIdentityRequest();
                        socketSent_ = 1;
                        return StepNeed::Wait(GatewayReader::kReadRowWaitMs, socket_.get());
                    }
                }
                return AskRefresh(Phase::AfterRefresh);

            case Phase::AfterReread: {
                CloseExchange();
                Status(0);
                // The form is told before the answer is judged, so it hears of the end even when a
                // full refresh follows.
                form_.RereadEnded();
                // A locked gateway or one whose configuration did not come still answered.
                const ReadAnswer answer = AnswerOfRead(table, rereadRow_);
                if (answer != ReadAnswer::NoIdentity && answer != ReadAnswer::BadRecord) {
                    form_.ShowReread(PortText(table.At(rereadRow_)),
                                     RemoteIpText(table.At(rereadRow_)));
                    result_.row = rereadRow_;
                    return EndIdle(SetConfigOutcome::Done);
                }
                // The row alone brought no usable identity, so the whole list is read again.
                return AskRefresh(Phase::AfterRefresh);
            }

            case Phase::AfterRefresh: {
                Refreshed();
                // Looked up by address and MAC address together: a gateway that came back at
                // another address gives row -1, yet the outcome is still Done, since the writes
                // went out.
                const int row = FindGatewayRow(table, ipText_, macText_);
                result_.row = row;
                if (row >= 0) form_.ShowListedRow(row);
                return EndIdle(SetConfigOutcome::Done);
            }

            case Phase::Done:
                // Calls after the end change nothing and give the same answer.
                return StepNeed::Finished();
        }
    }
}

namespace {

// The window's own driver: its reply wait, its list refresh.
class CoreHost final : public SetConfigOwner {
public:
    explicit CoreHost(GatewayReader& core) : core_(core) {}
    GatewayTable& Table() override { return core_.Table(); }
    const SessionState& State() const override { return core_.State(); }
    void SetBusy(bool busy) override { core_.SetBusy(busy); }
    void Status(int stringNumber) override { core_.SetStatus(stringNumber); }

private:
    GatewayReader& core_;
};

}  // namespace

bool SetConfigForm::Offers(FormField field) const {
    switch (field) {
        case FormField::Ip:
        case FormField::SubnetMask:
        case FormField::DefaultGateway:
            return true;
        case FormField::Mode:
        case FormField::Port:
        case FormField::RemoteIp:
            return ModeOffered();
        case FormField::AllowedMask:
            // The mask is not offered for a TCP-Client; ConfigWriteValues fills in its value
            // instead.
            return ModeOffered() && ModeIndex() != kModeTcpClient;
        case FormField::Baud:
        case FormField::DataBits:
        case FormField::StopBits:
        case FormField::Parity:
        case FormField::Flow:
            return ModeOffered() && SerialOffered();
        default:
            // A field without a case above counts as not offered, so a new one needs its own case.
            return false;
    }
}

ConfigValues SetConfigForm::ConfigWriteValues() const {
    FormTexts texts;
    texts.modeIndex = ModeIndex();
    texts.port = Port();
    texts.remoteIp = RemoteIp();
    texts.allowedMask = AllowedMask();
    texts.baud = Baud();
    texts.dataBits = DataBits();
    texts.stopBits = StopBits();
    texts.parityIndex = ParityIndex();
    texts.flowIndex = FlowIndex();
    ConfigValues values = ConfigValuesOfForm(texts);
    // TCP-Client: the mask bytes stay filler unless the form keeps the gateway's.
    if (values.mode == kRecordModeTcpClient) values.allowedMask = HiddenAllowedMask();
    return values;
}

NetworkUpdateValues SetConfigForm::NetworkWriteValues() const {
    return {ParseDottedIPv4(SubnetMask()), ParseDottedIPv4(DefaultGateway())};
}

uint32_t SetConfigForm::OemType() const { return TypeCodeFromOemEntry(OemTypeEntry()); }

// Tells whether the MAC address's first row may be written to, and which type code the writes
// carry. typeCode is set in every case: 0 for a gateway that is not listed, and the row's own type
// even when the state turns out to be locked.
GatewayState CheckGatewayState(const GatewayTable& table, int edition, std::string_view macText,
                               bool oemChecked, std::string_view oemTypeEntry, uint32_t& typeCode) {
    typeCode = 0;
    const int row = table.FindFirstByMac(macText);
    if (row < 0) return GatewayState::NotListed;
    // A type chosen in the OEM entry replaces the row's, and its state is not judged, so a gateway
    // of unknown type can be given one. It must still be listed.
    if (EditionTraitsOf(edition).oemControls && oemChecked) {
        typeCode = TypeCodeFromOemEntry(oemTypeEntry);
        return GatewayState::Go;
    }
    typeCode = table.ItemData(row);
    // Such an edition lets every listed gateway through, a locked one too.
    if (!EditionTraitsOf(edition).judgesRowState) return GatewayState::Go;
    switch (table.Image(row)) {
        case RowIcon::NoPassword:
        case RowIcon::Unlocked:
            return GatewayState::Go;
        case RowIcon::Locked:
            return GatewayState::Locked;
        case RowIcon::BadRecord:
            return GatewayState::BadRecord;
        case RowIcon::Found:
        case RowIcon::UnknownType:
            // Neither image stands for a recognised type, so both end as UnknownType below.
            break;
    }
    return GatewayState::UnknownType;
}

// Finds the MAC address's first row and, if a text is given, accepts it only when it is listed at
// that address. Without a text the MAC address alone decides; later rows of the same MAC address
// are not looked at.
int FindGatewayRow(const GatewayTable& table, std::optional<std::string_view> ipText,
                   std::string_view macText) {
    const int row = table.FindFirstByMac(macText);
    if (row < 0 || !ipText) return row;
    const std::string listed = AddressText(table.At(row));
    if (listed == *ipText) return row;
    if (listed.find("DHCP") != std::string::npos && ipText->find("DHCP") != std::string_view::npos)
        return row;
    return -1;
}

std::string WriteAddressText(std::string_view typed) {
    const uint32_t address = ParseDottedIPv4(typed);
    std::string text = address != 0 ? FormatDotted(address) : std::string("DHCP");
    if (typed.find("(DHCP)") != std::string_view::npos) text += " (DHCP)";
    return text;
}

bool NetworkParametersChanged(const GatewayTable& table, std::string_view macText,
                              std::string_view maskText, std::string_view gatewayText) {
    const int row = table.FindFirstByMac(macText);
    // With no row or no network values read, there is nothing to compare with, and the answer is
    // no change.
    if (row < 0) return false;
    const auto& network = table.At(row).network;
    if (!network) return false;

    // A text that is no subnet mask prevents the write, even if the default gateway differs.
    if (!IsSubnetMask(ParseDottedIPv4(maskText))) return false;
    if (maskText != SubnetMaskText(network->hostBits)) return true;
    return gatewayText != DefaultGatewayText(*network);
}

SetConfigRun::SetConfigRun(SetConfigOwner& host, SetConfigForm& form,
                           const SetConfigOptions& options)
    : impl_(std::make_unique<Impl>(host, form, options)) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
SetConfigRun::~SetConfigRun() = default;

void SetConfigRun::SetPoster(std::function<void(uintptr_t)> post) {
    impl_->SetPoster(std::move(post));
}

StepNeed SetConfigRun::Advance() { return impl_->Advance(); }

const SetConfigResult& SetConfigRun::Result() const { return impl_->Result(); }

std::optional<SetConfigStep> SetConfigRun::Waiting() const { return impl_->Waiting(); }

bool SetConfigRun::ResendConfigWrite() { return impl_->ResendConfigWrite(); }

// Runs the command to its end in one call, carrying out each need before it advances again. The
// form and the reader must stay valid throughout.
SetConfigResult RunSetConfiguration(GatewayReader& core, SetConfigForm& form,
                                    const SetConfigOptions& options) {
    CoreHost host(core);
    SetConfigRun run(host, form, options);
    // Set before the first Advance, since messages without a poster are dropped and the first
    // exchange may already bring some.
    run.SetPoster([&core](uintptr_t wparam) { core.PostNetworkMessage(wparam); });
    for (;;) {
        const StepNeed need = run.Advance();
        if (need.kind == StepNeed::Kind::Done) break;
        if (need.kind == StepNeed::Kind::Wait) {
            core.WaitForReply(need.waitMs);
        } else {
            // The only need left besides Done and Wait is a refresh.
            core.ListRefresh();
        }
    }
    return run.Result();
}

}  // namespace lanvero
