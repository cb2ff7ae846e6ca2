#pragma once
// The datagram network behind CAsyncSocket: the real one (POSIX sockets) or the
// simulated LAN. Plain C++ so that the simulator can implement it.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "protocol/Destinations.h"

namespace lanvero {

class DatagramSink {
public:
    virtual ~DatagramSink() = default;
    // A datagram is waiting on the endpoint; called on the UI thread.
    virtual void Readable() = 0;
};

// Addresses are host values with the first octet in the top byte.
class DatagramNetwork {
public:
    virtual ~DatagramNetwork() = default;
    // Binds all local addresses on localPort (no address reuse). A handle >= 0, or -1.
    virtual int Open(uint16_t localPort, DatagramSink* sink) = 0;
    virtual bool SetBroadcast(int handle, bool enable) = 0;
    virtual bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                        uint16_t port) = 0;
    // Length of the datagram taken (possibly 0), or -1 when none is waiting or on error.
    virtual int ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                            uint16_t* port) = 0;
    virtual void Close(int handle) = 0;
    // This host's adapters in system order: up, with IPv4, loopback left out.
    virtual std::vector<AdapterAddress> Adapters() = 0;
    // Every IPv4 address this host holds on its adapters, secondary ones too, each
    // with its mask: the addresses no gateway may be given. The default: Adapters().
    virtual std::vector<AdapterAddress> HostAddresses() { return Adapters(); }
};

// A send the host refused outright (no route, not permitted, ...): where to and
// why, as an errno value. The network that refuses notes it here, so that a command
// can name it whichever layer sent the datagram. Passing shortages (a full buffer)
// are not refusals.
struct SendRefusal {
    uint32_t address = 0;  // host value, first octet on top
    uint16_t port = 0;
    int error = 0;
};
// Inline, with one store per process, so that the simulator (plain C++, no
// platform library) notes its refusals where the real network notes its own.
struct SendRefusals {
    // Kept small: a command reports a handful of destinations at most.
    static constexpr std::size_t kKept = 64;
    std::mutex mutex;
    std::vector<SendRefusal> noted;
};
inline SendRefusals& NotedSendRefusals() {
    static SendRefusals refusals;
    return refusals;
}
inline void NoteSendRefusal(const SendRefusal& refusal) {
    SendRefusals& store = NotedSendRefusals();
    const std::lock_guard<std::mutex> lock(store.mutex);
    for (const SendRefusal& r : store.noted) {
        if (r.address == refusal.address && r.port == refusal.port) return;
    }
    if (store.noted.size() < SendRefusals::kKept) store.noted.push_back(refusal);
}
// The refusals noted since the last call, each destination once, oldest first.
inline std::vector<SendRefusal> TakeSendRefusals() {
    SendRefusals& store = NotedSendRefusals();
    const std::lock_guard<std::mutex> lock(store.mutex);
    std::vector<SendRefusal> taken;
    taken.swap(store.noted);
    return taken;
}

// The network of this process; the real one unless the simulated LAN was chosen.
DatagramNetwork& ActiveNetwork();
void UseNetwork(DatagramNetwork* network);  // nullptr returns to the real network

// Chooses a network for a scope; the choice before comes back when the scope ends,
// however it ends. Sockets created meanwhile stay on the network they were created on.
class ScopedNetwork {
public:
    explicit ScopedNetwork(DatagramNetwork& network);
    ~ScopedNetwork();
    ScopedNetwork(const ScopedNetwork&) = delete;
    ScopedNetwork& operator=(const ScopedNetwork&) = delete;

private:
    DatagramNetwork* previous_;
};

}  // namespace lanvero
