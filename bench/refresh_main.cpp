// lanvero-bench-refresh: list refresh against its time model, the fast read beside the
// exact refresh (also with datagrams lost), and the CPU cost of an idle reply wait.
// Prints tables; the targets are shown beside the figures.
#include <QCoreApplication>
#include <cstdio>
#include <map>

#include "RefreshBench.h"

// Keeps two results apart: `met` for the exact refresh and the idle wait, `fastMet` for the fast
// read. Both are only printed; the exit status is 0 either way.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace lanvero::bench;

    constexpr double kRatioTarget = 1.05;   // for 50 gateways
    constexpr double kIdleCpuTarget = 5.0;  // % of one core
    constexpr int kIdleWaitMs = 8000;
    constexpr int kFastGateways = 250;
    constexpr double kFastTargetMs = 1200.0;  // for 250 gateways, all rows read
    constexpr double kLossPercent = 5.0;

    std::printf("List refresh over the simulated LAN (real clock, gateways answer at once)\n");
    std::printf("model: 1.1 s + N x (0.2 s + 10 ms)\n\n");
    std::printf("%9s %6s %12s %12s %8s %8s\n", "gateways", "rows", "measured ms", "model ms",
                "ratio", "per row");
    bool met = true;
    // Keeps the loss-free exact runs by gateway count, so the next table can show those for 10 and
    // 50 without measuring them again.
    std::map<int, RefreshResult> exact;
    for (int n : {1, 10, 50}) {
        const RefreshResult r = MeasureRefresh(n);
        exact[n] = r;
        const double ratio = r.measuredMs / r.modelMs;
        // Takes the model's fixed 1.1 s off before dividing. By the printed model 50 gateways need
        // 1100 + 50 x 210 = 11600 ms, which comes out as 210 ms per row.
        const double perRow = (r.measuredMs - 1100.0) / n;
        std::printf("%9d %3d/%-2d %12.1f %12.1f %8.3f %8.1f\n", r.gateways, r.identified, r.rows,
                    r.measuredMs, r.modelMs, ratio, perRow);
        // Completeness counts at every size, since a refresh that skipped rows could look fast.
        if (r.rows != n || r.identified != n) {
            std::printf("          (expected %d rows read completely)\n", n);
            met = false;
        }
        // The ratio is judged at 50 only, where 1.05 allows 580 ms over the model; with one
        // gateway it would be about 65 ms.
        if (n == 50 && ratio > kRatioTarget) met = false;
    }

    std::printf(
        "\nExact refresh and fast read side by side (real clock, gateways answer at once)\n");
    std::printf("rows: read completely / listed\n\n");
    std::printf("%9s %12s %9s %12s %9s %8s\n", "gateways", "exact ms", "rows", "fast ms", "rows",
                "ratio");
    bool fastMet = true;
    for (int n : {10, 50, kFastGateways}) {
        // Only 250 is missing from the first table, so only that size is measured here.
        if (exact.count(n) == 0) exact[n] = MeasureRefresh(n);
        const RefreshResult& e = exact[n];
        const RefreshResult f = MeasureFastRead(n);
        std::printf("%9d %12.1f %4d/%-4d %12.1f %4d/%-4d %8.1f\n", n, e.measuredMs, e.identified,
                    e.rows, f.measuredMs, f.identified, f.rows, e.measuredMs / f.measuredMs);
        if (f.rows != n || f.identified != n) fastMet = false;
        // The time limit applies to the largest size alone, while missing or partly read rows fail
        // the fast read at any size.
        if (n == kFastGateways && f.measuredMs > kFastTargetMs) fastMet = false;
    }

    std::printf("\nWith %.0f%% of the datagrams lost at random both ways (fixed seed)\n",
                kLossPercent);
    std::printf("rows: read completely / listed, of the gateways there are\n\n");
    std::printf("%9s %12s %9s %12s %9s\n", "gateways", "exact ms", "rows", "fast ms", "rows");
    for (int n : {10, 50, kFastGateways}) {
        // Measured anew, because the map holds runs without loss. These exact figures are for
        // comparison and change no verdict.
        const RefreshResult e = MeasureRefresh(n, kLossPercent);
        const RefreshResult f = MeasureFastRead(n, kLossPercent);
        std::printf("%9d %12.1f %4d/%-4d %12.1f %4d/%-4d\n", n, e.measuredMs, e.identified, e.rows,
                    f.measuredMs, f.identified, f.rows);
        // Under loss only completeness is judged, not the time.
        if (f.rows != n || f.identified != n) fastMet = false;
    }

    const IdleWaitResult idle = MeasureIdleWait(kIdleWaitMs);
    // CPU time as a share of the wall time actually waited: over 8000 ms, the 5 % limit is 400 ms
    // of CPU.
    const double percent = idle.cpuMs / idle.wallMs * 100.0;
    std::printf("\nIdle WaitForReply(%d) on the UI thread\n", idle.timeoutMs);
    std::printf("%12s %12s %14s\n", "wall ms", "cpu ms", "% of one core");
    std::printf("%12.1f %12.2f %14.2f\n", idle.wallMs, idle.cpuMs, percent);
    if (percent > kIdleCpuTarget) met = false;

    std::printf("\ntargets: ratio <= %.2f for 50 gateways, idle wait <= %.0f%% of one core: %s\n",
                kRatioTarget, kIdleCpuTarget, met ? "met" : "NOT met");
    std::printf(
        "fast read: %d gateways all read in <= %.0f ms, and every gateway read with %.0f%% loss: "
        "%s\n",
        kFastGateways, kFastTargetMs, kLossPercent, fastMet ? "met" : "NOT met");
    return 0;
}
