/*
 * Runs many pieces of step work interleaved on one thread, and supplies the list refreshes they
 * share. Works are added first; RunAll then loops: ready slots advance until they ask for a wait
 * or a refresh or are done, a refresh gathers the slots asking for one, and the clock sleeps to
 * the earliest moment due. Waiting slots then take their step, pumping messages with their own
 * socket released. Completions come back through a posted message that sets a flag in the slot,
 * which the slot's next step reads.
 */
#include "core/StepEngine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "core/FastRead.h"
#include "core/NetOwner.h"
#include "platform/UiThread.h"

namespace lanvero {

namespace {
constexpr int kWaitStepMs = 10;
constexpr int kCompletionGraceMs = 200;

// 12 upper-case hex digits, as a normalised MAC text.
std::string Normalised(const std::array<uint8_t, 6>& mac) {
    // Twelve digits and the terminating null.
    char text[13];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return text;
}
}  // namespace

// The fast read on a table of its own, with the session's state.
class FastStepRefresh::Reader {
public:
    Reader(const SessionState& state, int rowLimit, const SearchReach* reach)
        : owner_(table_, state), state_(state), reach_(reach) {
        timing_.rowLimit = rowLimit;
    }

    // The set is copied into the reader because the row filter looks it up through `this` on later
    // steps, after the caller's set may be gone.
    void Begin(const std::set<std::string>& macs) {
        macs_ = macs;
        read_ = std::make_unique<FastRead>(owner_, timing_);
        read_->SetReach(reach_);
        // An empty text asks for every row, so its presence beside real MACs drops the filter
        // altogether: {"", "0123456789AB"} reads all rows.
        if (macs_.count("") == 0) {
            read_->SetRowFilter([this](int, const std::array<uint8_t, 6>& mac) {
                return macs_.count(Normalised(mac)) > 0;
            });
        }
        read_->Start(state_.broadcastSetting, state_.adapterBroadcasts);
    }
    bool Step() {
        // With no read under way there is nothing to wait for, so this counts as complete.
        if (!read_) return true;
        if (!read_->Step()) return false;
        read_->Finish();
        read_.reset();
        return true;
    }
    int StepMs() const { return timing_.stepMs; }
    const GatewayTable& Found() const { return table_; }

private:
    // Members are built in this order and destroyed in reverse: the table must exist before
    // owner_, which is built on it, and read_ must go before the owner and timing it was given.
    GatewayTable table_;
    TableOwner owner_;
    const SessionState& state_;
    const SearchReach* reach_;
    FastReadTiming timing_;
    std::set<std::string> macs_;
    std::unique_ptr<FastRead> read_;
};

FastStepRefresh::FastStepRefresh(const SessionState& state, int rowLimit, const SearchReach* reach)
    : reader_(std::make_unique<Reader>(state, rowLimit, reach)) {}
FastStepRefresh::~FastStepRefresh() = default;
void FastStepRefresh::Begin(const std::set<std::string>& macs) { reader_->Begin(macs); }
bool FastStepRefresh::Step() { return reader_->Step(); }
int FastStepRefresh::StepMs() const { return reader_->StepMs(); }
const GatewayTable& FastStepRefresh::Table() const { return reader_->Found(); }

void CoreStepRefresh::Begin(const std::set<std::string>& /*macs*/) { core_.ListRefresh(); }

struct StepEngine::Slot {
    enum class State { Ready, Waiting, Grace, Refreshing, Done };
    StepWork* work = nullptr;
    GatewayTable* table = nullptr;
    std::string mac;
    State state = State::Ready;
    ExchangeSocket* socket = nullptr;
    int steps = 0;
    int step = 0;
    // Clock time in ms at which a Waiting or Grace slot is due; left over from earlier, and
    // without meaning, in the other states.
    int64_t next = 0;
    bool inRefresh = false;  // the refresh under way serves it
    // Set by message 4294 with wparam 1; posted messages hold a weak reference.
    std::shared_ptr<bool> completed = std::make_shared<bool>(false);
};

StepEngine::StepEngine(Clock& clock, StepRefresh& refresh) : clock_(clock), refresh_(refresh) {}

StepEngine::~StepEngine() = default;

// The engine keeps pointers to the work and the table, not copies, so both must outlive RunAll.
void StepEngine::Add(StepWork& work, GatewayTable& table, std::string macText) {
    auto slot = std::make_unique<Slot>();
    slot->work = &work;
    slot->table = &table;
    slot->mac = std::move(macText);
    std::weak_ptr<bool> flag = slot->completed;
    work.SetPoster([flag](uintptr_t wparam) {
        PostToUiThread([flag, wparam] {
            if (auto completed = flag.lock(); completed && wparam == kNetworkComplete)
                *completed = true;
        });
    });
    slots_.push_back(std::move(slot));
}

// Calls Advance until the work has to wait for something. On return the slot is Waiting,
// Refreshing or Done, not Ready.
void StepEngine::AdvanceSlot(Slot& slot, int64_t now) {
    for (;;) {
        const StepNeed need = slot.work->Advance();
        switch (need.kind) {
            case StepNeed::Kind::Done:
                slot.state = Slot::State::Done;
                return;
            case StepNeed::Kind::Refresh:
                slot.state = Slot::State::Refreshing;
                return;
            // The flag is cleared first, so a completion already taken for an earlier exchange
            // cannot end this wait.
            case StepNeed::Kind::Wait:
                *slot.completed = false;
                // Whole steps only: 25 ms gives 2 steps, and anything under 10 ms gives none.
                slot.steps = need.waitMs / kWaitStepMs;
                if (slot.steps <= 0) continue;  // no step: the wait ends at once
                slot.socket = need.socket;
                if (slot.socket) slot.socket->Hold();
                slot.step = 0;
                slot.next = now + kWaitStepMs;
                slot.state = Slot::State::Waiting;
                slot.work->WaitProgress(0, slot.steps);
                return;
        }
    }
}

void StepEngine::RunAll() {
    bool refreshing = false;
    int64_t refreshNext = 0;
    for (;;) {
        int64_t now = clock_.NowMs();
        for (auto& slot : slots_) {
            if (slot->state == Slot::State::Ready) AdvanceSlot(*slot, now);
        }
        const int underWay =
            static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) {
                return s->state != Slot::State::Done;
            }));
        mostAtOnce_ = std::max(mostAtOnce_, underWay);

        // Refreshes do not overlap. A slot that asks while one runs keeps inRefresh false and is
        // gathered here once that one has ended.
        if (!refreshing) {
            std::set<std::string> macs;
            for (auto& slot : slots_) {
                if (slot->state != Slot::State::Refreshing) continue;
                slot->inRefresh = true;
                macs.insert(slot->mac);
            }
            if (!macs.empty()) {
                refresh_.Begin(macs);
                refreshing = true;
                // Due at once, so the first Step follows in this same pass.
                refreshNext = now;
            }
        }
        if (refreshing && refreshNext <= now) {
            if (refresh_.Step()) {
                refreshing = false;
                for (auto& slot : slots_) {
                    if (!slot->inRefresh) continue;
                    slot->inRefresh = false;
                    const GatewayTable& found = refresh_.Table();
                    // The refresh may have filled the work's own table. Emptying that one before
                    // copying would destroy the rows to be copied.
                    if (&found != slot->table) {
                        slot->table->DeleteAll();
                        for (int row = 0; row < found.RowCount(); ++row)
                            slot->table->AppendCopy(found, row);
                    }
                    slot->state = Slot::State::Ready;
                }
                continue;  // those works go on at this moment
            }
            // At least 1 ms ahead, so that a step length of zero cannot keep the loop spinning
            // without sleep.
            refreshNext = now + std::max(refresh_.StepMs(), 1);
        }
        if (underWay == 0 && !refreshing) break;

        int64_t next = refreshing ? refreshNext : std::numeric_limits<int64_t>::max();
        for (const auto& slot : slots_) {
            if (slot->state == Slot::State::Waiting || slot->state == Slot::State::Grace)
                next = std::min(next, slot->next);
        }
        if (next == std::numeric_limits<int64_t>::max()) continue;  // works asking to refresh
        if (next > now) clock_.SleepMs(static_cast<int>(next - now));
        // Read again because the sleep may have run past the moment asked for.
        now = clock_.NowMs();

        bool pumped = false;
        for (auto& slot : slots_) {
            if (slot->next > now) continue;
            if (slot->state == Slot::State::Grace) {
                // Only marked here; the work advances at the top of the next pass, in the order of
                // adding.
                slot->state = Slot::State::Ready;
            } else if (slot->state == Slot::State::Waiting) {
                // One step of the reply wait: what has come is dispatched.
                if (slot->socket) slot->socket->Release();
                // Slots waiting beside this one still have their sockets held, so this pump leaves
                // their datagrams for their own step.
                PumpMessages();
                pumped = true;
                if (slot->socket) slot->socket->Hold();
                ++slot->step;
                slot->work->WaitProgress(slot->step, slot->steps);
                // Tested before the step count, so a completion on the last step still gets its
                // grace. One seen 30 ms into a wait makes the work ready at about 230 ms.
                if (*slot->completed) {
                    // Grace for late datagrams of the exchange; nothing reaches it meanwhile.
                    slot->state = Slot::State::Grace;
                    slot->next = now + kCompletionGraceMs;
                } else if (slot->step >= slot->steps) {
                    slot->state = Slot::State::Ready;
                } else {
                    // Counted from the actual time, not from the moment that was due: after a late
                    // wake the steps are not squeezed together, and the wait grows longer instead.
                    slot->next = now + kWaitStepMs;
                }
            }
        }
        // The refresh needs messages dispatched before its next Step; a slot's pump in this pass
        // has already done that.
        if (refreshing && refreshNext <= now && !pumped) PumpMessages();
    }
}

}  // namespace lanvero
