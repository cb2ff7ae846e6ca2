#pragma once
// Protocol flows on the simulated LAN under the virtual clock, with a plain owner
// window whose controls are two maps.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/CTavrix_NetSocket.h"
#include "core/GatewayReader.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"
#include "tests/support/MapOwner.h"
#include "tests/support/SimGateway.h"
#include "tests/support/TableSnapshot.h"

namespace lanvero::test {

// The main window without widgets: form values in maps, hooks recorded in order.
class TestOwner : public MapOwner {
public:
    std::vector<std::string> events;  // busy / status / export / focus hooks

    struct WaitTrace {
        int begins = 0, restores = 0, ends = 0;
        std::vector<std::pair<int, int>> ranges;
        std::vector<bool> shown;
        std::vector<int> positions;
    } wait;

    void SetBusy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
    void SetStatus(int number) override { events.push_back("status " + std::to_string(number)); }
    std::vector<std::string> statusTexts;  // texts of their own in the status line
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ShowExportButton(bool visible) override {
        events.push_back(visible ? "export shown" : "export hidden");
    }
    void FocusTable() override { events.push_back("focus table"); }

    void BeginWaitCursor() override { ++wait.begins; }
    void RestoreWaitCursor() override { ++wait.restores; }
    void EndWaitCursor() override { ++wait.ends; }
    void ShowProgress(bool visible) override { wait.shown.push_back(visible); }
    void SetProgressRange(int lower, int upper) override { wait.ranges.emplace_back(lower, upper); }
    void SetProgressPos(int position) override { wait.positions.push_back(position); }
};

// Literal bytes as hex pairs separated by blanks.
inline std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        const int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    return out;
}

class NetTest : public ::testing::Test {
protected:
    NetTest() {
        UseClock(&clock);
        UseNetwork(&lan);
        lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
    }
    ~NetTest() override {
        PumpMessages();
        UseNetwork(nullptr);
        UseClock(nullptr);
    }

    // A row as the search reply of this gateway leaves it.
    int AddRowFor(const sim::SimGateway& gw) {
        lanvero::Gateway g;
        g.address = gw.Ip();
        g.mac = gw.Mac();
        g.family = gw.Family();
        return owner.Table().Append(g);
    }

    void Refresh() {
        owner.BuildAdapterBroadcastList();
        owner.ListRefresh();
    }

    // The telegrams one gateway received, by kind, in order.
    std::vector<sim::Telegram> Received(int gateway) const {
        std::vector<sim::Telegram> kinds;
        for (const auto& d : lan.GatewayLog()) {
            if (d.gateway == gateway)
                kinds.push_back(
                    sim::Classify(d.bytes.data(), d.bytes.size(), gw(gateway).Family()));
        }
        return kinds;
    }
    const sim::SimulatedLan::GatewayDatagram* LastReceived(int gateway) const {
        const sim::SimulatedLan::GatewayDatagram* last = nullptr;
        for (const auto& d : lan.GatewayLog()) {
            if (d.gateway == gateway) last = &d;
        }
        return last;
    }
    const sim::SimGateway& gw(int index) const {
        return const_cast<sim::SimulatedLan&>(lan).Gateway(index);
    }

    // Virtual milliseconds one call takes.
    template <typename F>
    int64_t Elapsed(F&& f) {
        const int64_t start = clock.NowMs();
        f();
        return clock.NowMs() - start;
    }

    VirtualClock clock;
    sim::SimulatedLan lan{clock, PostToUiThread};
    TestOwner owner;
};

}  // namespace lanvero::test
