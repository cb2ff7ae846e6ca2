// lanvero-bench-refresh: list refresh against its time model, and the CPU cost of
// an idle reply wait. Prints a table; the targets are shown beside the figures.
#include <cstdio>

#include <QCoreApplication>

#include "RefreshBench.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace lanvero::bench;

    constexpr double kRatioTarget = 1.05;     // for 50 gateways
    constexpr double kIdleCpuTarget = 5.0;    // % of one core
    constexpr int kIdleWaitMs = 8000;

    std::printf("List refresh over the simulated LAN (real clock, gateways answer at once)\n");
    std::printf("model: 1.1 s + N x (0.2 s + 10 ms)\n\n");
    std::printf("%9s %6s %12s %12s %8s %8s\n", "gateways", "rows", "measured ms", "model ms", "ratio", "per row");
    bool met = true;
    for (int n : {1, 10, 50}) {
        const RefreshResult r = MeasureRefresh(n);
        const double ratio = r.measuredMs / r.modelMs;
        const double perRow = (r.measuredMs - 1100.0) / n;
        std::printf("%9d %3d/%-2d %12.1f %12.1f %8.3f %8.1f\n", r.gateways, r.identified, r.rows, r.measuredMs,
                    r.modelMs, ratio, perRow);
        if (r.rows != n || r.identified != n) {
            std::printf("          (expected %d rows read completely)\n", n);
            met = false;
        }
        if (n == 50 && ratio > kRatioTarget) met = false;
    }

    const IdleWaitResult idle = MeasureIdleWait(kIdleWaitMs);
    const double percent = idle.cpuMs / idle.wallMs * 100.0;
    std::printf("\nIdle WaitForReply(%d) on the UI thread\n", idle.timeoutMs);
    std::printf("%12s %12s %14s\n", "wall ms", "cpu ms", "% of one core");
    std::printf("%12.1f %12.2f %14.2f\n", idle.wallMs, idle.cpuMs, percent);
    if (percent > kIdleCpuTarget) met = false;

    std::printf("\ntargets: ratio <= %.2f for 50 gateways, idle wait <= %.0f%% of one core: %s\n", kRatioTarget,
                kIdleCpuTarget, met ? "met" : "NOT met");
    return 0;
}
