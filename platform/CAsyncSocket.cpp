/*
 * Keeps one datagram handle on a DatagramNetwork and passes calls through to it, turning failures
 * into false or kSocketError. Create must succeed before sending or receiving, and the network
 * picked there serves until Close. Arrivals come back through Readable, which calls the virtual
 * OnReceive.
 */
#include "platform/CAsyncSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

#include "platform/UiThread.h"

namespace lanvero {

namespace {

// inet_addr's reading of a dotted text (any of its forms, ending at the first
// blank), but a text it cannot read is refused instead of becoming the all-ones
// broadcast address.
bool ConvertAddress(std::string_view text, uint32_t& address) {
    // inet_aton needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    in_addr converted{};
    if (::inet_aton(copy.c_str(), &converted) == 0) return false;
    address = ntohl(converted.s_addr);
    return true;
}

}  // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() { Close(); }

bool CAsyncSocket::Create(uint16_t port) {
    if (IsOpen()) return false;
    network_ = chosen_ ? chosen_ : &ActiveNetwork();
    handle_ = network_->Open(port, this);
    if (handle_ < 0) {
        handle_ = -1;
        network_ = nullptr;
        return false;
    }
    return true;
}

bool CAsyncSocket::SetBroadcast(bool enable) {
    return IsOpen() && network_->SetBroadcast(handle_, enable);
}

int CAsyncSocket::SendTo(const uint8_t* data, std::size_t length, uint16_t port,
                         std::string_view address) {
    uint32_t value = 0;
    if (!ConvertAddress(address, value)) return kSocketError;
    return SendTo(data, length, port, value);
}

int CAsyncSocket::SendTo(const uint8_t* data, std::size_t length, uint16_t port, uint32_t address) {
    // The length sent is returned as an int, so one above INT32_MAX could not be reported.
    if (!IsOpen() || length > static_cast<std::size_t>(INT32_MAX)) return kSocketError;
    if (!network_->SendTo(handle_, data, length, address, port)) return kSocketError;
    return static_cast<int>(length);
}

int CAsyncSocket::ReceiveFrom(uint8_t* buffer, std::size_t capacity, uint32_t& address,
                              uint16_t& port) {
    if (!IsOpen()) return kSocketError;
    const int got = network_->ReceiveFrom(handle_, buffer, capacity, &address, &port);
    return got < 0 ? kSocketError : got;
}

void CAsyncSocket::Close() {
    if (!IsOpen()) return;
    const int handle = handle_;
    // Cleared before the network's Close, so a call back into this socket meanwhile finds it
    // closed.
    handle_ = -1;
    network_->Close(handle);
    network_ = nullptr;
}

void CAsyncSocket::OnReceive(int /*error*/) {}

void CAsyncSocket::Readable() {
    NoteSocketNotification();
    // A notification that comes after Close does not reach OnReceive.
    if (IsOpen()) OnReceive(0);
}

}  // namespace lanvero
