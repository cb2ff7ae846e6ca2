// The real `lanvero` command line on the LAN of network namespaces (netlab.sh): the
// installed-to-be binary, started with no display at all (DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM unset), in the program's host. Segment A holds g0 (family 0),
// g1 (family 1) and gx outside the subnet; segment B holds g2 (family 0, DHCP,
// password protected). What each gateway received comes from its lanvero-gwsim log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "LabGateways.h"
#include "LabTest.h"
#include "NetLab.h"
#include "cli/Json.h"
#include "core/NetOwner.h"
#include "platform/UiThread.h"
#include "protocol/Telegrams.h"

namespace lanvero::e2e {
namespace {

constexpr int kCommandTimeoutMs = 100000;

const cli::JsonValue* Member(const cli::JsonValue& object, const std::string& name) {
    return object.Find(name);
}

class CommandLine : public LabTest<> {
protected:
    void SetUp() override {
        LabTest::SetUp();
        if (!LabIsUp()) return;
        dir = std::filesystem::temp_directory_path() / (lab.Name() + "-cli");
        std::filesystem::create_directories(dir / "config");
        passwordFile = (dir / "password").string();
        std::ofstream(passwordFile) << kLabPassword << "\n";
    }

    void TearDown() override {
        LabTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // lanvero with the given arguments, in the program's host, with an empty profile
    // and no display; standard output and standard error apart.
    CliRun Lanvero(const std::vector<std::string>& args) {
        return RunLanvero(dir, args, kCommandTimeoutMs);
    }

    // The search's JSON, by MAC address.
    std::map<std::string, cli::JsonValue> Search(std::vector<std::string> extra = {}) {
        return SearchByMac(dir, extra, kCommandTimeoutMs);
    }

    // What the program sent the host after the first `skip` log entries.
    std::vector<std::vector<uint8_t>> FromProgram(const char* host, std::size_t skip = 0) {
        std::vector<std::vector<uint8_t>> out;
        const auto all = lab.Received(host);
        for (std::size_t i = skip; i < all.size(); ++i) {
            if (all[i].sender == kPcA || all[i].sender == kPcB) out.push_back(all[i].bytes);
        }
        return out;
    }
    // Only the search and the reads: every datagram is a bare 4-byte request.
    bool OnlyRequests(const char* host, std::size_t skip) {
        for (const auto& bytes : FromProgram(host, skip)) {
            if (bytes.size() != 4) return false;
        }
        return true;
    }

    std::filesystem::path dir;
    std::string passwordFile;
};

std::string Text(const cli::JsonValue& g, const char* key) { return Member(g, key)->text; }
int64_t Number(const cli::JsonValue& g, const char* key) {
    return Member(g, key)->Integer().value_or(-1);
}

TEST_F(CommandLine, SearchWithoutADisplayFindsBothFamiliesAndReadsThemFully) {
    auto gateways = Search({"--password-file", passwordFile});
    ASSERT_EQ(gateways.size(), 4u);
    const cli::JsonValue& g0 = gateways[kMacG0];
    EXPECT_EQ(Text(g0, "ip"), "192.168.77.20");
    EXPECT_EQ(Number(g0, "family"), 0);
    EXPECT_EQ(Text(g0, "typeName"), "Arvel Gateway");
    EXPECT_EQ(Text(g0, "firmware"), "1.A");
    EXPECT_EQ(Text(g0, "state"), "no-password");
    EXPECT_EQ(Text(g0, "mode"), "tcp-server");
    EXPECT_EQ(Number(g0, "port"), 10001);
    EXPECT_EQ(Text(g0, "remoteIp"), "192.168.77.10");
    EXPECT_EQ(Text(g0, "allowedMask"), "255.255.255.0");
    EXPECT_EQ(Text(g0, "subnetMask"), "255.255.255.0");
    EXPECT_EQ(Text(g0, "defaultGateway"), "192.168.77.1");
    EXPECT_EQ(Number(g0, "baud"), 9600);
    const cli::JsonValue& g1 = gateways[kMacG1];
    EXPECT_EQ(Number(g1, "family"), 1);
    EXPECT_EQ(Text(g1, "typeName"), "Feldo IP Gateway");
    EXPECT_EQ(Text(g1, "mode"), "udp-active");
    EXPECT_EQ(Number(g1, "port"), 20001);
    EXPECT_EQ(Number(g1, "dataBits"), 7);
    EXPECT_EQ(Text(g1, "parity"), "even");
    EXPECT_EQ(Text(g1, "flow"), "hardware");
    const cli::JsonValue& g2 = gateways[kMacG2];
    EXPECT_TRUE(Member(g2, "dhcp")->boolean);
    EXPECT_EQ(Text(g2, "ip"), "10.77.0.20");
    EXPECT_EQ(Text(g2, "state"), "password-matches");
    EXPECT_EQ(Text(g2, "mode"), "tcp-client");
    EXPECT_EQ(Member(g2, "allowedMask")->type, cli::JsonValue::Type::Null);
    EXPECT_EQ(Text(gateways[kMacGx], "ip"), "172.31.77.5");
    EXPECT_EQ(Number(gateways[kMacGx], "port"), 30001);

    // Without the password the protected gateway shows as such; the table speaks
    // English under LANG=C and standard error, no terminal, stays empty.
    EXPECT_EQ(Text(Search()[kMacG2], "state"), "wrong-password");
    const CliRun table = Lanvero({"search"});
    EXPECT_EQ(table.rc, 0);
    EXPECT_EQ(table.err, "");
    EXPECT_TRUE(table.out.starts_with("GW Type")) << table.out;
    EXPECT_NE(table.out.find("wrong password"), std::string::npos) << table.out;
}

// A stateful firewall in the program's host: the gateways answer from their own
// addresses, which connection tracking does not relate to the broadcast, so every
// answer is dropped and the command line points to the ports; a rule that lets the
// two ports in lists the gateways again.
TEST_F(CommandLine, AFirewallThatDropsTheAnswersIsNamedWithItsPorts) {
    const std::string rules = (dir / "firewall.nft").string();
    auto firewall = [&](const std::string& ports) {
        std::ofstream(rules) << "table inet lanvero_e2e_firewall\n"
                                "delete table inet lanvero_e2e_firewall\n"
                                "table inet lanvero_e2e_firewall {\n"
                                "  chain input {\n"
                                "    type filter hook input priority 0; policy drop;\n"
                                "    iif lo accept\n"
                                "    ct state established,related accept\n"
                             << ports << "  }\n}\n";
        return RunProgram({"nft", "-f", rules}, 10000);
    };
    if (RunProgram({"nft", "list", "tables"}, 10000) != 0) GTEST_SKIP() << "nft does not work here";

    ASSERT_EQ(firewall(""), 0);
    const CliRun dropped = Lanvero({"search", "--format", "csv"});
    EXPECT_EQ(dropped.rc, 0) << dropped.err;
    EXPECT_NE(dropped.err.find("A firewall may drop the gateways' answers to UDP ports 30718 and "
                               "15556; see the README, section \"Firewall\""),
              std::string::npos)
        << dropped.err;
    EXPECT_EQ(dropped.out.find(kMacG0), std::string::npos) << dropped.out;

    ASSERT_EQ(firewall("    udp dport { 30718, 15556 } accept\n"), 0);
    const CliRun opened = Lanvero({"search", "--format", "csv"});
    EXPECT_EQ(opened.rc, 0) << opened.err;
    EXPECT_EQ(opened.err.find("firewall"), std::string::npos) << opened.err;
    for (const char* mac : {kMacG0, kMacG1, kMacG2}) {
        EXPECT_NE(opened.out.find(mac), std::string::npos) << mac << "\n" << opened.out;
    }
    RunProgram({"nft", "delete", "table", "inet", "lanvero_e2e_firewall"}, 10000);
}

TEST_F(CommandLine, SetChangesAFamily0AndAFamily1GatewayAndVerifiesThem) {
    std::size_t before = LogSize("g0");
    CliRun run = Lanvero({"set", "00:20:4a:77:00:20", "--mode", "udp-passive", "--port", "10002",
                          "--remote", "192.168.77.11", "--gateway", "192.168.77.254"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kMacG0) + " (192.168.77.20): set and verified\n");
    // The window's order: network parameters (request, update), then the configuration.
    std::vector<std::string> kinds;
    for (const auto& bytes : FromProgram("g0", before)) {
        if (bytes.size() == 124) kinds.push_back("network update");
        if (bytes.size() == 130 && bytes[3] == 0xC6) kinds.push_back("configuration write");
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"network update", "configuration write"}));

