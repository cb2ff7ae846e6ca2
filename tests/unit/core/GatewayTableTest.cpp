/*
 * Checks a table of gateway rows and the texts its cells show. The table tests drive the table
 * through its public calls and compare the notifications a listener recorded, in order, with what
 * reading the rows back gives. Rows are named by index, and -1 stands for no row, both as a result
 * and as a selection. The cell tests need no table: they fill a gateway by hand and pass it, or
 * single values, to the formatting functions. Together they pin which calls notify, which are
 * ignored, and how unset or extreme values look.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/GatewayTable.h"

namespace lanvero {
namespace {

using Change = GatewayTable::Change;
using Event = std::pair<Change, int>;

// Records each notification as a pair of change and row, so a test can compare both the kinds and
// their order. GoogleTest builds a new fixture for every test, so rows, row limit and events don't
// carry over.
class Table : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener holds this fixture's address, so it may run only while the fixture lives.
        table_.SetListener([this](Change c, int row) { events_.emplace_back(c, row); });
    }
    // Hands over the recorded events and leaves the list empty, so each comparison covers just
    // what happened since the previous call. Tests also call it for that effect alone, to drop the
    // events of their setup.
    std::vector<Event> Take() { return std::exchange(events_, {}); }
    GatewayTable table_;
    std::vector<Event> events_;
};

TEST_F(Table, NotifiesEveryChange) {
    EXPECT_EQ(table_.AppendRow("???", RowIcon::Found, 0), 0);
    EXPECT_EQ(table_.AppendRow("???", RowIcon::Found, 0), 1);
    EXPECT_EQ(Take(), (std::vector<Event>{{Change::RowInserted, 0}, {Change::RowInserted, 1}}));

    table_.Update(1, [](Gateway& g) { g.address = 0x0A000001u; });
    table_.SetItemData(1, 0x01100200u);
    table_.SetImage(0, RowIcon::Locked);
    // One event per call: two for row 1, from the update and the item data, then one for row 0
    // from the image.
    EXPECT_EQ(Take(),
              (std::vector<Event>{
                  {Change::RowChanged, 1}, {Change::RowChanged, 1}, {Change::RowChanged, 0}}));
    EXPECT_EQ(table_.Text(1, col::kIp), "10.0.0.1");
    EXPECT_EQ(table_.ItemData(1), 0x01100200u);
    EXPECT_EQ(table_.Image(0), RowIcon::Locked);

    table_.Select(1);
    table_.Select(1);  // no change, no notification
    // Clearing the selection counts as a change too and is reported with row -1.
    table_.Select(-1);
    EXPECT_EQ(Take(),
              (std::vector<Event>{{Change::SelectionChanged, 1}, {Change::SelectionChanged, -1}}));

    table_.Select(0);
    table_.DeleteAll();
    EXPECT_EQ(table_.RowCount(), 0);
    EXPECT_EQ(table_.Selected(), -1);
    // Deleting all rows drops the selection of row 0 without a SelectionChanged of its own. A
    // listener has to take Reset as the end of the selection as well.
    EXPECT_EQ(Take(), (std::vector<Event>{{Change::SelectionChanged, 0}, {Change::Reset, -1}}));
}

TEST_F(Table, OutOfRangeIsHarmless) {
    table_.AppendRow("Cendo", RowIcon::NoPassword, 3);
    Take();
    // With a single row, 1 is the first index past the end.
    for (int row : {-1, 1, 100}) {
        table_.Update(row, [](Gateway& g) { g.typeName.assign(1, 'x'); });
        table_.SetItemData(row, 9);
        table_.SetImage(row, RowIcon::BadRecord);
        // Selecting -1 is a valid request for no selection, so that round asks for row 5 instead,
        // which does not exist.
        table_.Select(row == -1 ? 5 : row);
        EXPECT_EQ(table_.Text(row, 0), "");
        EXPECT_EQ(table_.ItemData(row), 0u);
        // The values read for a missing row are those of an empty gateway: image Found, item data
        // 0, no type name.
        EXPECT_EQ(table_.Image(row), RowIcon::Found);
        EXPECT_EQ(table_.At(row).typeName, "");
    }
    EXPECT_EQ(table_.Text(0, kColumnCount), "");
    EXPECT_EQ(table_.Text(0, -1), "");
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(table_.Selected(), -1);
    EXPECT_EQ(table_.Text(0, col::kType), "Cendo");
    EXPECT_EQ(table_.ItemData(0), 3u);
    EXPECT_EQ(table_.Image(0), RowIcon::NoPassword);
}

TEST_F(Table, FindByMacTakesTwelveHexDigits) {
    // Rows 0 and 2 get the same address, which is what lets the first and the last match differ.
    // The table accepts such duplicates.
    for (uint8_t last : {0x55, 0x66, 0x55, 0xAA}) {
        Gateway g;
        g.mac = {0x00, 0x11, 0x22, 0x33, 0x44, last};
        table_.Append(g);
    }
    EXPECT_EQ(table_.FindFirstByMac("001122334455"), 0);
    EXPECT_EQ(table_.FindLastByMac("001122334455"), 2);
    EXPECT_EQ(table_.FindFirstByMac("001122334466"), 1);
    // Lower-case digits match as well.
    EXPECT_EQ(table_.FindFirstByMac("0011223344aa"), 3);
    EXPECT_EQ(table_.FindFirstByMac("0011223344AB"), -1);
    EXPECT_EQ(table_.FindFirstByMac("00-11-22-33-44-55"), -1);  // separators are the caller's
    EXPECT_EQ(table_.FindFirstByMac(""), -1);
}

TEST_F(Table, RowLimitRefusesAndCountsUntilDeleteAll) {
    table_.SetRowLimit(2);
    EXPECT_EQ(table_.AppendRow("a", RowIcon::Found, 0), 0);
    EXPECT_EQ(table_.AppendRow("b", RowIcon::Found, 0), 1);
    Take();
    // A refused append returns -1 instead of a row index.
    EXPECT_EQ(table_.AppendRow("c", RowIcon::Found, 0), -1);
    EXPECT_EQ(table_.AppendRow("d", RowIcon::Found, 0), -1);
    EXPECT_TRUE(Take().empty());  // nothing inserted, nothing told
    EXPECT_EQ(table_.RowCount(), 2);
    EXPECT_EQ(table_.RowsRefused(), 2);
    table_.SetImage(-1, RowIcon::Locked);  // what a refused row's writer does: ignored
    EXPECT_TRUE(Take().empty());

    // A limit of -1 lifts the bound, so the third row goes in at index 2. The count of refused
    // rows stays at 2 until the table is emptied.
    table_.SetRowLimit(-1);
    EXPECT_EQ(table_.AppendRow("e", RowIcon::Found, 0), 2);
    EXPECT_EQ(table_.RowsRefused(), 2);
    table_.DeleteAll();
    EXPECT_EQ(table_.RowsRefused(), 0);
}

TEST_F(Table, AppendCopyTakesTheWholeRowInOneInsertAndKeepsTheLimit) {
    GatewayTable from;
    from.AppendRow("first", RowIcon::Found, 0);
    // The source is row 1 and its copy becomes row 0, so a mix-up of the two indexes would show.
    const int source = from.AppendRow("Cendo", RowIcon::Locked, 0x01100200u);
    from.Update(source, [](Gateway& g) {
        g.family = 1;
        g.mac = {2, 0x4C, 0x56, 0, 1, 1};
        g.address = 0xC0A80A0Bu;
        g.firmware = Firmware{2, 0xA};
        g.network = NetworkSettings{false, 8, 0xC0A80A01u};
        g.comm = ConfigValues{2, 10001, 0x0A000001u, 0xFFFFFF00u, 9600, 8, 1, 0, 0};
        g.listedMask = 0xFFFFFF00u;
    });

    EXPECT_EQ(table_.AppendCopy(from, source), 0);
    // Appending a row and then updating it would give RowInserted and RowChanged; the copy arrives
    // complete with the insert.
    EXPECT_EQ(Take(), (std::vector<Event>{{Change::RowInserted, 0}}));
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(table_.Text(0, c), from.Text(source, c)) << c;
    EXPECT_EQ(table_.Image(0), RowIcon::Locked);
    EXPECT_EQ(table_.ItemData(0), 0x01100200u);
    EXPECT_EQ(table_.At(0).comm, from.At(source).comm);
    EXPECT_EQ(table_.At(0).network, from.At(source).network);

    // A row the source does not have copies as an empty one.
    EXPECT_EQ(table_.AppendCopy(from, 7), 1);
    EXPECT_EQ(table_.Text(1, col::kType), "???");
    EXPECT_EQ(table_.Text(1, col::kPort), "");
    EXPECT_EQ(table_.Image(1), RowIcon::Found);
    EXPECT_EQ(table_.ItemData(1), 0u);

    // The limit equals the two rows already present, so the next copy is refused and counted just
    // like a refused append.
    table_.SetRowLimit(2);
    Take();
    EXPECT_EQ(table_.AppendCopy(from, source), -1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(table_.RowsRefused(), 1);
}

// The cells a gateway's values show as, column by column: what the list, its
// export and the command line's plain table print.
TEST(Cells, ShowTheValuesAsTheListDoes) {
    Gateway g;
    g.mac = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0xFF};
    g.address = 0x0A010203u;
    g.firmware = Firmware{1, 0xA};
    // A gateway with neither network nor communication settings leaves those cells empty instead
    // of showing zeros. The firmware's second number is printed in hexadecimal: 0xA gives "1.A".
    const std::array<const char*, kColumnCount> searched = {
        "???", "10.1.2.3", "00-1B-2C-3D-4E-FF", "", "", "", "", "1.A", "", "", "", "", "", "", "0"};
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(CellText(g, c), searched[c]) << c;

    g.typeName = "Garno Gateway";
    g.family = 1;
    g.network = NetworkSettings{false, 8, 0xC0A80101u};
    // The edges of the number cells: port 65535 in full, a baud rate of -1 with its sign, and the
    // byte 0xFF as "255", not as a character.
    g.comm = ConfigValues{0, 65535, 0xC0A8010Au, 0xFFFFFF00u, -1, 8, 1, 2, 0xFF};
    g.listedMask = g.comm->allowedMask;
    const std::array<const char*, kColumnCount> read = {"Garno Gateway",
                                                        "10.1.2.3",
                                                        "00-1B-2C-3D-4E-FF",
                                                        "TCP-Server",
                                                        "65535",
                                                        "192.168.1.10",
                                                        "255.255.255.0",
                                                        "1.A",
                                                        "Host-Bits: 8 / GW: 192.168.1.1",
                                                        "-1",
                                                        "8",
                                                        "1",
                                                        "2",
                                                        "255",
                                                        "1"};
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(CellText(g, c), read[c]) << c;

    g.rereading = true;  // read again: port and remote address are not known yet
    EXPECT_EQ(CellText(g, col::kPort), "???");
    EXPECT_EQ(CellText(g, col::kRemoteIp), "???");
    // The mode cell still shows the earlier value while the row is being read again.
    EXPECT_EQ(CellText(g, col::kMode), "TCP-Server");
}

TEST(Cells, AddressAndSubnet) {
    const struct {
        bool dhcpMark;
        int hostBits;
        std::optional<uint32_t> gateway;
        const char* address;
        const char* subnet;
        const char* mask;
    } cases[] = {
        {true, 0, std::nullopt, "10.1.2.3 (DHCP)", "Host-Bits: 0", ""},
        {false, 8, 0xC0A80101u, "10.1.2.3", "Host-Bits: 8 / GW: 192.168.1.1", "255.255.255.0"},
        {false, 6, std::nullopt, "10.1.2.3", "Host-Bits: 6", "255.255.255.192"},
        {false, -1, std::nullopt, "10.1.2.3", "Host-Bits: -1", "255.255.255.255"},
        {false, 32, 0x0A000001u, "10.1.2.3", "Host-Bits: 32 / GW: 10.0.0.1", "0.0.0.0"},
        {false, 200, std::nullopt, "10.1.2.3", "Host-Bits: 200", "0.0.0.0"},
    };
    for (const auto& c : cases) {
        Gateway g;
        g.address = 0x0A010203u;
        g.dhcpMark = c.dhcpMark;
        g.network = NetworkSettings{c.dhcpMark, c.hostBits, c.gateway};
        EXPECT_EQ(CellText(g, col::kIp), c.address);
        EXPECT_EQ(CellText(g, col::kSubnet), c.subnet);
        EXPECT_EQ(SubnetMaskText(c.hostBits), c.mask) << c.hostBits;
        // The address without the "(DHCP)" mark that the list's cell adds.
        EXPECT_EQ(UnicastAddressText(g), "10.1.2.3");
    }
}

TEST(Cells, SubnetMaskOfHostBits) {
    // Clearing the host bits from bit 0 up: 32 and more clear all, a negative count none.
    const std::pair<int, const char*> cases[] = {
        {0, ""},           {1, "255.255.255.254"}, {8, "255.255.255.0"},
        {24, "255.0.0.0"}, {31, "128.0.0.0"},      {32, "0.0.0.0"},
        {40, "0.0.0.0"},   {255, "0.0.0.0"},       {-1, "255.255.255.255"},
    };
    // With 31 host bits just the top bit is left, 128.0.0.0. C++ leaves a shift of a 32-bit value
    // by 32 or more undefined, so a mask made by one shift would need those counts, and negative
    // ones, handled apart.
    for (const auto& [bits, mask] : cases) EXPECT_EQ(SubnetMaskText(bits), mask) << bits;
}

TEST(Cells, ModeByteAboveThreeListsAsTheLastMode) {
    // 4 and 5 tell "above 3 taken as 3" from "mode & 3".
    const struct {
        uint8_t mode;
        int index;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {7, 3}, {0xFF, 3}};
    // Masking with 3 would turn 4 into 0 and 5 into 1, while 7 and 0xFF give 3 either way and
    // could not tell the two rules apart.
    for (const auto& c : cases) {
        EXPECT_EQ(ModeIndexOf(c.mode), c.index) << int(c.mode);
        Gateway g;
        // The settings are optional and must exist before their mode can be set.
        g.comm = ConfigValues{};
        g.comm->mode = c.mode;
        EXPECT_EQ(CellText(g, col::kMode), ModeText(static_cast<uint8_t>(c.index)));
    }
}

TEST(Cells, MacDigitsAndTail) {
    const MacAddress mac = {0x02, 0x4C, 0x56, 0x00, 0xAB, 0xCD};
    // Digits are written in upper case but read in either case.
    EXPECT_EQ(MacDigits(mac), "024C5600ABCD");
    EXPECT_EQ(MacFromDigits("024c5600abcd"), mac);
    // The last two bytes as one number, the earlier one high: 0xAB and 0xCD give 0xABCD.
    EXPECT_EQ(MacTail(mac), 0xABCD);
    // Refused in turn: no digits, eleven, thirteen, twelve characters with a G among them, and a
    // text with separators.
    for (const char* bad : {"", "024C5600ABC", "024C5600ABCDE", "024C5600ABCG", "02-4C-56-00-AB"})
        EXPECT_FALSE(MacFromDigits(bad)) << bad;
}

}  // namespace
}  // namespace lanvero
