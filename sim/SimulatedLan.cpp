/*
 * Carries datagrams between host sockets and simulated gateways in memory. SendTo finds the
 * segments a datagram leaves by and hands it to the matching gateways; their replies are delayed
 * as flights, or arrive at once when there is no latency. DeliverDue, run by the clock's sleep
 * listener, moves due flights into the queue of the socket bound to the port, and the poster then
 * tells its sink, which fetches them with ReceiveFrom. The state sits in one shared Core that
 * callbacks hold only weakly, so they do nothing once the LAN is gone. There is no locking, so
 * calls must not overlap between threads.
 */
#include "sim/SimulatedLan.h"

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>

#include "protocol/AddressText.h"

namespace lanvero::sim {

namespace {

constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
constexpr uint16_t kFirstEphemeralPort = 49152;

struct Datagram {
    uint32_t srcAddress = 0;
    uint16_t srcPort = 0;
    std::vector<uint8_t> bytes;
};

// An open socket. The sink is not owned and must stay valid until the socket is closed; with a
// null sink datagrams still queue up, but nobody is told.
struct Endpoint {
    uint16_t port = 0;
    DatagramSink* sink = nullptr;
    bool broadcast = false;
    std::deque<Datagram> queue;
};

// A datagram still under way. It names the port and not a socket, so the receiver is whoever holds
// the port when it arrives.
struct Flight {
    int64_t due;
    uint64_t seq;
    uint16_t dstPort;
    Datagram datagram;
};

// Appends to a log that keeps the newest kLogKept entries: trimmed when it
// reaches twice that, so that each entry costs O(1) on average.
template <typename Entry>
void AppendToLog(std::vector<Entry>& log, Entry entry) {
    log.push_back(std::move(entry));
    if (log.size() > 2 * SimulatedLan::kLogKept) {
        // With K entries to keep, the append that makes 2K+1 removes the oldest K+1.
        log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(SimulatedLan::kLogKept));
    }
}

struct Adapter {
    uint32_t address;
    uint32_t mask;
    int segment;
    // Only adapters with both an address and a segment carry traffic; SendTo and SourceOnSegment
    // skip the rest.
    bool Addressed() const { return address != 0 && segment >= 0; }
};

struct GatewaySlot {
    std::unique_ptr<SimGateway> gateway;  // stable address for Gateway(i) references
    int segment;
};

}  // namespace

struct SimulatedLan::Core {
    Core(Clock& c, Poster p) : clock(c), poster(std::move(p)) {}

    // Held by reference, so the clock must outlive the LAN.
    Clock& clock;
    Poster poster;
    // Lets Arrive hand out weak references; the constructor sets it, since a Core cannot know its
    // owner while it is being made.
    std::weak_ptr<Core> self;
    std::vector<Adapter> adapters;
    std::vector<GatewaySlot> gateways;
    std::map<int, Endpoint> endpoints;  // by handle; handles are never reused
    std::set<uint16_t> taken;
    int nextHandle = 1;
    std::vector<Flight> flights;
    uint64_t nextSeq = 0;
    bool refuseBroadcast = false;
    bool failSends = false;
    int failSendsError = ENETUNREACH;
    bool loopback = true;
    uint32_t lossThreshold = 0;  // of the generator's 32-bit draws; 0 loses nothing
    std::mt19937 lossDraws;
    std::size_t lost = 0;
    std::vector<GatewayDatagram> gatewayLog;
    std::vector<HostDatagram> hostLog;

    Endpoint* EndpointOnPort(uint16_t port) {
        for (auto& [handle, ep] : endpoints) {
            if (ep.port == port) return &ep;
        }
        return nullptr;
    }

    // Open lets a port be bound only once, so there is at most one match.
    int HandleOnPort(uint16_t port) const {
        for (const auto& [handle, ep] : endpoints) {
            if (ep.port == port) return handle;
        }
        return -1;
    }

