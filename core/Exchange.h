#pragma once
// The unit every command step is made of: one telegram (or read sequence) on a
// socket of its own, then a reply wait whose time-out the step names and which a
// completion (message 4294 with wparam 1 from the socket) ends early. A step that
// needs a list refresh says so instead. Whoever drives the steps carries out the
// waits and refreshes: the window with its own reply wait, the step engine
// (core/StepEngine.h) for many gateways at once.
#include <cstdint>
#include <functional>
#include <string>

#include "core/CTavrix_NetSocket.h"
#include "core/SessionState.h"

namespace lanvero {

// The socket of one exchange. It can be held: datagrams that arrive meanwhile wait
// until it is released, so that a driver hands a socket its datagrams at the moments
// the window's reply wait would, whatever else runs beside it.
class ExchangeSocket final : public CTavrix_NetSocket {
public:
    void OnReceive(int error) override;
    void Hold() { held_ = true; }
    // Delivers what waited, in order of arrival, and takes datagrams at once again.
    void Release();

private:
    bool held_ = false;
    int waiting_ = 0;
};

// The owner of exchanges that read into a table of their own: that table, the
// session's state, and message 4294 to whoever carries out the waits. No form.
class TableOwner final : public NetOwner {
public:
    TableOwner(GatewayTable& table, const SessionState& state) : table_(table), state_(state) {}
    void SetPoster(std::function<void(uintptr_t)> post) { post_ = std::move(post); }

    GatewayTable& Table() override { return table_; }
    uint32_t TypeFilter() const override { return state_.typeFilter; }
    int PasswordProtection() const override { return state_.passwordProtection; }
    const std::string& ConfigPassword() const override { return state_.password; }
    std::string ControlText(int /*id*/) const override { return {}; }
    int ControlSelection(int /*id*/) const override { return -1; }
    void PostNetworkMessage(uintptr_t wparam) override {
        if (post_) post_(wparam);
    }

private:
    GatewayTable& table_;
    const SessionState& state_;
    std::function<void(uintptr_t)> post_;
};

// What a piece of work needs next.
struct StepNeed {
    enum class Kind {
        Wait,     // the exchange on `socket` is under way: wait up to waitMs
        Refresh,  // list the gateways again into the work's table
        Done,
    };
    Kind kind = Kind::Done;
    int waitMs = 0;
    ExchangeSocket* socket = nullptr;

    static StepNeed Wait(int ms, ExchangeSocket* socket) { return {Kind::Wait, ms, socket}; }
    static StepNeed Refresh() { return {Kind::Refresh, 0, nullptr}; }
    static StepNeed Finished() { return {}; }
};

// Work a driver advances: Advance does everything up to the next wait or refresh
// and returns it; once that is carried out the driver calls Advance again.
class StepWork {
public:
    virtual ~StepWork() = default;
    virtual StepNeed Advance() = 0;
    // Where message 4294 of the work's sockets goes; set before the first Advance.
    virtual void SetPoster(std::function<void(uintptr_t wparam)> post) = 0;
    // A wait of `steps` 10 ms steps has reached `step` (progress only).
    virtual void WaitProgress(int /*step*/, int /*steps*/) {}
};

}  // namespace lanvero
