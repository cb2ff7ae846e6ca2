// The configuration form on the control model: the selection handler's three
// states, the mode rules and the OEM controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "MainWindowFixture.h"

namespace lanvero::test {
namespace {

// Ids of the mode, port, remote address and mask controls with their labels and hints, which the
// tests check as one group. kRemoteHint is not among them and is checked separately where it
// matters.
constexpr int kCommunication[] = {
    idc::kModeLabel,   idc::kMode,     idc::kPortLabel, idc::kPort,        idc::kPortHint,
    idc::kRemoteLabel, idc::kRemoteIp, idc::kMaskLabel, idc::kAllowedMask, idc::kMaskHint};
// Ids of the serial group: its line, and each of the five lists with its label. The form shows or
// hides them together, so a new serial control belongs here too.
constexpr int kSerial[] = {idc::kSerialLine,    idc::kBaud,     idc::kBaudLabel,     idc::kDataBits,
                           idc::kDataBitsLabel, idc::kStopBits, idc::kStopBitsLabel, idc::kParity,
                           idc::kParityLabel,   idc::kFlow,     idc::kFlowLabel};

TEST_F(MainWindowTest, RecognisedGatewayFillsTheWholeForm) {
    Open(0);
    RowSpec r;
    // The DHCP suffix is part of the column text and must reach the address field unchanged.
    r.ip = "192.168.10.50 (DHCP)";
    r.mode = "udp aktiv";  // matched without regard to case
    AddRow(r);
    Select(0);

    EXPECT_EQ(M().Text(idc::kIp), "192.168.10.50 (DHCP)");
    EXPECT_EQ(M().Text(idc::kMac), "02-4C-56-00-01-01");
    EXPECT_EQ(M().Text(idc::kSubnetMask), "255.255.255.0");
    EXPECT_EQ(M().Text(idc::kDefaultGateway), "192.168.10.254");
    // Index 2 is UDP active; the mode list runs TCP server, TCP client, UDP active, UDP passive.
    EXPECT_EQ(M().Selection(idc::kMode), 2);
    EXPECT_EQ(M().Text(idc::kPort), "10001");
    EXPECT_EQ(M().Text(idc::kRemoteIp), "192.168.10.1");
    EXPECT_EQ(M().Text(idc::kAllowedMask), "255.255.255.0");
    for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kDefaultGateway, idc::kMode,
                   idc::kPort, idc::kRemoteIp, idc::kAllowedMask}) {
        EXPECT_TRUE(M().Enabled(id)) << id;
    }
    for (int id : kCommunication) EXPECT_TRUE(M().Visible(id)) << id;
    // 116 is the description that the mode rules give for index 2, so selecting a row must have
    // applied those rules as well.
    EXPECT_EQ(M().Text(idc::kModeDescription), Str(116));

    for (int id : kSerial) EXPECT_TRUE(M().Visible(id)) << id;
    EXPECT_EQ(M().CurText(idc::kBaud), "19200");
    EXPECT_EQ(M().CurText(idc::kDataBits), "7");
    EXPECT_EQ(M().CurText(idc::kStopBits), "2");
    EXPECT_EQ(M().CurText(idc::kParity), "E (gerade)");
    EXPECT_EQ(M().CurText(idc::kFlow), "Hardware (RTS/CTS)");
    EXPECT_TRUE(M().Enabled(idc::kBaud));
}

TEST_F(MainWindowTest, ConfigurationNeverReadLeavesTheCommunicationFieldsEmpty) {
    Open(0);
    // Starts from the unknown row for its missing configuration, then gets a known type and code.
    // The form thus treats it as recognised, with nothing but the configuration lacking.
    RowSpec locked = UnknownRow();  // no configuration columns
    locked.type = "Arvel Gateway";
    locked.typeCode = 0x00000001;
    locked.image = RowIcon::Locked;
    AddRow(RowSpec{});  // a read row first: nothing of it stays behind
    AddRow(locked);
    // Filling the form from the read row first is essential: on a fresh form the empty fields
    // below would prove nothing.
    Select(0);
    Select(1);

    EXPECT_TRUE(M().Visible(idc::kMode));
    EXPECT_TRUE(M().Enabled(idc::kMode));
    // -1 means no entry selected. Index 0 would wrongly present the gateway as a TCP server.
    EXPECT_EQ(M().Selection(idc::kMode), -1);
    for (int id : {idc::kPort, idc::kRemoteIp, idc::kAllowedMask}) {
        EXPECT_EQ(M().Text(id), "") << id;
        EXPECT_TRUE(M().Visible(id) && M().Enabled(id)) << id;
    }
    // With the configuration missing as a whole, the lists show no entry. This differs from a read
    // row with only its baud column empty, which falls back to the first rate, 300.
    for (int id : {idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity, idc::kFlow}) {
        EXPECT_EQ(M().Selection(id), -1) << id;
        EXPECT_TRUE(M().Visible(id) && M().Enabled(id)) << id;
    }
    // The address fields come from the search and network replies as ever.
    EXPECT_EQ(M().Text(idc::kIp), "192.168.10.11");
    EXPECT_EQ(M().Text(idc::kSubnetMask), "255.255.255.0");
}

