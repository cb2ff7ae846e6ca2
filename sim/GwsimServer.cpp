#include "sim/GwsimServer.h"

namespace lanvero::sim {

GwsimServer::GwsimServer(std::vector<SimGateway>& gateways, GwsimIo& io)
    : gateways_(gateways), io_(io) {}

void GwsimServer::Serve(const bool readable[2]) {
    for (int family = 0; family < 2; ++family) {
        if (!readable[family]) continue;
        GwsimDatagram d;
        for (int n = 0; n < kReadBatch && io_.Receive(family, d); ++n) {
            if (received_) received_(d);
            Answer(d);
        }
    }
    SendDue();
}

void GwsimServer::Answer(const GwsimDatagram& d) {
    // The kernel names the local address the datagram was taken in at: its
    // destination when sent to one of this host's addresses, another one when it
    // came as a broadcast (to 255.255.255.255, a subnet's broadcast address or one
    // that a local broadcast route admits). Listing the host's addresses instead
    // would wait on the kernel's network configuration lock, which a busy host
    // (other labs being built or removed) holds for hundreds of milliseconds.
    const bool viaBroadcast =
        d.dst == 0xFFFFFFFFu || (d.dst != 0 && (d.dst >> 24) != 127 && d.dst != d.localDst);
    std::vector<SimGateway*> targets;
    for (auto& g : gateways_) {
        if (g.Family() == d.family && (viaBroadcast || g.Ip() == d.dst)) targets.push_back(&g);
    }
    if (targets.empty() && !viaBroadcast) {
        // Sent to this host at an address no gateway claims: the host is the gateway.
        for (auto& g : gateways_) {
            if (g.Family() == d.family) targets.push_back(&g);
        }
    }
    for (SimGateway* g : targets) {
        const uint32_t oldIp = g->Ip();
        auto replies = g->Handle(d.bytes.data(), d.bytes.size(), viaBroadcast);
        if (addressChanged_ && g->LastTelegram() == Telegram::IpSetup && g->Ip() != oldIp) {
            addressChanged_(*g, oldIp);
        }
        for (auto& reply : replies) {
            pending_.push(Due{io_.NowMs() + g->LatencyMs(), nextSeq_++,
                              GwsimReply{d.family, d.from, d.fromPort, viaBroadcast ? 0u : d.dst,
                                         std::move(reply.bytes)}});
        }
    }
}

void GwsimServer::SendDue() {
    const int64_t now = io_.NowMs();
    while (!pending_.empty() && pending_.top().dueMs <= now) {
        io_.Send(pending_.top().reply);
        pending_.pop();
    }
}

int GwsimServer::PollTimeoutMs() {
    if (pending_.empty()) return -1;
    const int64_t left = pending_.top().dueMs - io_.NowMs();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace lanvero::sim
