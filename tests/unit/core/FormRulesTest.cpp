// The one set of form rules the window and the command line bind to: the form a
// gateway's values give in each edition, the presets, the field table and how the
// form's texts become the configuration write's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/FormRules.h"
#include "protocol/TypeCatalogue.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

int EntryIndex(FormField field, const std::string& text) {
    const std::vector<std::string> entries = ListEntries(field, kEditionAdmin);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == text) return static_cast<int>(i);
    }
    return -2;  // a test asks for an entry the list must hold
}

// A read gateway of type 1, UDP active, with serial settings the lists hold.
Gateway ReadGateway() {
    Gateway g;
    g.mac = {0x02, 0x4C, 0x56, 0x00, 0x01, 0x01};
    g.address = 0xC0A80A0Bu;  // 192.168.10.11
    g.typeCode = 0x00000001;
    g.typeName = "Arvel Gateway";
    g.state = RowIcon::NoPassword;
    g.network = NetworkSettings{false, 8, 0xC0A80AFEu};
    g.comm = ConfigValues{kModeUdpActive, 10001, 0xC0A80A01u, 0xFFFFFF00u, 19200, 7, 2, 1, 1};
    g.listedMask = g.comm->allowedMask;
    return g;
}

class FormRules : public ::testing::Test {
protected:
    void SetUp() override { SetUiLanguage(Language::German); }
};

TEST_F(FormRules, WhatEachEditionOffersForAReadGateway) {
    const struct {
        int edition;
        uint32_t type;
        bool serial;
        bool modeEnabled;
        int mode;
    } cases[] = {
        {0, 0x00000001, true, true, kModeUdpActive},   // the admin edition: serial for every type
        {3, 0x00000001, false, true, kModeUdpActive},  // the others: only for the serial type
        {3, kSerialGatewayType, true, true, kModeUdpActive},
        {1, 0x00000001, false, true, kModeTcpServer},  // one mode offered: the first
        {7, 0x00000001, false, true, kModeTcpServer},
        {5, 0x00000001, false, false, kModeUdpActive},  // shown, not to be changed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        Gateway g = ReadGateway();
        g.typeCode = c.type;
        const GatewayForm f = FormOfGateway(g, c.edition);
        EXPECT_EQ(f.mac, "02-4C-56-00-01-01");
        EXPECT_EQ(f.ip, "192.168.10.11");
        EXPECT_EQ(f.subnetMask, "255.255.255.0");
        EXPECT_EQ(f.defaultGateway, "192.168.10.254");
        EXPECT_TRUE(f.modeOffered);
        EXPECT_EQ(f.modeEnabled, c.modeEnabled);
        EXPECT_EQ(f.serialOffered, c.serial);
        EXPECT_EQ(f.mode, c.mode);
        EXPECT_EQ(f.port, "10001");
        EXPECT_EQ(f.remoteIp, "192.168.10.1");
        EXPECT_EQ(f.allowedMask, "255.255.255.0");
        if (c.serial) {
            EXPECT_EQ(ListText(f, FormField::Baud, c.edition), "19200");
            EXPECT_EQ(ListText(f, FormField::DataBits, c.edition), "7");
            EXPECT_EQ(ListText(f, FormField::StopBits, c.edition), "2");
            EXPECT_EQ(f.parity, 1);
            EXPECT_EQ(f.flow, 1);
        }
    }
}

