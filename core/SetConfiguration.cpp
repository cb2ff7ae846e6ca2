#include "SetConfiguration.h"

#include <functional>
#include <memory>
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

// Type 00 02 00 01 with a 1.x firmware takes every mode, whatever the catalogue says.
constexpr uint32_t kAnyModeBeforeV2Type = 0x00020001;

// Only the write edition that keeps its mode fixed re-reads a single gateway.
constexpr int kEditionRereadsOneRow = 5;

// The owner the write sockets see: the core's table and password, the form's
// values. So the telegrams carry what the form holds, whoever holds the form.
class FormOwner final : public CNetOwner {
public:
    FormOwner(CMainWindowCore& core, const SetConfigForm& form) : core_(core), form_(form) {}

    GatewayTable& Table() override { return core_.Table(); }
    uint32_t TypeFilter() const override { return core_.TypeFilter(); }
    int PasswordProtection() const override { return core_.PasswordProtection(); }
    const std::string& ConfigPassword() const override { return core_.ConfigPassword(); }
    void Post4294(uintptr_t wparam) override { core_.Post4294(wparam); }

    std::string ControlText(int id) const override {
        switch (id) {
            case ctl::kPort:
                return form_.Port();
            case ctl::kRemoteIp:
                return form_.RemoteIp();
            case ctl::kAllowedMask:
                return form_.AllowedMask();
            case ctl::kBaud:
                return form_.Baud();
            case ctl::kDataBits:
                return form_.DataBits();
            case ctl::kStopBits:
                return form_.StopBits();
            case ctl::kOemType:
                return form_.OemTypeEntry();
            case ctl::kSubnetMask:
                return form_.SubnetMask();
            case ctl::kDefaultGateway:
                return form_.DefaultGateway();
            default:
                return core_.ControlText(id);
        }
    }
    int ControlSelection(int id) const override {
        switch (id) {
            case ctl::kMode:
                return form_.ModeIndex();
            case ctl::kParity:
                return form_.ParityIndex();
            case ctl::kFlow:
                return form_.FlowIndex();
            default:
                return core_.ControlSelection(id);
        }
    }

private:
    CMainWindowCore& core_;
    const SetConfigForm& form_;
};

// A network that takes every datagram down and delivers none: the dry run's.
class RecordingNetwork final : public DatagramNetwork {
public:
    RecordingNetwork(DatagramNetwork& adapters, std::vector<SetConfigTelegram>& out)
        : adapters_(adapters), out_(out) {}
    void SetStep(SetConfigStep step) { step_ = step; }

    int Open(uint16_t /*localPort*/, DatagramSink* /*sink*/) override { return nextHandle_++; }
    bool SetBroadcast(int /*handle*/, bool /*enable*/) override { return true; }
    bool SendTo(int /*handle*/, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override {
        out_.push_back({step_, address, port, std::vector<uint8_t>(data, data + length)});
        return true;
    }
    int ReceiveFrom(int /*handle*/, uint8_t* /*buffer*/, std::size_t /*capacity*/,
                    uint32_t* /*address*/, uint16_t* /*port*/) override {
        return -1;
    }
    void Close(int /*handle*/) override {}
    std::vector<AdapterAddress> Adapters() override { return adapters_.Adapters(); }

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
    return SetConfigOutcome::NotListed;
}

// One run of the command.
class SetConfigRun {
public:
    SetConfigRun(CMainWindowCore& core, SetConfigForm& form, const SetConfigOptions& options)
        : core_(core), form_(form), owner_(core, form), dryRun_(options.dryRun) {}

    SetConfigResult Run();

private:
    // Runs one write on a fresh socket, then the reply wait of the family.
    int SendOnFreshSocket(SetConfigStep step, const std::function<int(CTavrix_NetSocket&)>& send);
    void Status(int stringNumber) {
        result_.status = stringNumber;
        core_.SetStatus(stringNumber);
    }
    void Refresh() {
        core_.ListRefresh();
        result_.status = 0;  // the refresh ends with a cleared status line
        result_.steps.push_back({SetConfigStep::Refresh, 1});
    }
    bool RereadGatewayRow(int row, const std::string& ipText);
    // A form value refused before anything was sent.
    SetConfigResult& Refuse(SetConfigOutcome outcome, const FieldRefusal& refusal) {
        result_.status = refusal.message;
        result_.refusal = refusal;
        form_.ShowRefusal(refusal);
        return End(outcome);
    }
    SetConfigResult& End(SetConfigOutcome outcome) {
        result_.outcome = outcome;
        if (outcome == SetConfigOutcome::SendFailed) result_.failedStep = lastCounted_;
        return result_;
    }

