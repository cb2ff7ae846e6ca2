// Set configuration from the core with a plain form: refusals that send nothing,
// the writes and the closing refresh, send failures, edition 5's re-read, and the
// dry run that builds the same telegrams without sending any.
#include <optional>

#include "NetFixture.h"
#include "core/SetConfiguration.h"
#include "tests/support/TextForm.h"

namespace lanvero::test {
namespace {

SetConfigOptions DryRun() {
    SetConfigOptions options;
    options.dryRun = true;
    return options;
}

using sim::Telegram;
using Outcome = SetConfigOutcome;
using Step = SetConfigStep;

// The form as it holds a listed gateway: its values' texts, the mode as given.
SetConfigValues ValuesOfRow(const GatewayTable& t, int row, int modeIndex) {
    const lanvero::Gateway& g = t.At(row);
    SetConfigValues v;
    v.parityIndex = v.flowIndex = 0;
    if (g.comm) static_cast<FormTexts&>(v) = TextsOfValues(*g.comm);
    v.mac = MacText(g.mac);
    v.ip = AddressText(g);
    if (g.network) {
        v.subnetMask = SubnetMaskText(g.network->hostBits);
        v.defaultGateway = DefaultGatewayText(*g.network);
    }
    v.modeOffered = g.typeCode != 0;
    v.modeIndex = modeIndex;
    v.port = PortText(g);
    v.remoteIp = RemoteIpText(g);
    v.allowedMask = g.listedMask ? FormatDotted(*g.listedMask) : "";
    return v;
}

std::vector<Step> StepsOf(const SetConfigResult& r) {
    std::vector<Step> steps;
    for (const auto& s : r.steps) steps.push_back(s.step);
    return steps;
}

enum Gw { kPlain, kLocked, kBadRecord, kUncatalogued, kServerOnly, kFamily1 };

class SetConfigCoreTest : public NetTest {
protected:
    // Every gateway listed and read; logs and hooks cleared.
    void Start(int edition) {
        owner.SetEdition(edition);
        lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 0x20), 0);
        auto locked = Gateway(0, Ip(192, 168, 1, 21), 0x21);
        locked.config.digest = 0x5A17C0DEu;
        lan.AddGateway(locked, 0);
        auto bad = Gateway(0, Ip(192, 168, 1, 22), 0x22);
        bad.faults.badChecksum = true;
        lan.AddGateway(bad, 0);
        lan.AddGateway(Gateway(0, Ip(192, 168, 1, 23), 0x23, 0x00000002), 0);
        auto serverOnly = Gateway(0, Ip(192, 168, 1, 24), 0x24, 0x00020001);
        serverOnly.config.mode = 0;
        lan.AddGateway(serverOnly, 0);
        lan.AddGateway(Gateway(1, Ip(192, 168, 1, 25), 0x25, 0x01100100), 0);
        Refresh();
        ASSERT_EQ(owner.Table().RowCount(), 6);
        lan.ClearLogs();
        owner.events.clear();
    }
    int RowOf(Gw g) const {
        return const_cast<TestOwner&>(owner).Table().FindFirstByMac(NormaliseMac(gw(g).MacText()));
    }
    SetConfigValues Values(Gw g, int modeIndex = 2) {
        return ValuesOfRow(owner.Table(), RowOf(g), modeIndex);
    }
    SetConfigResult Run(SetConfigValues& v, SetConfigOptions options = {}) {
        PlainSetConfigForm form(v);
        return RunSetConfiguration(owner, form, options);
    }
};

struct RefusalCase {
    const char* name;
    Gw gateway;
    const char* mac;  // nullptr: the gateway's own
    int modeIndex;
    Outcome outcome;
    int status;
};

