// Addresses that would hurt the plant: `set` and `apply` refuse them with status 2
// before any telegram goes out, naming the gateways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliFixture.h"

namespace lanvero::test {
namespace {

// The fixture's LAN and one more family-0 gateway whose MAC ends in the same two
// bytes as kArvel's: an IP-SETUP for either would move both.
class AddressRefusal : public CliTest {
protected:
    static constexpr int kTwin = kOutside + 1;
    static constexpr const char* kTwinMac = "00-AA-BB-CC-44-01";

    AddressRefusal() {
        sim::GatewaySettings twin = LanGatewaySettings(kArvel);
        twin.name = "twin";
        sim::ParseMacText(kTwinMac, twin.mac);
        twin.ip = ParseDottedIPv4("192.168.1.30");
        lan.AddGateway(twin, 0);
    }

    std::size_t Sent() const { return AllWrites() + Writes(kTwin).size(); }
};

TEST_F(AddressRefusal, AnIpSetupByASharedMacTailIsNotSent) {
    for (const char* ip : {"192.168.1.40", "dhcp"}) {
        const CliRun run = Cli({"set", kMacs[kArvel], "--ip", ip});
        EXPECT_EQ(run.rc, 2) << ip;
        EXPECT_NE(run.err.find(std::string(kMacs[kArvel]) + " (192.168.1.20): IP-SETUP"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(std::string(kTwinMac) + " (192.168.1.30) (family 0)"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("addresses refused, nothing sent"), std::string::npos);
        EXPECT_EQ(Sent(), 0u) << ip;
        EXPECT_EQ(Gw(kArvel).Ip(), ParseDottedIPv4("192.168.1.20"));
        EXPECT_EQ(Gw(kTwin).Ip(), ParseDottedIPv4("192.168.1.30"));
    }
    // Its other settings go by its address, not its tail.
    const CliRun port = Cli({"set", kMacs[kArvel], "--port", "10050"});
    EXPECT_EQ(port.rc, 0) << port.err;
    EXPECT_EQ(Gw(kTwin).Config().port, 10001);
}

TEST_F(AddressRefusal, AddressesThatAnotherDeviceOrNoHostHasAreRefused) {
    struct Case {
        const char* ip;
        const char* mask;
        const char* said;
    };
    const Case cases[] = {
        {"192.168.1.22", nullptr,
         "192.168.1.22 is the address of 00-11-22-33-44-03 (192.168.1.22)"},
        {"192.168.1.10", nullptr, "192.168.1.10 is an address of this computer"},
        {"127.0.0.1", nullptr, "127.0.0.1 is a loopback address"},
        {"255.255.255.255", nullptr, "255.255.255.255 cannot be the address of a gateway"},
        {"192.168.1.255", nullptr, "192.168.1.255 is the broadcast address of 192.168.1.0/24"},
        {"10.1.0.0", "255.255.0.0", "10.1.0.0 is the network address of 10.1.0.0/16"},
        {"224.0.0.1", nullptr, "224.0.0.1 is a multicast address"},
        {"240.0.0.1", nullptr, "240.0.0.1 is a reserved address (240.0.0.0/4)"},
        {"0.1.2.3", nullptr, "0.1.2.3 lies in 0.0.0.0/8"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"set", kMacs[kFeldo], "--ip", c.ip};
        if (c.mask) args.insert(args.end(), {"--mask", c.mask});
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, 2) << c.ip;
        EXPECT_NE(run.err.find(std::string(kMacs[kFeldo]) + " (192.168.1.21): " + c.said),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(AddressRefusal, ApplyRefusesTheWholeFile) {
    struct Case {
        const char* what;
        const char* file;
        const char* said;
    };
    const Case cases[] = {
        {"one address for two gateways",
         "mac,ip,port\n"
         "00-11-22-33-44-02,192.168.1.40,\n"
         "00-11-22-33-44-04,192.168.1.40,\n"
         "00-11-22-33-44-05,,10009\n",
         "plant.csv:3: 00-11-22-33-44-04 (192.168.1.23, DHCP): 192.168.1.40 is given to "
         "00-11-22-33-44-02 (192.168.1.21) too (line 2)"},
        {"an address beside DHCP",
         "mac,ip,dhcp\n"
         "00-11-22-33-44-02,192.168.1.41,true\n",
         "plant.csv:2: 00-11-22-33-44-02 (192.168.1.21): both the address 192.168.1.41 and "
         "dhcp true"},
        {"a shared MAC tail", "[{\"mac\": \"00-11-22-33-44-01\", \"ip\": \"192.168.1.42\"}]",
         "plant.csv:1: 00-11-22-33-44-01 (192.168.1.20): IP-SETUP"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli({"apply", File("plant.csv", c.file)});
        EXPECT_EQ(run.rc, 2) << c.what;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << "\n" << run.err;
        EXPECT_EQ(run.out.find("applied"), std::string::npos) << run.out;
    }
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(AddressRefusal, AnExportedGatewayOnDhcpIsApplied) {
    // An export writes the address a DHCP gateway has beside "dhcp": true.
    const CliRun run = Cli({"apply", File("plant.csv",
                                          "mac,ip,dhcp,port\n"
                                          "00-11-22-33-44-04,192.168.1.23,true,10020\n")});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(Gw(kDhcp).Config().port, 10020);

    // The export's row ("read" says it is one) restores DHCP to a gateway that has
    // since taken a fixed address; the address beside it is the one it had then.
    lan.Gateway(kDhcp).SetDhcp(false);
    lan.Gateway(kDhcp).SetIp(ParseDottedIPv4("192.168.1.50"));
    const CliRun restore = Cli({"apply", File("backup.csv",
                                              "mac,ip,dhcp,read,port\n"
                                              "00-11-22-33-44-04,192.168.1.23,true,true,10021\n")});
    EXPECT_EQ(restore.rc, 0) << restore.err;
    EXPECT_TRUE(Gw(kDhcp).Dhcp());
    EXPECT_EQ(Gw(kDhcp).Config().port, 10021);
}

// The reset reaches every gateway with the MAC tail, in both families: it is
// checked on the plant as read before its IP-SETUP goes out, and refused with
// status 2 as `set` is.
TEST_F(AddressRefusal, ResetIpRefusesWhatSetRefusesAndSendsNothing) {
    struct Case {
        const char* mac;
        const char* ip;
        const char* said;
    };
    const Case cases[] = {
        {kMacs[kOutside], "192.168.1.10",
         "00-11-22-33-44-09: 192.168.1.10 is an address of this computer"},
        {kMacs[kOutside], "192.168.1.255",
         "00-11-22-33-44-09: 192.168.1.255 is the broadcast address of 192.168.1.0/24"},
        {kMacs[kOutside], "192.168.1.0",
         "00-11-22-33-44-09: 192.168.1.0 is the network address of 192.168.1.0/24"},
        {kMacs[kOutside], "127.0.0.1", "00-11-22-33-44-09: 127.0.0.1 is a loopback address"},
        {kMacs[kOutside], "255.255.255.255",
         "00-11-22-33-44-09: 255.255.255.255 cannot be the address of a gateway"},
        {kMacs[kOutside], "224.0.0.1", "00-11-22-33-44-09: 224.0.0.1 is a multicast address"},
        {kMacs[kOutside], "192.168.1.21",
         "00-11-22-33-44-09: 192.168.1.21 is the address of 00-11-22-33-44-02 (192.168.1.21)"},
        // The twin's tail is Arvel's: both would take the address, whichever is meant.
        {kMacs[kArvel], "192.168.1.40",
         "00-11-22-33-44-01: IP-SETUP names the gateway by its MAC tail 44-01 only, which "
         "00-AA-BB-CC-44-01 (192.168.1.30) (family 0) has too"},
    };
    for (const Case& c : cases) {
        lan.ClearLogs();
        const CliRun run = Cli({"reset-ip", c.mac, c.ip});
        EXPECT_EQ(run.rc, 2) << c.ip;
        EXPECT_NE(run.err.find(std::string("lanvero: ") + c.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("addresses refused, nothing sent"), std::string::npos);
        EXPECT_EQ(run.out, "");
        for (const auto& d : lan.HostLog())
            EXPECT_FALSE(sim::IsIpSetup(d.bytes.data(), d.bytes.size())) << c.ip;
    }
    EXPECT_EQ(Sent(), 0u);
    EXPECT_EQ(Gw(kOutside).Ip(), ParseDottedIPv4("10.9.9.9"));
}

// The reset's gateway answering first ends no search early: a gateway that answers
// late and holds the address asked for is still listed, and the reset refused.
TEST_F(AddressRefusal, ResetIpHearsTheWholeSearchBeforeItsCheck) {
    lan.Gateway(kLocked).SetLatencyMs(600);
    lan.ClearLogs();
    const CliRun run = Cli({"reset-ip", kMacs[kDhcp], kIps[kLocked]});
    EXPECT_EQ(run.rc, 2) << run.err;
    EXPECT_NE(run.err.find(std::string(kIps[kLocked]) + " is the address of " + kMacs[kLocked]),
              std::string::npos)
        << run.err;
    for (const auto& d : lan.HostLog())
        EXPECT_FALSE(sim::IsIpSetup(d.bytes.data(), d.bytes.size()));
    EXPECT_EQ(Gw(kDhcp).Ip(), ParseDottedIPv4(kIps[kDhcp]));
}

}  // namespace
}  // namespace lanvero::test
