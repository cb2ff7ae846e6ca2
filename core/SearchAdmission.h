#pragma once
// Which search replies become rows, one rule for every refresh. A gateway answers
// the search from its own address and its family's port (30718, 15556), so a reply
// from a broadcast or network address of a local subnet, from 255.255.255.255 or
// from any other port is no gateway's: the reads would go to every host of the
// subnet, or nowhere. And one sender address makes only so many rows, so that a
// host flooding the search cannot push the plant's gateways off the list; each
// sender held back is noted once, however many MACs it sent.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace lanvero {

class SearchAdmission {
public:
    // Rows of one family one sender makes at most: far more than any one device holds.
    static constexpr int kRowsPerSender = 16;

    // `hosts`: this computer's (address, mask) pairs, every address of every adapter
    // (HostAddresses(), core/AddressGuard.h, the guard's own source): each gives a
    // local subnet, a secondary address's too. rowsPerSender below kRowsPerSender
    // counts as kRowsPerSender.
    explicit SearchAdmission(const std::vector<std::pair<uint32_t, uint32_t>>& hosts,
                             int rowsPerSender = kRowsPerSender);

    // A gateway of the family could have sent a reply from there.
    bool FromGateway(uint32_t from, uint16_t fromPort, int family) const;
    // One more row of the sender in the family; false, with the sender noted, once it
    // has made its share.
    bool TakeRow(uint32_t from, int family);
    // Senders whose further rows were left out, in the order they reached their share.
    const std::vector<uint32_t>& HeldBack() const { return heldBack_; }
    int RowsPerSender() const { return rowsPerSender_; }

private:
    std::set<uint32_t> notSenders_;  // broadcast and network addresses of local subnets
    int rowsPerSender_;
    std::map<std::pair<int, uint32_t>, int> rows_;
    std::vector<uint32_t> heldBack_;
};

}  // namespace lanvero
