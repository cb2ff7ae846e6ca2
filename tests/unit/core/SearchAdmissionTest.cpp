// Which search replies become rows, in the exact refresh and in the fast read alike:
// only one a gateway could have sent (its own address, its family's port), and no more
// rows from one sender than its share.
#include <algorithm>
#include <string>
#include <vector>

#include "NetFixture.h"
#include "core/FastRead.h"
#include "core/SearchAdmission.h"
#include "tests/support/ForwardingNetwork.h"

namespace lanvero::test {
namespace {

enum class Way { Exact, Fast };

class Admission : public NetTest {
protected:
    Admission() {
        // A second subnet, whose broadcast and network address are no gateway's either.
        lan.AddAdapter(Ip(10, 5, 0, 2), 0xFFFF0000u, 0);
        SetUiLanguage(Language::English);
    }

    void Run(Way how) {
        owner.BuildAdapterBroadcastList();
        if (how == Way::Exact) {
            owner.ListRefresh();
        } else {
            owner.FastRefresh();
        }
    }

    // A search reply of the family from a sender, in time for both refreshes'
    // family sockets (the exact refresh listens for family 1 from 1000 ms on).
    void Reply(int family, uint32_t from, uint16_t fromPort, uint8_t macLast) {
        sim::GatewaySettings fake = Gateway(family, from, macLast, 0x00000001);
        lan.InjectToHost(from, fromPort, FamilyPort(family),
                         sim::SimGateway(fake).BuildSearchReply(), family == 0 ? 30 : 1030);
    }

    std::vector<std::string> Addresses() const {
        std::vector<std::string> out;
        for (int row = 0; row < owner.Table().RowCount(); ++row)
            out.push_back(owner.Table().Text(row, col::kIp));
        return out;
    }
};

TEST_F(Admission, OnlyAReplyFromAGatewaysAddressAndPortBecomesARow) {
    struct Case {
        const char* what;
        int family;
        uint32_t from;
        uint16_t port;
        bool row;
    };
    const Case cases[] = {
        {"a gateway of family 0", 0, Ip(192, 168, 1, 30), kPortFamily0, true},
        {"a gateway of family 1", 1, Ip(192, 168, 1, 31), kPortFamily1, true},
        {"a gateway on the second subnet", 0, Ip(10, 5, 3, 4), kPortFamily0, true},
        {"the subnet's broadcast address", 0, Ip(192, 168, 1, 255), kPortFamily0, false},
        {"the subnet's network address", 0, Ip(192, 168, 1, 0), kPortFamily0, false},
        {"the second subnet's broadcast address", 1, Ip(10, 5, 255, 255), kPortFamily1, false},
        {"the second subnet's network address", 1, Ip(10, 5, 0, 0), kPortFamily1, false},
        {"the limited broadcast", 0, Ip(255, 255, 255, 255), kPortFamily0, false},
        {"family 0 from the family-1 port", 0, Ip(192, 168, 1, 32), kPortFamily1, false},
        {"family 1 from the family-0 port", 1, Ip(192, 168, 1, 33), kPortFamily0, false},
        {"from port 0", 0, Ip(192, 168, 1, 34), 0, false},
        {"from an ephemeral port", 1, Ip(192, 168, 1, 35), 40000, false},
    };
    for (Way how : {Way::Exact, Way::Fast}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(how == Way::Exact ? "exact: " : "fast: ") + c.what);
            lan.ClearLogs();
            Reply(c.family, c.from, c.port, 0x40);
            Run(how);
            const std::vector<std::string> rows = Addresses();
            EXPECT_EQ(rows.size(), c.row ? 1u : 0u);
            if (c.row && !rows.empty()) {
                EXPECT_EQ(rows.front(), FormatDotted(c.from));
            }
            // No read went to a sender that is not a row.
            for (const auto& h : lan.HostLog()) {
                if (!c.row && h.bytes.size() == 4 && h.bytes[3] != 0xF6 && h.bytes[3] != 0xBB)
                    ADD_FAILURE() << "a read went to " << FormatDotted(h.dstAddress);
            }
        }
    }
}

