#pragma once
// The files `apply` reads: what `export --format csv` and `--format json` write,
// or the same shape written by hand. One gateway per CSV record after the header
// line, or per object of a JSON array; the gateway is named by its MAC address,
// every other field is optional and a field left out (an empty cell, null) keeps
// the gateway's present value. The whole file is checked before anything is sent:
// an unknown column or key, a bad value or a MAC address named twice refuses it,
// naming the line and the field.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"

namespace lanvero::cli {

struct ApplyEntry {
    int line = 1;  // where the gateway's record or object starts
    Target target;
    SetRequest request;
};

// Entries in file order, or nullopt with the message ("plant.csv:3: port: ...").
// `name` stands for the file in messages; the edition decides which modes exist.
std::optional<std::vector<ApplyEntry>> ReadApplyFile(std::string_view text, const std::string& name,
                                                     int edition, std::string& error);

}  // namespace lanvero::cli