    // The datagram is now on the host: queue it on the socket bound to the port (none:
    // dropped, as the host's stack would) and post one notification.
    void Arrive(uint16_t dstPort, Datagram datagram) {
        int handle = HandleOnPort(dstPort);
        if (handle < 0) return;
        endpoints[handle].queue.push_back(std::move(datagram));
        // The callback may run much later, so it takes the handle and a weak reference instead of
        // pointers to the socket or the Core.
        std::weak_ptr<Core> weak = self;
        poster([weak, handle] {
            auto core = weak.lock();
            if (!core) return;
            // Looked up again: the socket may have been closed since.
            auto it = core->endpoints.find(handle);
            // The queue may be empty by now: with two datagrams and two notifications, a sink that
            // reads both on the first leaves nothing for the second.
            if (it == core->endpoints.end() || it->second.queue.empty() ||
                it->second.sink == nullptr)
                return;
            // Nothing touches the entry after this call, because the sink may close its own socket
            // in it. The local shared pointer keeps the Core alive even if the sink destroys the
            // LAN.
            it->second.sink->Readable();
        });
    }

    // A reply with 20 ms latency sent at 1000 is due at 1020 and waits for DeliverDue; a delay of
    // zero or less skips the list.
    void Schedule(int delayMs, uint16_t dstPort, Datagram datagram) {
        if (delayMs <= 0) {
            Arrive(dstPort, std::move(datagram));
            return;
        }
        flights.push_back(Flight{clock.NowMs() + delayMs, nextSeq++, dstPort, std::move(datagram)});
    }

