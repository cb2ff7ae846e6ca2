// LAN description files: any text is either read, or refused with a message that
// names the file and leaves the description as it was; what is read is written
// back to a text that reads to the same LAN (a lock password as its digest), and
// a simulated LAN can be built from it.
#include <memory>

#include "FuzzInput.h"
#include "platform/Clock.h"
#include "sim/LanJson.h"
#include "sim/SimulatedLan.h"

using namespace lanvero;

namespace {

// What the file's lock passwords become once written: the digest alone.
sim::LanDescription AsWritten(sim::LanDescription lan) {
    for (auto& g : lan.gateways) {
        if (!g.lockPassword) continue;
        g.gateway.config.digest = g.Running().Config().digest;
        g.lockPassword.reset();
    }
    return lan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sim::LanDescription lan;
    lan.takenPorts = {4711};  // must survive a refused text
    const sim::LanDescription before = lan;
    Result<sim::LanDescription> parsed = sim::ParseLanJson(text, "fuzz.json");
    if (!parsed) {
        FUZZ_CHECK(lan == before);
        FUZZ_CHECK(parsed.error().text.rfind("fuzz.json", 0) == 0);
        return 0;
    }
    lan = std::move(*parsed);

    const std::string written = sim::LanToJson(lan);
    const Result<sim::LanDescription> again = sim::ParseLanJson(written, "written.json");
    FUZZ_CHECK(static_cast<bool>(again));
    FUZZ_CHECK(*again == AsWritten(lan));
    FUZZ_CHECK(sim::LanToJson(*again) == written);

    // Bounded sizes only: a text can describe more gateways than a test wants to run.
    if (lan.SegmentCount() <= 64 && lan.gateways.size() <= 64) {
        VirtualClock clock;
        sim::SimulatedLan simulated(
            clock, [](std::function<void()>) {}, lan);
        FUZZ_CHECK(simulated.GatewayCount() == static_cast<int>(lan.gateways.size()));
        FUZZ_CHECK(simulated.Adapters().size() <= lan.adapters.size());
    }
    return 0;
}
