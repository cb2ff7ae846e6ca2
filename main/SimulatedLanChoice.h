#pragma once
// The network both programs run on: the real one, or the simulated LAN that
// LANVERO_SIMLAN names ("demo" for the built-in demo LAN, else a JSON file).
#include <memory>

#include "sim/SimulatedLan.h"

namespace lanvero {

// Makes the simulated LAN LANVERO_SIMLAN names the active network and keeps it in
// `lan`; leaves `lan` empty on the real network. False when the description
// cannot be read (reported on standard error).
bool ChooseNetwork(std::unique_ptr<sim::SimulatedLan>& lan);

}  // namespace lanvero
