#pragma once
// Measurements of the list refresh and the reply wait in real time: the refresh
// over the simulated LAN with quickly answering gateways against the model
// 1.1 s + N x (0.2 s + one 10 ms step), the fast read beside it, also with datagrams
// lost, and the UI thread's CPU time in an idle wait.
#include <cstdint>
#include <string>

namespace lanvero::bench {

struct RefreshResult {
    int gateways = 0;
    double measuredMs = 0;
    double modelMs = 0;
    int rows = 0;        // rows the refresh listed
    int identified = 0;  // rows read completely
};

// The model of a refresh over n gateways that answer at once.
double RefreshModelMs(int gateways);

// One list refresh over a simulated LAN of n latency-0 gateways (alternating
// families), on the real clock, with the LAN delivering through the UI thread's queue;
// lossPercent of the datagrams between host and gateways lost both ways (fixed seed).
RefreshResult MeasureRefresh(int gateways, double lossPercent = 0);
// The fast read over the same LAN.
RefreshResult MeasureFastRead(int gateways, double lossPercent = 0);

struct IdleWaitResult {
    int timeoutMs = 0;
    double wallMs = 0;
    double cpuMs = 0;  // the UI thread's CPU time during the wait
};

// An idle WaitForReply on the real network: nothing sent, nothing arrives.
IdleWaitResult MeasureIdleWait(int timeoutMs);

}  // namespace lanvero::bench
