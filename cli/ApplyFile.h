#pragma once
// The files `apply` reads: what `export --format csv` and `--format json` write,
// or the same shape written by hand. One gateway per CSV record after the header
// line, or per object of a JSON array; the gateway is named by its MAC address,
// every other field is optional and a field left out (an empty cell, null) keeps
// the gateway's present value. The whole file is checked before anything is sent:
// an unknown column or key, a bad value or a MAC address named twice refuses it,
// naming the line and the field.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "core/GatewayReader.h"
#include "core/SavedListText.h"
#include "platform/Result.h"

namespace lanvero::cli {

struct ApplyEntry {
    int line = 1;  // where the gateway's record or object starts
    // An address a line not from an export gave beside "dhcp": true, which asks for
    // DHCP: the gateway's address then, or a line that asks for both.
    std::optional<std::string> addressBesideDhcp;
    Target target;
    SetRequest request;
    // An export's row of a gateway it could not read fully ("read": false): its
    // values describe nothing to restore, and apply passes over it.
    bool notRead = false;
    // "lock": true locks the gateway with the password, false lifts its lock;
    // unset keeps the lock it has (or takes --lock / --unlock).
    std::optional<bool> lock;
};

// What an apply file may hold: so many bytes, and no more gateways than the list
// holds rows (core/SavedListText.h). Anything larger is refused whole, before the
// network is used.
inline constexpr std::size_t kApplyFileMaxBytes = kSavedListMaxBytes;
inline constexpr std::size_t kApplyFileMaxTargets = kSavedListMaxGateways;
inline constexpr std::size_t kApplyFileMaxValuesPerTarget = kSavedListMaxValuesPerGateway;

// ReadSavedListText (core/SavedListText.h).
Result<std::string> ReadApplyText(const std::string& path);

// Why an apply file was refused; the error's text names the line and the field.
enum class ApplyFileProblem {
    Syntax,     // no CSV or JSON
    Shape,      // empty, not a list of objects, unknown or repeated fields, short records
    BadValue,   // a field's value, or a lock against --lock / --unlock
    BadTarget,  // a gateway without a MAC address, a bad one, or one named twice
};

// Entries in file order, or the error with the message ("plant.csv:3: port: ...").
// `name` stands for the file in messages; the edition decides which modes exist.
// `lockOption` is what --lock / --unlock ask: a row's "lock" that says otherwise
// refuses the file.
Result<std::vector<ApplyEntry>> ReadApplyFile(std::string_view text, const std::string& name,
                                              int edition,
                                              std::optional<bool> lockOption = std::nullopt);

}  // namespace lanvero::cli