    before = LogSize("g1");
    run = Lanvero({"set", kMacG1, "--mode", "tcp-server", "--port", "20002", "--baud", "38400",
                   "--parity", "none"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kMacG1) + " (192.168.77.21): set and verified\n");
    std::size_t writes = 0;
    for (const auto& bytes : FromProgram("g1", before))
        writes += bytes.size() == 130 && bytes[3] == 0xCE;
    EXPECT_EQ(writes, 1u);

    auto gateways = Search();
    EXPECT_EQ(Text(gateways[kMacG0], "mode"), "udp-passive");
    EXPECT_EQ(Number(gateways[kMacG0], "port"), 10002);
    EXPECT_EQ(Text(gateways[kMacG0], "remoteIp"), "192.168.77.11");
    EXPECT_EQ(Text(gateways[kMacG0], "defaultGateway"), "192.168.77.254");
    EXPECT_EQ(Text(gateways[kMacG1], "mode"), "tcp-server");
    EXPECT_EQ(Number(gateways[kMacG1], "port"), 20002);
    EXPECT_EQ(Number(gateways[kMacG1], "baud"), 38400);
    EXPECT_EQ(Text(gateways[kMacG1], "parity"), "none");
    EXPECT_EQ(Number(gateways[kMacG1], "dataBits"), 7);  // not given: kept
}

TEST_F(CommandLine, ResetIpMovesTheGatewayOutsideTheSubnetIntoIt) {
    const CliRun run = Lanvero({"reset-ip", kMacGx, "192.168.77.50"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kMacGx) + " answers at 192.168.77.50\n");
    EXPECT_EQ(lab.Addresses("gx"), std::vector<std::string>{"192.168.77.50/24"});
    EXPECT_EQ(lab.Addresses("g0"), std::vector<std::string>{"192.168.77.20/24"});
    auto gateways = Search();
    EXPECT_EQ(Text(gateways[kMacGx], "ip"), "192.168.77.50");
    EXPECT_EQ(Text(gateways[kMacGx], "typeName"), "Eskar IP Gateway");
}

TEST_F(CommandLine, ApplySetsThreeGatewaysFromOneCsvAndAnExportRestoresThem) {
    const std::string backup = (dir / "backup.json").string();
    CliRun run = Lanvero({"export", backup, "--format", "json", "--password-file", passwordFile});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, "4 gateways written to " + backup + "\n");

