#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/GatewayTable.h"

namespace lanvero {
namespace {

using Change = GatewayTable::Change;
using Event = std::pair<Change, int>;

class Table : public ::testing::Test {
protected:
    void SetUp() override {
        table_.SetListener([this](Change c, int row) { events_.emplace_back(c, row); });
    }
    std::vector<Event> Take() { return std::exchange(events_, {}); }
    GatewayTable table_;
    std::vector<Event> events_;
};

TEST_F(Table, NotifiesEveryChange) {
    EXPECT_EQ(table_.AppendRow("???", RowIcon::Found, 0), 0);
    EXPECT_EQ(table_.AppendRow("???", RowIcon::Found, 0), 1);
    EXPECT_EQ(Take(), (std::vector<Event>{{Change::RowInserted, 0}, {Change::RowInserted, 1}}));

    table_.SetText(1, col::kIp, "10.0.0.1");
    table_.SetItemData(1, 0x01100200u);
    table_.SetImage(0, RowIcon::Locked);
    EXPECT_EQ(Take(),
              (std::vector<Event>{
                  {Change::RowChanged, 1}, {Change::RowChanged, 1}, {Change::RowChanged, 0}}));
    EXPECT_EQ(table_.Text(1, col::kIp), "10.0.0.1");
    EXPECT_EQ(table_.ItemData(1), 0x01100200u);
    EXPECT_EQ(table_.Image(0), RowIcon::Locked);

    table_.Select(1);
    table_.Select(1);  // no change, no notification
    table_.Select(-1);
    EXPECT_EQ(Take(),
              (std::vector<Event>{{Change::SelectionChanged, 1}, {Change::SelectionChanged, -1}}));

    table_.Select(0);
    table_.DeleteAll();
    EXPECT_EQ(table_.RowCount(), 0);
    EXPECT_EQ(table_.Selected(), -1);
    EXPECT_EQ(Take(), (std::vector<Event>{{Change::SelectionChanged, 0}, {Change::Reset, -1}}));
}

TEST_F(Table, OutOfRangeIsHarmless) {
    table_.AppendRow("Cendo", RowIcon::NoPassword, 3);
    Take();
    for (int row : {-1, 1, 100}) {
        table_.SetText(row, 0, "x");
        table_.SetItemData(row, 9);
        table_.SetImage(row, RowIcon::BadRecord);
        table_.Select(row == -1 ? 5 : row);
        EXPECT_EQ(table_.Text(row, 0), "");
        EXPECT_EQ(table_.ItemData(row), 0u);
        EXPECT_EQ(table_.Image(row), RowIcon::Found);
    }
    table_.SetText(0, kColumnCount, "x");
    table_.SetText(0, -1, "x");
    EXPECT_EQ(table_.Text(0, kColumnCount), "");
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(table_.Selected(), -1);
    EXPECT_EQ(table_.Text(0, col::kType), "Cendo");
    EXPECT_EQ(table_.ItemData(0), 3u);
    EXPECT_EQ(table_.Image(0), RowIcon::NoPassword);
}

TEST_F(Table, FindByMacIgnoresSeparatorsButNotCase) {
    for (const char* mac :
         {"00-11-22-33-44-55", "00-11-22-33-44-66", "00 11 22 33 44 55", "00-11-22-33-44-aa"}) {
        int row = table_.AppendRow("???", RowIcon::Found, 0);
        table_.SetText(row, col::kMac, mac);
    }
    EXPECT_EQ(table_.FindFirstByMac("001122334455"), 0);
    EXPECT_EQ(table_.FindLastByMac("001122334455"), 2);
    EXPECT_EQ(table_.FindFirstByMac("001122334466"), 1);
    EXPECT_EQ(table_.FindFirstByMac("0011223344AA"), -1);
    EXPECT_EQ(table_.FindLastByMac("0011223344aa"), 3);
    EXPECT_EQ(table_.FindFirstByMac(""), -1);
}

TEST_F(Table, RowLimitRefusesAndCountsUntilDeleteAll) {
    table_.SetRowLimit(2);
    EXPECT_EQ(table_.AppendRow("a", RowIcon::Found, 0), 0);
    EXPECT_EQ(table_.AppendRow("b", RowIcon::Found, 0), 1);
    Take();
    EXPECT_EQ(table_.AppendRow("c", RowIcon::Found, 0), -1);
    EXPECT_EQ(table_.AppendRow("d", RowIcon::Found, 0), -1);
    EXPECT_TRUE(Take().empty());  // nothing inserted, nothing told
    EXPECT_EQ(table_.RowCount(), 2);
    EXPECT_EQ(table_.RowsRefused(), 2);
    table_.SetText(-1, col::kIp, "x");  // what a refused row's writer does: ignored
    EXPECT_TRUE(Take().empty());

    table_.SetRowLimit(-1);
    EXPECT_EQ(table_.AppendRow("e", RowIcon::Found, 0), 2);
    EXPECT_EQ(table_.RowsRefused(), 2);
    table_.DeleteAll();
    EXPECT_EQ(table_.RowsRefused(), 0);
}

TEST_F(Table, AppendCopyTakesTheWholeRowInOneInsertAndKeepsTheLimit) {
    GatewayTable from;
    from.AppendRow("first", RowIcon::Found, 0);
    const int source = from.AppendRow("Cendo", RowIcon::Locked, 0x01100200u);
    for (int c = 1; c < kColumnCount; ++c) from.SetText(source, c, "cell " + std::to_string(c));

    EXPECT_EQ(table_.AppendCopy(from, source), 0);
    EXPECT_EQ(Take(), (std::vector<Event>{{Change::RowInserted, 0}}));
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(table_.Text(0, c), from.Text(source, c)) << c;
    EXPECT_EQ(table_.Image(0), RowIcon::Locked);
    EXPECT_EQ(table_.ItemData(0), 0x01100200u);

    // A row the source does not have copies as an empty one.
    EXPECT_EQ(table_.AppendCopy(from, 7), 1);
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(table_.Text(1, c), "") << c;
    EXPECT_EQ(table_.Image(1), RowIcon::Found);
    EXPECT_EQ(table_.ItemData(1), 0u);

    table_.SetRowLimit(2);
    Take();
    EXPECT_EQ(table_.AppendCopy(from, source), -1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(table_.RowsRefused(), 1);
}

}  // namespace
}  // namespace lanvero
