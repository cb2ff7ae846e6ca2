#include "core/FastRead.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "core/AddressGuard.h"
#include "core/ReadSteps.h"
#include "core/ResendRule.h"
#include "core/SearchAdmission.h"
#include "core/TargetSearch.h"
#include "platform/CAsyncSocket.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "protocol/Destinations.h"
#include "protocol/Telegrams.h"

namespace lanvero {

namespace {

// Datagrams taken per readability notification; the rest wait for the next one.
constexpr int kMaxDatagramsPerNotification = 256;
constexpr std::size_t kReceiveBufferSize = 32000;

}  // namespace

// One family's socket: its datagrams go to the engine.
class FastRead::FamilySocket final : public CAsyncSocket {
public:
    FamilySocket(Engine& engine, int family) : engine_(engine), family_(family) {}
    void OnReceive(int error) override;

private:
    Engine& engine_;
    int family_;
};

struct FastRead::Row {
    enum class Step { Queued, Identity, Network, Config, Done };
    int family = 0;        // the socket it is read on, its scratch table
    int index = 0;         // row in that scratch table
    uint32_t address = 0;  // where it is asked, and the only sender it hears
    Step step = Step::Queued;
    bool read = true;              // the row filter let it be read
    bool waitingToSend = false;    // in the send queue
    bool heard = false;            // a reply of its own came, accepted or not
    ResendRule resend;             // of the current request
    int64_t deadline = 0;          // end of the row's budget, from its identity request
    std::array<uint8_t, 6> mac{};  // for the target search's early end
    bool complete = false;
};

struct FastRead::Engine {
    Engine(NetOwner& o, const FastReadTiming& t, const Progress& p, const RowFilter& f)
        : owner(o),
          timing(t),
          progress(p),
          filter(f),
          clock(ActiveClock()),
          admission(HostAddresses(), t.rowsPerSender) {}

    NetOwner& owner;
    const FastReadTiming& timing;
    const Progress& progress;
    const RowFilter& filter;
    Clock& clock;
    SearchAdmission admission;

    std::unique_ptr<FamilySocket> sockets[2];
    GatewayTable scratch[2];  // each family's rows in the order they were found
    std::vector<Row> rows;
    using AddressKey = std::pair<int, uint32_t>;  // (family, address)
    // Rows asked at an address, in order; the first not done is read.
    std::map<AddressKey, std::deque<int>> byAddress;
    // Addresses that left their last row unanswered.
    std::set<AddressKey> silent;
    // (family, MAC, sender) already listed.
    std::set<std::tuple<int, std::array<uint8_t, 6>, uint32_t>> listed;
    std::deque<int> sendQueue;
    bool searching = true;
    int done = 0;
    double tokens = 0;
    int64_t tokensAt = 0;
    FastReadResult result;
    std::optional<TargetSearch> reach;         // the command line's, when it set one
    int searchWindowMs = 0;                    // the timing's, or the reach's
    std::set<std::pair<int, int>> unfinished;  // (family, index) left out by an early end
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kReceiveBufferSize);

    void Report() {
        if (progress) progress(done, static_cast<int>(rows.size()));
    }

    void OpenSockets() {
        for (int family = 0; family < kFamilyCount; ++family) {
            auto socket = std::make_unique<FamilySocket>(*this, family);
            if (socket->Create(FamilyPort(family))) {
                result.familyOpen[family] = true;
                sockets[family] = std::move(socket);
            }
        }
    }

    void CloseSockets() {
        for (auto& socket : sockets) {
            if (socket) socket->Close();
            socket.reset();
        }
    }

    bool SendUnicastSearch(int family, uint32_t address) {
        const auto header = RequestHeader(Request::Search, family);
        return sockets[family] &&
               sockets[family]->SendTo(header.data(), header.size(), FamilyPort(family), address);
    }

    void SendSearchRound(const std::vector<std::string>& destinations) {
        if (reach) reach->QueueRound();
        if (reach && !reach->Broadcast()) return;
        for (int family = 0; family < kFamilyCount; ++family) {
            FamilySocket* socket = sockets[family].get();
            if (socket == nullptr || !socket->SetBroadcast(true)) continue;
            const auto header = RequestHeader(Request::Search, family);
            for (const std::string& destination : destinations) {
                socket->SendTo(header.data(), header.size(), FamilyPort(family), destination);
            }
        }
    }

