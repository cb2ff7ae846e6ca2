// What the command line takes in is bounded: an apply file larger than its limit,
// or naming more gateways than the list holds, is refused whole with status 2
// before anything is sent, and reading stops at the limit whatever the input is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "cli/ApplyFile.h"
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
        // A device that never ends is cut at the limit.
        {"/dev/zero", "lanvero: /dev/zero is larger than 16 MiB: refused, nothing sent\n"},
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
        std::string error;
        const auto entries = cli::ReadApplyFile(text, "full", 0, error);
        ASSERT_TRUE(entries) << error;
        EXPECT_EQ(entries->size(), cli::kApplyFileMaxTargets);
    }
    // On the command line too: refused by no limit, each line fails on its own.
    const CliRun run = Cli({"apply", File("thousand.csv", rows), "--dry-run"});
    EXPECT_EQ(run.rc, 1) << run.err;
    EXPECT_EQ(run.err.find("more than the 1000"), std::string::npos) << run.err.substr(0, 300);
}

TEST_F(InputLimits, AnEndlessPipeIsReadNoFurtherThanTheLimit) {
    const std::string fifo = (dir / "endless").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::size_t written = 0;
    // The writer stops when the reader has gone (EPIPE) or after twice the limit;
    // it waits for the reader at most a few seconds.
    std::thread writer([&] {
        int fd = -1;
        for (int i = 0; i < 5000 && fd < 0; ++i) {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, 0);  // blocking from here on
        const std::string chunk(64 * 1024, '\n');
        while (written < 2 * cli::kApplyFileMaxBytes) {
            const ssize_t n = ::write(fd, chunk.data(), chunk.size());
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    const sighandler_t previous = std::signal(SIGPIPE, SIG_IGN);
    const CliRun run = Cli({"apply", fifo});
    writer.join();
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(run.rc, 2);
    EXPECT_EQ(run.err, "lanvero: " + fifo + " is larger than 16 MiB: refused, nothing sent\n");
    EXPECT_LT(written, 2 * cli::kApplyFileMaxBytes);
    EXPECT_TRUE(lan.HostLog().empty());
}

}  // namespace
}  // namespace lanvero::test