TEST_F(MainWindowTest, UnrecognisedGatewayOffersTheAddressFieldsOnly) {
    Open(0);
    AddRow(UnknownRow());
    Select(0);

    EXPECT_EQ(M().Text(idc::kMac), "02-4C-56-00-03-01");
    EXPECT_EQ(M().Text(idc::kIp), "192.168.10.11");
    EXPECT_EQ(M().Text(idc::kSubnetMask), "255.255.255.0");
    EXPECT_EQ(M().Text(idc::kDefaultGateway), "192.168.10.254");
    // The address fields stay editable, so an unrecognised gateway can still be given an address.
    for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kDefaultGateway}) {
        EXPECT_TRUE(M().Enabled(id)) << id;
        EXPECT_TRUE(M().Visible(id)) << id;
    }
    // These must be hidden, not merely disabled, in contrast to the form with no row selected,
    // which keeps the mode visible.
    for (int id : kCommunication) EXPECT_FALSE(M().Visible(id)) << id;
    for (int id : kSerial) EXPECT_FALSE(M().Visible(id)) << id;
    EXPECT_FALSE(M().Visible(idc::kRemoteHint));
    EXPECT_EQ(M().Text(idc::kModeDescription), "");
}

TEST_F(MainWindowTest, EditionTwoOffersTheCommunicationFieldsOfAnUnrecognisedRowWithAPort) {
    Open(2);
    // Takes the unrecognised row and adds just a port and a mode, so the port is what separates it
    // from the second row.
    RowSpec withPort = UnknownRow();
    withPort.port = "10001";
    withPort.mode = "TCP-Client";
    AddRow(withPort);
    AddRow(UnknownRow());  // port column empty: counts as 0

    Select(0);
    EXPECT_TRUE(M().Visible(idc::kMode));
    EXPECT_TRUE(M().Visible(idc::kPort));
    EXPECT_EQ(M().Text(idc::kPort), "10001");
    EXPECT_EQ(M().Selection(idc::kMode), 1);
    EXPECT_FALSE(M().Visible(idc::kBaud));  // not the serial type

    // Going from the row with a port to the one without also checks that the fields shown before
    // are hidden again.
    Select(1);
    EXPECT_FALSE(M().Visible(idc::kMode));
    EXPECT_FALSE(M().Visible(idc::kPort));
}

TEST_F(MainWindowTest, EditionFiveShowsTheModeDisabledAndTheRemoteAddressWithoutMask) {
    Open(5, 0x00030001);
    RowSpec r;
    r.typeCode = 0x00030001;
    r.mode = "TCP-Server";
    AddRow(r);
    Select(0);

    EXPECT_EQ(M().Selection(idc::kMode), 0);
    // The mode is shown for information but cannot be changed in this edition.
    EXPECT_FALSE(M().Enabled(idc::kMode));
    EXPECT_TRUE(M().Visible(idc::kMode));
    // Edition 0 would show Str(114) for the same mode; edition 5 has no description.
    EXPECT_EQ(M().Text(idc::kModeDescription), "");
    EXPECT_TRUE(M().Visible(idc::kRemoteLabel));
    EXPECT_TRUE(M().Visible(idc::kRemoteIp));
    // 203 is the label that belongs to TCP server, so the label still follows the mode here.
    EXPECT_EQ(M().Text(idc::kRemoteLabel), Str(203));
    // In edition 0 TCP server shows the mask; in edition 5 the three mask controls stay hidden.
    for (int id : {idc::kMaskLabel, idc::kAllowedMask, idc::kMaskHint})
        EXPECT_FALSE(M().Visible(id)) << id;
    EXPECT_FALSE(M().Visible(idc::kBaud));
}

