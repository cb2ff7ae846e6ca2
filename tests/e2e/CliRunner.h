#pragma once
// The real `lanvero` as the end-to-end tests run it in the program's host: its
// profile and write journal in a folder of the test's own, no display, no password
// from the environment, the C locale, and its two output streams apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NetLab.h"
#include "cli/Json.h"

#ifndef LANVERO_E2E_CLI
#error "LANVERO_E2E_CLI must name the lanvero command line"
#endif

namespace lanvero::e2e {

struct CliRun {
    int rc = -1;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `dir` holds the run's config/ and state/ folders and its standard error.
inline CliRun RunLanvero(const std::filesystem::path& dir, const std::vector<std::string>& args,
                         int timeoutMs) {
    const std::string errFile = (dir / "stderr").string();
    std::vector<std::string> argv = {"env",
                                     "-u",
                                     "DISPLAY",
                                     "-u",
                                     "WAYLAND_DISPLAY",
                                     "-u",
                                     "QT_QPA_PLATFORM",
                                     "-u",
                                     "LANVERO_SIMLAN",
                                     "-u",
                                     "LANVERO_PASSWORD",
                                     "LANG=C",
                                     "LC_ALL=C",
                                     "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                     "XDG_STATE_HOME=" + (dir / "state").string(),
                                     "sh",
                                     "-c",
                                     "exec \"$0\" \"$@\" 2>\"" + errFile + "\"",
                                     LANVERO_E2E_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    CliRun run;
    run.rc = RunProgram(argv, timeoutMs, &run.out);
    run.err = ReadText(errFile);
    return run;
}

// `search --format json` with `extra`, by MAC address; a failed run fails the test.
inline std::map<std::string, cli::JsonValue> SearchByMac(const std::filesystem::path& dir,
                                                         const std::vector<std::string>& extra,
                                                         int timeoutMs) {
    std::vector<std::string> args = {"search", "--format", "json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliRun run = RunLanvero(dir, args, timeoutMs);
    EXPECT_EQ(run.rc, 0) << run.err;
    cli::JsonError error;
    const auto json = cli::ParseJson(run.out, error);
    EXPECT_TRUE(json) << error.what << "\n" << run.out;
    std::map<std::string, cli::JsonValue> byMac;
    if (json) {
        for (const cli::JsonValue& g : json->items) byMac[g.Find("mac")->text] = g;
    }
    return byMac;
}

}  // namespace lanvero::e2e
