// Set configuration on the simulated LAN under the virtual clock: what the
// gateways receive, in which order and when, and what the form and the status
// line show afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "protocol/AddressText.h"
#include "sim/LanDescription.h"

namespace lanvero::test {
namespace {

// Fills the window's form for one gateway of a simulated LAN, presses Set through OnOK and checks
// the datagrams sent, the gateway's resulting state, and what the form, table and status line
// show. A test calls Start, which builds the LAN, opens the window, lets the first refresh finish
// and clears the logs, so that whatever is logged later belongs to the command. Steps condenses
// the log into an ordered list of writes and refreshes, while First fetches a single datagram for
// its address, port, time or bytes. Waits run on the virtual clock, which lets the tests compare
// times exactly.
uint32_t Ip(const char* dotted) { return ParseDottedIPv4(dotted); }

// Gateways of the test LAN (index = gateway index in the LAN), all on 192.168.1.0/24.
enum Gw { kArvel, kHalvo, kBrisa, kUnknown, kDhcp, kLocked, kBadRecord, kGatewayCount };

// The last two arguments before the address end the MAC: 0x01 and 0x20 give 02 4C 56 00 01 20, the
// first entry of kMacs. The other values are defaults, which callers change on the returned
// description before the LAN is built.
sim::GatewayDescription Gateway(int family, uint32_t type, uint8_t fifth, uint8_t sixth,
                                const char* ip) {
    sim::GatewayDescription d;
    sim::GatewaySettings& g = d.gateway;
    g.family = family;
    g.typeCode = type;
    g.mac = {0x02, 0x4C, 0x56, 0x00, fifth, sixth};
    g.ip = Ip(ip);
    g.mask = 0xFFFFFF00u;
    g.defaultGateway = Ip("192.168.1.1");
    g.firmwareMajor = 2;
    g.firmwareMinor = 1;
    g.oemText = std::string(OemIdentificationText());
    g.latencyMs = 2;
    g.config.mode = 0;
    g.config.port = 10001;
    g.config.remoteIp = Ip("192.168.1.5");
    return d;
}

// The order of the push_back calls must match enum Gw, because the enumerators index the LAN's
// gateways, the description's gateways and kMacs. A gateway added in the middle has to be added at
// the same place in all three.
sim::LanDescription TestLan() {
    sim::LanDescription lan;
    lan.adapters.push_back({Ip("192.168.1.1"), 0xFFFFFF00u, 0});
    lan.gateways.push_back(Gateway(0, 0x00000001, 0x01, 0x20, "192.168.1.20"));  // any mode
    lan.gateways.push_back(Gateway(1, 0x01100100, 0x02, 0x21, "192.168.1.21"));  // any mode
    lan.gateways.push_back(Gateway(0, 0x00020001, 0x01, 0x22, "192.168.1.22"));  // TCP-Server
    lan.gateways.push_back(Gateway(0, 0x00000002, 0x03, 0x30, "192.168.1.30"));  // not catalogued
    auto dhcp = Gateway(0, 0x00010001, 0x01, 0x50, "192.168.1.50");
    dhcp.gateway.dhcp = true;
    lan.gateways.push_back(dhcp);
    auto locked = Gateway(0, 0x00030001, 0x01, 0x14, "192.168.1.14");
    locked.gateway.config.mode = 2;
    // A digest other than zero is what makes the simulated gateway locked; DuplicateMacTest locks
    // its twins the same way.
    locked.gateway.config.digest = 0x5A17C0DEu;
    lan.gateways.push_back(locked);
    auto bad = Gateway(1, 0x01100200, 0x02, 0x23, "192.168.1.23");
    bad.gateway.faults.badChecksum = true;
    lan.gateways.push_back(bad);
    return lan;
}

// Twelve hex digits without separators, the form the table lookup takes, in the order of enum Gw.
const char* const kMacs[kGatewayCount] = {"024C56000120", "024C56000221", "024C56000122",
                                          "024C56000330", "024C56000150", "024C56000114",
                                          "024C56000223"};

// One datagram the program sent, as the gateways read it.
struct Sent {
    sim::Telegram telegram;
    uint32_t to;
    uint16_t port;
    int64_t atMs;
    std::vector<uint8_t> bytes;
};

class SetConfigTest : public MainWindowTest {
protected:
    // The window after its first refresh of `description`; logs cleared.
    void Start(int edition, uint32_t typeFilter = 0,
               const sim::LanDescription& description = TestLan()) {
        // The LAN has to be complete before Open, since the first refresh already searches it.
        // Tests that need another firmware or a muted reply therefore change the description and
        // not the running LAN.
        lan.Build(description);
        Open(edition, typeFilter);
        PumpMessages();
        // One row per gateway is expected even for those that are locked, of unknown type or have
        // a bad record; such trouble shows in the row's image and not by a missing row.
        ASSERT_EQ(window->Table().RowCount(), static_cast<int>(description.gateways.size()));
        // Attached after the first refresh, so statusTrail holds only texts set from here on, the
        // empty ones that clear the line included.
        M().AddObserver([this](const ModelEvent& e) {
            if (e.id == idc::kStatus && e.property == Property::Text)
                statusTrail.push_back(M().Text(idc::kStatus));
        });
        lan.ClearLogs();
    }
    // Looked up by MAC on each call, because a row number need not survive a refresh. With two
    // rows of the same MAC this gives the first.
    int RowOf(Gw gateway) const { return window->Table().FindFirstByMac(kMacs[gateway]); }
    void SelectGateway(Gw gateway) {
        ASSERT_GE(RowOf(gateway), 0);
        Select(RowOf(gateway));
    }
    sim::SimGateway& Sim(Gw gateway) { return lan.Gateway(gateway); }
    std::string Status() { return M().Text(idc::kStatus); }

