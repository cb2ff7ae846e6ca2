#pragma once
// A network that hands every call to another one: a test's fault or twist of the
// LAN overrides only the call it changes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/DatagramNetwork.h"

namespace lanvero::test {

class ForwardingNetwork : public DatagramNetwork {
public:
    explicit ForwardingNetwork(DatagramNetwork& base) : base_(base) {}
    int Open(uint16_t localPort, DatagramSink* sink) override {
        return base_.Open(localPort, sink);
    }
    bool SetBroadcast(int handle, bool enable) override {
        return base_.SetBroadcast(handle, enable);
    }
    bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override {
        return base_.SendTo(handle, data, length, address, port);
    }
    int ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                    uint16_t* port) override {
        return base_.ReceiveFrom(handle, buffer, capacity, address, port);
    }
    void Close(int handle) override { base_.Close(handle); }
    std::vector<AdapterAddress> Adapters() override { return base_.Adapters(); }
    std::vector<AdapterAddress> HostAddresses() override { return base_.HostAddresses(); }

protected:
    DatagramNetwork& base_;
};

}  // namespace lanvero::test
