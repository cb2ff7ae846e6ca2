// What the command line takes in is bounded: an apply file larger than its limit,
// or naming more gateways than the list holds, is refused whole with status 2
// before anything is sent, and reading stops at the limit; what is no regular file
// is not read at all.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "cli/ApplyFile.h"
#include "tests/support/FifoRelease.h"
#include "tests/unit/cli/CliFixture.h"

namespace lanvero::test {
namespace {

class InputLimits : public CliTest {};

std::string MacOf(std::size_t i) {
    char text[18];
    std::snprintf(text, sizeof text, "02-00-00-00-%02X-%02X", static_cast<unsigned>(i >> 8) & 0xFF,
                  static_cast<unsigned>(i & 0xFF));
    return text;
}

TEST_F(InputLimits, AnApplyFileBeyondALimitIsRefusedWholeWithStatus2) {
    const std::string valid = "mac,port\r\n00-11-22-33-44-01,5001\r\n";
    // Empty lines hold no record: the same valid file, one byte over the limit.
    const std::string padded =
        File("padded.csv", valid + std::string(cli::kApplyFileMaxBytes + 1 - valid.size(), '\n'));
    std::string rows = "mac,port\r\n";
    std::string objects = "[";
    for (std::size_t i = 0; i <= cli::kApplyFileMaxTargets; ++i) {
        rows += MacOf(i) + ",5001\r\n";
        objects += (i ? ",{\"mac\":\"" : "{\"mac\":\"") + MacOf(i) + "\"}";
    }
    const std::string many = File("many.csv", rows);
    const std::string manyJson = File("many.json", objects + "]");
    // Small files whose parsed form would not be: a value for every two bytes.
    const std::string commas = File("commas.csv", std::string(1 << 20, ','));
    const std::string zeros = File("zeros.json", "[" + std::string(1 << 20, '[') + "]");
    const std::string values = File("values.json", "[0" + std::string(1 << 20, ',') + "]");

    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {padded, "lanvero: " + padded + " is larger than 16 MiB: refused, nothing sent\n"},
        {many, "lanvero: " + many +
                   " names 1001 gateways, more than the 1000 the list holds: refused, nothing "
                   "sent\n"},
        {manyJson, "lanvero: " + manyJson +
                       " names 1001 gateways, more than the 1000 the list holds: refused, "
                       "nothing sent\n"},
        {commas,
         "lanvero: " + commas + " has more than 64 values per gateway: refused, nothing sent\n"},
        {zeros,
         "lanvero: " + zeros + " has more than 64 values per gateway: refused, nothing sent\n"},
        {values,
         "lanvero: " + values + " has more than 64 values per gateway: refused, nothing sent\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli({"apply", c.file});
        EXPECT_EQ(run.rc, 2) << c.file;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(lan.HostLog().empty());

    // At the byte limit exactly, the file is taken; empty lines hold no gateway.
    const std::string quoted = "mac,port\r\n\"00-11-22-33-44-01\",\"5001\"\r\n";
    const std::string full =
        File("full.csv", quoted + std::string(cli::kApplyFileMaxBytes - quoted.size(), '\n'));
    EXPECT_EQ(Cli({"apply", full}).err, "");
    EXPECT_EQ(Gw(kArvel).Config().port, 5001);
}

// At the limit, not only above it: a file of exactly as many gateways as the list
// holds is taken whole, in either format.
TEST_F(InputLimits, AnApplyFileOfExactlyTheMostGatewaysIsTaken) {
    std::string rows = "mac,port\r\n";
    std::string objects = "[";
    for (std::size_t i = 0; i < cli::kApplyFileMaxTargets; ++i) {
        rows += MacOf(i) + ",5001\r\n";
        objects += (i ? ",{\"mac\":\"" : "{\"mac\":\"") + MacOf(i) + "\",\"port\":5001}";
    }
    objects += "]";
    for (const std::string& text : {rows, objects}) {
        const auto entries = cli::ReadApplyFile(text, "full", 0);
        ASSERT_TRUE(entries) << entries.error().text;
        EXPECT_EQ(entries->size(), cli::kApplyFileMaxTargets);
    }
    // On the command line too: refused by no limit, each line fails on its own.
    const CliRun run = Cli({"apply", File("thousand.csv", rows), "--dry-run"});
    EXPECT_EQ(run.rc, 1) << run.err;
    EXPECT_EQ(run.err.find("more than the 1000"), std::string::npos) << run.err.substr(0, 300);
}

// A FIFO with no writer, a device, a folder: refused with the reason before anything
// waits on them or reads a byte; a link to a file the user names is followed.
TEST_F(InputLimits, WhatIsNoRegularFileIsRefusedBeforeAnythingWaitsOnIt) {
    const std::string fifo = (dir / "endless").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir / "plant.d").string();
    std::filesystem::create_directory(folder);
    const std::string link = (dir / "plant-link.csv").string();
    std::filesystem::create_symlink(File("plant.csv", "mac,port\r\n00-11-22-33-44-01,5001\r\n"),
                                    link);
    const std::string fifoLink = (dir / "fifo-link.csv").string();
    std::filesystem::create_symlink(fifo, fifoLink);
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {fifo, "lanvero: cannot read " + fifo + ": not a regular file\n"},
        {fifoLink, "lanvero: cannot read " + fifoLink + ": not a regular file\n"},
        {"/dev/zero", "lanvero: cannot read /dev/zero: not a regular file\n"},
        {folder, "lanvero: cannot read " + folder + ": Is a directory\n"},
    };
    FifoRelease release(fifo);
    for (const auto& c : cases) {
        for (const char* command : {"apply", "diff"}) {
            const CliRun run = Cli({command, c.file});
            EXPECT_EQ(run.rc, 2) << command << " " << c.file;
            EXPECT_EQ(run.err, c.message) << command;
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_FALSE(release.Released()) << "a reader waited on the FIFO";
    EXPECT_TRUE(lan.HostLog().empty());

    const CliRun linked = Cli({"apply", link});
    EXPECT_EQ(linked.rc, 0) << linked.err;
    EXPECT_EQ(Gw(kArvel).Config().port, 5001);
}

}  // namespace
}  // namespace lanvero::test
