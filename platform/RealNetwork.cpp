#include "platform/RealNetwork.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>

#include "platform/DebugOutput.h"

namespace lanvero {

struct RealNetwork::Endpoint {
    int fd = -1;
    DatagramSink* sink = nullptr;
    QSocketNotifier* notifier = nullptr;
    int dispatchDepth = 0;
    bool closed = false;
};

namespace {

constexpr int kMaxEintrRetries = 100;

std::string DottedOf(const sockaddr* sa) {
    if (!sa || sa->sa_family != AF_INET) return "0.0.0.0";
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return "0.0.0.0";
    return text;
}

int ReceiveBufferOf(int fd) {
    int bytes = -1;
    socklen_t length = sizeof bytes;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, &length) != 0) return -1;
    return bytes;
}

// SO_RCVBUF is capped at net.core.rmem_max; SO_RCVBUFFORCE passes the cap for a
// process with CAP_NET_ADMIN and fails harmlessly otherwise. Linux reports twice
// the size asked for (its bookkeeping share), so "enough" is at least the request.
void AskForReceiveBuffer(int fd) {
    const int wanted = RealNetwork::kReceiveBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
    if (ReceiveBufferOf(fd) < wanted)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted);
    // Said once, and again only when the size obtained changes.
    static int reported = 0;
    const int got = ReceiveBufferOf(fd);
    if (got != reported) {
        reported = got;
        DebugOutput("UDP receive buffer: " + std::to_string(got) + " bytes (asked for " +
                    std::to_string(wanted) + ")");
    }
}

// Errors that pass: the datagram may go out on the next try.
bool PassingShortage(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

RealNetwork::RealNetwork() = default;

RealNetwork::~RealNetwork() {
    for (auto& [handle, ep] : endpoints_) {
        delete ep->notifier;
        ep->notifier = nullptr;
        if (ep->fd >= 0) ::close(ep->fd);
        ep->fd = -1;
    }
}

RealNetwork::Endpoint* RealNetwork::Find(int handle) const {
    auto it = endpoints_.find(handle);
    if (it == endpoints_.end() || it->second->closed) return nullptr;
    return it->second.get();
}

int RealNetwork::Open(uint16_t localPort, DatagramSink* sink) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // No SO_REUSEADDR: a port another program holds must make this fail.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(localPort);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    AskForReceiveBuffer(fd);

    const int handle = nextHandle_++;
    auto ep = std::make_shared<Endpoint>();
    ep->fd = fd;
    ep->sink = sink;
    ep->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(ep->notifier, &QSocketNotifier::activated, ep->notifier,
                     [this, handle] { Dispatch(handle); });
    endpoints_.emplace(handle, std::move(ep));
    return handle;
}

void RealNetwork::Dispatch(int handle) {
    auto it = endpoints_.find(handle);
    if (it == endpoints_.end() || it->second->closed) return;
    std::shared_ptr<Endpoint> ep = it->second;  // survives a Close from the handler
    ep->notifier->setEnabled(false);            // re-armed by ReceiveFrom
    ++ep->dispatchDepth;
    if (ep->sink) ep->sink->Readable();
    --ep->dispatchDepth;
    if (ep->closed && ep->dispatchDepth == 0 && ep->notifier) {
        // Closed from inside its own notification: the notifier is still emitting.
        ep->notifier->deleteLater();
        ep->notifier = nullptr;
    }
}

bool RealNetwork::SetBroadcast(int handle, bool enable) {
    Endpoint* ep = Find(handle);
    if (!ep) return false;
    const int value = enable ? 1 : 0;
    return ::setsockopt(ep->fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0;
}

bool RealNetwork::SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                         uint16_t port) {
    Endpoint* ep = Find(handle);
    if (!ep || (!data && length > 0)) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    for (int attempt = 0; attempt < kMaxEintrRetries; ++attempt) {
        const ssize_t sent =
            ::sendto(ep->fd, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent >= 0) return static_cast<std::size_t>(sent) == length;
        if (errno == EINTR) continue;
        if (!PassingShortage(errno)) NoteSendRefusal({address, port, errno});
        return false;
    }
    return false;
}

int RealNetwork::ReceiveBufferBytes(int handle) const {
    const Endpoint* ep = Find(handle);
    return ep ? ReceiveBufferOf(ep->fd) : -1;
}

