#pragma once
// Asynchronous UDP socket: readability is reported through OnReceive on the UI
// thread. Runs on whichever network ActiveNetwork() names when it is created, or
// on the one handed in before.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/DatagramNetwork.h"

namespace lanvero {

class CAsyncSocket : private DatagramSink {
public:
    static constexpr int kSocketError = -1;

    CAsyncSocket();
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // The network Create opens the socket on, instead of ActiveNetwork(); it outlives
    // the socket's Close. Not while the socket is open.
    void SetNetwork(DatagramNetwork& network) {
        if (!IsOpen()) chosen_ = &network;
    }
    // Datagram socket bound to 0.0.0.0:port; false when the port is taken.
    bool Create(uint16_t port);
    bool IsOpen() const { return handle_ >= 0; }
    bool SetBroadcast(bool enable);
    // Destination as dotted text converted with inet_addr (stops at the first blank).
    // Bytes sent, or kSocketError.
    int SendTo(const uint8_t* data, std::size_t length, uint16_t port, std::string_view address);
    int SendTo(const uint8_t* data, std::size_t length, uint16_t port, uint32_t address);
    // Length received or kSocketError; sender as host value, first octet on top.
    int ReceiveFrom(uint8_t* buffer, std::size_t capacity, uint32_t& address, uint16_t& port);
    void Close();

    // A datagram is waiting (error 0). The base does nothing.
    virtual void OnReceive(int error);

private:
    void Readable() override;
    DatagramNetwork* chosen_ = nullptr;  // SetNetwork's, else the active one
    DatagramNetwork* network_ = nullptr;
    int handle_ = -1;
};

}  // namespace lanvero
