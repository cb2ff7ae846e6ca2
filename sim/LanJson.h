#pragma once
// LAN descriptions as JSON files (format: sim/README.md, example: sim/examples/lan.json).
// Errors name the file and the place: "lan.json: gateways[2].mac: expected ...".
#include <string>

#include "platform/Result.h"
#include "sim/LanDescription.h"

namespace lanvero::sim {

// What went wrong with a LAN description; the error's text says where and why.
enum class LanJsonProblem {
    Unreadable,  // the file could not be read
    Unwritable,  // the file could not be written
    Syntax,      // no JSON, or no object at the top level
    Content,     // a key or value the format does not take
};

// The description the file holds, or the error.
Result<LanDescription> LoadLanJson(const std::string& path);
// `origin` stands for the file name in messages.
Result<LanDescription> ParseLanJson(const std::string& text, const std::string& origin);

// Gateways locked by a password are written with the resulting digest only.
std::string LanToJson(const LanDescription& lan);
// Written through a temporary file and renamed into place.
Result<void> SaveLanJson(const std::string& path, const LanDescription& lan);

}  // namespace lanvero::sim
