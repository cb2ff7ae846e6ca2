#include "core/TargetSearch.h"

#include <algorithm>

#include "protocol/Families.h"

namespace lanvero {

bool OnLocalSubnet(uint32_t address, const std::vector<std::pair<uint32_t, uint32_t>>& subnets) {
    return std::any_of(subnets.begin(), subnets.end(), [address](const auto& subnet) {
        return (address & subnet.second) == (subnet.first & subnet.second);
    });
}

TargetSearch::TargetSearch(const SearchReach& reach)
    : reach_(reach), asked_(reach.targets.begin(), reach.targets.end()) {}

void TargetSearch::QueueRound() {
    for (uint32_t address : reach_.targets) {
        for (int family = 0; family < kFamilyCount; ++family) {
            if (queued_.insert({family, address}).second) queue_.emplace_back(family, address);
        }
    }
}

void TargetSearch::Service(int64_t nowMs, const Send& send) {
    // Two a millisecond since the last time; time not used is not saved up.
    const int64_t elapsed = lastServiceMs_ < 0 ? 1 : nowMs - lastServiceMs_;
    lastServiceMs_ = nowMs;
    for (int64_t slots = 2 * elapsed; slots > 0 && !queue_.empty(); --slots) {
        const auto next = queue_.front();
        queue_.pop_front();
        queued_.erase(next);
        if (send(next.first, next.second)) reached_.insert(next);
        if (tried_.insert(next).second) lastFirstAskMs_ = nowMs;
        ++sent_;
    }
}

bool TargetSearch::Accepts(uint32_t from) const {
    if (asked_.empty()) return true;
    return asked_.count(from) != 0 || OnLocalSubnet(from, reach_.localSubnets);
}

void TargetSearch::RowFound(int family, const std::array<uint8_t, 6>& mac, uint32_t from) {
    if (reach_.endsWith && reach_.endsWith(family, mac, from)) ++wantedReading_;
}

// Needs a RowFound before it for the same row, or wantedReading_ drops below zero. An accepted row
// that finishes incomplete still counts as wanted and done.
void TargetSearch::RowFinished(int family, const std::array<uint8_t, 6>& mac, uint32_t from,
                               bool complete) {
    if (complete) ++complete_;
    if (reach_.expect > 0 && complete_ >= reach_.expect) ended_ = true;
    if (reach_.endsWith && reach_.endsWith(family, mac, from)) {
        --wantedReading_;
        wantedDone_ = true;
    }
    if (wantedDone_ && wantedReading_ == 0) ended_ = true;
}

}  // namespace lanvero