TEST_F(FormRules, SerialValuesTheListsDoNotHold) {
    const struct {
        int32_t baud;
        uint8_t dataBits, parity, flow;
        const char* baudText;  // the list's current text
        bool own;              // an entry of its own
        int parityIndex, flowIndex;
    } cases[] = {
        {14400, 8, 0, 0, "14400", true, 0, 0},
        {2147483647, 8, 0, 0, "2147483647", true, 0, 0},  // the largest the record carries
        {0, 9, 3, 2, "300", false, -1, -1},  // no rate: the first; beyond a list: no selection
        {-9600, 8, 255, 255, "300", false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        Gateway g = ReadGateway();
        g.comm->baud = c.baud;
        g.comm->dataBits = c.dataBits;
        g.comm->parity = c.parity;
        g.comm->flow = c.flow;
        const GatewayForm f = FormOfGateway(g, kEditionAdmin);
        EXPECT_EQ(ListText(f, FormField::Baud, 0), c.baudText);
        EXPECT_EQ(f.ownBaud.has_value(), c.own);
        EXPECT_EQ(f.baud, c.own ? -1 : EntryIndex(FormField::Baud, c.baudText));
        EXPECT_EQ(f.parity, c.parityIndex);
        EXPECT_EQ(f.flow, c.flowIndex);
    }
    Gateway g = ReadGateway();
    g.comm->dataBits = 9;  // no entry: the first
    EXPECT_EQ(FormOfGateway(g, kEditionAdmin).dataBits, 0);
}

TEST_F(FormRules, RowsWithoutAReadConfiguration) {
    Gateway unknown = ReadGateway();
    unknown.typeCode = 0;
    unknown.comm.reset();
    unknown.listedMask.reset();
    for (int edition = 0; edition < 8; ++edition) {
        const GatewayForm f = FormOfGateway(unknown, edition);
        EXPECT_FALSE(f.modeOffered) << edition;  // only the address fields
        EXPECT_EQ(f.ip, "192.168.10.11");
        EXPECT_EQ(f.mode, InitialMode(edition));
    }

    // Edition 2 offers the fields of an unrecognised gateway that reported a port.
    Gateway withPort = ReadGateway();
    withPort.typeCode = 0;
    withPort.comm->mode = kModeTcpClient;
    EXPECT_TRUE(FormOfGateway(withPort, kEditionPortRows).modeOffered);
    EXPECT_EQ(FormOfGateway(withPort, kEditionPortRows).mode, kModeTcpClient);
    EXPECT_FALSE(FormOfGateway(withPort, 3).modeOffered);
    withPort.rereading = true;  // its port unknown again: nothing to go by
    EXPECT_FALSE(FormOfGateway(withPort, kEditionPortRows).modeOffered);

    // Locked, or identified without a configuration: offered, but nothing filled in.
    Gateway locked = ReadGateway();
    locked.state = RowIcon::Locked;
    Gateway unread = ReadGateway();
    unread.comm.reset();
    for (const Gateway& g : {locked, unread}) {
        const GatewayForm f = FormOfGateway(g, kEditionAdmin);
        EXPECT_TRUE(f.modeOffered);
        EXPECT_TRUE(f.serialOffered);
        EXPECT_EQ(f.mode, -1);
        EXPECT_EQ(f.port, "");
        EXPECT_EQ(f.remoteIp, "");
        EXPECT_EQ(f.allowedMask, "");
        EXPECT_EQ(f.baud, -1);
        EXPECT_EQ(f.parity, -1);
        EXPECT_EQ(ListText(f, FormField::Baud, 0), "");
    }
}

TEST_F(FormRules, AddressFieldsOfDhcpTcpClientAndARowReadAgain) {
    Gateway g = ReadGateway();
    g.dhcpMark = true;
    g.network = NetworkSettings{true, 0, 0xC0A80A01u};
    g.comm->mode = kModeTcpClient;
    g.comm->allowedMask.reset();
    g.listedMask.reset();
    GatewayForm f = FormOfGateway(g, 3);
    EXPECT_EQ(f.ip, "192.168.10.11 (DHCP)");
    EXPECT_EQ(f.subnetMask, "");  // no host bits, no mask
    EXPECT_EQ(f.defaultGateway, "192.168.10.1");
    EXPECT_EQ(f.mode, kModeTcpClient);
    EXPECT_EQ(f.allowedMask, "");

    g.network.reset();
    g.rereading = true;
    f = FormOfGateway(g, 3);
    EXPECT_EQ(f.subnetMask, "");
    EXPECT_EQ(f.defaultGateway, "");
    EXPECT_EQ(f.port, "???");
    EXPECT_EQ(f.remoteIp, "???");
}

TEST_F(FormRules, ModeByteAboveTheListTakesTheLast) {
    Gateway g = ReadGateway();
    for (uint8_t mode : {4, 5, 0xFF}) {
        g.comm->mode = mode;
        EXPECT_EQ(FormOfGateway(g, 3).mode, kModeUdpPassive) << int(mode);
    }
}

TEST_F(FormRules, OemPresets) {
    const OemPreset plain = OemPresetOf(0x00000001);
    EXPECT_EQ(plain.mode, kModeTcpServer);
    EXPECT_EQ(plain.port, "10001");
    EXPECT_EQ(plain.remoteIp, "0.0.0.0");
    EXPECT_EQ(plain.allowedMask, "0.0.0.0");
    EXPECT_EQ(OemPresetOf(kUdpActiveOemType).mode, kModeUdpActive);

    EXPECT_EQ(OemTypeEntryText(0x01100200u, "Garno Gateway"), "01 10 02 00 (Garno Gateway)");
    EXPECT_EQ(OemTypeEntryText(0x0000000Au, "X"), "00 00 00 0a (X)");
    const std::vector<std::string> entries = ListEntries(FormField::Oem, kEditionAdmin);
    ASSERT_EQ(entries.size(), kGatewayTypes.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(TypeCodeFromOemEntry(entries[i]), kGatewayTypes[i].code);
}

TEST_F(FormRules, OneFieldTableNamesEveryField) {
    std::set<std::string> options, keys;
    std::set<int> controls;
    for (int i = 0; i <= static_cast<int>(FormField::Oem); ++i) {
        const FormField field = static_cast<FormField>(i);
        const FieldNames& names = NamesOf(field);
        EXPECT_EQ(names.field, field);
        EXPECT_EQ(FieldOfKey(names.key), field);
        options.insert(names.option);
        keys.insert(names.key);
        controls.insert(names.control);
    }
    EXPECT_EQ(options.size(), FormFields().size());
    EXPECT_EQ(keys.size(), FormFields().size());
    EXPECT_EQ(controls.size(), FormFields().size());
    EXPECT_EQ(NamesOf(FormField::AllowedMask).option, std::string("--allowed-mask"));
    EXPECT_EQ(NamesOf(FormField::Port).control, 1107);
    EXPECT_FALSE(FieldOfKey("colour"));
}

TEST_F(FormRules, FormTextsBecomeTheWritesValues) {
    FormTexts t;  // nothing selected, texts that are no numbers
    t.port = "abc";
    t.dataBits = "264";  // low byte only
    ConfigValues v = ConfigValuesOfForm(t);
    EXPECT_EQ(v.mode, 0xFF);
    EXPECT_EQ(v.port, 0);
    EXPECT_EQ(v.allowedMask, 0u);
    EXPECT_EQ(v.dataBits, 8);
    EXPECT_EQ(v.parity, 0xFF);
    EXPECT_EQ(v.flow, 0xFF);

    t = {kModeTcpClient, "10001", "192.168.1.10", "255.255.255.0", "14400", "8", "1", 2, 1};
    v = ConfigValuesOfForm(t);
    EXPECT_EQ(v, (ConfigValues{1, 10001, 0xC0A8010Au, std::nullopt, 14400, 8, 1, 2, 1}));
}

TEST_F(FormRules, TextsOfValuesReadBackAsTheSameValues) {
    const ConfigValues cases[] = {
        {0, 10001, 0xC0A8010Au, 0xFFFFFF00u, 14400, 8, 1, 2, 1},
        {kModeTcpClient, 0, 0, std::nullopt, 2147483647, 0xFF, 7, 0xFF, 0xFE},
        {3, 65535, 0xFFFFFFFFu, 0u, -1, 0, 0, 0, 0},
    };
    for (const ConfigValues& v : cases) EXPECT_EQ(ConfigValuesOfForm(TextsOfValues(v)), v);
}

// One row per field: named, it takes the asked value; not named, the read one.
TEST_F(FormRules, PlanKeepsWhatIsNotNamed) {
    const ConfigValues read{kModeUdpActive, 4001, 0x0A000001u, 0xFFFF0000u, 14400,
                            0xFF,           7,    3,           0xFE};
    const ConfigValues asked{kModeTcpServer, 10002, 0x0A000002u, 0xFFFFFF00u, 9600, 8, 1, 0, 0};
    const struct {
        FormField field;
        ConfigValues expected;
    } cases[] = {
        {FormField::Mode, {0, 4001, 0x0A000001u, 0xFFFF0000u, 14400, 0xFF, 7, 3, 0xFE}},
        {FormField::Port, {2, 10002, 0x0A000001u, 0xFFFF0000u, 14400, 0xFF, 7, 3, 0xFE}},
        {FormField::RemoteIp, {2, 4001, 0x0A000002u, 0xFFFF0000u, 14400, 0xFF, 7, 3, 0xFE}},
        {FormField::AllowedMask, {2, 4001, 0x0A000001u, 0xFFFFFF00u, 14400, 0xFF, 7, 3, 0xFE}},
        {FormField::Baud, {2, 4001, 0x0A000001u, 0xFFFF0000u, 9600, 0xFF, 7, 3, 0xFE}},
        {FormField::DataBits, {2, 4001, 0x0A000001u, 0xFFFF0000u, 14400, 8, 7, 3, 0xFE}},
        {FormField::StopBits, {2, 4001, 0x0A000001u, 0xFFFF0000u, 14400, 0xFF, 1, 3, 0xFE}},
        {FormField::Parity, {2, 4001, 0x0A000001u, 0xFFFF0000u, 14400, 0xFF, 7, 0, 0xFE}},
        {FormField::Flow, {2, 4001, 0x0A000001u, 0xFFFF0000u, 14400, 0xFF, 7, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NamesOf(c.field).key);
        const WritePlan plan = PlanWrite(read, asked, {c.field});
        EXPECT_EQ(plan.values, c.expected);
        EXPECT_EQ(plan.changed, std::vector<FormField>{c.field});
    }
    EXPECT_EQ(PlanWrite(read, asked, {}).values, read);
    EXPECT_TRUE(PlanWrite(read, asked, {}).changed.empty());
}

TEST_F(FormRules, PlanOfModeAndMask) {
    ConfigValues read{kModeTcpClient, 4001, 0, std::nullopt, 9600, 8, 1, 0, 0};
    const ConfigValues asked{kModeTcpServer, 4001, 0, 0xFFFFFF00u, 9600, 8, 1, 0, 0};
    // Away from TCP-Client the record needs a mask: the asked one.
    EXPECT_EQ(PlanWrite(read, asked, {FormField::Mode}).values.allowedMask, 0xFFFFFF00u);
    // To TCP-Client: the write carries none.
    read.mode = kModeUdpActive;
    read.allowedMask = 0u;
    ConfigValues toClient = asked;
    toClient.mode = kModeTcpClient;
    EXPECT_FALSE(PlanWrite(read, toClient, {FormField::Mode}).values.allowedMask);
    // A mode byte no list holds cannot be kept by a form: the asked mode goes out.
    read.mode = 7;
    EXPECT_EQ(PlanWrite(read, asked, {}).values.mode, kModeTcpServer);
    // UDP passive, the list's last mode, is kept when the mode is not named, even
    // where the edition's form would show only its one mode (a `set --port`).
    read.mode = kModeUdpPassive;
    EXPECT_EQ(PlanWrite(read, asked, {FormField::Port}).values.mode, kModeUdpPassive);
    read.mode = kModeUdpPassive + 1;
    EXPECT_EQ(PlanWrite(read, asked, {FormField::Port}).values.mode, kModeTcpServer);
}

// What a plan takes beside the form: a raw mode byte asked for goes out as it is,
// a TCP-Client write carries the record's mask bytes as read, and a mode the list
// holds stays unless named (UDP passive, the list's last, among them).
TEST_F(FormRules, PlanOfModeBytesAndHiddenMasks) {
    const ConfigValues server{kModeTcpServer, 4001, 0, 0xFFFF0000u, 9600, 8, 1, 0, 0};
    const ConfigValues client{kModeTcpClient, 4001, 0, std::nullopt, 9600, 8, 1, 0, 0};
    ConfigValues passive = server;
    passive.mode = kModeUdpPassive;
    ConfigValues byte5 = server;
    byte5.mode = 5;
    const struct {
        const char* what;
        ConfigValues read, asked;
        std::vector<FormField> named;
        PlanExtras extras;
        uint8_t mode;
        std::optional<uint32_t> hiddenMask;
        bool modeChanged;
    } cases[] = {
        {"udp passive kept on a port change",
         passive,
         server,
         {FormField::Port},
         {},
         kModeUdpPassive,
         std::nullopt,
         false},
        {"mode byte 5 asked back",
         server,
         passive,
         {FormField::Mode},
         {5, std::nullopt},
         5,
         std::nullopt,
         true},
        {"mode byte 5 kept as read",
         byte5,
         passive,
         {FormField::Mode},
         {5, std::nullopt},
         5,
         std::nullopt,
         false},
        {"mode byte 255",
         passive,
         passive,
         {FormField::Mode},
         {255, std::nullopt},
         255,
         std::nullopt,
         true},
        {"TCP-Client keeps its unused mask bytes",
         client,
         client,
         {FormField::Port},
         {std::nullopt, 0xFFFFFF00u},
         kModeTcpClient,
         0xFFFFFF00u,
         false},
        {"to TCP-Client the mask as read goes along",
         server,
         client,
         {FormField::Mode},
         {},
         kModeTcpClient,
         0xFFFF0000u,
         true},
        {"away from TCP-Client no hidden mask",
         client,
         server,
         {FormField::Mode},
         {std::nullopt, 0xFFFFFF00u},
         kModeTcpServer,
         std::nullopt,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WritePlan plan = PlanWrite(c.read, c.asked, c.named, c.extras);
        EXPECT_EQ(plan.values.mode, c.mode);
        EXPECT_EQ(plan.hiddenMask, c.hiddenMask);
        const bool modeChanged = std::find(plan.changed.begin(), plan.changed.end(),
                                           FormField::Mode) != plan.changed.end();
        EXPECT_EQ(modeChanged, c.modeChanged);
    }
    // The type's modes judge a byte no list holds as the list shows it: UDP passive.
    EXPECT_TRUE(ModeAllowed(0x00000001, 5, "2.1"));
    EXPECT_FALSE(ModeAllowed(0x00010001, 5, "2.1"));
}

TEST_F(FormRules, ModesATypeAndFirmwareTake) {
    const struct {
        uint32_t type;
        int mode;
        const char* firmware;
        bool allowed;
    } cases[] = {
        {0x00030001, kModeUdpActive, "2.0", true},  // UDP active only
        {0x00030001, kModeTcpServer, "2.0", false},
        {0x00030002, kModeTcpServer, "2.0", true},  // TCP-Server or UDP active
        {0x00030002, kModeTcpClient, "2.0", false},
        {0x00020001, kModeUdpPassive, "2.1", false},
        {0x00020001, kModeUdpPassive, "1.9", true},  // before 2.x every mode
        {0x12345678, kModeTcpClient, "2.0", true},   // a type the catalogue lacks
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeAllowed(c.type, c.mode, c.firmware), c.allowed) << std::hex << c.type;
}

}  // namespace
}  // namespace lanvero
