/*
 * Lets several sockets use one local UDP port at the same time over a single real socket of the
 * base network. Port 0 sockets bypass the sharing: they get a base socket of their own, and calls
 * on them are passed straight through. For a shared port, the base network signals Port, Arrived
 * copies the waiting datagrams into the queues of the sockets entitled to them, and ReceiveFrom
 * later takes them from there. The real socket opens with the first user of a port and closes
 * after the last.
 */
#include "core/SharedPorts.h"

#include <algorithm>

namespace lanvero {

namespace {

// Any UDP datagram fits; a socket whose own buffer is smaller loses it, as on Linux.
constexpr std::size_t kDatagramBytes = 65536;
// Datagrams taken off the port per notification; the rest wait for the next one.
constexpr int kMaxPerNotification = 256;

}  // namespace

class SharedPortNetwork::Port final : public DatagramSink {
public:
    Port(SharedPortNetwork& owner, uint16_t port) : owner_(owner), port_(port) {}
    void Readable() override { owner_.Arrived(port_); }

    int handle = -1;
    bool broadcast = false;
    // Counts the Arrived calls running on this port. While it is above 0, ReleaseIfUnused leaves
    // the port alone, so a sink may close the last socket from inside Readable.
    int dispatching = 0;

private:
    SharedPortNetwork& owner_;
    uint16_t port_;
};

SharedPortNetwork::SharedPortNetwork(DatagramNetwork& base) : base_(base) {}

SharedPortNetwork::~SharedPortNetwork() {
    for (auto& [port, shared] : ports_) base_.Close(shared->handle);
    for (auto& [handle, baseHandle] : direct_) base_.Close(baseHandle);
}

int SharedPortNetwork::Open(uint16_t localPort, DatagramSink* sink) {
    if (localPort == 0) {
        const int baseHandle = base_.Open(0, sink);
        if (baseHandle < 0) return -1;
        // Both kinds of socket draw from one counter, so a handle is found in direct_ or in
        // sockets_, never in both.
        const int handle = nextHandle_++;
        direct_[handle] = baseHandle;
        return handle;
    }
    auto it = ports_.find(localPort);
    if (it == ports_.end()) {
        auto port = std::make_unique<Port>(*this, localPort);
        // The Port has to exist before the open because it is the sink. Its address stays valid
        // when the unique_ptr moves into the map.
        port->handle = base_.Open(localPort, port.get());
        if (port->handle < 0) return -1;
        it = ports_.emplace(localPort, std::move(port)).first;
    }
    const int handle = nextHandle_++;
    Socket& socket = sockets_[handle];
    socket.port = localPort;
    socket.sink = sink;
    return handle;
}

bool SharedPortNetwork::SetBroadcast(int handle, bool enable) {
    if (auto d = direct_.find(handle); d != direct_.end())
        return base_.SetBroadcast(d->second, enable);
    auto it = sockets_.find(handle);
    if (it == sockets_.end()) return false;
    Port& port = *ports_.at(it->second.port);
    // The one real socket keeps the permission once any of its sockets asked for it.
    if (enable && !port.broadcast) {
        if (!base_.SetBroadcast(port.handle, true)) return false;
        port.broadcast = true;
    }
    // Switching off changes only this socket's flag; SendTo and Arrived go by that flag, not by
    // the real socket's permission.
    it->second.broadcast = enable;
    return true;
}

bool SharedPortNetwork::SendTo(int handle, const uint8_t* data, std::size_t length,
                               uint32_t address, uint16_t port) {
    if (auto d = direct_.find(handle); d != direct_.end())
        return base_.SendTo(d->second, data, length, address, port);
    auto it = sockets_.find(handle);
    if (it == sockets_.end()) return false;
    Socket& socket = it->second;
    Port& shared = *ports_.at(socket.port);
    // A broadcast without the socket's own permission fails, as it would alone: the
    // real socket's permission is withheld for that send.
    const bool withhold = shared.broadcast && !socket.broadcast;
    if (withhold) base_.SetBroadcast(shared.handle, false);
    const bool sent = base_.SendTo(shared.handle, data, length, address, port);
    if (withhold) base_.SetBroadcast(shared.handle, true);
    if (!sent) return false;
    // From now on datagrams from this address reach the socket even without broadcast permission.
    // The sender's port is not compared.
    socket.peers.insert(address);
    return true;
}

int SharedPortNetwork::ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity,
                                   uint32_t* address, uint16_t* port) {
    if (auto d = direct_.find(handle); d != direct_.end())
        return base_.ReceiveFrom(d->second, buffer, capacity, address, port);
    auto it = sockets_.find(handle);
    if (it == sockets_.end() || it->second.queue.empty()) return -1;
    // The datagram leaves the queue before the size check, so one that does not fit is lost: 600
    // bytes into a capacity of 512 gives -1, and the next call returns the one behind it.
    Datagram datagram = std::move(it->second.queue.front());
    it->second.queue.pop_front();
    if (datagram.bytes.size() > capacity || (buffer == nullptr && !datagram.bytes.empty()))
        return -1;
    std::copy(datagram.bytes.begin(), datagram.bytes.end(), buffer);
    if (address) *address = datagram.address;
    if (port) *port = datagram.port;
    return static_cast<int>(datagram.bytes.size());
}

