#pragma once
// Loopback test helpers: local ports from a high range far from the gateways' ports,
// and a bounded pump for datagrams that the kernel has not handed over yet.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/CAsyncSocket.h"
#include "platform/UiThread.h"

namespace lanvero::test {

constexpr uint16_t kFirstPort = 47000;
constexpr unsigned kPortCount = 2000;

// Creates the socket on the first free port of the range, starting at a place that
// differs per process so that tests running side by side rarely meet. 0 when none.
inline uint16_t CreateOnFreePort(CAsyncSocket& socket) {
    static unsigned next = static_cast<unsigned>(::getpid()) * 37u;
    for (unsigned attempt = 0; attempt < kPortCount; ++attempt) {
        const auto port = static_cast<uint16_t>(kFirstPort + (next++ % kPortCount));
        if (socket.Create(port)) return port;
    }
    return 0;
}

// Pumps until done() holds, at most about two seconds.
inline bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 2000; ++round) {
        PumpMessages();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Pumps a few rounds with short pauses, for checks that something does not happen.
inline void PumpAWhile(int rounds = 20) {
    for (int round = 0; round < rounds; ++round) {
        PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace lanvero::test
