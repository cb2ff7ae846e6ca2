#pragma once
// `lanvero watch`: the plant read again every period, and what changed since the
// read before: gateways that appear, disappear, or change their address, mode or
// state. On a terminal a table updated in place with the time of each gateway's
// last change; otherwise one JSON object per event and line, for a log or a
// dashboard. Between reads nothing runs but a sleep of the clock, woken ten times a
// second to look for the end.
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/GatewayTable.h"

namespace lanvero::cli {

// What watch looks at of one gateway.
struct WatchedGateway {
    std::string mac;  // as printed, "00-11-22-33-44-01"
    int family = 0;
    std::string ip, mode, state, typeName;
    bool operator==(const WatchedGateway&) const = default;
};
std::vector<WatchedGateway> WatchedGateways(const GatewayTable& table);

struct WatchEvent {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Added;
    WatchedGateway gateway;  // as it is now (as it was, when removed)
    // Changed: field, before, now.
    std::vector<std::array<std::string, 3>> changes;
};
// From one read to the next, keyed by family and MAC; in the order of `now`, the
// removed ones last.
std::vector<WatchEvent> CompareReads(const std::vector<WatchedGateway>& before,
                                     const std::vector<WatchedGateway>& now);
// {"time": "...", "event": "changed", "mac": ..., "family": ..., "ip": ..., "mode": ...,
// "state": ..., "typeName": ..., "changes": {"ip": ["a", "b"]}} on one line.
std::string EventLine(const WatchEvent& event, const std::string& time);

// Under a flood of search replies: a sender that answers with more MACs than
// kMostMacsPerSender is one event ("flood", its address and how many), not one per
// MAC; and a period reports at most kMostEventsPerPeriod events, the rest counted
// in one line ("suppressed"), so that a log grows by a bounded amount per period.
inline constexpr std::size_t kMostMacsPerSender = 4;
inline constexpr std::size_t kMostEventsPerPeriod = 100;

// The senders (addresses) that answered with more than kMostMacsPerSender MACs, and
// how many.
std::vector<std::pair<std::string, std::size_t>> FloodingSenders(
    const std::vector<WatchedGateway>& now);
// The JSON lines of one period: a flooding sender's gateways left out of the events
// and reported by one line of their own; at most kMostEventsPerPeriod lines and a
// closing "suppressed" line for the rest.
std::vector<std::string> PeriodLines(const std::vector<WatchedGateway>& before,
                                     const std::vector<WatchedGateway>& now,
                                     const std::string& time);

struct WatchSettings {
    int periodMs = 5000;
    bool table = false;    // the table, not JSON lines
    bool inPlace = false;  // redraw the table where it stands (a terminal)
};

// Reads, reports, sleeps until the next period, again, until `interrupted` says so
// (looked at between reads and every 100 ms of the sleep). Returns 0.
int RunWatch(const WatchSettings& settings, const std::function<const GatewayTable&()>& read,
             std::ostream& out, const std::function<bool()>& interrupted);

}  // namespace lanvero::cli