// The LAN of the fixture, with a secondary address on its first adapter: the host
// holds it, but the adapters' list names only the first address of each.
class SecondaryAddress final : public ForwardingNetwork {
public:
    explicit SecondaryAddress(DatagramNetwork& base) : ForwardingNetwork(base) {}
    std::vector<AdapterAddress> HostAddresses() override {
        std::vector<AdapterAddress> all = base_.HostAddresses();
        all.push_back({"172.16.5.2", "255.255.255.0"});
        return all;
    }
};

// A secondary address's subnet is as local as the first one's: its broadcast and
// network address make no row either, in both refreshes.
TEST_F(Admission, ASecondaryAddressesSubnetIsJudgedToo) {
    SecondaryAddress secondary(lan);
    const ScopedNetwork onSecondary(secondary);
    const struct {
        const char* what;
        uint32_t from;
        bool row;
    } cases[] = {
        {"a gateway in the secondary subnet", Ip(172, 16, 5, 7), true},
        {"the secondary subnet's broadcast address", Ip(172, 16, 5, 255), false},
        {"the secondary subnet's network address", Ip(172, 16, 5, 0), false},
    };
    for (Way how : {Way::Exact, Way::Fast}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(how == Way::Exact ? "exact: " : "fast: ") + c.what);
            Reply(0, c.from, kPortFamily0, 0x43);
            Run(how);
            EXPECT_EQ(Addresses(), c.row ? std::vector<std::string>{FormatDotted(c.from)}
                                         : std::vector<std::string>{});
        }
    }
}

// One host answering for ever new MACs makes its share of rows; every other gateway
// is still listed, and the window's status line names the host once. The exact
// refresh keeps a gateway's duplicate rows as it always has.
TEST_F(Admission, OneSenderMakesItsShareOfRowsAndIsNamedOnce) {
    for (Way how : {Way::Exact, Way::Fast}) {
        SCOPED_TRACE(how == Way::Exact ? "exact" : "fast");
        for (int i = 0; i < 1200; ++i) {
            sim::GatewaySettings fake = Gateway(0, Ip(192, 168, 1, 99), 0, 0x00000001);
            fake.mac[4] = static_cast<uint8_t>(i >> 8);
            fake.mac[5] = static_cast<uint8_t>(i);
            lan.InjectToHost(Ip(192, 168, 1, 99), kPortFamily0, kPortFamily0,
                             sim::SimGateway(fake).BuildSearchReply(), 10 + i / 4);
        }
        Reply(0, Ip(192, 168, 1, 30), kPortFamily0, 0x41);  // after the flood began
        Reply(1, Ip(192, 168, 1, 99), kPortFamily1, 0x42);  // the other family: a share of its own
        Run(how);
        const std::vector<std::string> rows = Addresses();
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "192.168.1.99"),
                  SearchAdmission::kRowsPerSender + 1);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), "192.168.1.30"), 1);
        EXPECT_FALSE(owner.ListCut());
        EXPECT_EQ(owner.HeldBackSenders(), std::vector<uint32_t>{Ip(192, 168, 1, 99)});
        ASSERT_FALSE(owner.statusTexts.empty());
        EXPECT_EQ(owner.statusTexts.back(),
                  "Search replies from 192.168.1.99 for more than 16 gateways were not listed.");
        owner.statusTexts.clear();
    }
}

TEST_F(Admission, TheExactRefreshKeepsAGatewaysRepliesToEveryDestination) {
    // Twenty adapters in one subnet: the search goes to its broadcast twenty times, and
    // the gateway's twenty answers are twenty rows, as the window lists them.
    for (uint32_t i = 0; i < 19; ++i) lan.AddAdapter(Ip(192, 168, 1, 200 + i), 0xFFFFFF00u, 0);
    lan.AddGateway(Gateway(0, Ip(192, 168, 1, 30), 0x41, 0x00000001), 0);
    Run(Way::Exact);
    EXPECT_EQ(owner.Table().RowCount(), 20);
    EXPECT_TRUE(owner.HeldBackSenders().empty());
    // The fast read lists the gateway once.
    Run(Way::Fast);
    EXPECT_EQ(owner.Table().RowCount(), 1);
}

}  // namespace
}  // namespace lanvero::test
