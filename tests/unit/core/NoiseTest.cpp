// Random datagrams flood the host sockets while a refresh and every write mode run:
// nothing crashes, the table holds exactly what the gateways' own replies give, and
// memory does not grow from one flood to the next.
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <random>

#include "NetFixture.h"
#include "protocol/TypeCatalogue.h"

namespace lanvero::test {
namespace {

constexpr int kDatagramsPerFlood = 100000;
constexpr int kFloodSpanMs = 5000;  // the run below takes a little longer

// True for bytes that some parser would take as one of its replies.
bool IsAReply(const std::vector<uint8_t>& d) {
    const std::size_t n = d.size();
    if (n == 4) return d[3] == 0xFB;
    if (n < 4) return false;
    auto h = [&d](uint8_t b1, uint8_t b2, uint8_t b3) {
        return d[0] == 0 && d[1] == b1 && d[2] == b2 && d[3] == b3;
    };
    return (n == 30 && h(0, 0, 0xF7)) || (n == 12 && h(1, 1, 0xBB)) ||
           (n == 130 && h(0, 0, 0xD5)) || (n == 10 && h(1, 1, 0xBC)) ||
           (n == 124 && h(0, 0, 0xF9)) || (n == 16 && h(1, 1, 0xBD)) ||
           (n == 130 && (h(0, 0, 0xD6) || h(1, 1, 0xBE)));
}

// Mostly near misses of the real replies (right header, wrong length; right length,
// wrong header byte), identity replies of unknown types, plain junk and a few of
// about the receive buffer's size.
std::vector<uint8_t> Junk(std::mt19937& rng) {
    static const std::vector<std::pair<std::size_t, std::array<uint8_t, 4>>> kReplies = {
        {30, {0, 0, 0, 0xF7}},  {12, {0, 1, 1, 0xBB}},  {130, {0, 0, 0, 0xD5}},
        {10, {0, 1, 1, 0xBC}},  {124, {0, 0, 0, 0xF9}}, {16, {0, 1, 1, 0xBD}},
        {130, {0, 0, 0, 0xD6}}, {130, {0, 1, 1, 0xBE}}, {4, {0, 0, 0, 0xFB}}};
    const unsigned kind = rng() % 1000;
    const auto& model = kReplies[rng() % kReplies.size()];
    std::vector<uint8_t> d;
    if (kind < 100) {
        // An identity reply of a type nobody knows: the parser looks deeper, then drops it.
        d.assign(130, 0);
        for (auto& b : d) b = static_cast<uint8_t>(rng());
        d[0] = d[1] = d[2] = 0;
        d[3] = 0xD5;
        uint32_t type;
        do type = static_cast<uint32_t>(rng());
        while (LookupTypeName(type, 0) != 0);
        for (std::size_t i = 0; i < 4; ++i) d[4 + i] = static_cast<uint8_t>(type >> (8 * i));
        return d;
    }
    std::size_t length;
    if (kind < 500) {
        length = model.first + rng() % 5 - 2;  // -2..+2 around a reply's length
    } else if (kind < 999) {
        length = rng() % 300;
    } else {
        length = 31990 + rng() % 20;
    }
    d.resize(length);
    for (auto& b : d) b = static_cast<uint8_t>(rng());
    if (kind < 500 && length >= 4) std::copy(model.second.begin(), model.second.end(), d.begin());
    if (IsAReply(d)) d[3] ^= 0x40;  // one header byte off

    return d;
}

long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

class Flood : public ::testing::Test {
protected:
    // One run on a fresh LAN: refresh, then one exchange in each remaining mode;
    // with a seed, a flood of junk arrives all the while. Returns the table.
    std::vector<std::string> Run(std::optional<unsigned> seed) {
        VirtualClock clock;
        UseClock(&clock);
        auto lan = std::make_unique<sim::SimulatedLan>(clock, PostToUiThread);
        UseNetwork(lan.get());
        lan->AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        std::vector<uint32_t> sources = {Ip(192, 168, 1, 250)};
        auto add = [&](sim::GatewaySettings s,
                       const std::function<void(sim::SimGateway&)>& tweak = nullptr) {
            const int g = lan->AddGateway(s, 0);
            if (tweak) tweak(lan->Gateway(g));
            sources.push_back(s.ip);
        };
        add(Gateway(0, Ip(192, 168, 1, 20), 1));
        add(Gateway(0, Ip(192, 168, 1, 21), 2),
            [](sim::SimGateway& g) { g.LockWithPassword("pw"); });
        add(Gateway(1, Ip(192, 168, 1, 22), 3, 0x01100100));
        add(Gateway(1, Ip(192, 168, 1, 23), 4, 0x01100100),
            [](sim::SimGateway& g) { g.Faults().badChecksum = true; });
        add(Gateway(0, Ip(192, 168, 1, 24), 5, 0x00000002));

        if (seed) {
            std::mt19937 rng(*seed);
            for (int i = 0; i < kDatagramsPerFlood; ++i) {
                // Half from the gateways themselves, so the junk also passes the sender check.
                const bool fromGateway = rng() % 2 == 0;
                const uint32_t from =
                    fromGateway ? sources[rng() % sources.size()] : static_cast<uint32_t>(rng());
                const uint16_t port = rng() % 2 ? kPortFamily0 : kPortFamily1;
                const int delay = static_cast<int>(rng() % kFloodSpanMs);
                lan->InjectToHost(from, port, port, Junk(rng), delay);
            }
        }

        auto owner = std::make_unique<TestOwner>();
        owner->SetPasswordProtection(1);
        owner->SetConfigPassword("pw");
        owner->texts = {{ctl::kOemType, "00 00 00 01 (Arvel Gateway)"},
                        {ctl::kSubnetMask, "255.255.0.0"}};
        owner->BuildAdapterBroadcastList();
        owner->ListRefresh();

        // The remaining modes, each against an address where no gateway listens.
        const char* nobody = "192.168.1.250";
        for (int step = 0; step < 4; ++step) {
            auto socket = std::make_unique<CTavrix_NetSocket>();
            socket->SetOwner(owner.get());
            socket->SetMacTail(0xFFFF);
            const int family = step % 2;
            switch (step) {
                case 0:
                    socket->SendIpSetup(owner->BroadcastSetting(), owner->AdapterBroadcasts(),
                                        family);
                    break;
                case 1:
                    socket->SendConfigWrite(nobody, "001122334401", 1, family);
                    break;
                case 2:
                    socket->SendOemWrite(nobody, family);
                    break;
                case 3:
                    socket->SendNetworkUpdateRequest(nobody, family);
                    break;
            }
            owner->WaitForReply(500);
        }
        // The flood falls inside the run, while the sockets are open.
        EXPECT_GE(clock.NowMs(), kFloodSpanMs);

        std::vector<std::string> table = Snapshot(owner->Table());
        owner.reset();
        PumpMessages();
        UseNetwork(nullptr);
        lan.reset();
        UseClock(nullptr);
        return table;
    }
};

TEST_F(Flood, RandomDatagramsChangeNothingAndMemoryStaysFlat) {
    const auto clean = Run(std::nullopt);
    ASSERT_EQ(clean.size(), 5u);
    // Family 0 first: NoPassword, Unlocked, UnknownType; then NoPassword, BadRecord.
    EXPECT_EQ(clean[0].substr(0, 2), "2|");
    EXPECT_EQ(clean[1].substr(0, 2), "4|");
    EXPECT_EQ(clean[2].substr(0, 2), "1|");
    EXPECT_EQ(clean[3].substr(0, 2), "2|");
    EXPECT_EQ(clean[4].substr(0, 2), "5|");

    EXPECT_EQ(Run(1u), clean);
    const long before = ResidentBytes();
    EXPECT_EQ(Run(2u), clean);
    const long after = ResidentBytes();
    // A leak of one receive buffer per datagram would be gigabytes; allow for the
    // allocator keeping what the flood's in-flight queue held.
    EXPECT_LT(after - before, 64L * 1024 * 1024) << "before " << before << " after " << after;
}

}  // namespace
}  // namespace lanvero::test