    // Everything the program sent, classified by the family of the port.
    std::vector<Sent> SentLog() const {
        std::vector<Sent> out;
        for (const auto& d : lan.HostLog()) {
            // The family is taken from the destination port, and a port other than family 1's
            // counts as family 0. Classify needs it to interpret the bytes.
            const int family = d.dstPort == kPortFamily1 ? 1 : 0;
            out.push_back({sim::Classify(d.bytes.data(), d.bytes.size(), family), d.dstAddress,
                           d.dstPort, d.atMs, d.bytes});
        }
        return out;
    }
    // The writes in order; a run of searches counts as one "refresh", reads are left out.
    std::vector<std::string> Steps() const {
        // Only neighbours are merged, and reads are skipped before the comparison, so search,
        // identity, config, search gives one "refresh". The merging holds for writes too: two
        // configuration writes in a row appear once, so use SentLog where their number matters.
        std::vector<std::string> steps;
        for (const Sent& s : SentLog()) {
            std::string step;
            switch (s.telegram) {
                case sim::Telegram::Search:
                    step = "refresh";
                    break;
                case sim::Telegram::Identity:
                case sim::Telegram::Network:
                case sim::Telegram::Config:
                    continue;
                default:
                    step = std::string(sim::TelegramName(s.telegram));
            }
            if (steps.empty() || steps.back() != step) steps.push_back(step);
        }
        return steps;
    }
    // Returns a copy, since SentLog builds a new vector on each call. The result is empty when no
    // such telegram was sent, so tests check it before they look inside.
    std::optional<Sent> First(sim::Telegram telegram) const {
        for (const Sent& s : SentLog())
            if (s.telegram == telegram) return s;
        return std::nullopt;
    }

