#pragma once
// The simulated LAN: a DatagramNetwork that carries the program host's datagrams
// to simulated gateways on segments and their replies back, on the UI thread.
//
// Delivery from the host:
// - 255.255.255.255 reaches the gateways on every segment the host has an adapter
//   on (once per segment, source = the first addressed adapter on that segment);
// - the directed broadcast of an adapter's subnet reaches, on that adapter's segment,
//   the gateways whose own subnet broadcast it is; IP-SETUP telegrams reach every
//   gateway on that segment whatever its subnet (gateways read the Ethernet broadcast);
// - any other address is unicast: it reaches the gateways with that address on a
//   segment the host is attached to.
// Only gateways of the family whose port the datagram goes to receive it. Broadcasts
// need SetBroadcast(true), as on a real socket, and a copy comes back to the host's
// own socket on the destination port (as Linux loops broadcasts back).
//
// Replies go to the host socket bound on the sender's port, after the gateway's
// latency: latency 0 arrives at once and the Readable notification is posted
// (never called synchronously); a later one arrives when the clock's time has
// reached it, checked after every sleep of the clock. Each arrival posts one
// notification; a notification for a handle that has been closed does nothing.
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "sim/GatewayModel.h"
#include "sim/LanDescription.h"

namespace lanvero::sim {

class SimulatedLan final : public DatagramNetwork {
public:
    // Runs work later on the UI thread (PostToUiThread in the program, a queue in tests).
    using Poster = std::function<void(std::function<void()>)>;

    SimulatedLan(Clock& clock, Poster poster);
    SimulatedLan(Clock& clock, Poster poster, const LanDescription& description);
    ~SimulatedLan() override;
    SimulatedLan(const SimulatedLan&) = delete;
    SimulatedLan& operator=(const SimulatedLan&) = delete;

    // Adds the description's adapters, gateways and taken ports to this LAN.
    void Build(const LanDescription& description);

    // Topology. Segments are created on demand by the indexes used.
    int AddAdapter(uint32_t address, uint32_t mask, int segment);  // index in Adapters()
    int AddGateway(const GatewaySettings& settings, int segment);  // gateway index
    int GatewayCount() const;
    SimGateway& Gateway(int index);
    int GatewaySegment(int index) const;
    void MoveGateway(int index, int segment);
    SimGateway* FindGateway(const std::array<uint8_t, 6>& mac);
    SimGateway* FindGateway(std::string_view macText);          // "00-11-22-33-44-55"
    int GatewayIndex(const std::array<uint8_t, 6>& mac) const;  // -1 when absent

    // Another program holds the port: Open on it fails.
    void TakePort(uint16_t port);
    void ReleasePort(uint16_t port);
    // Failure injection: SetBroadcast refuses, SendTo fails. A send that fails is
    // noted as the host notes a refusal (NoteSendRefusal), with this errno value;
    // so are sends with no route (ENETUNREACH) and broadcasts not allowed (EACCES).
    void RefuseBroadcast(bool refuse);
    void FailSends(bool fail, int error = ENETUNREACH);
    // Broadcast loop-back to the host's own socket (on by default).
    void SetBroadcastLoopback(bool on);
    // Each datagram between the host and a gateway, either way, is lost with this
    // probability (0 to 1), drawn from a generator with this seed: the same run loses
    // the same datagrams. Off (0) by default.
    void SetLoss(double probability, uint32_t seed);
    // Datagrams lost so far.
    std::size_t LostCount() const;

    // A datagram for the host's socket on dstPort, from any sender, after delayMs.
    void InjectToHost(uint32_t srcAddress, uint16_t srcPort, uint16_t dstPort,
                      std::vector<uint8_t> bytes, int delayMs = 0);

    // The logs keep the newest datagrams: at least this many once that many went
    // by, never more than twice as many, so a long demo run does not grow them.
    static constexpr std::size_t kLogKept = 4096;

    struct GatewayDatagram {
        int gateway;  // index
        uint32_t srcAddress;
        uint16_t srcPort;
        uint32_t dstAddress;
        uint16_t dstPort;
        bool viaBroadcast;
        int64_t atMs;
        std::vector<uint8_t> bytes;
    };
    // The datagrams gateways received, in order (one entry per receiving gateway);
    // the newest, as kLogKept says.
    const std::vector<GatewayDatagram>& GatewayLog() const;
    struct HostDatagram {
        uint16_t srcPort;
        uint32_t dstAddress;
        uint16_t dstPort;
        int64_t atMs;
        std::vector<uint8_t> bytes;
    };
    // The datagrams the host handed to the network, whether or not they reached
    // anyone; the newest, as kLogKept says.
    const std::vector<HostDatagram>& HostLog() const;
    void ClearLogs();

    // Datagrams still in flight (latency not yet run out).
    std::size_t InFlight() const;
    // Datagrams waiting on the host socket bound to port (0 when none is bound).
    std::size_t Waiting(uint16_t port) const;
    bool IsPortOpen(uint16_t port) const;

    // DatagramNetwork
    int Open(uint16_t localPort, DatagramSink* sink) override;
    bool SetBroadcast(int handle, bool enable) override;
    bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override;
    // A datagram longer than capacity is taken off and reported as -1, as on the real network.
    int ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                    uint16_t* port) override;
    void Close(int handle) override;
    std::vector<AdapterAddress> Adapters() override;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace lanvero::sim