    // The search reply of a gateway not listed yet at this address makes its row.
    void OnSearchReply(uint32_t from, uint16_t fromPort, const SearchReply& reply) {
        if (!searching || (reach && !reach->Accepts(from))) return;
        if (!admission.FromGateway(from, fromPort, reply.family)) return;
        const auto key = std::make_tuple(reply.family, reply.mac, from);
        if (listed.count(key) != 0) return;
        if (!admission.TakeRow(from, reply.family)) return;
        // Both families together: a gateway beyond the limit is never read.
        if (timing.rowLimit > 0 && rows.size() >= static_cast<std::size_t>(timing.rowLimit)) {
            result.cut = true;
            return;
        }
        Row row;
        row.resend = ResendRule(timing.retryAfterMs, timing.maxSends);
        row.family = reply.family;
        row.address = from;
        row.mac = reply.mac;
        if (reach) reach->RowFound(row.family, row.mac, row.address);
        row.index = AppendSearchRow(scratch[row.family], from, reply);
        row.read = (!filter || filter(reply.family, reply.mac)) &&
                   (!reach || reach->Reads(reply.family, reply.mac, from));
        const int id = static_cast<int>(rows.size());
        rows.push_back(std::move(row));
        listed.insert(key);
        auto& sharing = byAddress[{rows[id].family, from}];
        sharing.push_back(id);
        StartNext(sharing);
        Report();
    }

    // Starts the first row at an address unless one is being read there. Rows whose
    // family's port could not be bound, or that are not to be read, finish on the way.
    void StartNext(std::deque<int>& sharing) {
        while (!sharing.empty()) {
            Row& row = rows[static_cast<std::size_t>(sharing.front())];
            if (row.step == Row::Step::Queued) {
                if (sockets[row.family] && row.read) {
                    row.step = Row::Step::Identity;
                    row.deadline = -1;  // starts with the first identity request
                    Queue(sharing.front());
                    return;
                }
                row.step = Row::Step::Done;
                ++done;
                if (reach) reach->RowFinished(row.family, row.mac, row.address, false);
            }
            if (row.step != Row::Step::Done) return;
            sharing.pop_front();
        }
    }

    void Queue(int id) {
        Row& row = rows[static_cast<std::size_t>(id)];
        if (row.waitingToSend) return;
        row.waitingToSend = true;
        sendQueue.push_back(id);
    }

    void Advance(int id, Row::Step next) {
        Row& row = rows[static_cast<std::size_t>(id)];
        row.step = next;
        row.resend.NextRequest();
        Queue(id);
    }

    void Finish(int id) {
        Row& row = rows[static_cast<std::size_t>(id)];
        if (row.step == Row::Step::Done) return;
        row.step = Row::Step::Done;
        ++done;
        if (reach) reach->RowFinished(row.family, row.mac, row.address, row.complete);
        StartNext(byAddress[{row.family, row.address}]);
        Report();
    }

    void SendRequest(int id, int64_t now) {
        Row& row = rows[static_cast<std::size_t>(id)];
        Request request = Request::Identity;
        if (row.step == Row::Step::Network) request = Request::Network;
        if (row.step == Row::Step::Config) request = Request::Config;
        const auto header = RequestHeader(request, row.family);
        sockets[row.family]->SendTo(header.data(), header.size(), FamilyPort(row.family),
                                    row.address);
        if (row.deadline < 0) {
            const bool wasSilent = silent.count({row.family, row.address}) != 0;
            row.deadline = now + (wasSilent ? timing.silentAddressBudgetMs : timing.rowBudgetMs);
        }
        row.resend.Sent(now);
        ++result.requests;
        if (row.resend.Sends() > 1) ++result.retries;
    }

    void ServiceSends(int64_t now) {
        tokens = std::min<double>(timing.burst,
                                  tokens + static_cast<double>(now - tokensAt) * timing.sendsPerMs);
        tokensAt = now;
        while (!sendQueue.empty() && tokens >= 1.0) {
            const int id = sendQueue.front();
            sendQueue.pop_front();
            Row& row = rows[static_cast<std::size_t>(id)];
            row.waitingToSend = false;
            if (row.step == Row::Step::Done || row.step == Row::Step::Queued) continue;
            SendRequest(id, now);
            tokens -= 1.0;
        }
    }

