// The verified write against write faults on the simulated LAN under the virtual
// clock: lost writes, a lost IP-SETUP, lost read-back requests, a gateway that
// never stores, one whose values moved since the plan (not confirmed), DHCP asked of one that stays
// fixed, a send the host refuses and a list that is not whole; each row against the typed outcome
// and the writes the gateway received.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FormRules.h"
#include "core/SharedPorts.h"
#include "core/StepEngine.h"
#include "core/VerifiedWrite.h"
#include "tests/support/ForwardingNetwork.h"
#include "tests/support/TextForm.h"
#include "tests/unit/core/NetFixture.h"

namespace lanvero::test {
namespace {

using Telegrams = std::vector<sim::Telegram>;
using Kind = ReadBackDifference::Kind;

// The host's telegrams of one kind are lost on the way (the first `drops`), or
// refused by the host's network (`refuse`).
class FaultyNetwork final : public ForwardingNetwork {
public:
    FaultyNetwork(DatagramNetwork& base) : ForwardingNetwork(base) {}
    bool SendTo(int handle, const uint8_t* data, std::size_t length, uint32_t address,
                uint16_t port) override {
        const sim::Telegram t = sim::Classify(data, length, port == kPortFamily1 ? 1 : 0);
        written = written || t == sim::Telegram::ConfigWrite;
        if (t == kind && drops > 0 && (!afterTheWrite || written)) {
            --drops;
            return !refuse;
        }
        return base_.SendTo(handle, data, length, address, port);
    }

