#pragma once
// Choosing the edition by the name the program was started by, from the edition table.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/EditionTraits.h"

namespace lanvero {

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