    // Rows past their budget finish as they are; requests without a reply go again.
    // Only the first row at each address is being read.
    void Expire(int64_t now) {
        for (auto& [address, sharing] : byAddress) {
            if (sharing.empty()) continue;
            const int id = sharing.front();
            Row& row = rows[static_cast<std::size_t>(id)];
            if (row.step == Row::Step::Done || row.step == Row::Step::Queued) continue;
            if (row.deadline < 0 || row.waitingToSend) continue;
            if (now >= row.deadline) {
                if (!row.heard) silent.insert(address);
                Finish(id);
            } else if (row.resend.Due(now)) {
                Queue(id);
            }
        }
    }

    // The read's deadline: what is still being read stays as it is.
    void EndAtDeadline() {
        searching = false;
        result.unread = static_cast<int>(rows.size()) - done;
    }

    void OnDatagram(int family, uint32_t from, uint16_t fromPort, const uint8_t* data,
                    std::size_t length) {
        if (const auto search = DecodeSearchReply(data, length)) {
            OnSearchReply(from, fromPort, *search);
            return;
        }
        auto it = byAddress.find({family, from});
        if (it == byAddress.end() || it->second.empty()) return;
        const int id = it->second.front();
        Row& row = rows[static_cast<std::size_t>(id)];
        // A request that is still waiting to go (or went after its deadline) has no reply.
        if (row.deadline < 0 || clock.NowMs() > row.deadline) return;
        GatewayTable& table = scratch[row.family];
        StepOutcome outcome = StepOutcome::NotThisReply;
        switch (row.step) {
            case Row::Step::Identity:
                outcome = ApplyIdentityReply(table, row.index, owner.TypeFilter(), data, length);
                break;
            case Row::Step::Network:
                outcome = ApplyNetworkReply(table, row.index, row.address, data, length);
                break;
            case Row::Step::Config:
                outcome = ApplyConfigReply(table, row.index, owner.PasswordProtection() != 0,
                                           owner.ConfigPassword(), data, length);
                break;
            case Row::Step::Queued:
            case Row::Step::Done:
                return;
        }
        if (outcome == StepOutcome::NotThisReply) return;
        row.heard = true;
        silent.erase({row.family, row.address});
        if (outcome == StepOutcome::Accepted && row.step != Row::Step::Config) {
            Advance(id, row.step == Row::Step::Identity ? Row::Step::Network : Row::Step::Config);
            return;
        }
        // A rejected reply ends the row's chain; an accepted configuration completes it.
        if (outcome == StepOutcome::Accepted) {
            ++result.complete;
            row.complete = true;
        }
        Finish(id);
    }

    void OnReadable(FamilySocket& socket, int family) {
        for (int n = 0; n < kMaxDatagramsPerNotification; ++n) {
            uint32_t from = 0;
            uint16_t fromPort = 0;
            const int got = socket.ReceiveFrom(buffer.data(), buffer.size(), from, fromPort);
            if (got < 0) return;
            OnDatagram(family, from, fromPort, buffer.data(), static_cast<std::size_t>(got));
        }
    }

    bool AllDone() const { return sendQueue.empty() && done == static_cast<int>(rows.size()); }

    // The rows into the owner's table: family 0 first, each family in its order.
    void FillOwnerTable() {
        GatewayTable& table = owner.Table();
        for (GatewayTable& part : scratch) {
            for (int r = 0; r < part.RowCount(); ++r) {
                if (unfinished.count({static_cast<int>(&part - scratch), r}) != 0) continue;
                if (timing.rowLimit > 0 && table.RowCount() >= timing.rowLimit) {
                    result.cut = true;
                    continue;
                }
                if (part.ItemData(r) == 0) part.SetImage(r, RowIcon::UnknownType);
                table.AppendCopy(part, r);
                result.notRead.push_back(false);
            }
        }
        result.found = table.RowCount();
        // Rows still being read, or waiting, when the read ended: only at the deadline.
        std::vector<int> ownerRow[2];
        for (int family = 0, at = 0; family < kFamilyCount; ++family) {
            for (int r = 0; r < scratch[family].RowCount(); ++r)
                ownerRow[family].push_back(at < result.found ? at++ : -1);
        }
        for (const Row& row : rows) {
            const int at = ownerRow[row.family][static_cast<std::size_t>(row.index)];
            if (row.step != Row::Step::Done && at >= 0)
                result.notRead[static_cast<std::size_t>(at)] = true;
        }
    }
};