TEST_F(SetConfigCoreTest, RefusalsSendNothingAndNameTheirReason) {
    const RefusalCase cases[] = {
        {"eleven digits", kPlain, "00-11-22-33-44-2", 2, Outcome::WrongMac, 132},
        {"not listed", kPlain, "00-11-22-33-44-99", 2, Outcome::NotListed, 201},
        {"locked", kLocked, nullptr, 2, Outcome::Locked, 199},
        {"bad record", kBadRecord, nullptr, 2, Outcome::BadRecord, 202},
        // The form offers a mode (as for the row it came from) for an uncatalogued type.
        {"unknown type", kUncatalogued, nullptr, 2, Outcome::UnknownType, 200},
        {"mode not allowed", kServerOnly, nullptr, 2, Outcome::ModeNotAllowed, 208},
    };
    Start(2);
    const std::vector<std::string> before = Snapshot(owner.Table());
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        owner.events.clear();
        SetConfigValues v = Values(c.gateway, c.modeIndex);
        if (c.mac) v.mac = c.mac;
        v.modeOffered = true;
        v.port = "4321";
        const SetConfigResult r = Run(v);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.Refused());
        EXPECT_TRUE(r.steps.empty());
        EXPECT_TRUE(lan.HostLog().empty());
        EXPECT_EQ(owner.events,
                  (std::vector<std::string>{"status 0", "status " + std::to_string(c.status)}));
        EXPECT_EQ(Snapshot(owner.Table()), before);
    }
}

TEST_F(SetConfigCoreTest, PlainFormWritesWaitsAndListsTheGatewayAgain) {
    Start(2);
    SetConfigValues v = Values(kPlain);
    v.port = "4321";
    v.ip = "192.168.001.020";  // rebuilt; still the listed address, so no IP-SETUP
    const SetConfigResult r = Run(v);

    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(StepsOf(r), (std::vector<Step>{Step::ConfigWrite, Step::Refresh}));
    EXPECT_EQ(v.ip, "192.168.1.20");
    EXPECT_EQ(r.ipText, "192.168.1.20");
    EXPECT_EQ(r.macText, "001122334420");
    EXPECT_EQ(r.typeCode, 0x00000001u);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(gw(kPlain).Config().port, 4321);
    ASSERT_EQ(r.row, RowOf(kPlain));
    EXPECT_EQ(owner.Table().Text(r.row, col::kPort), "4321");

    // The status line and busy state as the window shows them.
    const std::vector<std::string> head(owner.events.begin(), owner.events.begin() + 5);
    EXPECT_EQ(head,
              (std::vector<std::string>{"status 0", "busy", "status 145", "status 134", "busy"}));
    EXPECT_EQ(owner.events.back(), "idle");
    // The family-0 wait runs in full before the refresh.
    const auto& log = lan.HostLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1].atMs - log[0].atMs, 8000);
}

TEST_F(SetConfigCoreTest, FailedSendEndsTheCommandAndNamesTheStep) {
    Start(2);
    SetConfigValues v = Values(kFamily1);
    v.ip = "192.168.1.40";
    lan.FailSends(true);
    const SetConfigResult r = Run(v);
    EXPECT_EQ(r.outcome, Outcome::SendFailed);
    ASSERT_TRUE(r.failedStep);
    EXPECT_EQ(*r.failedStep, Step::IpSetup);
    EXPECT_EQ(r.status, 133);
    EXPECT_FALSE(r.Refused());
    EXPECT_EQ(owner.events.back(), "idle");
}

TEST_F(SetConfigCoreTest, EditionFiveReadsTheOneGatewayAgainInsteadOfTheList) {
    Start(5);
    SetConfigValues v = Values(kPlain);
    v.remoteIp = "192.168.1.77";
    const SetConfigResult r = Run(v);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(StepsOf(r), (std::vector<Step>{Step::ConfigWrite, Step::Reread}));
    EXPECT_EQ(r.row, RowOf(kPlain));
    EXPECT_EQ(owner.Table().Text(r.row, col::kRemoteIp), "192.168.1.77");
    for (const auto& d : lan.HostLog())
        EXPECT_NE(sim::Classify(d.bytes.data(), d.bytes.size(), 0), Telegram::Search);
}