    std::vector<std::string> statusTrail;
};

using StepList = std::vector<std::string>;

// Parameterised cases are named by their `name` member.
struct CaseName {
    // A template, so one functor serves each parameter struct that has a name member. GoogleTest
    // wants these names unique within a suite and made of letters, digits and underscores.
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

TEST_F(SetConfigTest, MacTextOfElevenDigitsChangesNothing) {
    Start(0);
    SelectGateway(kArvel);
    M().SetText(idc::kMac, "02-4C-56-00-01-2");
    M().SetText(idc::kIp, "192.168.001.020");
    window->OnOK();

    EXPECT_EQ(Status(), Str(132));
    // The leading zeros are still there, which shows that the MAC is checked before the address
    // edit is rewritten. With a usable MAC the same text becomes 192.168.1.20.
    EXPECT_EQ(M().Text(idc::kIp), "192.168.001.020");
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_TRUE(M().WindowEnabled());
    EXPECT_EQ(window->Table().Selected(), RowOf(kArvel));
}

// Letter case and separators of the MAC text do not matter; the IP text is
// rebuilt, and as it is the listed address no IP-SETUP telegram goes out.
class MacSpellingTest : public SetConfigTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MacSpellingTest, WritesTheListedGatewayAndSelectsItAgain) {
    Start(0);
    SelectGateway(kArvel);
    M().SetText(idc::kMac, GetParam());
    M().SetText(idc::kIp, "192.168.001.020");
    M().SetText(idc::kPort, "4321");
    window->OnOK();

    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
    const auto write = First(sim::Telegram::ConfigWrite);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->to, Ip("192.168.1.20"));
    EXPECT_EQ(Sim(kArvel).Config().port, 4321);
    // The refresh reads it back; the row is selected and fills the form again.
    ASSERT_EQ(window->Table().Selected(), RowOf(kArvel));
    EXPECT_EQ(M().Text(idc::kPort), "4321");
    EXPECT_EQ(M().Text(idc::kMac), "02-4C-56-00-01-20");
    EXPECT_EQ(M().Text(idc::kIp), "192.168.1.20");
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(M().WindowEnabled());
    EXPECT_EQ(M().Icon(idc::kSetConfig), 133);
}

std::string SpellingName(const ::testing::TestParamInfo<const char*>& info) {
    // The spellings contain dashes and blanks, which a test name may not, so names go by index and
    // must stay in the order of the values in the instantiation.
    static const char* const kNames[] = {"as_listed", "lower_case", "blanks", "mixed_separators"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Spellings, MacSpellingTest,
                         ::testing::Values("02-4C-56-00-01-20", "02-4c-56-00-01-20",
                                           "02 4c 56 00 01 20", " 024C5600-0120 "),
                         SpellingName);

// Both families go through the same steps but differ in the size of the IP-SETUP telegram and in
// the wait after a write, so these two values come with the case.
struct NewAddressCase {
    const char* name;
    Gw gateway;
    const char* newIp;
    std::size_t ipSetupSize;
    int waitMs;
};
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to describe the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const NewAddressCase& c, std::ostream* os) { *os << c.newIp; }

class NewAddressTest : public SetConfigTest,
                       public ::testing::WithParamInterface<NewAddressCase> {};

TEST_P(NewAddressTest, IpSetupThenTheWritesToTheNewAddressEachFollowedByTheFamilysWait) {
    const NewAddressCase& c = GetParam();
    Start(0);
    SelectGateway(c.gateway);
    M().SetText(idc::kIp, c.newIp);
    window->OnOK();

    EXPECT_EQ(Steps(), (StepList{"ip-setup", "config-write", "refresh"}));
    const auto setup = First(sim::Telegram::IpSetup);
    const auto write = First(sim::Telegram::ConfigWrite);
    ASSERT_TRUE(setup && write);
    EXPECT_EQ(setup->bytes.size(), c.ipSetupSize);
    EXPECT_EQ(setup->to, Ip("192.168.1.255"));
    EXPECT_EQ(write->to, Ip(c.newIp));
    // No completion is signalled for these writes: each wait runs its full time.
    EXPECT_EQ(write->atMs - setup->atMs, c.waitMs);
    // The reference keeps the returned vector alive to the end of the test, so the iterator found
    // below stays valid.
    const auto& log = SentLog();
    const auto after = std::find_if(
        log.begin(), log.end(), [](const Sent& s) { return s.telegram == sim::Telegram::Search; });
    ASSERT_NE(after, log.end());
    // For family 0 with the setup at time t, the write follows at t + 8000 and the first search of
    // the refresh at t + 16000; for family 1 the times are t + 500 and t + 1000.
    EXPECT_EQ(after->atMs - write->atMs, c.waitMs);

    EXPECT_EQ(Sim(c.gateway).Ip(), Ip(c.newIp));
    ASSERT_EQ(window->Table().Selected(), RowOf(c.gateway));
    EXPECT_EQ(window->Table().Text(RowOf(c.gateway), col::kIp), c.newIp);
    // Text 134 comes twice, once after the address step and once after the configuration write.
    // The empty text at the end shows that a successful command leaves no message behind.
    const std::vector<std::string> expectedTrail = {Str(149), Str(134), Str(145), Str(134),
                                                    Str(144), Str(148), ""};
    EXPECT_EQ(statusTrail, expectedTrail);
}

INSTANTIATE_TEST_SUITE_P(
    Families, NewAddressTest,
    ::testing::Values(NewAddressCase{"family0", kArvel, "192.168.1.40", 20, 8000},
                      NewAddressCase{"family1", kHalvo, "192.168.1.41", 10, 500}),
    CaseName());

TEST_F(SetConfigTest, EmptyIpTakesDhcpAndWritesToTheAddressTheGatewayIsFoundAt) {
    Start(0);
    SelectGateway(kArvel);
    M().SetText(idc::kIp, "");
    M().SetText(idc::kPort, "4321");
    M().SetText(idc::kRemoteIp, "192.168.1.99");
    // With an empty address the table is refreshed between IP-SETUP and the configuration write,
    // which refills this field with the gateway's own value. The check further down therefore
    // still finds 192.168.1.1.
    M().SetText(idc::kDefaultGateway, "192.168.1.254");  // lost with the refresh
    M().SetSelection(idc::kBaud, M().FindExact(idc::kBaud, "57600"));
    M().SetSelection(idc::kParity, 2);
    std::string ipAfterRewrite;
    M().AddObserver([&](const ModelEvent& e) {
        // Keeps the first change only, since the refresh changes the edit again later. The
        // observer is added after the typing above, so the typed empty text is not what it
        // catches.
        if (e.id == idc::kIp && e.property == Property::Text && ipAfterRewrite.empty())
            ipAfterRewrite = M().Text(idc::kIp);
    });
    window->OnOK();

    EXPECT_EQ(ipAfterRewrite, "DHCP");
    // The extra refresh in the middle is needed because the typed form names no address to write
    // to: the gateway is searched for, and its row supplies the address.
    EXPECT_EQ(Steps(), (StepList{"ip-setup", "refresh", "config-write", "refresh"}));
    const auto setup = First(sim::Telegram::IpSetup);
    ASSERT_TRUE(setup);
    // The telegram has 20 bytes, and the last six are compared: 01 20, the end of the gateway's
    // MAC, and an address of four zero bytes, which stands for DHCP.
    EXPECT_EQ(std::vector<uint8_t>(setup->bytes.begin() + 14, setup->bytes.end()),
              (std::vector<uint8_t>{0x01, 0x20, 0, 0, 0, 0}));
    const auto write = First(sim::Telegram::ConfigWrite);
    ASSERT_TRUE(write);
    EXPECT_EQ(write->to, Ip("192.168.1.20"));  // looked up by MAC, no DHCP mark
    // The typed default gateway was replaced before the network step could compare it, so no
    // difference is left to write.
    EXPECT_FALSE(First(sim::Telegram::NetworkUpdate));

    // What was typed before the refresh reached the gateway.
    const sim::GatewayConfig config = Sim(kArvel).Config();
    EXPECT_EQ(config.port, 4321);
    EXPECT_EQ(config.remoteIp, Ip("192.168.1.99"));
    EXPECT_EQ(config.baud, 57600);
    EXPECT_EQ(config.parity, 2);
    EXPECT_EQ(Sim(kArvel).DefaultGateway(), Ip("192.168.1.1"));
    EXPECT_TRUE(Sim(kArvel).Dhcp());

    // Listed with the mark, so the plain address text selects nothing.
    EXPECT_EQ(window->Table().Text(RowOf(kArvel), col::kIp), "192.168.1.20 (DHCP)");
    EXPECT_EQ(window->Table().Selected(), -1);
    EXPECT_EQ(M().Text(idc::kMac), "");
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(M().WindowEnabled());
}

TEST_F(SetConfigTest, DhcpGatewayKeepsItsAddressSettingWhateverDhcpAddressIsTyped) {
    Start(0);
    SelectGateway(kDhcp);
    ASSERT_EQ(M().Text(idc::kIp), "192.168.1.50 (DHCP)");

    M().SetText(idc::kIp, "");
    window->OnOK();
    // The gateway already uses DHCP, so an empty address changes nothing and the command stops
    // with a message. The edit has been rewritten to DHCP by then, and no refresh follows to put
    // the listed address back.
    EXPECT_EQ(Status(), Str(147));
    EXPECT_EQ(M().Text(idc::kIp), "DHCP");
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_TRUE(M().WindowEnabled());

    // Another address with the mark: no IP-SETUP, the writes go to the typed address.
    M().SetText(idc::kIp, "192.168.1.51 (DHCP)");
    window->OnOK();
    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
    EXPECT_EQ(First(sim::Telegram::ConfigWrite)->to, Ip("192.168.1.51"));
}

TEST_F(SetConfigTest, MacNotListedIsRefusedBeforeSendingWhileTheModeIsOffered) {
    Start(2);
    SelectGateway(kArvel);
    // The form still comes from the row of kArvel and offers its mode, so the mode check needs a
    // table row for the typed MAC and finds none. That happens before the address step, hence the
    // empty log.
    M().SetText(idc::kMac, "02-4C-56-00-09-99");
    window->OnOK();
    EXPECT_EQ(Status(), Str(201));
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(SetConfigTest, MacNotListedWithTheModeHiddenStillGetsItsAddress) {
    Start(2);
    SelectGateway(kUnknown);
    // A hidden mode list skips the check that stops the test above, so the address step runs first
    // and the lack of a row shows only when the configuration write is due.
    ASSERT_FALSE(M().Visible(idc::kMode));
    M().SetText(idc::kMac, "02-4C-56-00-09-99");
    M().SetText(idc::kIp, "192.168.1.77");
    window->OnOK();

    EXPECT_EQ(Steps(), (StepList{"ip-setup", "refresh"}));
    const auto setup = First(sim::Telegram::IpSetup);
    ASSERT_TRUE(setup);
    // Without a row there is no family to read, and the command falls back to family 0. The 8000
    // ms wait checked below is also that family's.
    EXPECT_EQ(setup->port, kPortFamily0);
    EXPECT_EQ(First(sim::Telegram::Search)->atMs - setup->atMs, 8000);
    // The refresh still runs after the refusal, and the message outlasts it.
    EXPECT_EQ(Status(), Str(201));
    EXPECT_TRUE(M().WindowEnabled());
}

struct RefusalCase {
    const char* name;
    Gw listed;          // the row the form comes from
    Gw macOf;           // the MAC address typed
    const char* ip;     // typed; rewritten before the check
    const char* shown;  // edit 1106 afterwards
    int status;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << "status " << c.status; }

class RefusalTest : public SetConfigTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, NothingIsSent) {
    const RefusalCase& c = GetParam();
    // Edition 2 refuses by the state of the row; edition 0 writes such rows all the same, as
    // AdminEditionWritesWhateverTheRowsImage shows.
    Start(2);
    SelectGateway(c.listed);
    M().SetText(idc::kMac, kMacs[c.macOf]);
    M().SetText(idc::kIp, c.ip);
    window->OnOK();