    CMainWindowCore& core_;
    SetConfigForm& form_;
    FormOwner owner_;
    bool dryRun_;
    SetConfigResult result_;
    // The last write whose result decides whether the command goes on.
    SetConfigStep lastCounted_ = SetConfigStep::IpSetup;
};

int SetConfigRun::SendOnFreshSocket(SetConfigStep step,
                                    const std::function<int(CTavrix_NetSocket&)>& send) {
    int sent = 0;
    if (dryRun_) {
        DatagramNetwork& previous = ActiveNetwork();
        RecordingNetwork recorder(previous, result_.telegrams);
        recorder.SetStep(step);
        UseNetwork(&recorder);
        {
            CTavrix_NetSocket socket;
            socket.SetOwner(&owner_);
            sent = send(socket);
            socket.Close();
        }
        UseNetwork(&previous);
    } else {
        auto socket = std::make_unique<CTavrix_NetSocket>();
        socket->SetOwner(&owner_);
        sent = send(*socket);
        core_.WaitForReply(result_.family == 1 ? kWaitFamily1Ms : kWaitFamily0Ms);
        socket->Close();
    }
    result_.steps.push_back({step, sent});
    // The network parameter write's result counts for nothing.
    if (step != SetConfigStep::NetworkUpdate) lastCounted_ = step;
    return sent;
}

bool SetConfigRun::RereadGatewayRow(int row, const std::string& ipText) {
    GatewayTable& table = core_.Table();
    PrepareReread(table, row, ParseDottedIPv4(ipText), ipText.find("(DHCP)") != std::string::npos);
    Status(kStatusReading);
    core_.ReadGatewayRow(row);
    Status(0);
    form_.RereadEnded();
    result_.steps.push_back({SetConfigStep::Reread, 1});

    // A locked gateway or one whose configuration did not come still answered.
    const ReadAnswer answer = AnswerOfRead(table, row);
    if (answer == ReadAnswer::NoIdentity || answer == ReadAnswer::BadRecord) return false;
    form_.ShowReread(PortText(table.At(row)), RemoteIpText(table.At(row)));
    return true;
}

SetConfigResult SetConfigRun::Run() {
    GatewayTable& table = core_.Table();

    Status(0);
    const std::string macText = NormaliseMac(form_.MacText());
    result_.macText = macText;
    if (macText.size() != 12) {
        Status(kStatusWrongMac);
        return End(SetConfigOutcome::WrongMac);
    }
    // What was typed must mean what it reads as, before the address is rebuilt.
    if (auto refusal = CheckTypedValues(form_)) return Refuse(SetConfigOutcome::BadValue, *refusal);

    const std::string typed = form_.IpText();
    uint32_t address = ParseDottedIPv4(typed);
    std::string ipText = WriteAddressText(typed);
    form_.SetIpText(ipText);
    result_.ipText = ipText;

    // Family and firmware from the last row of the MAC address, state from the first.
    const int lastRow = table.FindLastByMac(macText);
    const Gateway& last = table.At(lastRow);
    const int family = lastRow >= 0 && last.family == 1 ? 1 : 0;
    const std::string firmware = last.firmware ? FirmwareText(*last.firmware) : std::string();
    result_.family = family;
    uint32_t typeCode = 0;
    const GatewayState state = CheckGatewayState(
        table, core_.Edition(), macText, form_.OemChecked(), form_.OemTypeEntry(), typeCode);
    result_.typeCode = typeCode;
    const int stateStatus = kStatusFirstState + static_cast<int>(state);
    const SetConfigOutcome stateOutcome = OutcomeOf(state);

    if (form_.ModeOffered()) {
        if (state != GatewayState::Go) {
            Status(stateStatus);
            return End(stateOutcome);
        }
        // A configuration write only with every field it carries chosen.
        const RowReading reading = ReadingOfRow(table, table.FindFirstByMac(macText));
        if (auto refusal = CheckFilledIn(form_, reading))
            return Refuse(SetConfigOutcome::MissingValue, *refusal);
        if (!ModeAllowed(typeCode, form_.ModeIndex(), firmware)) {
            Status(kStatusModeNotAllowed);
            return End(SetConfigOutcome::ModeNotAllowed);
        }
    }
    // With the mode hidden (type not recognised) the address may still be set.

    core_.SetBusy(true);
    int sent = 1;
    bool refreshPending = false;
    // The DHCP path's refresh leaves a window's form without a row: no mask to
    // write and the mode list offered. Every form goes on as that one does.
    bool formEmptied = false;

    if (FindGatewayRow(table, ipText, macText) < 0) {
        Status(kStatusSendingIp);
        sent = SendOnFreshSocket(SetConfigStep::IpSetup, [&](CTavrix_NetSocket& socket) {
            socket.SetNewAddress(address);
            socket.SetMacTail(MacTailFromText(macText));
            return socket.SendIpSetup(core_.BroadcastSetting(), core_.AdapterBroadcasts(), family);
        });
        Status(kStatusSendFailed + sent);
        if (sent == 0) {
            core_.SetBusy(false);
            return End(SetConfigOutcome::SendFailed);
        }
        if (ipText != "DHCP") {
            refreshPending = true;
        } else {
            // The gateway now asks its DHCP server: list it again to learn the address
            // it got. The refresh empties a window's form; what was typed survives it.
            // A dry run sent nothing: the gateway keeps the address it is listed with.
            if (!dryRun_) {
                form_.SaveCommunicationSettings();
                Refresh();
                form_.RestoreCommunicationSettings();
                formEmptied = true;
                core_.SetBusy(true);
            }
            const int row = table.FindFirstByMac(macText);
            if (row >= 0) {
                address = table.At(row).address.value_or(0);
                ipText = FormatDotted(address);
            }
        }
        result_.ipText = ipText;
    }

    if (address == 0 || state != GatewayState::Go) {
        if (refreshPending && !dryRun_) Refresh();
        Status(address == 0 ? kStatusMissingIp : stateStatus);
        core_.SetBusy(false);
        return End(address == 0 ? SetConfigOutcome::MissingIp : stateOutcome);
    }

    if (form_.OemChecked()) {
        Status(kStatusSendingOem);
        sent = SendOnFreshSocket(SetConfigStep::OemWrite, [&](CTavrix_NetSocket& socket) {
            return socket.SendOemWrite(ipText, family);
        });
        Status(kStatusSendFailed + sent);
        form_.SetOemChecked(false);
    }

    if (!formEmptied &&
        core_.NetworkParametersChanged(macText, form_.SubnetMask(), form_.DefaultGateway())) {
        Status(kStatusSendingNetwork);
        SendOnFreshSocket(SetConfigStep::NetworkUpdate, [&](CTavrix_NetSocket& socket) {
            return socket.SendNetworkUpdateRequest(ipText, family);
        });
        Status(0);
    }

    if (formEmptied || form_.ModeOffered()) {
        Status(kStatusSendingConfig);
        sent = SendOnFreshSocket(SetConfigStep::ConfigWrite, [&](CTavrix_NetSocket& socket) {
            return socket.SendConfigWrite(ipText, macText, typeCode, family);
        });
        Status(kStatusSendFailed + sent);
    }

    if (sent == 0) {
        core_.SetBusy(false);
        return End(SetConfigOutcome::SendFailed);
    }
    if (dryRun_) {
        core_.SetBusy(false);
        result_.row = FindGatewayRow(table, std::nullopt, macText);
        return End(SetConfigOutcome::Done);
    }

    if (core_.Edition() == kEditionRereadsOneRow) {
        const int row = FindGatewayRow(table, std::nullopt, macText);
        if (row >= 0 && RereadGatewayRow(row, ipText)) {
            core_.SetBusy(false);
            result_.row = row;
            return End(SetConfigOutcome::Done);
        }
    }

    Refresh();
    const int row = FindGatewayRow(table, ipText, macText);
    result_.row = row;
    if (row >= 0) form_.ShowListedRow(row);
    core_.SetBusy(false);
    return End(SetConfigOutcome::Done);
}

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
            return ModeOffered() && ModeIndex() != kModeTcpClient;
        default:
            return false;
    }
}

