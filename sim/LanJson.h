#pragma once
// LAN descriptions as JSON files (format: sim/README.md, example: sim/examples/lan.json).
// Errors name the file and the place: "lan.json: gateways[2].mac: expected ...".
#include <string>

#include "sim/LanDescription.h"

namespace lanvero::sim {

// False with a message in `error` on any problem; `out` is then left unchanged.
bool LoadLanJson(const std::string& path, LanDescription& out, std::string& error);
// `origin` stands for the file name in messages.
bool ParseLanJson(const std::string& text, const std::string& origin, LanDescription& out,
                  std::string& error);

// Gateways locked by a password are written with the resulting digest only.
std::string LanToJson(const LanDescription& lan);
// Written through a temporary file and renamed into place.
bool SaveLanJson(const std::string& path, const LanDescription& lan, std::string& error);

}  // namespace lanvero::sim
