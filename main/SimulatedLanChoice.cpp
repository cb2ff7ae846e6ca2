/*
 * Builds a simulated LAN on the active clock from the LANVERO_SIMLAN environment variable; unset
 * or empty, it means the real network and counts as success.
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
        std::string error;
        if (!sim::LoadLanJson(simLan, description, error)) {
            std::fprintf(stderr, "lanvero: LANVERO_SIMLAN: %s\n", error.c_str());
            return false;
        }
    }
    // Reached only with a description in hand, so a failed load leaves `chosen` as it was.
    chosen = std::make_unique<SimulatedNetwork>(description);
    return true;
}

}  // namespace lanvero