void FastRead::FamilySocket::OnReceive(int /*error*/) { engine_.OnReadable(*this, family_); }

FastRead::FastRead(NetOwner& owner, FastReadTiming timing)
    : owner_(owner), timing_(std::move(timing)) {}

FastRead::~FastRead() = default;

FastReadResult FastRead::Run(std::string_view broadcastSetting,
                             const std::vector<std::string>& adapterBroadcasts) {
    Start(broadcastSetting, adapterBroadcasts);
    while (!Step()) {
        engine_->clock.SleepMs(StepMs());
        PumpMessages();
    }
    return Finish();
}

void FastRead::Start(std::string_view broadcastSetting,
                     const std::vector<std::string>& adapterBroadcasts) {
    owner_.Table().DeleteAll();
    engine_ = std::make_unique<Engine>(owner_, timing_, progress_, filter_);
    destinations_ = ChooseDestinations(broadcastSetting, adapterBroadcasts);
    engine_->OpenSockets();
    if (reach_) engine_->reach.emplace(*reach_);
    engine_->searchWindowMs = engine_->reach
                                  ? engine_->reach->SearchWindowMs(timing_.searchWindowMs)
                                  : timing_.searchWindowMs;
    start_ = engine_->clock.NowMs();
    deadline_ = start_ + engine_->searchWindowMs + timing_.deadlineAfterSearchMs;
    engine_->tokens = timing_.burst;
    engine_->tokensAt = start_;
    nextRound_ = 0;
    engine_->Report();
}

bool FastRead::Step() {
    Engine& engine = *engine_;
    const int64_t now = engine.clock.NowMs();
    while (nextRound_ < timing_.searchRoundsMs.size() &&
           now - start_ >= timing_.searchRoundsMs[nextRound_]) {
        engine.SendSearchRound(destinations_);
        ++nextRound_;
    }
    // A sweep still going out keeps the window open; it closes no earlier than its
    // length after the last target was first asked, and the deadline moves with it.
    const bool sweeping = engine.reach && !engine.reach->Idle();
    int64_t windowEnd = start_ + engine.searchWindowMs;
    if (engine.reach && engine.reach->LastFirstAskMs() >= 0)
        windowEnd = std::max(windowEnd, engine.reach->LastFirstAskMs() + engine.searchWindowMs);
    if (!sweeping && now >= windowEnd) engine.searching = false;
    if (engine.reach && engine.searching)
        engine.reach->Service(now, [&engine](int family, uint32_t address) {
            return engine.SendUnicastSearch(family, address);
        });
    deadline_ = std::max(deadline_, windowEnd + timing_.deadlineAfterSearchMs);
    if (!sweeping && now >= deadline_) {
        engine.EndAtDeadline();
        return true;
    }
    engine.Expire(now);
    engine.ServiceSends(now);
    if (engine.reach && engine.reach->Ended()) {
        for (const Row& row : engine.rows) {
            if (row.step != Row::Step::Done) engine.unfinished.insert({row.family, row.index});
        }
        return true;
    }
    return !engine.searching && engine.AllDone();
}

int FastRead::StepMs() const {
    return engine_ && engine_->reach ? engine_->reach->StepMs(timing_.stepMs) : timing_.stepMs;
}

FastReadResult FastRead::Finish() {
    engine_->CloseSockets();
    engine_->FillOwnerTable();
    engine_->result.heldBack = engine_->admission.HeldBack();
    // An early end the caller asked for leaves the rest of the sweep out on purpose.
    if (engine_->reach && !engine_->reach->Ended())
        engine_->result.targetsUnasked = engine_->reach->Unasked();
    const FastReadResult result = engine_->result;
    engine_.reset();
    return result;
}

}  // namespace lanvero
