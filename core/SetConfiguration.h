#pragma once
// Set configuration without widgets: the one implementation of the command that
// the window's Set button and the command line both run. It checks the MAC and IP
// texts against the gateway table and the row's state, then sends the IP-SETUP
// telegram, the OEM write, the network parameter write and the configuration
// write, each on a socket of its own followed by the family's reply wait, and
// lists the gateway again (edition 5: reads that one gateway again).
//
// The promise: for the same table, edition and form values the steps, telegrams,
// order, waits and status numbers are those of the window, whoever calls it and
// whoever carries out its waits. The command is a SetConfigRun that goes step by
// step (core/Exchange.h); RunSetConfiguration drives one with the window's reply
// wait and list refresh, the step engine drives many at once. Progress reaches the
// caller through SetConfigOwner (SetBusy, Status with the string numbers below);
// the form is read and written back through SetConfigForm. Nothing here throws.
//
// Beside it: core/GatewayLookup.h names a gateway by MAC or address and reads one
// again at an address (a verify after the command); core/ListExport.h writes the
// list export.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AddressGuard.h"
#include "core/Exchange.h"
#include "core/FormChecks.h"
#include "core/FormRules.h"
#include "core/GatewayReader.h"
#include "core/GatewayTable.h"
#include "core/SessionState.h"
#include "core/WorkProgress.h"

namespace lanvero {

// String numbers the command puts on the status line (GatewayReader::SetStatus).
namespace setconfig {
inline constexpr int kStatusWrongMac = 132;    // MAC text is not 12 hex digits
inline constexpr int kStatusSendFailed = 133;  // a write could not be handed to the network
inline constexpr int kStatusSent = 134;        // a write went out
inline constexpr int kStatusSendingConfig = 145;
inline constexpr int kStatusMissingIp = 147;  // no address to write to
inline constexpr int kStatusReading = 148;    // edition 5's re-read
inline constexpr int kStatusSendingIp = 149;
inline constexpr int kStatusSendingOem = 194;
inline constexpr int kStatusFirstState = 198;  // + GatewayState: 199 locked .. 202 bad record
inline constexpr int kStatusModeNotAllowed = 208;
inline constexpr int kStatusSendingNetwork = 211;
// The list refresh in between shows 144 (searching) and 148 (reading) as usual.
}  // namespace setconfig

// What a run of the command works on besides its form: the table it checks and
// lists again, the state it writes with, and where its progress goes: the status
// line's strings (WorkProgress::Status, core/WorkProgress.h) and the busy state.
class SetConfigOwner : public WorkProgress {
public:
    virtual GatewayTable& Table() = 0;
    virtual const SessionState& State() const = 0;
    // The defaults do nothing.
    virtual void SetBusy(bool /*busy*/) {}
};

// The listed gateway's state for the command, first row of its MAC address.
enum class GatewayState : int { Go = 0, Locked = 1, UnknownType = 2, NotListed = 3, BadRecord = 4 };

// What the command reads from the configuration form and what it writes back.
// Texts are as the form holds them: edits' texts, drop-down lists' current texts.
class SetConfigForm {
public:
    virtual ~SetConfigForm() = default;

    virtual std::string MacText() const = 0;  // any spelling; normalised by the command
    // The typed address: dotted text, "" or "DHCP" for DHCP, "... (DHCP)" keeps the mark.
    virtual std::string IpText() const = 0;
    // The command writes the address text back as it addresses the gateway.
    virtual void SetIpText(std::string text) = 0;
    virtual std::string SubnetMask() const = 0;  // "" leaves the network parameters alone
    virtual std::string DefaultGateway() const = 0;
    // The mode list is offered (the gateway's type is known): without it only the
    // address is set and no configuration write goes out. Read at the check and
    // again before the configuration write.
    virtual bool ModeOffered() const = 0;
    virtual int ModeIndex() const = 0;  // 0..3, -1 none
    virtual std::string Port() const = 0;
    virtual std::string RemoteIp() const = 0;
    virtual std::string AllowedMask() const = 0;
    virtual std::string Baud() const = 0;  // list texts, e.g. "19200", "8", "1"
    virtual std::string DataBits() const = 0;
    virtual std::string StopBits() const = 0;
    virtual int ParityIndex() const = 0;  // list indices, -1 none
    virtual int FlowIndex() const = 0;
    // Admin edition: the OEM write is asked for, with the type of the entry
    // "%02x %02x %02x %02x (name)". The command clears the check after that write.
    virtual bool OemChecked() const = 0;
    virtual void SetOemChecked(bool checked) = 0;
    virtual std::string OemTypeEntry() const = 0;