int RealNetwork::ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                             uint16_t* port) {
    Endpoint* ep = Find(handle);
    if (!ep) return -1;
    if (ep->notifier) ep->notifier->setEnabled(true);
    if (!buffer) capacity = 0;
    if (capacity > static_cast<std::size_t>(INT_MAX)) capacity = INT_MAX;

    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t got = -1;
    for (int attempt = 0; attempt < kMaxEintrRetries; ++attempt) {
        // MSG_TRUNC makes recvfrom report the datagram's full length.
        got = ::recvfrom(ep->fd, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from),
                         &fromLength);
        if (got >= 0 || errno != EINTR) break;
    }
    if (got < 0) return -1;
    if (static_cast<std::size_t>(got) > capacity) return -1;  // cut datagram: dropped
    if (address) *address = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
    if (port) *port = from.sin_family == AF_INET ? ntohs(from.sin_port) : 0;
    return static_cast<int>(got);
}

void RealNetwork::Close(int handle) {
    auto it = endpoints_.find(handle);
    if (it == endpoints_.end()) return;
    std::shared_ptr<Endpoint> ep = it->second;
    endpoints_.erase(it);
    ep->closed = true;
    if (ep->notifier) {
        ep->notifier->setEnabled(false);
        if (ep->dispatchDepth == 0) {
            delete ep->notifier;
            ep->notifier = nullptr;
        }
        // Otherwise Dispatch disposes of it once the handler has returned.
    }
    if (ep->fd >= 0) ::close(ep->fd);
    ep->fd = -1;
}

std::vector<AdapterAddress> AdaptersOf(const ifaddrs* list) {
    // One entry per interface name, in the order the names first appear; the
    // first IPv4 address of each fills its entry. An interface that is down or
    // has no IPv4 (an IPv6-only tunnel, a bare veth) reaches no gateway and
    // would only add 255.255.255.255 to the destinations.
    std::vector<std::string> names;
    std::vector<std::optional<AdapterAddress>> found;
    for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        if (!ifa->ifa_name || (ifa->ifa_flags & IFF_LOOPBACK)) continue;
        std::size_t index = 0;
        while (index < names.size() && names[index] != ifa->ifa_name) ++index;
        if (index == names.size()) {
            names.emplace_back(ifa->ifa_name);
            found.emplace_back();
        }
        if (found[index] || !(ifa->ifa_flags & IFF_UP) || !ifa->ifa_addr ||
            ifa->ifa_addr->sa_family != AF_INET)
            continue;
        found[index] = AdapterAddress{DottedOf(ifa->ifa_addr), DottedOf(ifa->ifa_netmask)};
    }
    std::vector<AdapterAddress> result;
    for (auto& adapter : found) {
        if (adapter) result.push_back(std::move(*adapter));
    }
    return result;
}

std::vector<AdapterAddress> HostAddressesOf(const ifaddrs* list) {
    std::vector<AdapterAddress> result;
    for (const ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        if (!ifa->ifa_name || (ifa->ifa_flags & IFF_LOOPBACK) || !(ifa->ifa_flags & IFF_UP) ||
            !ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET)
            continue;
        result.push_back(AdapterAddress{DottedOf(ifa->ifa_addr), DottedOf(ifa->ifa_netmask)});
    }
    return result;
}

std::vector<AdapterAddress> RealNetwork::HostAddresses() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    std::vector<AdapterAddress> result = HostAddressesOf(list);
    ::freeifaddrs(list);
    return result;
}

std::vector<AdapterAddress> RealNetwork::Adapters() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    std::vector<AdapterAddress> result = AdaptersOf(list);
    ::freeifaddrs(list);
    return result;
}

namespace {
DatagramNetwork* g_chosenNetwork = nullptr;

RealNetwork& TheRealNetwork() {
    static RealNetwork network;
    return network;
}
}  // namespace

DatagramNetwork& ActiveNetwork() { return g_chosenNetwork ? *g_chosenNetwork : TheRealNetwork(); }

void UseNetwork(DatagramNetwork* network) { g_chosenNetwork = network; }

ScopedNetwork::ScopedNetwork(DatagramNetwork& network) : previous_(g_chosenNetwork) {
    g_chosenNetwork = &network;
}

ScopedNetwork::~ScopedNetwork() { g_chosenNetwork = previous_; }

}  // namespace lanvero