TEST_F(MainWindowTest, SingleModeEditionsFallBackToTcpServer) {
    // The row carries UDP active, which edition 0 shows as index 2. Editions 1 and 7 must fall
    // back to index 0 instead of leaving the list without a selection.
    for (int edition : {1, 7}) {
        Open(edition);
        RowSpec r;
        r.mode = "UDP Aktiv";
        AddRow(r);
        Select(0);
        EXPECT_EQ(M().Selection(idc::kMode), 0) << edition;
        EXPECT_EQ(M().CurText(idc::kMode), "TCP-Server") << edition;
    }
}

// One combination of edition and gateway type, with the visibility expected of the whole serial
// group.
struct SerialCase {
    int edition;
    uint32_t type;
    bool shown;
};
// Found by GoogleTest through the argument's namespace. It prints the type in hex, as the cases
// are written, where the default would be a dump of the bytes.
void PrintTo(const SerialCase& c, std::ostream* os) {
    *os << "edition " << c.edition << " type " << std::hex << c.type;
}

// Adds WithParamInterface instead of deriving from TestWithParam, because MainWindowTest already
// brings the test base class and a second one would make it ambiguous.
class SerialGroupTest : public MainWindowTest, public ::testing::WithParamInterface<SerialCase> {};

TEST_P(SerialGroupTest, ShownForTheAdminEditionAndTheSerialType) {
    const SerialCase& c = GetParam();
    Open(c.edition);
    RowSpec r;
    r.typeCode = c.type;
    AddRow(r);
    Select(0);
    // The group is expected to appear or vanish as a whole, so each id is held against the same
    // flag.
    for (int id : kSerial) EXPECT_EQ(M().Visible(id), c.shown) << id;
}

// The pairs show that neither value decides alone: type 0x00000001 has the group in edition 0 but
// not in edition 2, while edition 2 does show it for 0x00030002.
INSTANTIATE_TEST_SUITE_P(
    Editions, SerialGroupTest,
    ::testing::Values(SerialCase{0, 0x00000001, true}, SerialCase{0, 0x01100200, true},
                      SerialCase{6, 0x00030002, true}, SerialCase{2, 0x00030002, true},
                      SerialCase{2, 0x00000001, false}, SerialCase{1, 0x00010001, false},
                      SerialCase{3, 0x00020001, false}, SerialCase{4, 0x00000003, false},
                      SerialCase{5, 0x00030001, false}, SerialCase{7, 0x01100200, false}),
    [](const auto& info) {
        char name[32];
        // Test names may hold only letters, digits and underscores and must be unique, which
        // edition plus type ensures. The first case becomes edition0_type00000001, 21 characters,
        // so the buffer has room to spare.
        std::snprintf(name, sizeof name, "edition%d_type%08X", info.param.edition,
                      static_cast<unsigned>(info.param.type));
        return std::string(name);
    });

// Two kinds of lookup meet here. Baud, data bits and stop bits are sought by their text and fall
// back to the first entry; parity and flow are taken as an index, and one beyond the end selects
// nothing.
TEST_F(MainWindowTest, SerialListsPickByTextOrIndexWithTheirFallbacks) {
    Open(0);
    RowSpec r;
    r.baud = "0";      // no such entry: the first
    r.dataBits = "9";  // likewise
    r.stopBits = "1";
    r.parity = "3";  // beyond the end: no entry
    r.flow = "0";    // a record byte is never negative: the first by index
    AddRow(r);
    Select(0);
    EXPECT_EQ(M().CurText(idc::kBaud), "300");
    EXPECT_EQ(M().CurText(idc::kDataBits), "7");
    EXPECT_EQ(M().CurText(idc::kStopBits), "1");
    // No fallback to the first entry here: an index out of range must not pass for a real parity
    // setting.
    EXPECT_EQ(M().Selection(idc::kParity), -1);
    EXPECT_EQ(M().CurText(idc::kFlow), "Keine");
}

