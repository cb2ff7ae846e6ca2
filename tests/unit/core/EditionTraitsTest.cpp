// The edition table holds every edition's differences in one place; each row is
// pinned here against what the editions are defined to do, so a trait set wrong
// or shifted by a column shows as the edition it breaks.
#include <gtest/gtest.h>

#include <string>

#include "core/EditionTraits.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

struct EditionCase {
    std::int32_t number;
    std::uint32_t typeFilter;
    const char* fileName;
    int modeChoices;
    int initialMode;  // 2 is UDP active
    bool modeFixed;
    bool oemControls;
    bool serialForEveryType;
    bool judgesRowState;
    bool fieldsByPort;
    bool rereadsOneRow;
    const char* portHintEnglish;  // nullptr: the template's "Default=10001" stays
    bool dhcpHint;
};

TEST(EditionTable, EachRowIsItsEdition) {
    const EditionCase cases[] = {
        // The admin edition: every type, OEM controls and serial lists, no row judged.
        {0, 0x00000000u, "TAVRIXGWADMIN.EXE", 4, 0, false, true, true, false, false, false,
         "Default=10001 / 10002 (Pellwick)", true},
        {1, 0x00010001u, "DORVALCONFIG.EXE", 1, 0, false, false, false, true, false, false,
         "Default=10002", true},
        // Offers an unrecognised gateway's fields when it reported a port.
        {2, 0x00000000u, "TAVRIXGWCONFIG.EXE", 4, 0, false, false, false, true, true, false,
         nullptr, true},
        {3, 0x00020001u, "BRISACONFIG.EXE", 4, 0, false, false, false, true, false, false, nullptr,
         true},
        {4, 0x00000003u, "CENDOCONFIG.EXE", 4, 0, false, false, false, true, false, false, nullptr,
         true},
        // UDP active, fixed; re-reads the written gateway alone.
        {5, 0x00030001u, "ESKARCONFIG.EXE", 4, 2, true, false, false, true, false, true, nullptr,
         true},
        {6, 0x00030002u, "FELDOCONFIG.EXE", 4, 0, false, false, false, true, false, false, nullptr,
         true},
        // TCP-Server only, and the one edition without the DHCP hint.
        {7, 0x01100200u, "GARNOCONFIG.EXE", 1, 0, false, false, false, true, false, false,
         "Default=10002", false},
    };
    ASSERT_EQ(kEditionTable.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EditionCase& c = cases[i];
        const EditionRow& row = kEditionTable[i];  // the table's order is the editions'
        SCOPED_TRACE("edition " + std::to_string(c.number));
        EXPECT_EQ(row.number, c.number);
        EXPECT_EQ(&EditionTraitsOf(c.number), &row);
        EXPECT_EQ(row.typeFilter, c.typeFilter);
        EXPECT_EQ(std::string(row.fileName), c.fileName);
        EXPECT_EQ(row.modeChoices, c.modeChoices);
        EXPECT_EQ(row.initialMode, c.initialMode);
        EXPECT_EQ(row.modeFixed, c.modeFixed);
        EXPECT_EQ(row.oemControls, c.oemControls);
        EXPECT_EQ(row.serialForEveryType, c.serialForEveryType);
        EXPECT_EQ(row.judgesRowState, c.judgesRowState);
        EXPECT_EQ(row.fieldsByPort, c.fieldsByPort);
        EXPECT_EQ(row.rereadsOneRow, c.rereadsOneRow);
        if (c.portHintEnglish) {
            EXPECT_EQ(LoadString(row.portHintString, Language::English), c.portHintEnglish);
        } else {
            EXPECT_EQ(row.portHintString, kPortHintTemplate);
        }
        EXPECT_EQ(row.dhcpHint, c.dhcpHint);
    }
}

// A number no row has (before a match, or a bad one handed in) gets the plain
// form: four modes from TCP-Server, no OEM controls, every row judged, no re-read.
TEST(EditionTable, NumbersThatAreNoEditionGetThePlainForm) {
    for (std::int32_t number : {-1, 8, 100}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(FindEdition(number), nullptr);
        const EditionRow& row = EditionTraitsOf(number);
        EXPECT_EQ(row.modeChoices, 4);
        EXPECT_EQ(row.initialMode, 0);
        EXPECT_FALSE(row.modeFixed);
        EXPECT_FALSE(row.oemControls);
        EXPECT_FALSE(row.serialForEveryType);
        EXPECT_TRUE(row.judgesRowState);
        EXPECT_FALSE(row.fieldsByPort);
        EXPECT_FALSE(row.rereadsOneRow);
        EXPECT_EQ(row.portHintString, kPortHintTemplate);
        EXPECT_TRUE(row.dhcpHint);
    }
    EXPECT_EQ(kEditionAdmin, 0);
    EXPECT_EQ(kEditionPortRows, 2);
}

}  // namespace
}  // namespace lanvero
