#pragma once
// The eight editions in one table: the file name that chooses each, the gateway
// type it accepts, and everything the window, the form rules, the write path and
// the command line do differently in it. Code asks an edition's row for a trait;
// nothing else compares edition numbers. Plain data, so that the shell can
// choose the edition by file name from the same rows.
#include <array>
#include <cstdint>

namespace lanvero {

struct EditionRow {
    std::int32_t number;
    std::uint32_t typeFilter;  // gateway type code accepted; 0 = every type
    char fileName[32];         // upper case, zero-terminated
    int modeChoices;           // entries of the mode list: 1 is TCP-Server only
    int initialMode;           // mode index selected before a row gives its own
    bool modeFixed;            // mode list disabled, no mode description, mask hidden
    bool oemControls;          // OEM type list and box, and with them the OEM write
    bool serialForEveryType;   // the serial group for every recognised gateway
    bool judgesRowState;       // a write refuses locked, unread and bad rows
    bool fieldsByPort;         // a row of unknown type that reported a port is offered whole
    bool rereadsOneRow;        // after a write, the gateway's row is read again before a refresh
    int portHintString;        // text of the port hint; 0 keeps the template's own
    bool dhcpHint;             // the "empty=DHCP" hint is shown
};

inline constexpr int kPortHintTemplate = 0;
inline constexpr int kPortHintSingleString = 209;  // "Default=10002"
inline constexpr int kPortHintAdminString = 210;   // "Default=10001 / 10002 (...)"

// clang-format off
inline constexpr std::array<EditionRow, 8> kEditionTable{{
//   no  type filter   file name              modes initial fixed  oem    serial judges byPort reread port hint               dhcp hint
    {0, 0x00000000u, "TAVRIXGWADMIN.EXE",    4,    0,      false, true,  true,  false, false, false, kPortHintAdminString,  true},
    {1, 0x00010001u, "DORVALCONFIG.EXE",     1,    0,      false, false, false, true,  false, false, kPortHintSingleString, true},
    {2, 0x00000000u, "TAVRIXGWCONFIG.EXE",   4,    0,      false, false, false, true,  true,  false, kPortHintTemplate,     true},
    {3, 0x00020001u, "BRISACONFIG.EXE",      4,    0,      false, false, false, true,  false, false, kPortHintTemplate,     true},
    {4, 0x00000003u, "CENDOCONFIG.EXE",      4,    0,      false, false, false, true,  false, false, kPortHintTemplate,     true},
    {5, 0x00030001u, "ESKARCONFIG.EXE",      4,    2,      true,  false, false, true,  false, true,  kPortHintTemplate,     true},
    {6, 0x00030002u, "FELDOCONFIG.EXE",      4,    0,      false, false, false, true,  false, false, kPortHintTemplate,     true},
    {7, 0x01100200u, "GARNOCONFIG.EXE",      1,    0,      false, false, false, true,  false, false, kPortHintSingleString, false},
}};
// clang-format on

// What a number that is no edition gets: the plain form, every row judged.
inline constexpr EditionRow kNoEdition{
    -1, 0, "", 4, 0, false, false, false, true, false, false, kPortHintTemplate, true};

// The row of an edition number, or nullptr for a number that is none.
constexpr const EditionRow* FindEdition(std::int32_t number) {
    for (const EditionRow& row : kEditionTable) {
        if (row.number == number) return &row;
    }
    return nullptr;
}

// The row of an edition number; kNoEdition for a number that is none.
constexpr const EditionRow& EditionTraitsOf(std::int32_t number) {
    const EditionRow* row = FindEdition(number);
    return row ? *row : kNoEdition;
}

// The first edition that has a trait, -1 when none has.
constexpr std::int32_t FirstEditionWith(bool EditionRow::*trait) {
    for (const EditionRow& row : kEditionTable) {
        if (row.*trait) return row.number;
    }
    return kNoEdition.number;
}

// Editions that callers and tests name: the admin edition, whose lists hold every
// entry, and the one that offers a row of unknown type by its port.
inline constexpr int kEditionAdmin = FirstEditionWith(&EditionRow::oemControls);
inline constexpr int kEditionPortRows = FirstEditionWith(&EditionRow::fieldsByPort);

}  // namespace lanvero
