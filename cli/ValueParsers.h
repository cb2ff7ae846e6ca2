#pragma once
// What the command line accepts as values: targets in every usual MAC spelling or
// as an IPv4 address, strict dotted addresses, and the entries of the form's lists
// (mode, baud rate, data bits, stop bits, parity, flow control) by a plain name or
// by list index. Parsers never throw; anything they do not accept gives nullopt.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FormRules.h"
#include "core/GatewayExport.h"
#include "core/TypedValues.h"

namespace lanvero::cli {

struct Target {
    enum class Kind { Mac, Address };
    Kind kind = Kind::Mac;
    std::string mac;       // normalised: 12 upper-case hex digits
    uint32_t address = 0;  // first octet on top
    // As the table prints it: "02-4C-56-00-01-01" or "192.168.10.11".
    std::string Text() const;
};

// A MAC address in any spelling the core takes ("02-4C-56-00-01-01",
// "02:4c:56:00:01:01", "024C56000101"), or a dotted IPv4 address.
std::optional<Target> ParseTarget(std::string_view text);
std::optional<std::array<uint8_t, 6>> ParseMac(std::string_view text);
// "%02X-%02X-%02X-%02X-%02X-%02X"; the normalised text back.
std::string MacText(const std::array<uint8_t, 6>& mac);
std::string MacTextFromNormalised(std::string_view twelveHexDigits);

// Strict addresses and numbers: core/TypedValues.h, shared with the saved lists.
using lanvero::ParseNumber;
using lanvero::ParseStrictIPv4;

// The text with A to Z in lower case, for comparing names without case.
std::string Lower(std::string_view text);

// A list of the form with the command line's names for its entries: entry i is
// chosen by names[i] (several spellings each, lower case), by its own text (as the
// form shows it, case ignored) or by its index.
struct ValueList {
    const char* option;                           // "--parity"
    std::vector<std::string> entries;             // texts as the form's list holds them
    std::vector<std::vector<std::string>> names;  // per entry; may be empty
    // The index chosen by text: a name or entry text first, then an index.
    std::optional<int> Find(std::string_view text) const;
    // Names for --help: "none|even|odd" or the entry texts.
    std::string Spellings() const;
};

// Lists of the running edition; the entries are those of the window's form.
ValueList ModeList(int edition);
ValueList BaudList();
ValueList DataBitsList();
ValueList StopBitsList();
ValueList ParityList();
ValueList FlowList();

// Language-free names of list entries, for JSON and CSV.
using lanvero::FlowName;    // core/FormRules.h
using lanvero::ModeName;    // core/GatewayExport.h: "tcp-server" ... "udp-passive"
using lanvero::ParityName;  // core/FormRules.h

// A gateway type of the catalogue for --oem: its code in hex ("0x00030001",
// "00030001", "00 03 00 01") or its name ("Eskar IP Gateway", case ignored).
std::optional<uint32_t> ParseOemType(std::string_view text);

}  // namespace lanvero::cli