    EXPECT_EQ(Status(), Str(c.status));
    EXPECT_EQ(M().Text(idc::kIp), c.shown);
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_TRUE(M().WindowEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    States, RefusalTest,
    ::testing::Values(
        RefusalCase{"locked", kLocked, kLocked, "192.168.001.014", "192.168.1.14", 199},
        RefusalCase{"bad_record", kBadRecord, kBadRecord, "192.168.1.023", "192.168.1.23", 202},
        // The form still offers the mode of the row it came from.
        RefusalCase{"unknown_type_mode_offered", kArvel, kUnknown, "192.168.1.30", "192.168.1.30",
                    200},
        // Mode hidden: checked after the IP step, which has nothing to send.
        RefusalCase{"unknown_type_mode_hidden", kUnknown, kUnknown, "192.168.1.30", "192.168.1.30",
                    200}),
    CaseName());

// What the admin edition's form needs before it writes a gateway whose
// configuration it could not read: every communication and serial field.
void FillEveryField(ControlModel& m, int mode) {
    m.SetSelection(idc::kMode, mode);
    m.SetText(idc::kPort, "4001");
    m.SetText(idc::kRemoteIp, "192.168.1.9");
    m.SetText(idc::kAllowedMask, "0.0.0.0");
    // Which entry is chosen does not matter here. An unread row starts with no selection in these
    // lists, and it is the missing selection that would be refused.
    for (int list : {idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity, idc::kFlow})
        m.SetSelection(list, 1);
}

TEST_F(SetConfigTest, AdminEditionWritesWhateverTheRowsImage) {
    Start(0);
    // Gateways whose record was not read: the one mode of the locked type, any other.
    for (auto [gateway, mode] : {std::pair{kLocked, 2}, std::pair{kBadRecord, 0}}) {
        // Cleared per gateway, as Steps would otherwise still show the steps of the first one when
        // the second is checked.
        lan.ClearLogs();
        SelectGateway(gateway);
        // Makes sure the row really is in a state that other editions refuse; otherwise the write
        // below would prove nothing.
        ASSERT_NE(window->Table().Image(RowOf(gateway)), RowIcon::NoPassword);
        FillEveryField(M(), mode);
        window->OnOK();
        EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"})) << gateway;
        EXPECT_EQ(Status(), "") << gateway;
        EXPECT_EQ(Sim(gateway).Config().port, 4001) << gateway;
    }
}

struct ModeCase {
    const char* name;
    Gw gateway;
    uint8_t firmwareMajor, firmwareMinor;
    int mode;  // -1: no selection
    bool allowed;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "firmware " << int(c.firmwareMajor) << '.' << int(c.firmwareMinor) << " mode " << c.mode;
}

class ModeCheckTest : public SetConfigTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeCheckTest, OnlyAllowedModesAreSent) {
    const ModeCase& c = GetParam();
    // The firmware decides which modes are allowed and is read in the first refresh, so it is
    // changed in the description before Start.
    sim::LanDescription description = TestLan();
    description.gateways[c.gateway].gateway.firmwareMajor = c.firmwareMajor;
    description.gateways[c.gateway].gateway.firmwareMinor = c.firmwareMinor;
    Start(2, 0, description);
    SelectGateway(c.gateway);
    M().SetSelection(idc::kMode, c.mode);
    window->OnOK();