    const std::string plant = (dir / "plant.csv").string();
    std::ofstream(plant, std::ios::binary) << "mac,port,remoteIp\r\n"
                                           << kMacG0 << ",11001,192.168.77.101\r\n"
                                           << kMacG1 << ",11002,192.168.77.102\r\n"
                                           << kMacG2 << ",11003,10.77.0.103\r\n";
    run = Lanvero({"apply", plant, "--password-file", passwordFile});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_NE(run.out.find("3 applied, 0 failed\n"), std::string::npos) << run.out;
    auto gateways = Search({"--password-file", passwordFile});
    EXPECT_EQ(Number(gateways[kMacG0], "port"), 11001);
    EXPECT_EQ(Number(gateways[kMacG1], "port"), 11002);
    EXPECT_EQ(Number(gateways[kMacG2], "port"), 11003);
    EXPECT_EQ(Text(gateways[kMacG2], "remoteIp"), "10.77.0.103");
    // Written with the password, g2 is still protected by it.
    EXPECT_EQ(Text(gateways[kMacG2], "state"), "password-matches");

    run = Lanvero({"apply", backup, "--password-file", passwordFile});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_NE(run.out.find("4 applied, 0 failed\n"), std::string::npos) << run.out;
    gateways = Search({"--password-file", passwordFile});
    EXPECT_EQ(Number(gateways[kMacG0], "port"), 10001);
    EXPECT_EQ(Text(gateways[kMacG0], "remoteIp"), "192.168.77.10");
    EXPECT_EQ(Number(gateways[kMacG1], "port"), 20001);
    EXPECT_EQ(Number(gateways[kMacG2], "port"), 4001);
    EXPECT_EQ(Text(gateways[kMacG2], "remoteIp"), "10.77.0.99");
    EXPECT_TRUE(Member(gateways[kMacG2], "dhcp")->boolean);
    EXPECT_EQ(Number(gateways[kMacGx], "port"), 30001);
}

