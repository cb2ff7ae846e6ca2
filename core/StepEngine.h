#pragma once
// Many gateways' command steps at once on the one UI thread, each with exactly the
// waits it has alone: every piece of work is a state (advancing, waiting until t,
// in its 200 ms grace, waiting for a list refresh, done), and the engine moves the
// clock to the next moment one of them has something to do.
//
// A wait runs as the window's reply wait does: 10 ms steps from the send, at each
// step the work's socket gets what has arrived for it, a completion (message 4294
// with wparam 1 from its sockets) ends the wait 200 ms later and nothing reaches
// the socket in those 200 ms. Between its steps a work's socket is held, so the
// steps of others never hand it a datagram early. Works that ask for a list
// refresh at the same moment share one (StepRefresh); a work that asks while one
// runs waits for the next, so its table never predates its own writes.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Exchange.h"
#include "core/GatewayReader.h"
#include "core/GatewayTable.h"
#include "core/SessionState.h"
#include "platform/Clock.h"

namespace lanvero {

// How the engine lists the gateways again.
class StepRefresh {
public:
    virtual ~StepRefresh() = default;
    // Starts a refresh that reads the rows of these gateways (normalised MAC texts;
    // an empty one asks for every row).
    virtual void Begin(const std::set<std::string>& macs) = 0;
    // Goes on; true once the table is complete. Called every StepMs(), the
    // messages pumped in between.
    virtual bool Step() = 0;
    virtual int StepMs() const = 0;
    // What the refresh found, once Step returned true.
    virtual const GatewayTable& Table() const = 0;
};

// The fast read as the engine's refresh: it searches as every refresh does and reads
// only the rows asked for, so it never addresses a gateway whose own writes are
// still under way.
class FastStepRefresh final : public StepRefresh {
public:
    // reach: what the read searches beyond the broadcast domain, or nullptr; not owned.
    FastStepRefresh(const SessionState& state, int rowLimit, const SearchReach* reach = nullptr);
    ~FastStepRefresh() override;
    void Begin(const std::set<std::string>& macs) override;
    bool Step() override;
    int StepMs() const override;
    const GatewayTable& Table() const override;

private:
    class Reader;
    std::unique_ptr<Reader> reader_;
};

// A core's own list refresh (exact or fast, as the core is set), run whole at Begin.
class CoreStepRefresh final : public StepRefresh {
public:
    explicit CoreStepRefresh(GatewayReader& core) : core_(core) {}
    void Begin(const std::set<std::string>& macs) override;
    bool Step() override { return true; }
    int StepMs() const override { return 1; }
    const GatewayTable& Table() const override { return core_.Table(); }

private:
    GatewayReader& core_;
};

class StepEngine {
public:
    StepEngine(Clock& clock, StepRefresh& refresh);
    ~StepEngine();
    StepEngine(const StepEngine&) = delete;
    StepEngine& operator=(const StepEngine&) = delete;

    // Work to run with RunAll: its refreshes fill `table` and read the gateway
    // `macText` (normalised; empty: every gateway, as the window's refresh does). Works that have
    // something to do at the same moment go in the order they were added.
    void Add(StepWork& work, GatewayTable& table, std::string macText);

    // Runs every work to its end.
    void RunAll();

    // The most works that were under way at the same time (none done yet).
    int MostAtOnce() const { return mostAtOnce_; }

private:
    struct Slot;
    void AdvanceSlot(Slot& slot, int64_t now);

    Clock& clock_;
    StepRefresh& refresh_;
    std::vector<std::unique_ptr<Slot>> slots_;
    int mostAtOnce_ = 0;
};

}  // namespace lanvero
