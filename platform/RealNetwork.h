#pragma once
// The host's own datagram network: POSIX UDP sockets whose readability reaches the
// UI thread through a QSocketNotifier, and the adapters from getifaddrs.
#include <map>
#include <memory>

#include "platform/DatagramNetwork.h"

struct ifaddrs;

namespace lanvero {

// The adapters of an interface list as getifaddrs gives it: one per interface
// that is up, is no loopback and has an IPv4 address, with its first IPv4
// address and mask, in the order the interfaces first appear.
std::vector<AdapterAddress> AdaptersOf(const ifaddrs* list);
// Every IPv4 address of the interfaces that are up and no loopback, secondary
// ones too, in list order.
std::vector<AdapterAddress> HostAddressesOf(const ifaddrs* list);

class RealNetwork final : public DatagramNetwork {
public:
    RealNetwork();
    ~RealNetwork() override;
    RealNetwork(const RealNetwork&) = delete;
    RealNetwork& operator=(const RealNetwork&) = delete;

    // After a notification the endpoint stays quiet until the next ReceiveFrom on
    // it, so a handler that leaves its datagram waiting is not called over and over.
    int Open(uint16_t localPort, DatagramSink* sink) override;
    bool SetBroadcast(int handle, bool enable) override;
    bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override;
    // A datagram longer than capacity is taken off the socket and reported as -1.
    int ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                    uint16_t* port) override;
    void Close(int handle) override;
    std::vector<AdapterAddress> Adapters() override;
    std::vector<AdapterAddress> HostAddresses() override;

    // Every endpoint asks for a receive buffer this large, so that a burst of
    // search replies from a full table waits in the kernel instead of being
    // dropped; what it gets is within what the system allows (root may pass the
    // system's maximum) and goes to the debug output.
    static constexpr int kReceiveBufferBytes = 4 << 20;
    // The endpoint's receive buffer as the kernel reports it, -1 for no endpoint.
    int ReceiveBufferBytes(int handle) const;

private:
    struct Endpoint;
    void Dispatch(int handle);
    Endpoint* Find(int handle) const;

    std::map<int, std::shared_ptr<Endpoint>> endpoints_;
    int nextHandle_ = 1;
};

}  // namespace lanvero