    // Whether the form offers a field to fill in; the checks (core/FormChecks.h)
    // pass over the others. The default: the address fields; mode, port and remote
    // address while the mode is offered, the allowed-IP mask too unless the mode is
    // TCP-Client (whose write carries no mask); the serial lists while the mode is
    // offered and SerialOffered says so.
    virtual bool Offers(FormField field) const;
    // The form shows the serial lists; the default: no.
    virtual bool SerialOffered() const { return false; }
    // A TCP-Client write's allowed-IP mask bytes; none (the window's form): filler.
    virtual std::optional<uint32_t> HiddenAllowedMask() const { return std::nullopt; }

    // What the writes carry, asked as each goes (the network update: as its reply
    // comes). The defaults read the texts above as the writes read them, so a
    // window's form goes as its controls hold it then; a planned write overrides
    // them with its values.
    virtual ConfigValues ConfigWriteValues() const;
    virtual NetworkUpdateValues NetworkWriteValues() const;
    virtual uint32_t OemType() const;

    // Presentation hooks; the defaults do nothing (a plain form follows no table).
    // A value was refused before anything was sent (SetConfigResult::refusal): a
    // window shows the message and moves the focus to the field.
    virtual void ShowRefusal(const FieldRefusal& /*refusal*/) {}
    // The DHCP path lists the gateways again, which empties a form that follows the
    // table's selection: what was typed for port, remote address, allowed mask and
    // the serial lists is saved before and put back after. Mask and default gateway
    // are not: after that refresh the command sends no network parameter write and
    // takes the mode list as offered, for every form alike.
    virtual void SaveCommunicationSettings() {}
    virtual void RestoreCommunicationSettings() {}
    // Edition 5's re-read has ended (the window moves the focus to the table).
    virtual void RereadEnded() {}
    // The re-read gateway answered: the form shows what it now reports.
    virtual void ShowReread(const std::string& /*port*/, const std::string& /*remoteIp*/) {}
    // After the closing refresh: the gateway's row at the address written.
    virtual void ShowListedRow(int /*row*/) {}
};

enum class SetConfigStep { IpSetup, OemWrite, NetworkUpdate, ConfigWrite, Refresh, Reread };

// How the command ended.
enum class SetConfigOutcome {
    Done,       // the writes went out and the gateway was listed (or re-read) again
    WrongMac,   // MAC text not 12 hex digits; nothing sent
    NotListed,  // GatewayState refusals: nothing sent while the mode is offered;
    Locked,     //   with the mode hidden the IP-SETUP step may have run first
    UnknownType,
    BadRecord,
    ModeNotAllowed,  // the type and firmware do not take the mode; nothing sent
    BadValue,        // a typed value does not read as what it says; nothing sent
    MissingValue,    // a field the writes need is empty; nothing sent
    MissingIp,       // no address to write to (DHCP: the gateway was not found again)
    SendFailed,      // a step could not be handed to the network: see failedStep
    Interrupted,     // stopped before a telegram at the caller's request: see steps
    Refused,         // the write guard refused the address: see guardRefusals; nothing sent
};

// A telegram the command sent, or in a dry run would have sent.
struct SetConfigTelegram {
    SetConfigStep step = SetConfigStep::ConfigWrite;
    uint32_t to = 0;  // host value, first octet on top
    uint16_t port = 0;
    std::vector<uint8_t> bytes;
};

struct SetConfigResult {
    SetConfigOutcome outcome = SetConfigOutcome::Done;
    // The step whose failure ended the command (SendFailed only).
    std::optional<SetConfigStep> failedStep;
    // Status line string number at the end; 0 when it was cleared.
    int status = 0;
    // BadValue and MissingValue: the field, its text and the message (status).
    std::optional<FieldRefusal> refusal;
    // The steps that ran, in order, with their send result (1 sent, 0 failed;
    // Refresh and Reread count as 1).
    struct StepRun {
        SetConfigStep step;
        int result;
    };
    std::vector<StepRun> steps;
    std::string macText;  // normalised, 12 hex digits
    std::string ipText;   // the address the writes addressed ("DHCP" when none)
    int family = 0;
    uint32_t typeCode = 0;
    // The gateway's row after the command (closing refresh or re-read), -1 if none.
    int row = -1;
    // Dry run only: every telegram the steps would have sent, in order.
    std::vector<SetConfigTelegram> telegrams;
    // Refused: what the write guard found, and its text for a message box.
    std::vector<AddressRefusal> guardRefusals;
    std::string guardText;