    if (c.allowed) {
        EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
        EXPECT_EQ(Status(), "");
    } else {
        EXPECT_TRUE(lan.HostLog().empty());
        EXPECT_EQ(Status(), Str(208));
    }
}

// The type of kBrisa takes any mode, even no selection, when the firmware's major number is 1.
// With major number 2, mode 0 passes and mode 2 is refused. 0x1A must not count as 1, so mode 1 is
// refused there. The type of kArvel takes any mode, but one has to be selected: with -1 the
// command ends with text 208 and nothing is sent.
INSTANTIATE_TEST_SUITE_P(Modes, ModeCheckTest,
                         ::testing::Values(ModeCase{"v1_any_mode", kBrisa, 1, 4, 2, true},
                                           ModeCase{"v1_no_mode_selected", kBrisa, 1, 4, -1, true},
                                           ModeCase{"v2_udp_active", kBrisa, 2, 0, 2, false},
                                           ModeCase{"v2_tcp_server", kBrisa, 2, 0, 0, true},
                                           ModeCase{"v1a_is_not_v1", kBrisa, 0x1A, 4, 1, false},
                                           ModeCase{"every_mode_type", kArvel, 1, 4, 3, true},
                                           ModeCase{"no_mode_selected", kArvel, 2, 1, -1, false}),
                         CaseName());

// The same MAC address answering in both families: two rows.
class DuplicateMacTest : public SetConfigTest {
protected:
    // The twins share type and MAC and differ in family, address and firmware, so a test can tell
    // from the result which row a value came from. One of them is always locked: the first if
    // firstLocked is true, otherwise the last.
    void StartWithTwins(bool firstLocked) {
        sim::LanDescription description;
        description.adapters.push_back({Ip("192.168.1.1"), 0xFFFFFF00u, 0});
        auto first = Gateway(0, 0x00020001, 0x07, 0x77, "192.168.1.60");
        first.gateway.firmwareMajor = 2;
        first.gateway.firmwareMinor = 0;
        auto last = Gateway(1, 0x00020001, 0x07, 0x77, "192.168.1.61");
        last.gateway.firmwareMajor = 1;
        last.gateway.firmwareMinor = 4;
        (firstLocked ? first : last).gateway.config.digest = 0x12345678u;
        description.gateways = {first, last};
        Start(2, 0, description);
        // The tests below rely on row 0 being the family 0 twin, so the order is checked here and
        // not assumed.
        ASSERT_EQ(window->Table().Text(0, col::kFamily), "0");
        ASSERT_EQ(window->Table().Text(1, col::kFamily), "1");
    }
};

TEST_F(DuplicateMacTest, StateAndSelectionFromTheFirstRowFamilyAndFirmwareFromTheLast) {
    StartWithTwins(false);
    Select(0);
    // Row 0 has firmware 2.0, which refuses mode 2, and row 1 has 1.4, which takes it. That the
    // write goes out shows that the firmware came from the last row, although that row is the
    // locked one.
    M().SetSelection(idc::kMode, 2);  // only firmware 1.x of the type allows it
    window->OnOK();

    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
    const auto write = First(sim::Telegram::ConfigWrite);
    ASSERT_TRUE(write);
    // Port and telegram size follow the last row, family 1, while the address is that of the
    // selected first row, 192.168.1.60. A change to either lookup shows up here.
    EXPECT_EQ(write->port, kPortFamily1);
    EXPECT_EQ(write->to, Ip("192.168.1.60"));
    EXPECT_EQ(write->bytes.size(), 130u);
    EXPECT_EQ(window->Table().Selected(), 0);
    EXPECT_EQ(Status(), "");
}

TEST_F(DuplicateMacTest, FirstRowLockedRefuses) {
    StartWithTwins(true);
    // The selected row only supplies the form's texts. The state is looked up again by MAC, which
    // finds row 0 first, and that one is locked.
    Select(1);  // the unlocked twin's form; the first row decides
    window->OnOK();
    EXPECT_EQ(Status(), Str(199));
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(SetConfigTest, OemWriteMakesAnUnrecognisedGatewayKnownWithoutAConfigurationWrite) {
    Start(0);
    SelectGateway(kUnknown);
    // The hidden mode list is why no configuration write follows: for an unknown type the form
    // offers no communication settings to write.
    ASSERT_FALSE(M().Visible(idc::kMode));
    M().SetChecked(idc::kOemCheck, true);
    ASSERT_EQ(M().CurText(idc::kOemType), "00 00 00 01 (Arvel Gateway)");
    window->OnOK();

    EXPECT_EQ(Steps(), (StepList{"oem-write", "refresh"}));
    const auto oem = First(sim::Telegram::OemWrite);
    ASSERT_TRUE(oem);
    EXPECT_EQ(oem->to, Ip("192.168.1.30"));
    // The box is cleared by the command, so pressing Set again would not repeat the OEM write.
    EXPECT_FALSE(M().Checked(idc::kOemCheck));
    // The gateway started with type code 0x00000002, which is not catalogued; the write gave it
    // the code of the entry shown in the OEM list.
    EXPECT_EQ(Sim(kUnknown).TypeCode(), 0x00000001u);
    // Identified by the refresh and selected again: the whole form is offered now.
    ASSERT_EQ(window->Table().Selected(), RowOf(kUnknown));
    EXPECT_EQ(window->Table().Text(RowOf(kUnknown), col::kType), "Arvel Gateway");
    EXPECT_TRUE(M().Visible(idc::kMode));
    EXPECT_EQ(Status(), "");
}

// Edition 5 reads the one gateway again instead of the whole table.
class RereadTest : public SetConfigTest {
protected:
    // Serves both as the gateway's type and as the type filter passed to Start, so the two must
    // stay equal for the row to be listed.
    static constexpr uint32_t kEskar = 0x00030001;
    void StartEdition5() {
        sim::LanDescription description = TestLan();
        auto eskar = Gateway(0, kEskar, 0x01, 0x60, "192.168.1.60");
        eskar.gateway.config.mode = 2;  // the only mode of the type
        // TestLan is used here for its adapter only; its gateways are replaced, which leaves this
        // one as row 0 and as gateway 0 of the LAN.
        description.gateways = {eskar};
        Start(5, kEskar, description);
        Select(0);
        M().SetText(idc::kPort, "5555");
        M().SetText(idc::kRemoteIp, "192.168.1.99");
    }
};

TEST_F(RereadTest, AnsweringGatewayFillsPortAndRemoteAddressFromItsReplyWithoutRefresh) {
    StartEdition5();
    window->OnOK();

    // No search went out, so the values checked below can only come from the reply of the one
    // gateway that was read back.
    EXPECT_EQ(Steps(), (StepList{"config-write"}));
    EXPECT_TRUE(First(sim::Telegram::Config));  // read back
    EXPECT_EQ(M().Text(idc::kPort), "5555");
    EXPECT_EQ(M().Text(idc::kRemoteIp), "192.168.1.99");
    EXPECT_EQ(window->Table().Text(0, col::kPort), "5555");
    EXPECT_EQ(window->Table().Image(0), RowIcon::NoPassword);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(statusTrail.back(), "");
    // The message is looked for anywhere in the trail, because the line is cleared at the end and
    // the final status no longer shows it.
    EXPECT_NE(std::find(statusTrail.begin(), statusTrail.end(), Str(148)), statusTrail.end());
    EXPECT_TRUE(M().WindowEnabled());
}

struct RereadFault {
    const char* name;
    bool muteIdentity;
    bool badChecksum;
    RowIcon image;  // after the refresh
};
void PrintTo(const RereadFault& c, std::ostream* os) { *os << "image " << int(c.image); }

class RereadFaultTest : public RereadTest, public ::testing::WithParamInterface<RereadFault> {};

TEST_P(RereadFaultTest, GatewayWithoutAUsableAnswerIsListedAgainWithTheTable) {
    const RereadFault& c = GetParam();
    StartEdition5();
    // Set after StartEdition5, so the first refresh still lists the gateway normally. The faults
    // then hit both the read-back and the refresh that replaces it.
    if (c.muteIdentity) lan.Gateway(0).Faults().muted = sim::MuteBit(sim::Telegram::Identity);
    lan.Gateway(0).Faults().badChecksum = c.badChecksum;
    window->OnOK();

    // The read-back gave nothing usable, so the command falls back to a full refresh, and the row
    // shows the fault's image and not the state from before.
    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
    ASSERT_EQ(window->Table().RowCount(), 1);
    EXPECT_EQ(window->Table().Image(0), c.image);
    if (c.muteIdentity) {
        // Without an identity reply no type is known, and the row's item data is 0.
        EXPECT_EQ(window->Table().ItemData(0), 0u);
    }
    EXPECT_EQ(Status(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RereadFaultTest,
    ::testing::Values(RereadFault{"no_identity_reply", true, false, RowIcon::UnknownType},
                      RereadFault{"bad_checksum", false, true, RowIcon::BadRecord}),
    CaseName());

TEST_F(SetConfigTest, FailedConfigurationWriteKeepsItsMessageAndSkipsTheRefresh) {
    Start(0);
    SelectGateway(kArvel);
    M().SetText(idc::kIp, "192.168.1.40");
    // Another program takes the port once the IP-SETUP telegram is out.
    clock.AddSleepListener([this] {
        // Sleep listeners run during the waits. The condition holds from the wait after IP-SETUP
        // onwards, so the port is lost between the two writes: the first has gone out and the
        // second fails.
        if (First(sim::Telegram::IpSetup)) lan.TakePort(kPortFamily0);
    });
    window->OnOK();

    EXPECT_EQ(Steps(), (StepList{"ip-setup"}));
    // Gateway and table now disagree: the gateway has moved to .40, while the row still shows .20
    // because the refresh was skipped. The message from the failed write would otherwise have been
    // overwritten.
    EXPECT_EQ(Sim(kArvel).Ip(), Ip("192.168.1.40"));
    EXPECT_EQ(Status(), Str(133));
    EXPECT_EQ(window->Table().Text(RowOf(kArvel), col::kIp), "192.168.1.20");
    EXPECT_TRUE(M().WindowEnabled());
    lan.ReleasePort(kPortFamily0);
}

TEST_F(SetConfigTest, FailedIpSetupEndsTheCommand) {
    Start(0);
    SelectGateway(kArvel);
    M().SetText(idc::kIp, "192.168.1.40");
    // IP-SETUP is sent as a broadcast, so refusing broadcasts makes the first step fail. No write
    // follows, as the new address was never set.
    lan.RefuseBroadcast(true);
    window->OnOK();
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(Status(), Str(133));
    EXPECT_TRUE(M().WindowEnabled());
}

struct NetworkCase {
    const char* name;
    const char* mask;
    const char* gateway;
    bool written;
};
void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.mask << " / " << c.gateway; }

class NetworkStepTest : public SetConfigTest, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkStepTest, NetworkWriteOnlyWhenMaskOrDefaultGatewayChanged) {
    const NetworkCase& c = GetParam();
    Start(0);
    SelectGateway(kArvel);
    M().SetText(idc::kSubnetMask, c.mask);
    M().SetText(idc::kDefaultGateway, c.gateway);
    window->OnOK();

    if (c.written) {
        EXPECT_EQ(Steps(), (StepList{"network-update", "config-write", "refresh"}));
        EXPECT_EQ(Sim(kArvel).Mask(), ParseDottedIPv4(c.mask));
        EXPECT_EQ(Sim(kArvel).DefaultGateway(), ParseDottedIPv4(c.gateway));
        // No result of its own: the status line is cleared before the next write.
        ASSERT_GE(statusTrail.size(), 3u);
        EXPECT_EQ((std::vector<std::string>(statusTrail.begin(), statusTrail.begin() + 3)),
                  (std::vector<std::string>{Str(211), "", Str(145)}));
    } else {
        EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
        // Not even the request that starts the exchange; only the refresh reads.
        EXPECT_GT(First(sim::Telegram::Network)->atMs, First(sim::Telegram::ConfigWrite)->atMs);
    }
    EXPECT_EQ(Status(), "");
}

// In the last case the default gateway differs, yet nothing is written: an empty mask leaves out
// the whole network step, the changed gateway included.
INSTANTIATE_TEST_SUITE_P(
    Network, NetworkStepTest,
    ::testing::Values(NetworkCase{"unchanged", "255.255.255.0", "192.168.1.1", false},
                      NetworkCase{"gateway_changed", "255.255.255.0", "192.168.1.254", true},
                      NetworkCase{"mask_changed", "255.255.0.0", "192.168.1.1", true},
                      NetworkCase{"mask_empty", "", "192.168.1.254", false}),
    CaseName());

// Typed values that the address conversions would turn into another value are
// refused before anything is sent: the message names the field and the text,
// the field has the focus and not even the address edit is rewritten.
struct TypedCase {
    const char* name;
    int control;  // the edit typed into
    const char* text;
    int message;    // the refusal; 0: the value passes and the writes go out
    int fieldName;  // string of the field's name in the message
};

class TypedValueTest : public SetConfigTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedValueTest, RefusedOrPassedBeforeAnythingIsSent) {
    const TypedCase& c = GetParam();
    Start(0);
    SelectGateway(kArvel);
    M().SetText(c.control, c.text);
    // Read after the typing, so for the address cases this is the faulty text itself, which has to
    // stay in the edit for the user to correct.
    const std::string ipBefore = M().Text(idc::kIp);
    window->OnOK();