    sim::Telegram kind = sim::Telegram::Unknown;
    int drops = 0;
    bool refuse = false;         // the send fails instead of being lost
    bool afterTheWrite = false;  // only once the configuration write went out
    bool written = false;
};

struct FaultCase {
    const char* what;
    int family;
    std::function<void(sim::SimGateway&, FaultyNetwork&)> fault;
    // The change: the form's values, edited.
    std::function<void(SetConfigValues&, WriteRequest&)> change;
    WriteEnd end;
    std::vector<FormField> differing;  // fields of the differences, in order
    Telegrams received;                // the writes the gateway received
    std::vector<Kind> kinds = {};      // when not all Differs
};

class VerifiedWriteTest : public NetTest {
protected:
    // The plan a caller makes: the gateway's values as listed, changed.
    WriteRequest Plan(int row, const FaultCase& c) {
        const lanvero::Gateway& g = owner.Table().At(row);
        WriteRequest request;
        SetConfigValues v;
        static_cast<FormTexts&>(v) = TextsOfValues(*g.comm);
        v.mac = MacDigits(g.mac);
        v.ip = UnicastAddressText(g);
        v.subnetMask = SubnetMaskText(g.network->hostBits);
        v.defaultGateway = DefaultGatewayText(*g.network);
        v.modeOffered = true;
        request.lockRecord = false;
        request.poll = true;
        c.change(v, request);
        // The edited form as the plan's values.
        request.mac = v.mac;
        request.ip = v.ip;
        if (!v.subnetMask.empty()) request.subnetMask = ParseDottedIPv4(v.subnetMask);
        if (!v.defaultGateway.empty()) request.defaultGateway = ParseDottedIPv4(v.defaultGateway);
        if (v.modeOffered) request.config = ConfigValuesOfForm(v);
        return request;
    }
    // Someone at `from` answers as the gateway, with its record but this port,
    // every 20 ms for 3 s.
    void Forge(const sim::SimGateway& g, uint32_t from, uint16_t port) {
        sim::GatewaySettings forged = g.Settings();
        forged.config.port = port;
        const std::vector<uint8_t> reply = sim::SimGateway(forged).BuildConfigReply();
        const uint16_t udp = g.Family() == 1 ? kPortFamily1 : kPortFamily0;
        for (int ms = 0; ms < 3000; ms += 20) lan.InjectToHost(from, udp, udp, reply, ms);
    }
    // One write on the step engine over the active network, as the command line
    // runs it.
    WriteOutcome Run(WriteRequest request, WriteProgress* progress = nullptr) {
        SharedPortNetwork ports(ActiveNetwork());
        const ScopedNetwork onPorts(ports);
        FastStepRefresh refresh(owner.State(), GatewayReader::kMaxListRows);
        StepEngine engine(clock, refresh);
        VerifiedWrite write(owner.Table(), owner.State(), std::move(request), nullptr, progress);
        engine.Add(write, owner.Table(), "");
        engine.RunAll();
        return write.Outcome();
    }
    std::vector<sim::Telegram> Writes(int gateway) const {
        Telegrams kinds;
        for (sim::Telegram t : Received(gateway)) {
            if (t == sim::Telegram::ConfigWrite || t == sim::Telegram::OemWrite ||
                t == sim::Telegram::IpSetup || t == sim::Telegram::NetworkUpdate)
                kinds.push_back(t);
        }
        return kinds;
    }
};

TEST_F(VerifiedWriteTest, EachFaultEndsInItsOutcomeWithTheWritesItTook) {
    using T = sim::Telegram;
    using F = FormField;
    const auto port = [](const char* p) {
        return [p](SetConfigValues& v, WriteRequest&) { v.port = p; };
    };
    const auto none = [](sim::SimGateway&, FaultyNetwork&) {};
    const FaultCase cases[] = {
        {"nothing lost", 0, none, port("4000"), WriteEnd::Verified, {}, {T::ConfigWrite}},
        {"family 1, nothing lost", 1, none, port("4000"), WriteEnd::Verified, {}, {T::ConfigWrite}},
        {"the configuration write lost once: sent again within the wait",
         0,
         [](sim::SimGateway& g, FaultyNetwork&) { g.Faults().dropConfigWrites = 1; },
         port("4001"),
         WriteEnd::Verified,
         {},
         {T::ConfigWrite, T::ConfigWrite}},
        {"never stored: the old value said",
         1,
         [](sim::SimGateway& g, FaultyNetwork&) { g.Faults().ignoreWrites = true; },
         port("4002"),
         WriteEnd::NotVerified,
         {F::Port},
         // Sent again within each 500 ms wait and after it: bounded.
         Telegrams(7, T::ConfigWrite)},
        // An earlier write taken late: the port moved since it was listed, not to the
        // plan. What it reads is not what it will hold: not confirmed.
        {"never stored, the port moved since the plan",
         1,
         [](sim::SimGateway& g, FaultyNetwork&) {
             g.Faults().ignoreWrites = true;
             sim::GatewayConfig moved = g.Config();
             moved.port = 5003;
             g.SetConfig(moved);
         },
         port("5100"),
         WriteEnd::NotConfirmed,
         {F::Port},
         Telegrams(7, T::ConfigWrite),
         {Kind::NotConfirmed}},
        // One field moved, another one did not take: the write did not take.
        {"never stored, one field moved and one as listed",
         1,
         [](sim::SimGateway& g, FaultyNetwork&) {
             g.Faults().ignoreWrites = true;
             sim::GatewayConfig moved = g.Config();
             moved.port = 5004;
             g.SetConfig(moved);
         },
         [](SetConfigValues& v, WriteRequest&) {
             v.port = "5101";
             v.remoteIp = "10.9.9.9";
         },
         WriteEnd::NotVerified,
         {F::Port, F::RemoteIp},
         Telegrams(7, T::ConfigWrite),
         {Kind::NotConfirmed, Kind::Differs}},
        {"the IP-SETUP lost once: sent again with the write after it",
         0,
         [](sim::SimGateway&, FaultyNetwork& n) {
             n.kind = T::IpSetup;
             n.drops = 1;
         },
         [](SetConfigValues& v, WriteRequest&) { v.ip = "192.168.1.40"; },
         WriteEnd::Verified,
         {},
         {T::IpSetup, T::ConfigWrite}},
        {"the IP-SETUP lost always: no answer at the new address",
         1,
         [](sim::SimGateway&, FaultyNetwork& n) {
             n.kind = T::IpSetup;
             n.drops = 100;
         },
         [](SetConfigValues& v, WriteRequest&) { v.ip = "192.168.1.41"; },
         WriteEnd::NotVerified,
         {F::Ip},
         {},
         {Kind::NoAnswer}},
        {"read-back requests lost twice: read again",
         0,
         [](sim::SimGateway&, FaultyNetwork& n) {
             n.kind = T::Network;
             n.drops = 2;
             n.afterTheWrite = true;
         },
         [](SetConfigValues& v, WriteRequest& r) {
             v.subnetMask = "255.255.0.0";
             r.networkNamed = true;
         },
         WriteEnd::Verified,
         {},
         {T::NetworkUpdate, T::ConfigWrite}},
        {"DHCP asked of a gateway that stays fixed",
         0,
         [](sim::SimGateway&, FaultyNetwork& n) {
             n.kind = T::IpSetup;
             n.drops = 100;
         },
         [](SetConfigValues& v, WriteRequest& r) {
             v.ip = "DHCP";
             r.dhcpAsked = true;
         },
         WriteEnd::NotVerified,
         {F::Ip},
         {T::ConfigWrite}},
        // The network write's send result decides nothing: the read-back does.
        {"the network write refused by the host",
         0,
         [](sim::SimGateway&, FaultyNetwork& n) {
             n.kind = T::Network;
             n.drops = 1;
             n.refuse = true;
         },
         [](SetConfigValues& v, WriteRequest& r) {
             v.subnetMask = "255.255.0.0";
             r.networkNamed = true;
         },
         WriteEnd::NotVerified,
         {F::SubnetMask},
         {T::ConfigWrite}},
        // The network write's send result counts for nothing here either: nothing
        // else went out.
        {"the network write refused, the mode hidden",
         0,
         [](sim::SimGateway&, FaultyNetwork& n) {
             n.kind = T::Network;
             n.drops = 1;
             n.refuse = true;
         },
         [](SetConfigValues& v, WriteRequest& r) {
             v.subnetMask = "255.255.0.0";
             v.modeOffered = false;
             r.networkNamed = true;
             r.poll = false;
         },
         WriteEnd::NothingSent,
         {},
         {}},
        // Such a gateway answers no read: its mask is not confirmed, and never stated.
        {"the network write lost, the mode hidden",
         0,
         [](sim::SimGateway&, FaultyNetwork& n) {
             n.kind = T::Network;
             n.drops = 1;
         },
         [](SetConfigValues& v, WriteRequest& r) {
             v.subnetMask = "255.255.0.0";
             v.modeOffered = false;
             r.networkNamed = true;
             r.poll = false;
         },
         WriteEnd::NotVerified,
         {F::SubnetMask},
         {},
         {Kind::NotRead}},
        // A read-back datagram from another sender is no proof of anything.
        {"a stranger answers the read-back with the planned record",
         0,
         [this](sim::SimGateway& g, FaultyNetwork&) {
             g.Faults().ignoreWrites = true;
             Forge(g, Ip(192, 168, 1, 99), 4010);
         },
         port("4010"),
         WriteEnd::NotVerified,
         {F::Port},
         Telegrams(9, T::ConfigWrite)},
        // Two different records from the gateway's own address: neither is proof.
        {"a second, different record from the gateway's address",
         0,
         [this](sim::SimGateway& g, FaultyNetwork&) { Forge(g, g.Ip(), 10001); },
         port("4011"),
         WriteEnd::NotVerified,
         {F::Ip},
         {T::ConfigWrite},
         {Kind::Conflicting}},
        {"a MAC text of 13 digits with the mode hidden: nothing sent",
         0,
         none,
         [](SetConfigValues& v, WriteRequest&) {
             v.mac += "0";
             v.modeOffered = false;
             v.ip = "192.168.1.42";
         },
         WriteEnd::Failed,
         {},
         {}},
        {"a list not whole: the guard refuses an address change",
         0,
         none,
         [](SetConfigValues& v, WriteRequest& r) {
             v.ip = "192.168.1.43";
             r.guard = PlantAsRead{};
             r.guard->cutAt = 1000;
         },
         WriteEnd::Refused,
         {},
         {}},
    };
    int index = 0;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A gateway of its own per row; the earlier rows' leave the LAN.
        for (int i = 0; i < index; ++i) lan.MoveGateway(i, 9);
        const int gateway =
            lan.AddGateway(Gateway(c.family, Ip(192, 168, 1, static_cast<uint32_t>(20 + index)),
                                   static_cast<uint8_t>(0x20 + index)),
                           0);
        ++index;
        Refresh();
        ASSERT_EQ(owner.Table().RowCount(), 1);
        FaultyNetwork faulty(lan);
        c.fault(lan.Gateway(gateway), faulty);
        WriteRequest request = Plan(0, c);
        lan.ClearLogs();

        const ScopedNetwork onFaults(faulty);
        const WriteOutcome outcome = Run(std::move(request));
        EXPECT_EQ(outcome.end, c.end);
        std::vector<FormField> fields;
        std::vector<Kind> kinds;
        for (const auto& d : outcome.differences) {
            fields.push_back(d.field);
            kinds.push_back(d.kind);
        }
        EXPECT_EQ(fields, c.differing);
        if (!c.kinds.empty()) {
            EXPECT_EQ(kinds, c.kinds);
        }
        EXPECT_EQ(Writes(gateway), c.received);
    }
}

// A progress written for the reads' reports (status line, wait begins, wait steps)
// follows a write's waits the same way.
TEST_F(VerifiedWriteTest, AWritesWaitsReachAProgressAsTheReadsDo) {
    struct Recorder final : WriteProgress {
        std::vector<int> statuses, begins, steps;
        int ended = 0;
        void Status(int n) override { statuses.push_back(n); }
        void WaitBegins(int n) override { begins.push_back(n); }
        void WaitStep(int step) override { steps.push_back(step); }
        void WaitEnded() override { ++ended; }
    } progress;
    lan.AddGateway(Gateway(1, Ip(192, 168, 1, 20), 0x20), 0);
    Refresh();
    ASSERT_EQ(owner.Table().RowCount(), 1);
    const FaultCase c{
        "", 1, {}, [](SetConfigValues& v, WriteRequest&) { v.port = "4000"; }, WriteEnd::Verified,
        {}, {}};
    WriteRequest request = Plan(0, c);
    EXPECT_EQ(Run(std::move(request), &progress).end, WriteEnd::Verified);
    EXPECT_FALSE(progress.statuses.empty());
    // The family-1 configuration write's 500 ms, ended early by the poll that read it.
    EXPECT_EQ(progress.begins, std::vector<int>{50});
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_TRUE(std::is_sorted(progress.steps.begin(), progress.steps.end()));
    EXPECT_LT(progress.steps.back(), 50);
    EXPECT_GE(progress.ended, 1);
}

// The plan's values reach the wire as they are: a TCP-Client record's mask bytes,
// a rate no list holds and a byte of each serial list; a field the plan holds no
// value for is refused before anything is sent.
TEST_F(VerifiedWriteTest, APlannedWriteCarriesItsValuesAsTheyAre) {
    const int g = lan.AddGateway(Gateway(0, Ip(192, 168, 1, 20), 0x20, 0x00000001), 0);
    Refresh();
    ASSERT_EQ(owner.Table().RowCount(), 1);
    const lanvero::Gateway& listed = owner.Table().At(0);
    ASSERT_TRUE(listed.comm);
    struct Case {
        const char* what;
        std::vector<FormField> unset;
        WriteEnd end;
        SetConfigOutcome steps;
    };
    const Case cases[] = {
        {"every value planned", {}, WriteEnd::Verified, SetConfigOutcome::Done},
        {"the port without a value",
         {FormField::Port},
         WriteEnd::Failed,
         SetConfigOutcome::MissingValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRequest request;
        request.mac = MacDigits(listed.mac);
        request.ip = UnicastAddressText(listed);
        ConfigValues planned = *listed.comm;
        planned.mode = kRecordModeTcpClient;
        planned.allowedMask = Ip(10, 11, 12, 13);
        planned.baud = 12345;
        planned.dataBits = 7;
        planned.stopBits = 2;
        planned.parity = 1;
        planned.flow = 0;
        request.config = planned;
        request.unset = c.unset;
        request.lockRecord = false;
        request.poll = true;
        lan.ClearLogs();

        const WriteOutcome outcome = Run(std::move(request));
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.steps.outcome, c.steps);
        if (c.end != WriteEnd::Verified) {
            EXPECT_TRUE(Writes(g).empty());
            continue;
        }
        ASSERT_EQ(Writes(g), std::vector<sim::Telegram>{sim::Telegram::ConfigWrite});
        const std::vector<uint8_t>* bytes = nullptr;
        for (const auto& d : lan.GatewayLog()) {
            if (d.gateway == g &&
                sim::Classify(d.bytes.data(), d.bytes.size(), 0) == sim::Telegram::ConfigWrite)
                bytes = &d.bytes;
        }
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->size(), 130u);
        EXPECT_EQ((*bytes)[5], kRecordModeTcpClient);
        EXPECT_EQ(std::vector<uint8_t>(bytes->begin() + 12, bytes->begin() + 16),
                  Hex("0D 0C 0B 0A"));
        EXPECT_EQ(std::vector<uint8_t>(bytes->begin() + 63, bytes->begin() + 71),
                  Hex("39 30 00 00 07 02 01 00"));
    }
}

}  // namespace
}  // namespace lanvero::test
