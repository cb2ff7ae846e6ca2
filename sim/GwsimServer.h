#pragma once
// The serving loop of lanvero-gwsim without its sockets: datagrams taken off the
// two gateway ports go to the gateways they reach, and the replies leave when
// their gateway's latency has run out. The program gives it real sockets and the
// monotonic clock; tests give it a backlog of their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "sim/GatewayModel.h"

namespace lanvero::sim {

// One datagram taken off the socket of a family (0: port 30718, 1: port 15556).
struct GwsimDatagram {
    int family = 0;
    uint32_t from = 0;
    uint16_t fromPort = 0;
    uint32_t dst = 0;       // its destination, as the kernel names it
    uint32_t localDst = 0;  // the local address it was taken in at
    int64_t receivedUs = 0;
    std::vector<uint8_t> bytes;
};

// A reply, sent on the socket of its family.
struct GwsimReply {
    int family = 0;
    uint32_t to = 0;
    uint16_t toPort = 0;
    uint32_t from = 0;  // the local address to send from; 0 lets the kernel choose
    std::vector<uint8_t> bytes;
};

// The sockets and the clock.
class GwsimIo {
public:
    virtual ~GwsimIo() = default;
    // The next datagram waiting on the family's socket; false when none is.
    virtual bool Receive(int family, GwsimDatagram& out) = 0;
    virtual void Send(const GwsimReply& reply) = 0;
    virtual int64_t NowMs() = 0;
};

class GwsimServer {
public:
    // Datagrams read from one socket before the replies that are due go out.
    static constexpr int kReadBatch = 64;

    GwsimServer(std::vector<SimGateway>& gateways, GwsimIo& io);

    // Every datagram taken, before it is answered (the log).
    void SetReceivedObserver(std::function<void(const GwsimDatagram&)> observer) {
        received_ = std::move(observer);
    }
    // A gateway whose address an IP-SETUP changed, with its old address.
    void SetAddressObserver(std::function<void(const SimGateway&, uint32_t oldIp)> observer) {
        addressChanged_ = std::move(observer);
    }

    // One round once poll has returned: reads up to kReadBatch datagrams from
    // each socket marked readable and answers them, then sends the replies that
    // are due. What is left on a socket is read in the next round, which poll
    // starts at once; so a flood never holds the replies back.
    void Serve(const bool readable[2]);
    // How long poll may wait for the next due reply: -1 when none waits.
    int PollTimeoutMs();
    std::size_t Pending() const { return pending_.size(); }

private:
    struct Due {
        int64_t dueMs;
        uint64_t seq;  // the order replies were made in, among those due alike
        GwsimReply reply;
    };
    struct Later {
        bool operator()(const Due& a, const Due& b) const {
            return a.dueMs != b.dueMs ? a.dueMs > b.dueMs : a.seq > b.seq;
        }
    };
    void Answer(const GwsimDatagram& d);
    void SendDue();

    std::vector<SimGateway>& gateways_;
    GwsimIo& io_;
    std::function<void(const GwsimDatagram&)> received_;
    std::function<void(const SimGateway&, uint32_t)> addressChanged_;
    // Earliest due on top: taking one off costs log n, not a move of all others.
    std::priority_queue<Due, std::vector<Due>, Later> pending_;
    uint64_t nextSeq_ = 0;
};

}  // namespace lanvero::sim