    // Due flights are taken out of the list before the first one arrives, since a poster that runs
    // its callback at once could lead to new sends and so change the list.
    void DeliverDue() {
        const int64_t now = clock.NowMs();
        std::vector<Flight> due;
        auto split = std::stable_partition(flights.begin(), flights.end(),
                                           [now](const Flight& f) { return f.due > now; });
        std::move(split, flights.end(), std::back_inserter(due));
        flights.erase(split, flights.end());
        // Earlier due time first; equal times keep the order of sending through the sequence
        // number.
        std::sort(due.begin(), due.end(), [](const Flight& a, const Flight& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        for (auto& f : due) Arrive(f.dstPort, std::move(f.datagram));
    }

    // Draws one number per datagram, so the same seed and the same order of sends lose the same
    // ones. With a threshold of 0 no draw is made.
    bool Lose() {
        if (lossThreshold == 0 || lossDraws() >= lossThreshold) return false;
        ++lost;
        return true;
    }

    void DeliverToGateway(int index, uint32_t srcAddress, uint16_t srcPort, uint32_t dstAddress,
                          uint16_t dstPort, bool viaBroadcast, const uint8_t* data,
                          std::size_t length) {
        // A lost request is neither logged nor handled, so the gateway log holds only what really
        // reached a gateway.
        if (Lose()) return;
        SimGateway& gw = *gateways[static_cast<std::size_t>(index)].gateway;
        AppendToLog(gatewayLog,
                    GatewayDatagram{index, srcAddress, srcPort, dstAddress, dstPort, viaBroadcast,
                                    clock.NowMs(), std::vector<uint8_t>(data, data + length)});
        // Read before Handle, so if the telegram changes the address, the reply still comes from
        // the one it was sent to. Port and latency are read after it.
        const uint32_t replyFrom = gw.Ip();
        for (auto& reply : gw.Handle(data, length, viaBroadcast)) {
            // Each reply is lost or kept on its own, and this is settled on sending, so lost
            // replies never count as in flight.
            if (Lose()) continue;
            Schedule(gw.LatencyMs(), srcPort,
                     Datagram{replyFrom, gw.Port(), std::move(reply.bytes)});
        }
    }

    // First addressed adapter on the segment whose subnet holds the address, else the
    // first addressed adapter on it.
    uint32_t SourceOnSegment(int segment, uint32_t destination) const {
        uint32_t first = 0;
        for (const auto& a : adapters) {
            if (!a.Addressed() || a.segment != segment) continue;
            if ((a.address & a.mask) == (destination & a.mask)) return a.address;
            if (first == 0) first = a.address;
        }
        return first;
    }

    // The whole 127 block counts as the host, and so does the address of an adapter that is on no
    // segment.
    bool IsOwnAddress(uint32_t address) const {
        if ((address >> 24) == 127) return true;
        return std::any_of(adapters.begin(), adapters.end(), [address](const Adapter& a) {
            return a.address != 0 && a.address == address;
        });
    }
};

SimulatedLan::SimulatedLan(Clock& clock, Poster poster)
    : core_(std::make_shared<Core>(clock, std::move(poster))) {
    // Must be set before any datagram arrives, or the notifications would find no Core.
    core_->self = core_;
    std::weak_ptr<Core> weak = core_;
    // The clock may outlive the LAN, so its listener must not keep the Core alive.
    clock.AddSleepListener([weak] {
        if (auto core = weak.lock()) core->DeliverDue();
    });
}

SimulatedLan::SimulatedLan(Clock& clock, Poster poster, const LanDescription& description)
    : SimulatedLan(clock, std::move(poster)) {
    Build(description);
}

SimulatedLan::~SimulatedLan() = default;

// Adds to what is already there, so building twice doubles the adapters and gateways.
void SimulatedLan::Build(const LanDescription& description) {
    for (const auto& a : description.adapters) AddAdapter(a.address, a.mask, a.segment);
    for (const auto& g : description.gateways) {
        int index = AddGateway(g.gateway, g.segment);
        // Uses the index AddGateway returned and not the place in the description, as the two
        // differ when gateways were added before. Locking replaces the digest from the settings.
        if (g.lockPassword) Gateway(index).LockWithPassword(*g.lockPassword);
    }
    for (uint16_t port : description.takenPorts) TakePort(port);
}

int SimulatedLan::AddAdapter(uint32_t address, uint32_t mask, int segment) {
    core_->adapters.push_back(Adapter{address, mask, segment < 0 ? -1 : segment});
    return static_cast<int>(core_->adapters.size()) - 1;
}

// Nothing removes gateways, so the returned index stays valid as long as the LAN exists.
int SimulatedLan::AddGateway(const GatewaySettings& settings, int segment) {
    core_->gateways.push_back(GatewaySlot{std::make_unique<SimGateway>(settings), segment});
    return static_cast<int>(core_->gateways.size()) - 1;
}

int SimulatedLan::GatewayCount() const { return static_cast<int>(core_->gateways.size()); }

// An index out of range throws std::out_of_range, here and in the two methods below.
SimGateway& SimulatedLan::Gateway(int index) {
    return *core_->gateways.at(static_cast<std::size_t>(index)).gateway;
}

int SimulatedLan::GatewaySegment(int index) const {
    return core_->gateways.at(static_cast<std::size_t>(index)).segment;
}

// Takes effect for the next send; replies already in flight still arrive. A negative segment cuts
// the gateway off, as addressed adapters sit on segments from 0 up.
void SimulatedLan::MoveGateway(int index, int segment) {
    core_->gateways.at(static_cast<std::size_t>(index)).segment = segment;
}

// If several gateways share a MAC address, the first one added is found.
int SimulatedLan::GatewayIndex(const std::array<uint8_t, 6>& mac) const {
    for (std::size_t i = 0; i < core_->gateways.size(); ++i) {
        if (core_->gateways[i].gateway->Mac() == mac) return static_cast<int>(i);
    }
    return -1;
}

SimGateway* SimulatedLan::FindGateway(const std::array<uint8_t, 6>& mac) {
    int i = GatewayIndex(mac);
    return i < 0 ? nullptr : &Gateway(i);
}

SimGateway* SimulatedLan::FindGateway(std::string_view macText) {
    std::array<uint8_t, 6> mac{};
    if (!ParseMacText(macText, mac)) return nullptr;
    return FindGateway(mac);
}

// Only Open looks at taken ports, so a socket already bound to this one goes on working.
void SimulatedLan::TakePort(uint16_t port) { core_->taken.insert(port); }
void SimulatedLan::ReleasePort(uint16_t port) { core_->taken.erase(port); }
void SimulatedLan::RefuseBroadcast(bool refuse) { core_->refuseBroadcast = refuse; }
void SimulatedLan::FailSends(bool fail, int error) {
    core_->failSends = fail;
    core_->failSendsError = error;
}
void SimulatedLan::SetBroadcastLoopback(bool on) { core_->loopback = on; }

void SimulatedLan::SetLoss(double probability, uint32_t seed) {
    // A probability of 0.25 gives the threshold 1073741824, a quarter of the 2^32 possible draws.
    // At 1.0 the product would no longer fit in 32 bits, hence the separate case. The count of
    // losses so far is kept.
    const double p = std::clamp(probability, 0.0, 1.0);
    // mt19937 draws are the same everywhere, so a seed means the same losses on every machine.
    core_->lossThreshold = p >= 1.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(p * 4294967296.0);
    core_->lossDraws.seed(seed);
}

std::size_t SimulatedLan::LostCount() const { return core_->lost; }

// Goes past the gateways, the logs and the loss draws, so an injected datagram is lost only if no
// socket holds the port on arrival.
void SimulatedLan::InjectToHost(uint32_t srcAddress, uint16_t srcPort, uint16_t dstPort,
                                std::vector<uint8_t> bytes, int delayMs) {
    core_->Schedule(delayMs, dstPort, Datagram{srcAddress, srcPort, std::move(bytes)});
}

// The live log: later sends append to it and may trim it, so do not keep iterators across them.
const std::vector<SimulatedLan::GatewayDatagram>& SimulatedLan::GatewayLog() const {
    return core_->gatewayLog;
}
const std::vector<SimulatedLan::HostDatagram>& SimulatedLan::HostLog() const {
    return core_->hostLog;
}

void SimulatedLan::ClearLogs() {
    core_->gatewayLog.clear();
    core_->hostLog.clear();
}

std::size_t SimulatedLan::InFlight() const { return core_->flights.size(); }

// Gives 0 both for an empty queue and for a port nobody has open.
std::size_t SimulatedLan::Waiting(uint16_t port) const {
    int handle = core_->HandleOnPort(port);
    return handle < 0 ? 0 : core_->endpoints.at(handle).queue.size();
}

bool SimulatedLan::IsPortOpen(uint16_t port) const { return core_->HandleOnPort(port) >= 0; }

int SimulatedLan::Open(uint16_t localPort, DatagramSink* sink) {
    Core& c = *core_;
    if (localPort == 0) {
        // Picks the lowest free port, so with 49152 taken and 49153 bound the result is 49154. The
        // counter is wider than a port because a 16-bit one would wrap at 65535 and never end the
        // loop.
        for (uint32_t p = kFirstEphemeralPort; p <= 0xFFFF; ++p) {
            auto port = static_cast<uint16_t>(p);
            if (!c.taken.count(port) && c.HandleOnPort(port) < 0) {
                localPort = port;
                break;
            }
        }
        if (localPort == 0) return -1;
    }
    if (c.taken.count(localPort) || c.HandleOnPort(localPort) >= 0) return -1;
    // Handles are not reused, so a notification still posted for a closed socket cannot reach a
    // newer one.
    int handle = c.nextHandle++;
    Endpoint& ep = c.endpoints[handle];
    ep.port = localPort;
    ep.sink = sink;
    return handle;
}

bool SimulatedLan::SetBroadcast(int handle, bool enable) {
    auto it = core_->endpoints.find(handle);
    if (it == core_->endpoints.end() || core_->refuseBroadcast) return false;
    it->second.broadcast = enable;
    return true;
}

bool SimulatedLan::SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                          uint16_t port) {
    Core& c = *core_;
    auto it = c.endpoints.find(handle);
    // An empty datagram may come with a null pointer; any other length needs data.
    if (it == c.endpoints.end() || (data == nullptr && length > 0)) return false;
    if (c.failSends) {
        NoteSendRefusal({address, port, c.failSendsError});
        return false;
    }
    const uint16_t srcPort = it->second.port;
    const bool mayBroadcast = it->second.broadcast;
    std::vector<uint8_t> bytes(data, data + length);
    // Logged before the route is known, so sends refused further down appear in the log, while
    // those refused above do not.
    AppendToLog(c.hostLog, HostDatagram{srcPort, address, port, c.clock.NowMs(), bytes});

    // One route per segment: (segment, source address).
    std::vector<std::pair<int, uint32_t>> routes;
    // The first adapter on a segment supplies the source address. A second one there adds no
    // route, so its gateways get a broadcast once and not twice.
    auto addRoute = [&routes](int segment, uint32_t source) {
        for (const auto& r : routes) {
            if (r.first == segment) return;
        }
        routes.emplace_back(segment, source);
    };
    bool anyAddressed = false;
    bool broadcast = address == kLimitedBroadcast;
    for (const auto& a : c.adapters) {
        if (!a.Addressed()) continue;
        anyAddressed = true;
        if (address == kLimitedBroadcast) {
            addRoute(a.segment, a.address);
        } else if (a.mask != 0xFFFFFFFFu && (a.address | ~a.mask) == address) {
            broadcast = true;
            addRoute(a.segment, a.address);
        }
    }
    if (!anyAddressed || (broadcast && !mayBroadcast)) {
        // No route at all; a broadcast without SO_BROADCAST.
        NoteSendRefusal({address, port, anyAddressed ? EACCES : ENETUNREACH});
        return false;
    }

    if (broadcast) {
        // There is at least one route here: a broadcast past the check above matched an addressed
        // adapter. The host's own copy is not subject to loss.
        if (c.loopback) c.Arrive(port, Datagram{routes.front().second, srcPort, bytes});
        const bool ipSetup = IsIpSetup(bytes.data(), bytes.size());
        for (const auto& [segment, source] : routes) {
            for (std::size_t i = 0; i < c.gateways.size(); ++i) {
                const auto& slot = c.gateways[i];
                const SimGateway& gw = *slot.gateway;
                if (slot.segment != segment || gw.Port() != port) continue;
                if (address == kLimitedBroadcast || ipSetup || gw.SubnetBroadcast() == address) {
                    c.DeliverToGateway(static_cast<int>(i), source, srcPort, address, port, true,
                                       bytes.data(), bytes.size());
                }
            }
        }
        return true;
    }

    if (c.IsOwnAddress(address)) {
        // Sent to itself, the host sees the address it used as the sender.
        c.Arrive(port, Datagram{address, srcPort, bytes});
        return true;
    }
    std::vector<int> segments;
    for (const auto& a : c.adapters) {
        if (a.Addressed() &&
            std::find(segments.begin(), segments.end(), a.segment) == segments.end()) {
            segments.push_back(a.segment);
        }
    }
    // Subnets are not compared here: a gateway on an attached segment is reached by its address
    // and port alone. If two share both, each gets the datagram and may answer.
    for (int segment : segments) {
        for (std::size_t i = 0; i < c.gateways.size(); ++i) {
            const auto& slot = c.gateways[i];
            if (slot.segment != segment || slot.gateway->Ip() != address ||
                slot.gateway->Port() != port)
                continue;
            c.DeliverToGateway(static_cast<int>(i), c.SourceOnSegment(segment, address), srcPort,
                               address, port, false, bytes.data(), bytes.size());
        }
    }
    // Also true when no gateway matched, since a UDP sender is not told whether anyone received
    // the datagram.
    return true;
}

int SimulatedLan::ReceiveFrom(int handle, uint8_t* buffer, std::size_t capacity, uint32_t* address,
                              uint16_t* port) {
    auto it = core_->endpoints.find(handle);
    // An unknown handle and an empty queue both give -1; a datagram without bytes gives 0.
    if (it == core_->endpoints.end() || it->second.queue.empty()) return -1;
    Datagram d = std::move(it->second.queue.front());
    it->second.queue.pop_front();
    // As the real network does: a datagram longer than the buffer is taken off
    // and reported as an error, never handed on cut.
    if (d.bytes.size() > capacity) return -1;
    const std::size_t n = d.bytes.size();
    if (n > 0 && buffer != nullptr) std::copy(d.bytes.begin(), d.bytes.end(), buffer);
    if (address) *address = d.srcAddress;
    if (port) *port = d.srcPort;
    return static_cast<int>(n);
}

// Drops the waiting datagrams too. Flights to the port stay under way and go to a new socket if
// one is bound to it in time.
void SimulatedLan::Close(int handle) { core_->endpoints.erase(handle); }

// Lists every adapter in the order added, including those without an address or segment that
// SendTo passes over.
std::vector<AdapterAddress> SimulatedLan::Adapters() {
    std::vector<AdapterAddress> list;
    for (const auto& a : core_->adapters)
        list.push_back(AdapterAddress{FormatDotted(a.address), FormatDotted(a.mask)});
    return list;
}

}  // namespace lanvero::sim