// A rate the list does not offer is shown as an entry of its own, selected, so
// that a write keeps it; the list's own rates stay as they are.
TEST_F(MainWindowTest, BaudRateOutsideTheListShowsAsAnEntryOfItsOwn) {
    Open(0);
    // Copied before any row is selected, as the reference for the list's own entries and their
    // order.
    const std::vector<std::string> offered = M().Entries(idc::kBaud);
    ASSERT_EQ(offered.size(), 13u);
    // Each case gives the column text, the text then shown and the length of the list: 14 when the
    // rate had to be added, 13 when it was found or rejected.
    const struct {
        const char* column;
        const char* shown;  // current text of the list
        int entries;
    } cases[] = {
        {"14400", "14400", 14},
        {"2147483647", "2147483647", 14},  // the largest rate the record carries
        {"2147483648", "300", 13},         // beyond it: the first entry, as for "0"
        {"19200", "19200", 13},
        {"-9600", "300", 13},
        {"", "300", 13},
    };
    for (const auto& c : cases) {
        // Emptied each time so that the row just added is always index 0.
        window->Table().DeleteAll();
        RowSpec r;
        r.baud = c.column;
        AddRow(r);
        Select(0);
        EXPECT_EQ(M().CurText(idc::kBaud), c.shown) << c.column;
        // An ASSERT, because the comparison below reads thirteen entries from the second list and
        // must not run past its end.
        ASSERT_EQ(M().EntryCount(idc::kBaud), c.entries) << c.column;
        // Compares the first thirteen entries only, so an added rate has to stand at the end and
        // leave the others in place.
        EXPECT_TRUE(std::equal(offered.begin(), offered.end(), M().Entries(idc::kBaud).begin()))
            << c.column;
    }

    // The next row's rate replaces it; a row in the list leaves the thirteen alone.
    window->Table().DeleteAll();
    // Three rows alike but for address and rate: two rates outside the list, then one from it.
    RowSpec odd;
    odd.baud = "14400";
    RowSpec other = odd;
    other.mac = "02-4C-56-00-01-02";
    other.baud = "31250";
    RowSpec plain = odd;
    plain.mac = "02-4C-56-00-01-03";
    plain.baud = "9600";
    for (const RowSpec& r : {odd, other, plain}) AddRow(r);
    Select(0);
    Select(1);
    EXPECT_EQ(M().CurText(idc::kBaud), "31250");
    // Fourteen and not fifteen: the 14400 of the row before was removed when 31250 was added.
    EXPECT_EQ(M().EntryCount(idc::kBaud), 14);
    Select(2);
    EXPECT_EQ(M().CurText(idc::kBaud), "9600");
    // Compares the whole list, so neither odd rate may remain and the order must be the original
    // one.
    EXPECT_EQ(M().Entries(idc::kBaud), offered);
}

TEST_F(MainWindowTest, NetworkColumnWithoutMaskLeavesBothEditsEmpty) {
    Open(0);
    RowSpec zero;
    // Two ways to have no mask: a host part of zero bits, and a text without the colon that
    // precedes the number.
    zero.subnet = "Host-Bits: 0";
    RowSpec noColon;
    noColon.subnet = "Host-Bits 8";
    AddRow(zero);
    AddRow(noColon);
    for (int row : {0, 1}) {
        // Planted so that the selection has to clear the edits itself; fields that were empty
        // anyway would hide a missing write.
        M().SetText(idc::kSubnetMask, "stale");
        M().SetText(idc::kDefaultGateway, "stale");
        Select(row);
        EXPECT_EQ(M().Text(idc::kSubnetMask), "") << row;
        EXPECT_EQ(M().Text(idc::kDefaultGateway), "") << row;
    }
}

TEST_F(MainWindowTest, ASecondRowPassesThroughTheEmptyForm) {
    Open(0);
    AddRow(RowSpec{});
    RowSpec second;
    second.mac = "02-4C-56-00-01-02";
    AddRow(second);
    Select(0);

    std::vector<std::string> macTexts;
    std::vector<bool> macEnabled;
    // Registered after the first selection, so it records just the change from row to row. It
    // reads the model at the moment of each event, which captures states that are gone by the end.
    const int token = M().AddObserver([&](const ModelEvent& e) {
        if (e.id != idc::kMac) return;
        if (e.property == Property::Text) macTexts.push_back(M().Text(idc::kMac));
        if (e.property == Property::Enabled) macEnabled.push_back(M().Enabled(idc::kMac));
    });
    Select(1);
    // The observer refers to the two local vectors and must not stay registered beyond them.
    M().RemoveObserver(token);

    // The empty text in between shows that the form is cleared before it is filled, so a value
    // from the first row cannot linger in a field the second leaves out.
    EXPECT_EQ(macTexts, (std::vector<std::string>{"", "02-4C-56-00-01-02"}));
    // The same passage seen in the enabled state: off with the clearing, on again with the
    // filling.
    EXPECT_EQ(macEnabled, (std::vector<bool>{false, true}));
}

