#pragma once
// The fast read's reach beyond the broadcast domain: search requests by unicast
// to addresses given (gateways behind routers, which no broadcast reaches), an
// end as soon as the gateways wanted are read, and a search window of the
// caller's length. A fast read gets one from its caller (FastRead::SetReach): only
// the command line gives one; the window never does, so its refresh stays as it is.
//
// - Each target gets the search request of both families, family 0 first, in
//   every search round of the fast read. The requests go out paced: two a
//   millisecond at most, one per 0.5 ms on average, so that a /24 of targets is
//   never one burst (with a longer step, as many as the step's milliseconds
//   allow, never more); a target still waiting from the round before is not
//   queued twice.
// - The search window covers the whole sweep: it stays open while target requests
//   wait to go out and ends no earlier than its length after the last target was
//   first asked, so a wide range is asked to its end and every gateway in it has
//   the window's time to answer.
// - With targets, a search reply counts only from an address asked or from a
//   subnet of this computer's adapters (the broadcast domain); a reply from
//   anywhere else changes nothing. Without targets every sender counts, as in the
//   window.
// - The read ends early once `expect` rows are fully read, or once a row that
//   `endsWith` accepts has finished and no other such row is still being read
//   (so that two gateways on one address are both seen); rows still being read
//   then are left out.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace lanvero {

struct SearchReach {
    std::vector<uint32_t> targets;  // host values, first octet on top
    bool broadcast = true;          // the broadcast search runs too
    int searchWindowMs = 0;         // 0: the fast read's own
    int expect = 0;                 // 0: no early end by count
    // The read's step between taking datagrams and sending (0: the fast read's own);
    // longer for a read that may take its time, such as watch's, to cost less CPU.
    int stepMs = 0;
    // A finished row this accepts ends the read (family, MAC, the address it answered from).
    std::function<bool(int family, const std::array<uint8_t, 6>& mac, uint32_t from)> endsWith;
    // Only the rows this accepts are read (family, MAC, the address it answered
    // from); the others are listed as found. Unset: every row.
    std::function<bool(int family, const std::array<uint8_t, 6>& mac, uint32_t from)> reads;
    // The adapters' subnets: address and mask.
    std::vector<std::pair<uint32_t, uint32_t>> localSubnets;
};

// True when address lies in one of the subnets.
bool OnLocalSubnet(uint32_t address, const std::vector<std::pair<uint32_t, uint32_t>>& subnets);

// One fast read's unicast search and early end.
class TargetSearch {
public:
    // True when the request went out.
    using Send = std::function<bool(int family, uint32_t address)>;

    explicit TargetSearch(const SearchReach& reach);

    bool Broadcast() const { return reach_.broadcast; }
    int SearchWindowMs(int otherwise) const {
        return reach_.searchWindowMs > 0 ? reach_.searchWindowMs : otherwise;
    }
    int StepMs(int otherwise) const { return reach_.stepMs > 0 ? reach_.stepMs : otherwise; }
    // Every target's two requests into the queue.
    void QueueRound();
    // Sends what the pace allows by now.
    void Service(int64_t nowMs, const Send& send);
    bool Idle() const { return queue_.empty(); }
    // When the last target was first asked; -1 before the first. The window's
    // length after it every target has had to answer; a round's repeats asked
    // later are only a second chance.
    int64_t LastFirstAskMs() const { return lastFirstAskMs_; }
    // Target requests (one per family and address) that never went out.
    int Unasked() const {
        return static_cast<int>(2 * asked_.size()) - static_cast<int>(reached_.size());
    }
    // Whether a row of this gateway is to be read.
    bool Reads(int family, const std::array<uint8_t, 6>& mac, uint32_t from) const {
        return !reach_.reads || reach_.reads(family, mac, from);
    }
    // Whether a search reply from this sender may make a row.
    bool Accepts(uint32_t from) const;
    // A search reply made a row.
    void RowFound(int family, const std::array<uint8_t, 6>& mac, uint32_t from);
    // A row finished; complete: its configuration reply was accepted.
    void RowFinished(int family, const std::array<uint8_t, 6>& mac, uint32_t from, bool complete);
    // Enough has been read: the read ends now.
    bool Ended() const { return ended_; }
    int Sent() const { return sent_; }

private:
    const SearchReach& reach_;
    std::set<uint32_t> asked_;
    std::deque<std::pair<int, uint32_t>> queue_;
    std::set<std::pair<int, uint32_t>> queued_;
    std::set<std::pair<int, uint32_t>> tried_;    // handed to the socket at least once
    std::set<std::pair<int, uint32_t>> reached_;  // went out at least once
    int64_t lastServiceMs_ = -1;
    int64_t lastFirstAskMs_ = -1;
    int complete_ = 0;
    int wantedReading_ = 0;  // rows endsWith accepts that have not finished
    bool wantedDone_ = false;
    int sent_ = 0;
    bool ended_ = false;
};

}  // namespace lanvero