    bool Succeeded() const { return outcome == SetConfigOutcome::Done; }
    // Refused before anything was sent.
    bool Refused() const {
        return outcome != SetConfigOutcome::Done && outcome != SetConfigOutcome::SendFailed &&
               steps.empty();
    }
};

struct SetConfigOptions {
    // Run every check, build every telegram and hand it to nothing: the telegrams
    // land in SetConfigResult::telegrams, no reply wait runs, and neither the
    // closing refresh nor the re-read follows. Differences to a real run: the
    // configuration write's random filler differs per run; the network parameter
    // write shows only its request (the update itself is built from the
    // gateway's reply); on the DHCP path the writes address the listed address.
    // Each step's socket runs on a recording network chosen for that send alone.
    bool dryRun = false;
    // False: no configuration write, for a command that repeats the writes of one
    // whose configuration write the gateway took (the other writes follow from what
    // the table now lists, as always).
    bool configWrite = true;
    // False: the command ends with its writes, without the closing refresh or edition
    // 5's re-read, for a caller that reads the gateway back itself.
    bool listAgain = true;
    // Asked before each new telegram (a write, the re-read, the refresh): true ends
    // the command there, Interrupted, once the one in flight is finished; with every
    // write sent, it ends as it would have but without the refresh (row -1).
    std::function<bool()> stopRequested = nullptr;
    // Set: the configuration write carries the password's digest (true) or none
    // (false), so that a gateway keeps its lock or gets the one asked for; unset: as
    // the password protection says, as the window writes.
    std::optional<bool> lockRecord;
    // Set: the write guard (core/AddressGuard.h) runs once the command's own checks
    // passed, before anything is sent, on this computer's addresses and the list's
    // wholeness given here and the gateways of the host's table at that moment
    // (`listed` is not read). Unset: no guard, for a caller that guarded its lines
    // before (the command line guards a whole file before its first write).
    std::optional<PlantAsRead> guard;
};

// One run of the command on a table and a state, step by step: Advance runs up to
// the next reply wait (one write, or edition 5's read sequence) or list refresh of
// the host's table. Done once the command has ended; Result() then says how.
class SetConfigRun final : public StepWork {
public:
    SetConfigRun(SetConfigOwner& host, SetConfigForm& form, const SetConfigOptions& options = {});
    ~SetConfigRun() override;
    SetConfigRun(const SetConfigRun&) = delete;
    SetConfigRun& operator=(const SetConfigRun&) = delete;

    void SetPoster(std::function<void(uintptr_t wparam)> post) override;
    StepNeed Advance() override;
    const SetConfigResult& Result() const;
    // The write whose reply wait is under way, if one is.
    std::optional<SetConfigStep> Waiting() const;
    // While the configuration write's wait runs: the same write once more on its
    // socket (it is idempotent), for a caller whose read-back still shows the old
    // values. True when it was handed to the network; nothing in a dry run.
    bool ResendConfigWrite();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs the command on the core's table, edition, password and broadcast setting,
// with the core's reply wait and list refresh. The core's SetBusy / SetStatus hooks
// follow the steps as the window shows them.
SetConfigResult RunSetConfiguration(GatewayReader& core, SetConfigForm& form,
                                    const SetConfigOptions& options = {});

// Building blocks of the command, for callers that check before they run it.

// The state for a normalised MAC text; typeCode is what the configuration write
// names: the OEM entry's type (admin edition with the OEM check) or the row's.
// The admin edition (0) goes ahead whatever the row's image.
GatewayState CheckGatewayState(const GatewayTable& table, int edition, std::string_view macText,
                               bool oemChecked, std::string_view oemTypeEntry, uint32_t& typeCode);
// First row of the MAC text; with an IP text only when its address matches
// (or both are DHCP). -1 when there is none.
int FindGatewayRow(const GatewayTable& table, std::optional<std::string_view> ipText,
                   std::string_view macText);
// Whether the catalogue lets a type with this firmware run the mode: core/FormRules.h.
// True when maskText is a mask and it or gatewayText differs from what the gateway
// with this normalised MAC text reported (its typed network settings).
bool NetworkParametersChanged(const GatewayTable& table, std::string_view macText,
                              std::string_view maskText, std::string_view gatewayText);
// The address text the writes use for a typed one: the dotted value or "DHCP",
// keeping a " (DHCP)" mark so that it still matches a row listed with one.
std::string WriteAddressText(std::string_view typed);

}  // namespace lanvero