void SharedPortNetwork::Close(int handle) {
    if (auto d = direct_.find(handle); d != direct_.end()) {
        base_.Close(d->second);
        direct_.erase(d);
        return;
    }
    auto it = sockets_.find(handle);
    if (it == sockets_.end()) return;
    const uint16_t portNumber = it->second.port;
    // Must come before the release, whose scan would otherwise still count this socket as a user.
    sockets_.erase(it);
    ReleaseIfUnused(portNumber);
}

void SharedPortNetwork::ReleaseIfUnused(uint16_t portNumber) {
    const auto port = ports_.find(portNumber);
    if (port == ports_.end() || port->second->dispatching > 0) return;
    const bool inUse = std::any_of(sockets_.begin(), sockets_.end(), [portNumber](const auto& s) {
        return s.second.port == portNumber;
    });
    if (inUse) return;
    base_.Close(port->second->handle);
    ports_.erase(port);
}

void SharedPortNetwork::Arrived(uint16_t portNumber) {
    Port* port = ports_.at(portNumber).get();
    ++port->dispatching;
    std::vector<uint8_t> buffer(kDatagramBytes);
    std::vector<int> notify;
    for (int n = 0; n < kMaxPerNotification; ++n) {
        Datagram datagram;
        const int got = base_.ReceiveFrom(port->handle, buffer.data(), buffer.size(),
                                          &datagram.address, &datagram.port);
        if (got < 0) break;
        datagram.bytes.assign(buffer.begin(), buffer.begin() + got);
        for (auto& [handle, socket] : sockets_) {
            if (socket.port != portNumber) continue;
            if (!socket.broadcast && socket.peers.count(datagram.address) == 0) continue;
            socket.queue.push_back(datagram);
            // Handles are kept rather than references, since a sink may close sockets. Two
            // datagrams that both match two sockets make four entries.
            notify.push_back(handle);
        }
    }
    // One notification per datagram handed out; a socket closed meanwhile gets none.
    for (int handle : notify) {
        // Looked up afresh each time; the queue may already be empty if an earlier Readable read
        // several datagrams at once.
        auto it = sockets_.find(handle);
        if (it == sockets_.end() || it->second.queue.empty() || it->second.sink == nullptr)
            continue;
        it->second.sink->Readable();
    }
    // Lowered first, or the release would return early and a port whose last socket closed during
    // the notifications would stay open.
    --port->dispatching;
    ReleaseIfUnused(portNumber);
}

}  // namespace lanvero