// What a gateway stores from a configuration write (the filler bytes are random).
sim::GatewayConfig Stored(const sim::SimGateway& like, const std::vector<uint8_t>& write) {
    sim::SimGateway probe(like.Settings());
    probe.Handle(write.data(), write.size(), false);
    return probe.Config();
}

TEST_F(SetConfigCoreTest, DryRunBuildsTheTelegramsOfARealRunAndSendsNothing) {
    Start(0);
    const sim::SimGateway before = gw(kPlain);
    SetConfigValues v = Values(kPlain);
    v.ip = "192.168.1.40";
    v.subnetMask = "255.255.0.0";
    v.port = "4321";
    v.oemChecked = true;
    v.oemTypeEntry = "00 00 00 01 (Arvel Gateway)";
    const std::vector<std::string> table = Snapshot(owner.Table());

    SetConfigValues dryValues = v;
    const int64_t start = clock.NowMs();
    const SetConfigResult dry = Run(dryValues, DryRun());
    EXPECT_EQ(dry.outcome, Outcome::Done);
    EXPECT_EQ(clock.NowMs(), start);
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(Snapshot(owner.Table()), table);
    EXPECT_FALSE(dryValues.oemChecked);  // cleared as after a real OEM write
    EXPECT_EQ(StepsOf(dry), (std::vector<Step>{Step::IpSetup, Step::OemWrite, Step::NetworkUpdate,
                                               Step::ConfigWrite}));

    const SetConfigResult real = Run(v);
    ASSERT_EQ(real.outcome, Outcome::Done);
    // The real run's datagrams up to the refresh, less the update that answers the
    // gateway's network reply: the dry run's telegrams, in order, to the same places.
    std::vector<lanvero::sim::SimulatedLan::HostDatagram> sent;
    for (const auto& d : lan.HostLog()) {
        const Telegram t = sim::Classify(d.bytes.data(), d.bytes.size(), 0);
        if (t == Telegram::Search) break;
        if (t != Telegram::NetworkUpdate) sent.push_back(d);
    }
    ASSERT_EQ(sent.size(), dry.telegrams.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dry.telegrams[i].to, sent[i].dstAddress);
        EXPECT_EQ(dry.telegrams[i].port, sent[i].dstPort);
        if (dry.telegrams[i].step == Step::ConfigWrite) {
            EXPECT_EQ(Stored(before, dry.telegrams[i].bytes), Stored(before, sent[i].bytes));
            EXPECT_EQ(Stored(before, dry.telegrams[i].bytes).port, 4321);
        } else {
            EXPECT_EQ(dry.telegrams[i].bytes, sent[i].bytes);
        }
    }
    EXPECT_EQ(dry.telegrams.front().step, Step::IpSetup);
    EXPECT_EQ(dry.telegrams.back().to, Ip(192, 168, 1, 40));
}

// Asked to take DHCP, a gateway would get its address from the server; a dry run
// sends nothing, so it lists nothing again and the writes address the listed address.
TEST_F(SetConfigCoreTest, DryRunOfTheDhcpPathWritesToTheListedAddress) {
    Start(0);
    const std::vector<std::string> table = Snapshot(owner.Table());
    SetConfigValues v = Values(kPlain);
    v.ip = "";
    const SetConfigResult dry = Run(v, DryRun());
    EXPECT_EQ(dry.outcome, Outcome::Done);
    EXPECT_EQ(v.ip, "DHCP");  // the form holds what the command addresses
    EXPECT_EQ(dry.ipText, "192.168.1.20");
    EXPECT_EQ(StepsOf(dry), (std::vector<Step>{Step::IpSetup, Step::ConfigWrite}));
    ASSERT_EQ(dry.telegrams.size(), 2u);
    EXPECT_EQ(dry.telegrams.back().step, Step::ConfigWrite);
    EXPECT_EQ(dry.telegrams.back().to, Ip(192, 168, 1, 20));
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(Snapshot(owner.Table()), table);
}

}  // namespace
}  // namespace lanvero::test
