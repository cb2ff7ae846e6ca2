#include "RefreshBench.h"

#include <time.h>

#include <chrono>
#include <map>
#include <string>

#include "core/FastRead.h"
#include "core/GatewayReader.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"

namespace lanvero::bench {

namespace {

constexpr double kSearchesMs = 1000.0 + 100.0;
constexpr double kPerRowMs = 200.0 + 10.0;  // completion grace + one wait step

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The main window without widgets; the form stays empty.
class Owner : public GatewayReader {
public:
    std::string ControlText(int) const override { return {}; }
    int ControlSelection(int) const override { return -1; }
};

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// This clock stands still while the calling thread sleeps, so a blocking wait adds almost nothing
// and a busy loop adds about its wall time. Both readings of a difference must come from the same
// thread.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

sim::GatewaySettings QuickGateway(int index) {
    sim::GatewaySettings g;
    g.name = "bench" + std::to_string(index);
    g.family = index % 2;
    g.typeCode = g.family == 0 ? 0x00000001u : 0x01100100u;
    g.mac = {0x02, 0x4C, 0x56, 0xBE, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    g.ip = Ip(10, 20, static_cast<uint32_t>(index / 200), static_cast<uint32_t>(10 + index % 200));
    g.mask = 0xFFFF0000u;
    if (g.family == 0) g.oemText = std::string(OemIdentificationText());
    g.latencyMs = 0;
    return g;
}

}  // namespace

// Ten gateways give 1100 + 10 x 210 = 3200 ms.
double RefreshModelMs(int gateways) { return kSearchesMs + gateways * kPerRowMs; }

namespace {

constexpr uint32_t kLossSeed = 1;

// Runs `read` on a fresh LAN of n quick gateways and counts what the table holds.
template <typename Read>
RefreshResult Measure(int gateways, double lossPercent, Read read) {
    UseClock(nullptr);
    sim::SimulatedLan lan(ActiveClock(), PostToUiThread);
    lan.AddAdapter(Ip(10, 20, 0, 1), 0xFFFF0000u, 0);
    for (int i = 0; i < gateways; ++i) lan.AddGateway(QuickGateway(i), 0);
    if (lossPercent > 0) lan.SetLoss(lossPercent / 100.0, kLossSeed);
    UseNetwork(&lan);

    RefreshResult r;
    r.gateways = gateways;
    r.modelMs = RefreshModelMs(gateways);
    {
        Owner owner;
        owner.BuildAdapterBroadcastList();
        const double start = NowMs();
        read(owner);
        r.measuredMs = NowMs() - start;
        r.rows = owner.Table().RowCount();
        for (int row = 0; row < r.rows; ++row) {
            if (owner.Table().Text(row, col::kPort) != "") ++r.identified;
        }
        // Runs what is still queued while the window and the LAN both exist, after the time has
        // been taken.
        PumpMessages();
    }
    UseNetwork(nullptr);
    return r;
}

}  // namespace

RefreshResult MeasureRefresh(int gateways, double lossPercent) {
    return Measure(gateways, lossPercent, [](Owner& owner) { owner.ListRefresh(); });
}

RefreshResult MeasureFastRead(int gateways, double lossPercent) {
    return Measure(gateways, lossPercent, [](Owner& owner) {
        FastRead read(owner);
        read.Run(owner.BroadcastSetting(), owner.AdapterBroadcasts());
    });
}

IdleWaitResult MeasureIdleWait(int timeoutMs) {
    UseClock(nullptr);
    UseNetwork(nullptr);
    Owner owner;
    // Empties the queue first, so that leftover work is not charged to the wait.
    PumpMessages();
    IdleWaitResult r;
    r.timeoutMs = timeoutMs;
    const double cpu = ThreadCpuMs();
    const double start = NowMs();
    owner.WaitForReply(timeoutMs);
    r.wallMs = NowMs() - start;
    r.cpuMs = ThreadCpuMs() - cpu;
    return r;
}

}  // namespace lanvero::bench
