#pragma once
// The edition table and choosing the edition by the name the program was started by.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanvero {

struct EditionRow {
    std::int32_t number;
    std::uint32_t typeFilter;  // gateway type code accepted; 0 = every type
    char fileName[32];         // upper case, zero-terminated
};

inline constexpr std::array<EditionRow, 8> kEditionTable{{
    {0, 0x00000000u, "TAVRIXGWADMIN.EXE"},
    {1, 0x00010001u, "DORVALCONFIG.EXE"},
    {2, 0x00000000u, "TAVRIXGWCONFIG.EXE"},
    {3, 0x00020001u, "BRISACONFIG.EXE"},
    {4, 0x00000003u, "CENDOCONFIG.EXE"},
    {5, 0x00030001u, "ESKARCONFIG.EXE"},
    {6, 0x00030002u, "FELDOCONFIG.EXE"},
    {7, 0x01100200u, "GARNOCONFIG.EXE"},
}};

// Edition number -1 and type filter 0 until a row matches.
struct EditionMatch {
    bool matched = false;
    std::int32_t edition = -1;
    std::uint32_t typeFilter = 0;
};

// The program's own path as it was started: argv0 when it holds a '/', made
// absolute; otherwise the first executable of that name on `pathList` (PATH
// syntax). Symbolic links are never resolved, the link's own name is the
// edition's name. A name not found on the path is returned as it is.
std::string StartedProgramPath(std::string_view argv0, std::string_view pathList);

// Same, with the process's PATH.
std::string StartedProgramPath(std::string_view argv0);

// Matches a program path of any length against the edition table by its file
// name: a path without '/' fails. Case does not matter; a name without an
// extension also matches a table name ending in ".EXE".
EditionMatch DetectEditionFromPath(std::string_view programPath);

// DetectEditionFromPath(StartedProgramPath(argv0)); a bare name that is on no
// PATH entry is matched by that name.
EditionMatch DetectEdition(std::string_view argv0);

// The profile's application name: the file name of `programPath` without its
// extension, in the case it was started with.
std::string ProgramBaseName(std::string_view programPath);

// The profile's application name of an edition: its file name without ".EXE",
// in lower case, as the program is installed ("brisaconfig"), whatever name
// and case it was started by. Empty for a number that is no edition.
std::string EditionProfileName(std::int32_t edition);

}  // namespace lanvero