// What a value is, in one text: type and spelling.
std::string Shown(const cli::JsonValue* value) {
    if (!value) return "(absent)";
    switch (value->type) {
        case cli::JsonValue::Type::Null:
            return "null";
        case cli::JsonValue::Type::Bool:
            return value->boolean ? "true" : "false";
        case cli::JsonValue::Type::String:
            return '"' + value->text + '"';
        default:
            return value->text;
    }
}

// The lab with g1 at a rate the window's list lacks: beside g1's missing default
// gateway and g2's lock and DHCP, every kind of value a restore has to give back.
class Restore : public CommandLine {
protected:
    std::map<std::string, sim::LanDescription> Gateways() const override {
        auto hosts = LabGateways();
        hosts["g1"].gateways.front().gateway.config.baud = 14400;
        return hosts;
    }
};

TEST_F(Restore, AChangedPlantComesBackFromItsExportFieldByField) {
    const std::string backup = (dir / "backup.json").string();
    CliRun run = Lanvero({"export", backup, "--format", "json", "--password-file", passwordFile});
    ASSERT_EQ(run.rc, 0) << run.err;
    cli::JsonError error;
    const auto exported = cli::ParseJson(ReadText(backup), error);
    ASSERT_TRUE(exported) << error.what;
    ASSERT_EQ(exported->items.size(), 4u);
    std::map<std::string, cli::JsonValue> before;
    for (const cli::JsonValue& g : exported->items) before[Member(g, "mac")->text] = g;
    EXPECT_EQ(Text(before[kMacG1], "defaultGateway"), "none");
    EXPECT_EQ(Number(before[kMacG1], "baud"), 14400);
    EXPECT_EQ(Text(before[kMacG2], "state"), "password-matches");
    EXPECT_TRUE(Member(before[kMacG2], "dhcp")->boolean);

    const struct {
        const char* mac;
        std::vector<std::string> options;
    } changes[] = {
        {kMacG0, {"--gateway", "none", "--port", "11001", "--baud", "115200", "--parity", "even"}},
        {kMacG1, {"--gateway", "192.168.77.1", "--baud", "9600", "--stop-bits", "1"}},
        {kMacG2,
         {"--ip", "10.77.0.50", "--port", "11003", "--remote", "10.77.0.103", "--flow",
          "hardware"}},
        {kMacGx, {"--port", "31001", "--data-bits", "7"}},
    };
    for (const auto& change : changes) {
        std::vector<std::string> args = {"set", change.mac, "--password-file", passwordFile};
        args.insert(args.end(), change.options.begin(), change.options.end());
        run = Lanvero(args);
        EXPECT_EQ(run.rc, 0) << change.mac << ": " << run.err;
    }
    auto changed = Search({"--password-file", passwordFile});
    EXPECT_EQ(Text(changed[kMacG0], "defaultGateway"), "none");
    EXPECT_EQ(Number(changed[kMacG1], "baud"), 9600);
    EXPECT_EQ(Number(changed[kMacG2], "port"), 11003);
    EXPECT_FALSE(Member(changed[kMacG2], "dhcp")->boolean);
    EXPECT_EQ(Number(changed[kMacGx], "dataBits"), 7);

    run = Lanvero({"apply", backup, "--password-file", passwordFile});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_NE(run.out.find("4 applied, 0 failed\n"), std::string::npos) << run.out;
    auto restored = Search({"--password-file", passwordFile});
    for (const auto& [mac, gateway] : before) {
        ASSERT_TRUE(restored.count(mac)) << mac;
        for (const cli::JsonMember& member : gateway.members) {
            // A gateway on DHCP takes the address its DHCP server gives it.
            if (member.first == "ip" && Member(gateway, "dhcp")->boolean) continue;
            EXPECT_EQ(Shown(Member(restored[mac], member.first)), Shown(&member.second))
                << mac << " " << member.first;
        }
    }
}