    if (c.message == 0) {
        EXPECT_NE(std::find(Steps().begin(), Steps().end(), "config-write"), Steps().end());
        EXPECT_EQ(Status(), "");
        return;
    }
    const std::string name = Str(c.fieldName);
    EXPECT_EQ(Status(), StrWith(c.message, {name, c.text}));
    EXPECT_NE(Status().find(name), std::string::npos);
    // Messages about an empty field have no text to quote, so the quotes are looked for only when
    // something was typed.
    if (*c.text) {
        EXPECT_NE(Status().find(std::string("\"") + c.text + "\""), std::string::npos);
    }
    EXPECT_EQ(M().FocusRequest(), c.control);
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(M().Text(idc::kIp), ipBefore);
    EXPECT_TRUE(M().WindowEnabled());
    EXPECT_EQ(M().Icon(idc::kSetConfig), 133);
}

// String numbers of the field names used in the messages. 3906 is left out because it names the
// mode, which is chosen from a list and not typed.
constexpr int kIpName = 3903, kMaskName = 3904, kGatewayName = 3905, kPortName = 3907,
              kRemoteName = 3908, kAllowedName = 3909;

INSTANTIATE_TEST_SUITE_P(
    Fields, TypedValueTest,
    ::testing::Values(
        // Written as 192.168.11.44 before: the gateway left the subnet.
        TypedCase{"ip_field_above_255", idc::kIp, "192.168.10.300", 3807, kIpName},
        TypedCase{"ip_three_fields", idc::kIp, "192.168.1", 3807, kIpName},
        TypedCase{"ip_five_fields", idc::kIp, "192.168.1.20.5", 3807, kIpName},
        // Taken as DHCP before.
        TypedCase{"ip_of_letters", idc::kIp, "gateway", 3807, kIpName},
        TypedCase{"ip_negative_field", idc::kIp, "192.168.1.-20", 3807, kIpName},
        TypedCase{"mask_not_one_run", idc::kSubnetMask, "255.255.0.255", 3801, kMaskName},
        TypedCase{"mask_zero", idc::kSubnetMask, "0.0.0.0", 3801, kMaskName},
        TypedCase{"mask_field_above_255", idc::kSubnetMask, "255.255.255.256", 3801, kMaskName},
        TypedCase{"default_gateway_above_255", idc::kDefaultGateway, "192.168.1.999", 3808,
                  kGatewayName},
        TypedCase{"port_above_65535", idc::kPort, "65536", 3802, kPortName},
        TypedCase{"port_negative", idc::kPort, "-1", 3802, kPortName},
        TypedCase{"port_with_letters", idc::kPort, "10001a", 3802, kPortName},
        TypedCase{"remote_three_fields", idc::kRemoteIp, "192.168.1", 3800, kRemoteName},
        TypedCase{"allowed_mask_above_255", idc::kAllowedMask, "255.255.256.0", 3800, kAllowedName},
        // Empty where the form gives empty no meaning.
        TypedCase{"port_empty", idc::kPort, "", 3804, kPortName},
        TypedCase{"remote_empty", idc::kRemoteIp, "", 3804, kRemoteName},
        TypedCase{"allowed_mask_empty", idc::kAllowedMask, "", 3804, kAllowedName},
        // Valid values and the empty ones that mean something pass.
        TypedCase{"ip_leading_zeros", idc::kIp, "192.168.001.020", 0, 0},
        TypedCase{"ip_blanks_around", idc::kIp, " 192.168.1.20 ", 0, 0},
        TypedCase{"ip_empty_is_dhcp", idc::kIp, "", 0, 0},
        TypedCase{"mask_empty_is_automatic", idc::kSubnetMask, "", 0, 0},
        TypedCase{"mask_changed", idc::kSubnetMask, "255.255.0.0", 0, 0},
        TypedCase{"default_gateway_empty_is_none", idc::kDefaultGateway, "", 0, 0},
        TypedCase{"default_gateway_zero", idc::kDefaultGateway, "0.0.0.0", 0, 0},
        TypedCase{"port_zero", idc::kPort, "0", 0, 0},
        TypedCase{"port_highest", idc::kPort, "65535", 0, 0},
        TypedCase{"remote_broadcast", idc::kRemoteIp, "255.255.255.255", 0, 0},
        TypedCase{"allowed_mask_all", idc::kAllowedMask, "0.0.0.0", 0, 0}),
    CaseName());

// Uses the family 1 gateway, where NetworkStepTest uses family 0, and changes four fields at once.
// Leading zeros do not make a field octal: 099 arrives as 99.
TEST_F(SetConfigTest, TypedValuesAreSentAsTyped) {
    Start(0);
    SelectGateway(kHalvo);
    M().SetText(idc::kSubnetMask, "255.255.0.0");
    M().SetText(idc::kDefaultGateway, "192.168.1.254");
    M().SetText(idc::kPort, "65535");
    M().SetText(idc::kRemoteIp, "192.168.001.099");
    window->OnOK();
    EXPECT_EQ(Steps(), (StepList{"network-update", "config-write", "refresh"}));
    EXPECT_EQ(Sim(kHalvo).Mask(), Ip("255.255.0.0"));
    EXPECT_EQ(Sim(kHalvo).DefaultGateway(), Ip("192.168.1.254"));
    EXPECT_EQ(Sim(kHalvo).Config().port, 65535);
    EXPECT_EQ(Sim(kHalvo).Config().remoteIp, Ip("192.168.1.99"));
}

TEST_F(SetConfigTest, HiddenFieldsAreNotChecked) {
    Start(0);
    SelectGateway(kArvel);
    M().SetSelection(idc::kMode, 1);  // TCP-Client: the allowed-IP mask is hidden
    // The mode was set directly in the model, so the rules that hide fields by mode have to be run
    // by hand before the visibility is checked.
    window->ApplyModeRules();
    ASSERT_FALSE(M().Visible(idc::kAllowedMask));
    M().SetText(idc::kAllowedMask, "junk");
    window->OnOK();
    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));

    // A gateway of unknown type offers its address only.
    lan.ClearLogs();
    SelectGateway(kUnknown);
    ASSERT_FALSE(M().Visible(idc::kPort));
    M().SetText(idc::kPort, "junk");
    M().SetText(idc::kIp, "192.168.1.31");
    window->OnOK();
    EXPECT_EQ(Steps(), (StepList{"ip-setup", "refresh"}));
}