TEST_F(MainWindowTest, DeselectingEmptiesAndDisablesTheFormButKeepsTheMode) {
    Open(0);
    AddRow(RowSpec{});
    Select(0);
    ASSERT_EQ(M().Selection(idc::kMode), 2);
    // -1 clears the selection, which leads to the form's empty state.
    Select(-1);
    for (int id : {idc::kMac, idc::kIp, idc::kPort, idc::kRemoteIp, idc::kAllowedMask}) {
        EXPECT_EQ(M().Text(id), "") << id;
        EXPECT_FALSE(M().Enabled(id)) << id;
    }
    // The mode is the exception: it keeps its selection and stays visible, while the serial lists
    // lose theirs and are hidden.
    EXPECT_EQ(M().Selection(idc::kMode), 2);
    EXPECT_EQ(M().Selection(idc::kBaud), -1);
    EXPECT_FALSE(M().Visible(idc::kBaud));
    EXPECT_TRUE(M().Visible(idc::kMode));
}

// What one mode should lead to. The description and remote label are numbers of string resources,
// resolved with Str() in the test.
struct ModeCase {
    int index;
    int description;
    int remoteLabel;
    bool maskShown;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.index; }

// Supplies readable test names in place of running numbers. The mode index goes straight into the
// array, so a case with a further mode needs a name here as well.
std::string ModeName(const ::testing::TestParamInfo<ModeCase>& info) {
    static const char* const kNames[] = {"tcp_server", "tcp_client", "udp_active", "udp_passive"};
    return kNames[info.param.index];
}

class ModeRulesTest : public MainWindowTest, public ::testing::WithParamInterface<ModeCase> {};

// Works without any table row: the rules depend on the selected mode, not on a gateway.
TEST_P(ModeRulesTest, DescriptionLabelAndFieldsFollowTheMode) {
    const ModeCase& c = GetParam();
    Open(0);
    M().SetText(idc::kRemoteIp, "10.0.0.1");
    M().SetText(idc::kAllowedMask, "255.0.0.0");
    M().SetSelection(idc::kMode, c.index);
    // Made visible first, since otherwise the check that the rules hide it could pass without
    // their doing anything.
    M().SetVisible(idc::kRemoteHint, true);
    // The test sends the notification that a user's choice in the list would cause, which runs the
    // rules.
    window->Dialog().Notify(idc::kMode, Notification::SelectionChanged);

    EXPECT_EQ(M().Text(idc::kModeDescription), Str(c.description));
    EXPECT_EQ(M().Text(idc::kRemoteLabel), Str(c.remoteLabel));
    EXPECT_TRUE(M().Visible(idc::kRemoteLabel));
    EXPECT_TRUE(M().Visible(idc::kRemoteIp));
    for (int id : {idc::kMaskLabel, idc::kAllowedMask, idc::kMaskHint})
        EXPECT_EQ(M().Visible(id), c.maskShown) << id;
    EXPECT_FALSE(M().Visible(idc::kRemoteHint));
    // The rules only show, hide and relabel.
    EXPECT_EQ(M().Text(idc::kRemoteIp), "10.0.0.1");
    EXPECT_EQ(M().Text(idc::kAllowedMask), "255.0.0.0");
}

// Modes 0 and 3 share label 203, modes 1 and 2 label 205. The mask is hidden for TCP client alone,
// so label and mask do not simply go together.
INSTANTIATE_TEST_SUITE_P(Modes, ModeRulesTest,
                         ::testing::Values(ModeCase{0, 114, 203, true},
                                           ModeCase{1, 115, 205, false},
                                           ModeCase{2, 116, 205, true},
                                           ModeCase{3, 117, 203, true}),
                         ModeName);

