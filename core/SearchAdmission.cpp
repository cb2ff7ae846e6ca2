/*
 * Decides which search replies may become rows: the constructor gathers addresses no gateway sends
 * from, FromGateway tests a sender against them, and TakeRow counts the rows of each sender per
 * family.
 */
#include "core/SearchAdmission.h"

#include <algorithm>

#include "protocol/AddressText.h"
#include "protocol/Telegrams.h"

namespace lanvero {

SearchAdmission::SearchAdmission(const std::vector<std::pair<uint32_t, uint32_t>>& hosts,
                                 int rowsPerSender)
    : rowsPerSender_(std::max(rowsPerSender, kRowsPerSender)) {
    notSenders_.insert(0xFFFFFFFFu);
    for (const auto& [address, mask] : hosts) {
        // A /31 or /32 has no network or broadcast address of its own.
        if (address == 0 || HostBitsOfMask(mask) < 2) continue;
        notSenders_.insert(address & mask);
        notSenders_.insert(address | ~mask);
    }
}

bool SearchAdmission::FromGateway(uint32_t from, uint16_t fromPort, int family) const {
    return fromPort == FamilyPort(family) && notSenders_.count(from) == 0;
}

bool SearchAdmission::TakeRow(uint32_t from, int family) {
    int& rows = rows_[{family, from}];
    if (rows < rowsPerSender_) {
        ++rows;
        return true;
    }
    // The counts are per family but this list is not, so a sender over its share in both appears
    // once.
    if (std::find(heldBack_.begin(), heldBack_.end(), from) == heldBack_.end())
        heldBack_.push_back(from);
    return false;
}

}  // namespace lanvero
