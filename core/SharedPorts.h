#pragma once
// A datagram network in front of another that lets several sockets bind the same
// port: one real socket per port carries them all, so that the set-configuration
// command runs for several gateways at once with every telegram still leaving from
// the family's port. A datagram that arrives goes to each socket on the port that
// has sent to its sender, and to each socket with broadcast permission (those hear
// everyone, as a search does); the sockets' own checks (receive mode, sender) pick
// what they take.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/DatagramNetwork.h"

namespace lanvero {

class SharedPortNetwork final : public DatagramNetwork {
public:
    explicit SharedPortNetwork(DatagramNetwork& base);
    ~SharedPortNetwork() override;
    SharedPortNetwork(const SharedPortNetwork&) = delete;
    SharedPortNetwork& operator=(const SharedPortNetwork&) = delete;

    // Port 0 (any free port) is not shared and goes straight to the base network.
    int Open(uint16_t localPort, DatagramSink* sink) override;
    bool SetBroadcast(int handle, bool enable) override;
    bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override;
    int ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                    uint16_t* port) override;
    void Close(int handle) override;
    std::vector<AdapterAddress> Adapters() override { return base_.Adapters(); }
    std::vector<AdapterAddress> HostAddresses() override { return base_.HostAddresses(); }

private:
    struct Datagram {
        uint32_t address = 0;
        uint16_t port = 0;
        std::vector<uint8_t> bytes;
    };
    struct Socket {
        uint16_t port = 0;
        DatagramSink* sink = nullptr;
        bool broadcast = false;
        std::set<uint32_t> peers;  // addresses it has sent to
        std::deque<Datagram> queue;
    };
    class Port;

    void Arrived(uint16_t port);
    // Closes the real socket of a port no socket is on any more, unless it is
    // handing out datagrams right now: Arrived comes back to it when it is done.
    void ReleaseIfUnused(uint16_t port);

    DatagramNetwork& base_;
    std::map<uint16_t, std::unique_ptr<Port>> ports_;
    std::map<int, Socket> sockets_;  // by handle; handles are never reused
    std::map<int, int> direct_;      // our handle -> base handle, port-0 sockets
    int nextHandle_ = 1;
};

}  // namespace lanvero
