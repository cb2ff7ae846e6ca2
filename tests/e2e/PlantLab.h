#pragma once
// A large plant on one bridge (plantlab.sh): the program's host at 10.78.0.1/16 and
// gateway hosts g000, g001, ... at 10.78.1.10 upwards, each running one
// lanvero-gwsim that serves one gateway at its host's address, the families taking
// turns.
#include <string>
#include <vector>

#include "NetLab.h"
#include "sim/LanDescription.h"

namespace lanvero::e2e {

class PlantLab : public NetLab {
public:
    static constexpr const char* kPcAddress = "10.78.0.1";

    explicit PlantLab(int gateways);

    int Gateways() const { return static_cast<int>(gateways_.size()); }
    static std::string HostName(int index);  // "g007"
    const sim::GatewaySettings& Gateway(int index) const {
        return gateways_[static_cast<std::size_t>(index)];
    }
    // The same plant as a simulated LAN seen from the program's host.
    sim::LanDescription AsSimulatedLan() const;

    // Builds the plant and moves this thread into the program's host (NetLab::Up).
    Result<void> Up();
    // From now on the bridge drops this many of every 1000 UDP datagrams it forwards,
    // at random, in both directions.
    Result<void> SetLoss(int permille);

private:
    std::vector<sim::GatewaySettings> gateways_;
};

}  // namespace lanvero::e2e