TEST_F(MainWindowTest, ModeRulesInEditionFiveKeepTheDescriptionEmptyWhateverTheMode) {
    Open(5);
    for (int index : {0, 1, 3}) {
        M().SetSelection(idc::kMode, index);
        // Calls the rules directly, without the list's notification, so the outcome rests on the
        // rules and the edition.
        window->ApplyModeRules();
        EXPECT_EQ(M().Text(idc::kModeDescription), "") << index;
        EXPECT_FALSE(M().Visible(idc::kAllowedMask)) << index;
        EXPECT_TRUE(M().Visible(idc::kRemoteIp)) << index;
        // The label still changes with the mode in this edition: 205 for TCP client, 203 for the
        // other two tried here.
        EXPECT_EQ(M().Text(idc::kRemoteLabel), Str(index == 1 ? 205 : 203)) << index;
    }
}

TEST_F(MainWindowTest, TickingTheOemBoxSetsTheOemDefaults) {
    Open(0);
    // Mode, port, mask and address all start out different from the OEM defaults, so each check
    // below needs a real write.
    M().SetSelection(idc::kMode, 1);
    M().SetText(idc::kPort, "4001");
    M().SetText(idc::kAllowedMask, "255.255.0.0");
    M().SetText(idc::kRemoteIp, "10.1.0.1");

    // The box is set before the notification because the handler acts on the state it then has;
    // the untick test relies on the same order.
    M().SetChecked(idc::kOemCheck, true);
    window->Dialog().Notify(idc::kOemCheck, Notification::Clicked);
    EXPECT_EQ(M().Selection(idc::kMode), 0);
    EXPECT_EQ(M().Text(idc::kPort), "10001");
    EXPECT_EQ(M().Text(idc::kAllowedMask), "0.0.0.0");
    EXPECT_EQ(M().Text(idc::kRemoteIp), "0.0.0.0");
    // Description and mask visibility show that the mode rules ran after the mode was set to TCP
    // server.
    EXPECT_EQ(M().Text(idc::kModeDescription), Str(114));
    EXPECT_TRUE(M().Visible(idc::kAllowedMask));

    // With type 00 03 00 01 chosen the mode becomes UDP active.
    M().SetChecked(idc::kOemCheck, false);
    // Chosen while the box is unticked and without a notification of its own, so the change to UDP
    // active comes from the tick.
    M().SelectExact(idc::kOemType, "00 03 00 01 (Eskar IP Gateway)");
    M().SetChecked(idc::kOemCheck, true);
    window->Dialog().Notify(idc::kOemCheck, Notification::Clicked);
    EXPECT_EQ(M().Selection(idc::kMode), 2);
    EXPECT_EQ(M().Text(idc::kModeDescription), Str(116));
}

TEST_F(MainWindowTest, UntickingTheOemBoxChangesNothing) {
    Open(0);
    M().SetSelection(idc::kMode, 3);
    M().SetText(idc::kPort, "4001");
    M().SetText(idc::kRemoteIp, "10.1.0.1");
    // Picks the type that would switch the mode to UDP active on a tick. Index 3 staying selected
    // shows that the handler does nothing when the box is off.
    M().SelectExact(idc::kOemType, "00 03 00 01 (Eskar IP Gateway)");
    M().SetChecked(idc::kOemCheck, false);
    window->Dialog().Notify(idc::kOemCheck, Notification::Clicked);
    EXPECT_EQ(M().Selection(idc::kMode), 3);
    EXPECT_EQ(M().Text(idc::kPort), "4001");
    EXPECT_EQ(M().Text(idc::kRemoteIp), "10.1.0.1");
}

TEST_F(MainWindowTest, OemTypeRuleSelectsUdpActiveForItsTypeOnly) {
    Open(0);
    // TCP client is neither the OEM default nor UDP active, so any change by the rule would show.
    M().SetSelection(idc::kMode, 1);
    M().SelectExact(idc::kOemType, "00 03 00 02 (Feldo IP Gateway)");
    window->Dialog().Notify(idc::kOemType, Notification::SelectionChanged);
    // 00 03 00 02 differs from the special type in its last byte alone and must leave the mode as
    // it is.
    EXPECT_EQ(M().Selection(idc::kMode), 1);

    // The box stays unticked: the rule does not look at it.
    M().SelectExact(idc::kOemType, "00 03 00 01 (Eskar IP Gateway)");
    window->Dialog().Notify(idc::kOemType, Notification::SelectionChanged);
    EXPECT_EQ(M().Selection(idc::kMode), 2);
    EXPECT_FALSE(M().Checked(idc::kOemCheck));
    EXPECT_FALSE(M().Visible(idc::kRemoteHint));
}

}  // namespace
}  // namespace lanvero::test
