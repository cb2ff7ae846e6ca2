#pragma once
// The fast read: the list refresh's search and read sequence for every gateway at
// once, with retries, leaving the table the exact refresh leaves.
//
// - Search: each family's search request goes to the refresh's destinations, and
//   again a few times over the search's time, so that a lost request or reply costs
//   nothing. The first reply of each gateway (family, MAC and sender address) makes its
//   row: a stranger answering with a listed gateway's MAC gets a row of its own and
//   cannot take the gateway's. Which replies count, and how many rows one sender
//   makes at most: core/SearchAdmission.h.
// - Read: as soon as a row exists its identity, network and configuration requests go
//   out, one after the other, with exactly the sequential read's telegrams and checks,
//   on one socket per family bound to the family's port. A reply counts for a row only
//   when it comes from the address the row was asked at and is the reply the row waits
//   for; anything else changes nothing. A request without its reply is sent again
//   within the row's 1000 ms, the sequential read's wait. Rows that share an address
//   are read one after the other, so every reply still has one row it can be for; an
//   address that left a whole row unanswered gets only a short budget per further row
//   until it answers again.
// - The whole read ends at its deadline (the search window plus a few seconds; with
//   targets, the window ends no earlier than its length after the last one was asked): rows
//   still being read are left as they are and counted as unread.
// - Requests go out paced, a few per millisecond, so that hundreds of gateways are
//   not asked in one burst.
// - The table: family 0 rows before family 1 rows, each in the order the gateways
//   first answered, as the exact refresh's two searches leave them; rows without an
//   accepted identity get UnknownType.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/NetOwner.h"
#include "core/ResendRule.h"

namespace lanvero {

struct SearchReach;

struct FastReadTiming {
    // Search replies are taken for this long from the first request: the exact
    // refresh's 1000 + 100 ms.
    int searchWindowMs = 1100;
    // When the search requests go out, from the start.
    std::vector<int> searchRoundsMs = {0, 100, 250, 450, 700};
    // Per row, from its identity request: the sequential read's wait.
    int rowBudgetMs = 1000;
    // Per row at an address that answered nothing for a whole row before: two requests.
    int silentAddressBudgetMs = 250;
    // The read ends this long after the search window at the latest.
    int deadlineAfterSearchMs = 5000;
    // A request without its reply goes again after this long, at most maxSends times
    // (core/ResendRule.h).
    int retryAfterMs = ResendRule::kRetryAfterMs;
    int maxSends = ResendRule::kMaxSends;
    // Pacing of the row requests.
    int sendsPerMs = 4;
    int burst = 16;
    // The engine's step between taking datagrams and sending.
    int stepMs = 1;
    // Most rows the table takes (0: no limit); the rest are left out.
    int rowLimit = 0;
    // Rows of a family one sender makes at most (core/SearchAdmission.h); never fewer
    // than SearchAdmission::kRowsPerSender.
    int rowsPerSender = 0;
};

struct FastReadResult {
    int found = 0;     // rows in the table
    int complete = 0;  // rows whose configuration reply was accepted
    bool cut = false;  // gateways beyond the row limit were left out
    int requests = 0;  // row requests sent, retries included
    int retries = 0;
    int unread = 0;  // rows whose read the deadline ended
    // Per row of the owner's table, in its order: the deadline ended the row's read.
    std::vector<bool> notRead;
    bool familyOpen[2] = {false, false};  // the family's socket could be bound
    // Senders that answered for more gateways than one sender makes rows.
    std::vector<uint32_t> heldBack;
    // Target search requests (one per family and address) that never went out:
    // the sweep was cut. 0 when the caller's early end stopped it.
    int targetsUnasked = 0;
};

class FastRead {
public:
    // Called whenever a row was found or finished reading.
    using Progress = std::function<void(int read, int found)>;

    // The owner gives the table, the type filter and the password state.
    explicit FastRead(NetOwner& owner, FastReadTiming timing = {});
    ~FastRead();
    FastRead(const FastRead&) = delete;
    FastRead& operator=(const FastRead&) = delete;

    void SetProgress(Progress progress) { progress_ = std::move(progress); }
    // Which rows are read: those whose (family, MAC) the filter accepts; the others
    // are listed as found and left unread. Unset: every row.
    using RowFilter = std::function<bool(int family, const std::array<uint8_t, 6>& mac)>;
    void SetRowFilter(RowFilter filter) { filter_ = std::move(filter); }
    // Searches beyond the broadcast domain too and may end early (core/TargetSearch.h);
    // nullptr: none. The caller keeps it alive until the read is finished.
    void SetReach(const SearchReach* reach) { reach_ = reach; }

    // Empties the owner's table, searches and reads, then fills the table. Runs on the
    // UI thread, pumping its messages, until the search's time is over and every row
    // has finished.
    FastReadResult Run(std::string_view broadcastSetting,
                       const std::vector<std::string>& adapterBroadcasts);

    // The same read in steps, for a caller that runs other work beside it: Start,
    // then Step every StepMs() (the messages pumped in between) until it returns
    // true, then Finish fills the owner's table.
    void Start(std::string_view broadcastSetting,
               const std::vector<std::string>& adapterBroadcasts);
    bool Step();
    FastReadResult Finish();
    int StepMs() const;

private:
    class FamilySocket;
    struct Row;
    struct Engine;
    NetOwner& owner_;
    FastReadTiming timing_;
    Progress progress_;
    RowFilter filter_;
    const SearchReach* reach_ = nullptr;
    std::unique_ptr<Engine> engine_;  // between Start and Finish
    std::vector<std::string> destinations_;
    int64_t start_ = 0;
    int64_t deadline_ = 0;
    std::size_t nextRound_ = 0;
};

}  // namespace lanvero
