/*
 * Turns one environment variable into an optional network override: unset or empty leaves the
 * caller's pointer alone, and a description that loads becomes a SimulatedNetwork the caller owns.
 */
#include "main/SimulatedLanChoice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Clock.h"
#include "platform/UiThread.h"
#include "sim/LanJson.h"

namespace lanvero {

SimulatedNetwork::SimulatedNetwork(const sim::LanDescription& description)
    : lan(ActiveClock(), PostToUiThread, description) {}

bool ChooseNetwork(std::unique_ptr<SimulatedNetwork>& chosen) {
    const char* simLan = std::getenv("LANVERO_SIMLAN");
    if (!simLan || !*simLan) return true;
    sim::LanDescription description;
    if (std::string(simLan) == "demo") {
        description = sim::DemoLan();
    } else {
        Result<sim::LanDescription> loaded = sim::LoadLanJson(simLan);
        if (!loaded) {
            std::fprintf(stderr, "lanvero: LANVERO_SIMLAN: %s\n", loaded.error().text.c_str());
            return false;
        }
        description = std::move(*loaded);
    }
    // Constructing the object is what switches the active network, through its ScopedNetwork
    // member, so a failed load above returns with the network unchanged.
    chosen = std::make_unique<SimulatedNetwork>(description);
    return true;
}

}  // namespace lanvero