bool PlainSetConfigForm::Offers(FormField field) const {
    switch (field) {
        case FormField::Baud:
        case FormField::DataBits:
        case FormField::StopBits:
        case FormField::Parity:
        case FormField::Flow:
            return v_.modeOffered && v_.serialOffered;
        default:
            return SetConfigForm::Offers(field);
    }
}

GatewayState CheckGatewayState(const GatewayTable& table, int edition, std::string_view macText,
                               bool oemChecked, std::string_view oemTypeEntry, uint32_t& typeCode) {
    typeCode = 0;
    const int row = table.FindFirstByMac(macText);
    if (row < 0) return GatewayState::NotListed;
    if (edition == 0 && oemChecked) {
        typeCode = TypeCodeFromOemEntry(oemTypeEntry);
        return GatewayState::Go;
    }
    typeCode = table.ItemData(row);
    if (edition == 0) return GatewayState::Go;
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
            break;
    }
    return GatewayState::UnknownType;
}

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

bool ModeAllowed(uint32_t typeCode, int modeIndex, const std::string& firmware) {
    const uint32_t bit = ModeBit(modeIndex);
    for (const GatewayType& type : kGatewayTypes) {
        if (type.code != typeCode || (type.modeMask & bit) != 0) continue;
        if (type.code == kAnyModeBeforeV2Type && firmware.starts_with("1.")) continue;
        return false;
    }
    return true;
}

std::string WriteAddressText(std::string_view typed) {
    const uint32_t address = ParseDottedIPv4(typed);
    std::string text = address != 0 ? FormatDotted(address) : std::string("DHCP");
    if (typed.find("(DHCP)") != std::string_view::npos) text += " (DHCP)";
    return text;
}

SetConfigResult RunSetConfiguration(CMainWindowCore& core, SetConfigForm& form,
                                    const SetConfigOptions& options) {
    return SetConfigRun(core, form, options).Run();
}

}  // namespace lanvero
