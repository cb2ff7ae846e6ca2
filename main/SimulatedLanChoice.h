#pragma once
// The network both programs run on: the real one, or the simulated LAN that
// LANVERO_SIMLAN names ("demo" for the built-in demo LAN, else a JSON file).
#include <memory>

#include "platform/DatagramNetwork.h"
#include "sim/SimulatedLan.h"

namespace lanvero {

// A simulated LAN, the active network for as long as this lives; the network
// before comes back however the program ends.
struct SimulatedNetwork {
    explicit SimulatedNetwork(const sim::LanDescription& description);
    sim::SimulatedLan lan;
    const ScopedNetwork active{lan};
};

// Makes the simulated LAN LANVERO_SIMLAN names the active network and keeps it in
// `chosen`; leaves `chosen` empty on the real network. False when the description
// cannot be read (reported on standard error).
bool ChooseNetwork(std::unique_ptr<SimulatedNetwork>& chosen);

}  // namespace lanvero
