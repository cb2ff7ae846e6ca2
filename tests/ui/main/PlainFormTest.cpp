// The window's Set button, the core's set configuration with a plain struct form
// and the same command run by the step engine (the command line's way) put the same
// datagrams on the wire, at the same virtual times.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "core/SetConfiguration.h"
#include "core/SharedPorts.h"
#include "core/StepEngine.h"
#include "protocol/AddressText.h"
#include "sim/LanDescription.h"
#include "tests/support/MapOwner.h"
#include "tests/support/TextForm.h"

namespace lanvero::test {
namespace {

// One /24 adapter and two gateways, pushed in the order family 0, family 1. That order is a rule:
// WireOf and the test use the family number as the gateway's index.
sim::LanDescription PlainLan() {
    sim::LanDescription lan;
    lan.adapters.push_back({ParseDottedIPv4("192.168.1.1"), 0xFFFFFF00u, 0});
    for (int family : {0, 1}) {
        sim::GatewayDescription d;
        sim::GatewaySettings& g = d.gateway;
        g.family = family;
        g.typeCode = family == 0 ? 0x00000001 : 0x01100100;  // every mode
        // The fifth byte keeps the MACs apart, 02-4C-56-00-01-20 for family 0 and
        // 02-4C-56-00-02-20 for family 1, so a search by MAC can mean only one row.
        g.mac = {0x02, 0x4C, 0x56, 0x00, static_cast<uint8_t>(family + 1), 0x20};
        g.ip = ParseDottedIPv4(family == 0 ? "192.168.1.20" : "192.168.1.21");
        g.defaultGateway = ParseDottedIPv4("192.168.1.1");
        g.firmwareMajor = 2;
        g.oemText = std::string(OemIdentificationText());
        g.latencyMs = 3;
        g.config.port = 10001;
        g.config.remoteIp = ParseDottedIPv4("192.168.1.5");
        lan.gateways.push_back(d);
    }
    return lan;
}

// The window's form read field by field, as a command line would fill the struct.
SetConfigValues ValuesOfForm(const ControlModel& m) {
    SetConfigValues v;
    v.mac = m.Text(idc::kMac);
    v.ip = m.Text(idc::kIp);
    v.subnetMask = m.Text(idc::kSubnetMask);
    v.defaultGateway = m.Text(idc::kDefaultGateway);
    v.modeOffered = m.Visible(idc::kMode);
    v.modeIndex = m.Selection(idc::kMode);
    v.port = m.Text(idc::kPort);
    v.remoteIp = m.Text(idc::kRemoteIp);
    v.allowedMask = m.Text(idc::kAllowedMask);
    // Baud rate, data bits and stop bits go over as the text shown, parity and flow control as
    // list indexes.
    v.baud = m.CurText(idc::kBaud);
    v.dataBits = m.CurText(idc::kDataBits);
    v.stopBits = m.CurText(idc::kStopBits);
    v.parityIndex = m.Selection(idc::kParity);
    v.flowIndex = m.Selection(idc::kFlow);
    v.oemChecked = m.Checked(idc::kOemCheck);
    v.oemTypeEntry = m.CurText(idc::kOemType);
    return v;
}

// A datagram as the comparison sees it: configuration writes by what a gateway
// stores from them, their filler bytes being random.
struct Wire {
    uint32_t to;
    uint16_t port;
    // Counted from the first datagram in the log. The runs follow each other on one virtual clock,
    // so absolute times would differ even when the spacing is the same.
    int64_t afterMs;
    std::vector<uint8_t> bytes;
    // Set only for configuration writes, whose bytes are emptied; other datagrams leave it empty
    // and compare by their bytes.
    std::optional<sim::GatewayConfig> stored;
    bool operator==(const Wire&) const = default;
};
// Turns the host's log into comparable entries, in sending order: datagrams logged at 1200 and
// 1203 ms get 0 and 3. An empty log gives an empty list, as front() is read only inside the loop.
std::vector<Wire> WireOf(const sim::SimulatedLan& lan, const sim::LanDescription& description) {
    std::vector<Wire> out;
    const auto& log = lan.HostLog();
    for (const auto& d : log) {
        const int family = d.dstPort == kPortFamily1 ? 1 : 0;
        Wire w{d.dstAddress, d.dstPort, d.atMs - log.front().atMs, d.bytes, std::nullopt};
        if (sim::Classify(d.bytes.data(), d.bytes.size(), family) == sim::Telegram::ConfigWrite) {
            // A new probe for each write, starting from the described settings, so the stored
            // result depends on this datagram alone and not on earlier ones.
            sim::SimGateway probe(description.gateways[static_cast<std::size_t>(family)].gateway);
            probe.Handle(d.bytes.data(), d.bytes.size(), false);
            w.bytes.clear();
            w.stored = probe.Config();
        }
        out.push_back(std::move(w));
    }
    return out;
}

// The edition to open, the family whose gateway is selected, and the edits made to the form once
// that row is selected.
struct PlainCase {
    const char* name;
    int edition;
    int family;
    std::function<void(ControlModel&)> edit;
};

// The command on a core's table and state, as the command line's session runs it.
class TableHost final : public SetConfigOwner {
public:
    // Keeps only a reference, so the reader must outlive the host; the command works on the
    // reader's own table and state.
    explicit TableHost(GatewayReader& core) : core_(core) {}
    GatewayTable& Table() override { return core_.Table(); }
    const SessionState& State() const override { return core_.State(); }

private:
    GatewayReader& core_;
};

class PlainFormTest : public MainWindowTest {};

// Each case runs three times from the same description. The window's run comes first and sets the
// expected datagrams, status text and final gateway settings for the other two.
TEST_F(PlainFormTest, SameDatagramsAsTheWindowsSetButton) {
    const PlainCase cases[] = {
        {"new address, mask, OEM write", 0, 0,
         [](ControlModel& m) {
             m.SetText(idc::kIp, "192.168.1.40");
             m.SetText(idc::kSubnetMask, "255.255.0.0");
             m.SetText(idc::kPort, "4321");
             m.SetChecked(idc::kOemCheck, true);
         }},
        {"DHCP with serial settings", 0, 0,
         [](ControlModel& m) {
             m.SetText(idc::kIp, "");
             m.SetText(idc::kRemoteIp, "192.168.1.99");
             m.SetSelection(idc::kBaud, m.FindExact(idc::kBaud, "57600"));
             m.SetSelection(idc::kParity, 2);
         }},
        {"family 1, mode and port", 2, 1,
         [](ControlModel& m) {
             m.SetSelection(idc::kMode, 3);
             m.SetText(idc::kPort, "5000");
         }},
        {"edition 5 re-read", 5, 0,
         [](ControlModel& m) { m.SetText(idc::kRemoteIp, "192.168.1.98"); }},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::LanDescription description = PlainLan();

        // Each run gets its own LAN because a write changes the gateway. This one stays alive for
        // the whole case, as its settings are compared again after the later runs.
        sim::SimulatedLan windowLan{clock, PostToUiThread};
        windowLan.Build(description);
        UseNetwork(&windowLan);
        Open(c.edition);
        PumpMessages();
        ASSERT_EQ(window->Table().RowCount(), 2);
        const std::string mac = NormaliseMac(windowLan.Gateway(c.family).MacText());
        Select(window->Table().FindFirstByMac(mac));
        c.edit(M());
        // Read after the edits but before OnOK, so the other runs start from exactly what the
        // button is about to send.
        const SetConfigValues values = ValuesOfForm(M());
        // Drops the refresh's datagrams, so that the command's first datagram is time zero.
        windowLan.ClearLogs();
        window->OnOK();
        const std::vector<Wire> byWindow = WireOf(windowLan, description);
        const std::string windowStatus = M().Text(idc::kStatus);
        // The status text had to be copied before this, since M() reaches through the window.
        // Pumping then uses up what the window posted before the next network is put in use.
        window.reset();
        PumpMessages();

        sim::SimulatedLan plainLan{clock, PostToUiThread};
        plainLan.Build(description);
        UseNetwork(&plainLan);
        MapOwner owner;
        owner.SetEdition(c.edition);
        owner.BuildAdapterBroadcastList();
        owner.ListRefresh();
        plainLan.ClearLogs();
        // A copy, so that nothing done to this struct can reach the engine's run, which starts
        // from the same values.
        SetConfigValues plain = values;
        PlainSetConfigForm form(plain);
        const SetConfigResult result = RunSetConfiguration(owner, form);

        EXPECT_EQ(result.outcome, SetConfigOutcome::Done);
        EXPECT_EQ(Str(result.status), windowStatus);
        // Without this, two empty logs would count as equal and the comparison below would prove
        // nothing.
        EXPECT_GT(byWindow.size(), 1u);
        EXPECT_EQ(WireOf(plainLan, description), byWindow);
        EXPECT_EQ(plainLan.Gateway(c.family).Settings(), windowLan.Gateway(c.family).Settings());

        // The command line's way: the step engine, on sockets sharing the family ports.
        sim::SimulatedLan engineLan{clock, PostToUiThread};
        engineLan.Build(description);
        UseNetwork(&engineLan);
        MapOwner reader;
        reader.SetEdition(c.edition);
        reader.BuildAdapterBroadcastList();
        reader.ListRefresh();
        engineLan.ClearLogs();
        {
            // The wrapper is in use only inside this block. It is declared first and so destroyed
            // last, after the run and the engine that work on it.
            SharedPortNetwork ports(engineLan);
            const ScopedNetwork onPorts(ports);
            TableHost host(reader);
            SetConfigValues byEngine = values;
            PlainSetConfigForm engineForm(byEngine);
            SetConfigRun run(host, engineForm);
            CoreStepRefresh refresh(reader);
            StepEngine engine(clock, refresh);
            engine.Add(run, reader.Table(), mac);
            engine.RunAll();
            EXPECT_EQ(run.Result().outcome, SetConfigOutcome::Done);
            EXPECT_EQ(Str(run.Result().status), windowStatus);
        }
        EXPECT_EQ(WireOf(engineLan, description), byWindow);
        EXPECT_EQ(engineLan.Gateway(c.family).Settings(), windowLan.Gateway(c.family).Settings());
        // The fixture's LAN goes back in use before this case's LANs are destroyed at the end of
        // the loop body; otherwise the network pointer would be left pointing at a dead object.
        UseNetwork(&lan);
        PumpMessages();
    }
}

}  // namespace
}  // namespace lanvero::test