// The write guard on real gateways: reset-ip to this computer's own address and set
// onto another gateway's address are refused with status 2, and no gateway gets
// more than the search's and reads' requests.
TEST_F(CommandLine, TheWriteGuardSendsNothingToAnyGateway) {
    const char* hosts[] = {"g0", "g1", "gx"};
    std::map<std::string, std::size_t> before;
    std::map<std::string, std::vector<std::string>> addresses;
    for (const char* host : hosts) {
        before[host] = LogSize(host);
        addresses[host] = lab.Addresses(host);
    }
    CliRun run = Lanvero({"reset-ip", kMacGx, kPcA});
    EXPECT_EQ(run.rc, 2) << run.err;
    EXPECT_NE(run.err.find(std::string(kMacGx) + ": " + kPcA + " is an address of this computer"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("addresses refused, nothing sent"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");

    run = Lanvero({"set", kMacG1, "--ip", "192.168.77.20"});
    EXPECT_EQ(run.rc, 2) << run.err;
    EXPECT_NE(run.err.find("192.168.77.20 is the address of " + std::string(kMacG0)),
              std::string::npos)
        << run.err;
    for (const char* host : hosts) {
        EXPECT_TRUE(OnlyRequests(host, before[host])) << host;
        EXPECT_EQ(lab.Addresses(host), addresses[host]) << host;
    }
}

TEST_F(CommandLine, RefusedGatewaysGetNothing) {
    // A gateway's refusal is status 1; a rule decided before anything is sent, 2.
    // Locked, in an edition that checks the lock, without the password.
    std::size_t before = LogSize("g2");
    CliRun run = Lanvero({"set", kMacG2, "--port", "5000", "--edition", "tavrixgwconfig"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err, std::string("lanvero: ") + kMacG2 +
                           " (10.77.0.20, DHCP): Gateway is protected by password!\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(OnlyRequests("g2", before));

    // A mode the type does not take.
    before = LogSize("g1");
    run = Lanvero({"set", kMacG1, "--mode", "tcp-client"});
    EXPECT_EQ(run.rc, 2);
    EXPECT_EQ(run.err,
              std::string("lanvero: ") + kMacG1 +
                  " (192.168.77.21): This network mode is not available for this Gateway type!\n");
    EXPECT_TRUE(OnlyRequests("g1", before));

    // Bad input: nothing at all goes out.
    const std::size_t g0 = LogSize("g0");
    run = Lanvero({"set", kMacG0, "--port", "65536"});
    EXPECT_EQ(run.rc, 2);
    EXPECT_EQ(run.err, "lanvero: --port: 65536 is not a port number from 0 to 65535\n");
    EXPECT_EQ(LogSize("g0"), g0);
}

// For scripts: the writes' results as one JSON document each, from gateways in
// namespaces, whatever the outcome; errors stay text on standard error.
TEST_F(CommandLine, TheWritesGiveOneJsonDocumentEach) {
    auto outcomes = [](const CliRun& run) {
        cli::JsonError error;
        const auto doc = cli::ParseJson(run.out, error);
        std::vector<std::string> out;
        EXPECT_TRUE(doc) << error.what << "\n" << run.out;
        if (!doc) return out;
        for (const cli::JsonValue& g : doc->Find("gateways")->items)
            out.push_back(g.Find("mac")->text + " " + g.Find("outcome")->text);
        EXPECT_EQ(doc->Find("summary")->Find("exitStatus")->Integer(), run.rc);
        return out;
    };
    CliRun run = Lanvero({"set", kMacG1, "--port", "20003", "--format", "json"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(outcomes(run), std::vector<std::string>{std::string(kMacG1) + " verified"});

    run = Lanvero({"set", kMacG1, "--ip", "192.168.77.20", "--format", "json"});
    EXPECT_EQ(run.rc, 2);
    EXPECT_EQ(outcomes(run), std::vector<std::string>{std::string(kMacG1) + " refused"});
    EXPECT_NE(run.err.find("nothing sent"), std::string::npos) << run.err;

    const std::string plant = (dir / "plant.csv").string();
    std::ofstream(plant, std::ios::binary) << "mac,port\r\n"
                                           << kMacG0 << ",10003\r\n"
                                           << kMacG1 << ",20004\r\n";
    run = Lanvero({"apply", plant, "--dry-run", "--format", "json"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(outcomes(run), (std::vector<std::string>{std::string(kMacG0) + " dry-run",
                                                       std::string(kMacG1) + " dry-run"}));

    run = Lanvero({"reset-ip", kMacGx, "192.168.77.51", "--format", "json"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(outcomes(run), std::vector<std::string>{std::string(kMacGx) + " verified"});
}

}  // namespace
}  // namespace lanvero::e2e
