#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RealNetwork.h"
#include "tests/support/ChildProcess.h"

namespace lanvero {
namespace {

bool ParseDotted(const std::string& text, uint32_t& value) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    value = ntohl(a.s_addr);
    return true;
}

// An interface list as getifaddrs builds it: one node per address, the link
// entries (AF_PACKET) first, flags alike on every node of an interface.
class FakeInterfaces {
public:
    FakeInterfaces& Link(const char* name, unsigned flags) {
        return Add(name, flags, AF_PACKET, "", "");
    }
    FakeInterfaces& V4(const char* name, unsigned flags, const char* address, const char* mask) {
        return Add(name, flags, AF_INET, address, mask);
    }
    FakeInterfaces& V6(const char* name, unsigned flags) {
        return Add(name, flags, AF_INET6, "", "");
    }
    FakeInterfaces& NoAddress(const char* name, unsigned flags) {
        nodes_.push_back(Node{});
        Node& n = nodes_.back();
        n.name = name;
        n.entry.ifa_name = n.name.data();
        n.entry.ifa_flags = flags;
        return *this;
    }
    const ifaddrs* List() {
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            nodes_[i].entry.ifa_next = i + 1 < nodes_.size() ? &nodes_[i + 1].entry : nullptr;
        return nodes_.empty() ? nullptr : &nodes_.front().entry;
    }

private:
    struct Node {
        std::string name;
        sockaddr_storage address{}, mask{};
        ifaddrs entry{};
    };
    FakeInterfaces& Add(const char* name, unsigned flags, int family, const char* address,
                        const char* mask) {
        NoAddress(name, flags);
        Node& n = nodes_.back();
        n.address.ss_family = static_cast<sa_family_t>(family);
        n.mask.ss_family = static_cast<sa_family_t>(family);
        if (family == AF_INET) {
            inet_pton(AF_INET, address, &reinterpret_cast<sockaddr_in*>(&n.address)->sin_addr);
            inet_pton(AF_INET, mask, &reinterpret_cast<sockaddr_in*>(&n.mask)->sin_addr);
        }
        n.entry.ifa_addr = reinterpret_cast<sockaddr*>(&n.address);
        n.entry.ifa_netmask = reinterpret_cast<sockaddr*>(&n.mask);
        return *this;
    }
    std::deque<Node> nodes_;  // stable addresses for the links
};

std::string Listed(const ifaddrs* list) {
    std::string text;
    for (const AdapterAddress& a : AdaptersOf(list)) text += a.address + " " + a.mask + "\n";
    return text;
}

// Only interfaces that are up and carry IPv4 count: a down NIC, an IPv6-only
// tunnel or a veth without an address would each add 255.255.255.255.
TEST(Adapters, OnlyInterfacesThatAreUpAndHaveIPv4Count) {
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING | IFF_BROADCAST;
    FakeInterfaces ifs;
    ifs.Link("lo", IFF_UP | IFF_LOOPBACK)
        .Link("eth0", kUp)
        .Link("eth1", IFF_BROADCAST)  // down
        .Link("tun0", IFF_UP | IFF_POINTOPOINT)
        .Link("veth7", kUp)
        .Link("wlan0", IFF_UP | IFF_BROADCAST)  // up without carrier still counts
        .V4("lo", IFF_UP | IFF_LOOPBACK, "127.0.0.1", "255.0.0.0")
        .V4("eth0", kUp, "192.168.1.10", "255.255.255.0")
        .V4("eth0", kUp, "10.9.9.9", "255.0.0.0")  // only the first address
        .V4("eth1", IFF_BROADCAST, "172.16.0.1", "255.255.0.0")
        .V4("wlan0", IFF_UP | IFF_BROADCAST, "10.0.0.5", "255.0.0.0")
        .NoAddress("ppp0", IFF_UP | IFF_POINTOPOINT)
        .V6("eth0", kUp)
        .V6("tun0", IFF_UP | IFF_POINTOPOINT)
        .V6("veth7", kUp);
    EXPECT_EQ(Listed(ifs.List()),
              "192.168.1.10 255.255.255.0\n"
              "10.0.0.5 255.0.0.0\n");

    EXPECT_EQ(Listed(nullptr), "");
    FakeInterfaces none;
    none.Link("eth0", kUp).V6("eth0", kUp).V4("eth1", 0, "192.168.2.1", "255.255.255.0");
    EXPECT_EQ(Listed(none.List()), "");
}

// The addresses no gateway may be given: every IPv4 address of an interface that
// is up, a secondary one too; loopback and interfaces that are down left out.
TEST(Adapters, HostAddressesAreEveryAddressOfEveryInterfaceThatIsUp) {
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING | IFF_BROADCAST;
    FakeInterfaces ifs;
    ifs.Link("eth0", kUp)
        .V4("lo", IFF_UP | IFF_LOOPBACK, "127.0.0.1", "255.0.0.0")
        .V4("eth0", kUp, "192.168.1.10", "255.255.255.0")
        .V4("eth0", kUp, "10.9.9.9", "255.0.0.0")
        .V4("eth1", IFF_BROADCAST, "172.16.0.1", "255.255.0.0")
        .V4("wlan0", kUp, "10.0.0.5", "255.0.0.0")
        .V6("eth0", kUp);
    std::string text;
    for (const AdapterAddress& a : HostAddressesOf(ifs.List()))
        text += a.address + " " + a.mask + "\n";
    EXPECT_EQ(text,
              "192.168.1.10 255.255.255.0\n"
              "10.9.9.9 255.0.0.0\n"
              "10.0.0.5 255.0.0.0\n");
    EXPECT_TRUE(HostAddressesOf(nullptr).empty());
}

TEST(Adapters, ThisHostListsNoLoopbackAndOnlyDottedTexts) {
    RealNetwork network;
    for (const AdapterAddress& a : network.Adapters()) {
        uint32_t address = 0;
        uint32_t mask = 0;
        ASSERT_TRUE(ParseDotted(a.address, address)) << a.address;
        ASSERT_TRUE(ParseDotted(a.mask, mask)) << a.mask;
        EXPECT_NE(address >> 24, 127u) << a.address;
        // One bits in one run from the top: the inverse is 0...01...1.
        const uint32_t host = ~mask;
        EXPECT_EQ(host & (host + 1), 0u) << a.mask;
    }
}

// Runs Adapters() in a fresh network namespace holding four bridges: one up
// without IPv4, one up with two addresses, one down with an address, one up with
// one. Needs the right to make namespaces.
TEST(Adapters, FreshNamespaceGivesEachInterfaceThatIsUpItsFirstAddressInSystemOrder) {
    const std::optional<std::string> text = test::RunInChild([] {
        std::string report = "SKIP\n";
        if (::unshare(CLONE_NEWNET) == 0 &&
            std::system("{ ip link add lvtb0 type bridge && ip link add lvtb1 type bridge &&"
                        "  ip link add lvtb2 type bridge && ip link add lvtb3 type bridge &&"
                        "  ip link set lo up && ip link set lvtb0 up && ip link set lvtb1 up &&"
                        "  ip link set lvtb3 up &&"
                        "  ip addr add 10.1.2.3/24 dev lvtb1 && ip addr add 10.9.9.9/8 dev lvtb1 &&"
                        "  ip addr add 172.16.1.1/16 dev lvtb2 &&"
                        "  ip addr add 192.168.7.1/16 dev lvtb3; } >/dev/null 2>&1") == 0) {
            RealNetwork network;
            report.clear();
            for (const AdapterAddress& a : network.Adapters())
                report += a.address + " " + a.mask + "\n";
        }
        return report;
    });
    ASSERT_TRUE(text);
    if (*text == "SKIP\n") GTEST_SKIP() << "cannot make a network namespace with bridges here";

    EXPECT_EQ(*text,
              "10.1.2.3 255.255.255.0\n"
              "192.168.7.1 255.255.0.0\n");
}

}  // namespace
}  // namespace lanvero
