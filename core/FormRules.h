#pragma once
// The configuration form's rules without widgets, one set for the window and the
// command line: the fields and their names, which of them an edition and a
// gateway's type offer, the lists and their entries, the mode and OEM presets, the
// form a gateway's values give, and how the form's values become the values a
// configuration write carries. The window binds its controls to these rules; the
// command line binds its options and files to them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EditionTraits.h"
#include "core/Gateway.h"
#include "protocol/Telegrams.h"

namespace lanvero {

// The fields a person fills in, in the form's order, then the admin edition's OEM
// type.
enum class FormField : int {
    Ip,
    SubnetMask,
    DefaultGateway,
    Mode,
    Port,
    RemoteIp,
    AllowedMask,
    Baud,
    DataBits,
    StopBits,
    Parity,
    Flow,
    Oem,
};

// One field's names: its command-line option, its key in export and apply files,
// and the window's control.
struct FieldNames {
    FormField field;
    const char* option;  // "--allowed-mask"
    const char* key;     // "allowedMask"
    int control;         // 1110
};
const std::vector<FieldNames>& FormFields();
const FieldNames& NamesOf(FormField field);
std::optional<FormField> FieldOfKey(std::string_view key);

// Types with a rule of their own.
inline constexpr uint32_t kSerialGatewayType = 0x00030002;  // shows the serial lists
inline constexpr uint32_t kUdpActiveOemType = 0x00030001;   // its OEM preset runs UDP active

// Whether the catalogue lets a type with this firmware text ("%X.%X") run the
// mode; type 00 02 00 01 with a 1.x firmware takes every mode. A mode byte above
// the list's last counts as UDP passive, as the list shows it.
bool ModeAllowed(uint32_t typeCode, int modeIndex, const std::string& firmware);

// Editions 1 and 7 offer TCP-Server only.
bool OffersOneMode(int edition);
// The mode the form starts with: UDP active in edition 5, else TCP-Server.
int InitialMode(int edition);

// The entries of a list of the form, as the window's template holds them, in the
// chosen language: mode (the edition's), baud rate, data bits, stop bits, parity,
// flow control and OEM type. Empty for any other field.
std::vector<std::string> ListEntries(FormField field, int edition);

// Ticking the OEM box presets the communication fields; a type that runs UDP
// active presets that mode.
struct OemPreset {
    int mode = kModeTcpServer;
    std::string port = "10001";
    std::string remoteIp = "0.0.0.0";
    std::string allowedMask = "0.0.0.0";
};
OemPreset OemPresetOf(uint32_t typeCode);

// "%02x %02x %02x %02x (%s)": an entry of the OEM type list.
std::string OemTypeEntryText(uint32_t typeCode, std::string_view typeName);
// Blanks removed, read as hex up to the first non-hex character.
uint32_t TypeCodeFromOemEntry(std::string_view entryText);

// The form a gateway's row gives once it is selected. The address fields always;
// the communication fields when its type is known (edition 2: or it reported a
// port); the serial lists in the admin edition and for the serial type. A
// configuration that was never read (or is locked) leaves them empty, so that
// nothing looks as if the gateway had reported it.
struct GatewayForm {
    std::string mac, ip, subnetMask, defaultGateway;
    bool modeOffered = false;
    bool modeEnabled = true;
    bool serialOffered = false;
    int mode = -1;  // index in the edition's list, -1 none
    std::string port, remoteIp, allowedMask;
    // List indices, -1 none.
    int baud = -1, dataBits = -1, stopBits = -1, parity = -1, flow = -1;
    // A rate the baud list does not offer, shown as an entry of its own and selected.
    std::optional<int32_t> ownBaud;
};
GatewayForm FormOfGateway(const Gateway& gateway, int edition);
// The current text of a list of the form (its entry, or the own baud rate).
std::string ListText(const GatewayForm& form, FormField field, int edition);

// The form as the window's controls hold it: list selections (-1 none) and the
// texts of its edits and of the lists whose entries are numbers.
struct FormTexts {
    int modeIndex = -1;
    std::string port;
    std::string remoteIp;
    std::string allowedMask;
    std::string baud;
    std::string dataBits;
    std::string stopBits;
    int parityIndex = -1;
    int flowIndex = -1;
};
// What the configuration write carries for them: texts read as the C library
// reads numbers and addresses, a list without a selection as 0xFF, and no
// allowed-IP mask for TCP-Client.
ConfigValues ConfigValuesOfForm(const FormTexts& form);
// The texts and selections the configuration write reads as exactly these values.
FormTexts TextsOfValues(const ConfigValues& values);

// A configuration write planned from the values the gateway reported and the
// changes asked for: a field not named goes back exactly as read, whatever its
// value (a rate or a byte no list holds among them). A mode byte above the list's
// last takes the asked one, as no form can hold it. The allowed-IP mask follows
// the planned mode: none for TCP-Client, else the asked one where the read record
// carried none.
//
// Beside the form: a raw mode byte asked for (an export's mode byte that no list
// holds) is written as it is; and a TCP-Client write keeps the record's allowed-IP
// mask bytes as read, where the window's write leaves filler.
struct PlanExtras {
    std::optional<uint8_t> modeByte;
    // The gateway's TCP-Client record's mask bytes (Gateway::hiddenMask).
    std::optional<uint32_t> hiddenMask;
};
struct WritePlan {
    ConfigValues values;
    std::vector<FormField> changed;  // named fields whose planned value is not the read one
    // TCP-Client: the mask bytes to write, as the gateway held them.
    std::optional<uint32_t> hiddenMask;
};
WritePlan PlanWrite(const ConfigValues& read, const ConfigValues& asked,
                    const std::vector<FormField>& named, const PlanExtras& extras = {});

// The names of the parity and flow-control list positions: "none", "even", "odd";
// "none", "hardware"; "" for a byte no list holds.
std::string ParityName(int index);
std::string FlowName(int index);

}  // namespace lanvero
