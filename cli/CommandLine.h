#pragma once
// `lanvero`, the command line: search, show, set, reset-ip, export and apply over
// the same core as the window, on whichever network and clock the process uses
// (the real ones, the simulated LAN of LANVERO_SIMLAN, or a test's). Runs with a
// QCoreApplication only: nothing here draws or needs a display.
//
// Exit status: 0 everything asked was done (and verified), 1 a gateway refused,
// failed or did not verify, 2 usage error, bad input or a refusal by the rules
// (nothing sent), 3 the network cannot be used (a send refused included), 4 search
// and export: more gateways answered than the list holds, the list is cut, 128 +
// the signal (130, 143, 129) a signal stopped the writes. Errors are one line each
// on standard error.
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Settings.h"
#include "resources/Strings.h"

namespace lanvero::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNetwork = 3;
inline constexpr int kExitListCut = 4;

// What a run of the command line talks to besides the network.
struct Environment {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    // Progress is shown only when standard error is a terminal.
    bool errIsTerminal = false;
    // watch ends once this says so; unset: on SIGINT or SIGTERM.
    std::function<bool()> interrupted;
    // The width of the terminal standard output is; 0 when it is none. The search
    // table fits into it.
    std::size_t outColumns = 0;
    // The process environment (LANVERO_PASSWORD).
    std::function<std::optional<std::string>(const std::string& name)> getenv;
    // The edition's profile, as the window reads it at start.
    std::function<ProfileValues(int edition, const std::string& programName)> readProfile;
    // The language when --lang is not given: as the window chooses it.
    std::function<Language()> defaultLanguage;
    // What --version prints after the program's name.
    std::string version;
};

// The width the output's terminal gives: 0 for no terminal; a terminal that
// reports no size (0x0, as a serial console or some containers do) counts as
// kFallbackColumns wide, the traditional width.
inline constexpr std::size_t kFallbackColumns = 80;
std::size_t TerminalColumns(bool terminal, unsigned columns);

// The process's own: std::cout / std::cerr, getenv, the language switch and the
// edition's profile (on a simulated LAN the profile of its own that the window
// uses there too).
Environment ProcessEnvironment(bool simulatedLan);

// Runs one command line (without the program's name); returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, Environment& env);

// True when the program was started by the name "lanvero" (any directory).
bool IsCommandLineName(std::string_view argv0);

}  // namespace lanvero::cli