// A gateway whose configuration was never read starts with empty communication and
// serial fields; the admin edition writes it once each is filled, naming the first
// one missing on every try.
struct UnreadCase {
    const char* name;
    Gw gateway;
    int message;
    int mode;  // one the type takes
};

class UnreadRowTest : public SetConfigTest, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadRowTest, NamesEachMissingFieldUntilAllAreFilledThenWrites) {
    const UnreadCase& c = GetParam();
    Start(0);
    SelectGateway(c.gateway);
    // Minus one and empty texts tell the command that a value is missing. A default filled in here
    // would be written to the gateway as if it had been read from it.
    EXPECT_EQ(M().Selection(idc::kMode), -1);
    for (int id : {idc::kPort, idc::kRemoteIp, idc::kAllowedMask}) EXPECT_EQ(M().Text(id), "");
    for (int id : {idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity, idc::kFlow}) {
        EXPECT_EQ(M().Selection(id), -1) << id;
        EXPECT_TRUE(M().Visible(id) && M().Enabled(id)) << id;
    }

    struct Fill {
        int control;
        int fieldName;
        std::function<void()> fill;
    };
    // The order is that in which the form checks its fields, since each press of Set has to name
    // the first one still missing. The name strings rise with it, from 3906 to 3914.
    const std::vector<Fill> fills = {
        {idc::kMode, 3906,
         [&] {
             M().SetSelection(idc::kMode, c.mode);
             // SetSelection alone does not run the rules tied to the mode, so they are applied as
             // after a choice in the window.
             window->ApplyModeRules();
         }},
        {idc::kPort, 3907, [&] { M().SetText(idc::kPort, "4001"); }},
        {idc::kRemoteIp, 3908, [&] { M().SetText(idc::kRemoteIp, "192.168.1.9"); }},
        {idc::kAllowedMask, 3909, [&] { M().SetText(idc::kAllowedMask, "0.0.0.0"); }},
        {idc::kBaud, 3910, [&] { M().SetSelection(idc::kBaud, 5); }},
        {idc::kDataBits, 3911, [&] { M().SetSelection(idc::kDataBits, 1); }},
        {idc::kStopBits, 3912, [&] { M().SetSelection(idc::kStopBits, 0); }},
        {idc::kParity, 3913, [&] { M().SetSelection(idc::kParity, 2); }},
        {idc::kFlow, 3914, [&] { M().SetSelection(idc::kFlow, 1); }},
    };
    // Set is pressed before each fill: nine fields give nine refusals, each one field further on,
    // and only the press after the loop sends. The log stays empty until then.
    for (const Fill& f : fills) {
        window->OnOK();
        EXPECT_EQ(Status(), StrWith(c.message, {Str(f.fieldName)})) << f.control;
        EXPECT_EQ(M().FocusRequest(), f.control);
        EXPECT_TRUE(lan.HostLog().empty()) << f.control;
        f.fill();
    }
    window->OnOK();
    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
    const sim::GatewayConfig config = Sim(c.gateway).Config();
    EXPECT_EQ(config.mode, c.mode);
    EXPECT_EQ(config.port, 4001);
    // Entry 5 of the baud list, chosen above, is 9600, so this checks the way from list index to
    // value. Parity is stored as the index itself.
    EXPECT_EQ(config.baud, 9600);
    EXPECT_EQ(config.parity, 2);
}

// The locked row has a message of its own, 3806, because its user can also get at the values with
// the password; for the bad record the general 3805 is used.
INSTANTIATE_TEST_SUITE_P(States, UnreadRowTest,
                         ::testing::Values(UnreadCase{"locked", kLocked, 3806, 2},
                                           UnreadCase{"bad_record", kBadRecord, 3805, 0}),
                         CaseName());

TEST_F(SetConfigTest, LockedRowsMessageSaysHowToReadItWithThePassword) {
    Start(0);
    SelectGateway(kLocked);
    for (Language language : {Language::German, Language::English}) {
        // The language is switched while the window is open, and OnOK builds the message anew, so
        // the second press has to give the English text.
        SetUiLanguage(language);
        window->OnOK();
        if (language == Language::German) {
            EXPECT_EQ(Status(),
                      "Kommunikationsmodus fehlt: die Konfiguration dieses Gateways ist mit einem "
                      "Passwort geschützt und wurde nicht gelesen. Unter \"Passwortschutz\" das "
                      "Passwort des Gateways einstellen und die Liste auffrischen, oder alle "
                      "Felder ausfüllen!");
        } else {
            EXPECT_EQ(Status(),
                      "Communication mode is missing: this gateway's configuration is protected "
                      "by a password and was not read. Set the gateway's password under "
                      "\"Password\" and refresh the list, or fill in every field!");
        }
        EXPECT_TRUE(lan.HostLog().empty());
    }
}

TEST_F(SetConfigTest, ReadRowKeepsAListTheGatewayReportedNoEntryFor) {
    Start(0);
    SelectGateway(kArvel);
    // The same -1 is refused for a row that was never read. This row was read, so the missing
    // entry is taken as what the gateway reported and does not hold up the write.
    M().SetSelection(idc::kParity, -1);  // as for a parity index beyond the list
    window->OnOK();
    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
}

TEST_F(SetConfigTest, GatewayWithoutAConfigurationReplyIsNotWrittenWithGuessedValues) {
    sim::LanDescription description = TestLan();
    // Only the configuration reply is muted. The gateway still identifies itself, so its row looks
    // ordinary, and the empty fields alone show that its configuration is not known.
    description.gateways[kArvel].gateway.faults.muted = sim::MuteBit(sim::Telegram::Config);
    Start(2, 0, description);
    SelectGateway(kArvel);
    ASSERT_EQ(window->Table().Image(RowOf(kArvel)), RowIcon::NoPassword);
    EXPECT_EQ(M().Selection(idc::kMode), -1);
    EXPECT_EQ(M().Text(idc::kPort), "");

    window->OnOK();
    // Refused as a missing field, 3805 with the mode's name. The same gateway with its
    // configuration read and no mode selected gets 208 in ModeCheckTest.
    EXPECT_EQ(Status(), StrWith(3805, {Str(3906)}));
    EXPECT_TRUE(lan.HostLog().empty());

    M().SetSelection(idc::kMode, 3);
    window->ApplyModeRules();
    M().SetText(idc::kPort, "4001");
    M().SetText(idc::kRemoteIp, "0.0.0.0");
    M().SetText(idc::kAllowedMask, "0.0.0.0");
    window->OnOK();
    EXPECT_EQ(Steps(), (StepList{"config-write", "refresh"}));
    EXPECT_EQ(Sim(kArvel).Config().mode, 3);
}

}  // namespace
}  // namespace lanvero::test
