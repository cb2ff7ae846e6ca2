// The command line beyond one broadcast domain and one search window: --targets and
// its limits, the profile's Targets=, show ending at its gateway, --expect, the
// stable row order, diff against an export, apply --dry-run's differences, and
// watch's events; all on the simulated LAN under the virtual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/Csv.h"
#include "cli/Json.h"
#include "cli/Targets.h"
#include "cli/Watch.h"
#include "tests/support/FifoRelease.h"

namespace lanvero::test {
namespace {

// Runs whole commands through Cli against a simulated LAN and judges them by exit status, output,
// elapsed virtual time and the log of datagrams the host sent. The fixture's lan, clock, profile,
// columns and interrupted are shared between test and command, so they are set up before the Cli
// call they are meant for. In the watch tests the interrupted callback does two jobs: it changes
// the LAN at a chosen time and ends the command. An empty HostLog is the proof that a refusal came
// before any sending. Target parsing, reach building and the lines of a watch period are also
// tested directly, without a command.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Keeps the order of the rows, which the ordering test depends on. Each item must have a "mac", as
// the result of Find is dereferenced.
std::vector<std::string> JsonMacs(const std::string& out) {
    cli::JsonError error;
    const auto json = cli::ParseJson(out, error);
    std::vector<std::string> macs;
    // Output that is no JSON gives an empty list, so the caller's comparison fails.
    if (!json) return macs;
    for (const cli::JsonValue& item : json->items) macs.push_back(item.Find("mac")->text);
    return macs;
}

// Checks the expansion of the option's text into single addresses. Results are compared as
// vectors, so order counts: a repeated address keeps its first place and is dropped afterwards.
TEST(TargetList, AddressesRangesAndTheirLimits) {
    struct Case {
        const char* text;
        std::vector<uint32_t> addresses;
        // Selects the branch in the loop: when it is set, parsing must fail and addresses is
        // ignored; when it is null, parsing must succeed.
        const char* error;  // part of the message, nullptr for none
    };
    const Case cases[] = {
        {"10.20.0.7", {Ip(10, 20, 0, 7)}, nullptr},
        {"10.20.0.7, 10.20.0.8, 10.20.0.7", {Ip(10, 20, 0, 7), Ip(10, 20, 0, 8)}, nullptr},
        // An empty entry is a typo, wherever it stands.
        {"10.20.0.7,,10.20.0.8", {}, "--targets: an empty entry in the list"},
        {"10.20.0.7,", {}, "an empty entry"},
        {",10.20.0.7", {}, "an empty entry"},
        // A range names every address it holds: its edges may be hosts of a wider
        // subnet (BuildReach leaves out an adapter subnet's own).
        {"10.30.0.5/30",
         {Ip(10, 30, 0, 4), Ip(10, 30, 0, 5), Ip(10, 30, 0, 6), Ip(10, 30, 0, 7)},
         nullptr},
        {"10.30.0.4/31", {Ip(10, 30, 0, 4), Ip(10, 30, 0, 5)}, nullptr},
        {"10.30.0.9/32", {Ip(10, 30, 0, 9)}, nullptr},
        {"10.30.0.0/19", {}, "--targets: the range 10.30.0.0/19 is wider than a /20 (4096"},
        {"10.30.0.0/20,10.31.0.0/24", {}, "more than 4096 addresses in all"},
        {"10.30.0/24", {}, "not an IPv4 address or CIDR range: 10.30.0/24"},
        {"10.30.0.0/33", {}, "not an IPv4 address or CIDR range"},
        {"host.example", {}, "not an IPv4 address or CIDR range"},
    };
    SetUiLanguage(Language::English);
    for (const Case& c : cases) {
        const Result<std::vector<uint32_t>> parsed = cli::ParseTargetsOption(c.text);
        if (c.error) {
            ASSERT_FALSE(parsed) << c.text;
            EXPECT_TRUE(Contains(parsed.error().text, c.error))
                << c.text << ": " << parsed.error().text;
        } else {
            ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().text;
            EXPECT_EQ(*parsed, c.addresses) << c.text;
        }
    }
    // Exactly at the limit: a /20 leaves 12 host bits, 2^12 = 4096 addresses, and is still
    // accepted.
    EXPECT_EQ(cli::ParseTargetsOption("10.40.0.0/20")->size(), 4096u);
}

// Swept in small ranges inside an adapter's /16, no edge of a range is lost; only the
// adapter subnets' own network and broadcast addresses are left out.
TEST(TargetList, OnlyAnAdapterSubnetsOwnNetworkAndBroadcastAreLeftOut) {
    const std::vector<std::pair<uint32_t, uint32_t>> subnets = {
        {Ip(10, 95, 7, 1), Ip(255, 255, 0, 0)}, {Ip(192, 168, 1, 10), Ip(255, 255, 255, 0)}};
    auto run = [](uint32_t first, uint32_t count) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back(first + i);
        return out;
    };
    auto join = [](std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* targets;
        // What must remain after the adapter subnets' edges are taken out, in the order of the
        // targets.
        std::vector<uint32_t> asked;
    };
    const Case cases[] = {
        {"10.95.1.0/28,10.95.1.16/30", run(Ip(10, 95, 1, 0), 20)},
        {"10.95.0.0/30", run(Ip(10, 95, 0, 1), 3)},
        {"10.95.255.252/30", run(Ip(10, 95, 255, 252), 3)},
        {"192.168.1.254/31,192.168.1.0/31", join({Ip(192, 168, 1, 254)}, {Ip(192, 168, 1, 1)})},
        // Behind a router the subnet is not known: every address is asked.
        {"10.40.0.0/30", run(Ip(10, 40, 0, 0), 4)},
    };
    SetUiLanguage(Language::English);
    for (const Case& c : cases) {
        cli::Invocation in;
        in.command = cli::Command::Search;
        // Dereferenced without a check, so the targets in this table must be ones that
        // ParseTargetsOption accepts.
        in.targets = *cli::ParseTargetsOption(c.targets);
        const Result<SearchReach> built = cli::BuildReach(in, "", subnets);
        ASSERT_TRUE(built) << c.targets;
        const SearchReach& reach = *built;
        EXPECT_EQ(reach.targets, c.asked) << c.targets;
    }
}

class Reach : public CliTest {};

// Three sources of targets are tried in turn: the command line, a file and the profile. The
// gateway sought answers no broadcast, so its presence in the result shows that the targets were
// asked.
TEST_F(Reach, TargetsReachAGatewayNoBroadcastDoes) {
    // The gateway outside the subnet stands for one behind a router.
    const std::string file = File("targets", "# plant B\n10.9.9.8/29  # the gateways\n\n");
    // Both ways of attaching a value are covered: as the next argument and after an equals sign,
    // the latter with the @ that names a file.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--targets", "10.9.9.9"},
                                                  std::vector<std::string>{"--targets=@" + file}}) {
        std::vector<std::string> args = {"search", "--format", "json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = Cli(args);
        ASSERT_EQ(run.rc, 0) << run.err;
        // Five gateways answer the broadcast and the target makes the sixth, so targets add to the
        // broadcast and do not replace it.
        EXPECT_EQ(JsonMacs(run.out).size(), 6u) << extra.back();
        EXPECT_TRUE(Contains(run.out, kMacs[kOutside]));
    }
    // From the profile when the command line names none.
    profile.targets = "10.9.9.9";
    EXPECT_TRUE(Contains(Cli({"search", "--format", "csv"}).out, kMacs[kOutside]));
    const CliRun only = Cli({"search", "--format", "json", "--no-broadcast"});
    ASSERT_EQ(only.rc, 0) << only.err;
    // With the broadcast off, the five local gateways must disappear and the profile's target
    // alone remain.
    EXPECT_EQ(JsonMacs(only.out), std::vector<std::string>{kMacs[kOutside]});
    profile.targets = "10.9.9";
    const CliRun bad = Cli({"search"});
    EXPECT_EQ(bad.rc, 2);
    // The message starts with the profile's key "Targets:" where the option's errors say
    // "--targets:", so the user can tell which of the two places to correct.
    EXPECT_EQ(bad.err, "lanvero: Targets: not an IPv4 address or CIDR range: 10.9.9\n");
}

// A targets file is a file the user names: a FIFO without a writer, a device or a
// folder is refused with the reason before anything waits on it, as an apply file is.
TEST_F(Reach, ATargetsFileThatIsNoRegularFileIsRefusedBeforeItIsWaitedOn) {
    const std::string fifo = (dir / "targets-fifo").string();
    // Opening a FIFO for reading normally blocks until a writer comes, and here there is none. A
    // command that opened the file before looking at its type would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoRelease release(fifo);  // a regression fails instead of hanging
    // Three kinds of path that are no regular file. /dev/zero can be opened and read but has no
    // end, so reading it to the end would never finish; the folder gets the system's own reason.
    const struct {
        std::string file;
        std::string said;
    } cases[] = {
        {fifo, "cannot read " + fifo + ": not a regular file"},
        {"/dev/zero", "cannot read /dev/zero: not a regular file"},
        {dir.string(), "cannot read " + dir.string() + ": Is a directory"},
    };
    for (const auto& c : cases) {
        const CliRun run = Cli({"search", "--targets", "@" + c.file});
        EXPECT_EQ(run.rc, 2) << c.file;
        EXPECT_TRUE(Contains(run.err, c.said)) << run.err;
        // The log is not cleared between the cases, so a datagram sent by an earlier one would
        // show here as well.
        EXPECT_TRUE(lan.HostLog().empty()) << c.file;
    }
}

// A /20 at the pace of two datagrams a millisecond takes four seconds and more to ask,
// far beyond the search window: the window stays open until its length after the
// last request, so the gateway at the range's far end is found.
TEST_F(Reach, TheSearchWindowCoversAWholeSweep) {
    sim::GatewaySettings far = LanGatewaySettings(kOutside);
    far.mac[5] = 0x70;
    far.ip = Ip(10, 9, 15, 250);
    lan.AddGateway(far, 0);
    const int64_t start = clock.NowMs();
    const CliRun run =
        Cli({"search", "--targets", "10.9.0.0/20", "--no-broadcast", "--format", "json"});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(JsonMacs(run.out).size(), 2u) << run.out;
    EXPECT_TRUE(Contains(run.out, "10.9.15.250")) << run.out;
    // Stays at -1 if no request to the last address is found; the count below fails in that case
    // too.
    int64_t lastRequest = -1;
    int requests = 0;
    for (const auto& d : lan.HostLog()) {
        // Narrows the log to the four-byte datagrams sent to the final address of the range. Their
        // time marks the end of the sweep.
        if (d.bytes.size() != 4 || d.dstAddress != Ip(10, 9, 15, 255)) continue;
        ++requests;
        lastRequest = d.atMs;
    }
    EXPECT_EQ(requests, 2);                // the last address of the range, both families
    // 4096 addresses times two families are 8192 requests; at two a millisecond that takes about
    // 4096 ms.
    EXPECT_GE(lastRequest - start, 4000);  // 8192 requests, two a millisecond
    // The window must still be open for 1100 ms after the last request, not counted from the start
    // of the command, which would have ended it in the middle of the sweep.
    EXPECT_GE(clock.NowMs() - lastRequest, 1100);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// Each of these lines must end with status 2. The full message is compared, including the program
// name in front and the line break at the end.
TEST_F(Reach, UsageErrorsSendNothing) {
    struct Case {
        std::vector<std::string> args;
        // Null where the status alone is checked, as for diff without a file.
        const char* error;
    };
    const Case cases[] = {
        {{"search", "--targets", "10.0.0.0/16"},
         "lanvero: --targets: the range 10.0.0.0/16 is wider than a /20 (4096 addresses); give "
         "smaller ranges\n"},
        {{"search", "--no-broadcast"},
         "lanvero: --no-broadcast needs targets (--targets or Targets= in the profile)\n"},
        {{"search", "--targets", "10.9.9.9", "--sequential"},
         "lanvero: --targets does not go with --sequential, which reads exactly as the window "
         "does\n"},
        {{"search", "--search-ms", "50"},
         "lanvero: --search-ms: not a number of milliseconds from 100 to 60000: 50\n"},
        {{"search", "--expect", "0"},
         "lanvero: --expect: not a number of gateways from 1 to 1000: 0\n"},
        {{"set", "00-11-22-33-44-01", "--port", "1", "--expect", "1"},
         "lanvero: --expect does not apply to set\n"},
        {{"watch", "--period", "0"},
         "lanvero: --period: not a number of seconds from 1 to 3600: 0\n"},
        {{"diff"}, nullptr},
        {{"search", "--targets", "10.95.1.1,,10.95.1.2"},
         "lanvero: --targets: an empty entry in the list: 10.95.1.1,,10.95.1.2\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.rc, 2) << c.args[0] << " " << run.err;
        if (c.error) {
            EXPECT_EQ(run.err, c.error);
        }
    }
    // One check after the loop covers all the cases, because the log keeps growing and is not
    // cleared in between.
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(Reach, ShowEndsAsSoonAsItsGatewayIsRead) {
    // Sets the trap for the time limit below: a show that waited for the other gateways' answers
    // would need at least these 900 ms.
    lan.Gateway(kUnknown).SetLatencyMs(900);  // a slow gateway elsewhere on the LAN
    for (const char* target : {kMacs[kFeldo], kIps[kFeldo]}) {
        const int64_t start = clock.NowMs();
        const CliRun run = Cli({"show", target, "--format", "json"});
        EXPECT_EQ(run.rc, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, kMacs[kFeldo]));
        // Time is read from the virtual clock, so the limit does not depend on the speed of the
        // machine running the test.
        EXPECT_LE(clock.NowMs() - start, 150) << target;
    }
    // By address at once, by unicast, also where no broadcast goes.
    const CliRun outside = Cli({"show", kIps[kOutside]});
    EXPECT_EQ(outside.rc, 0) << outside.err;
    EXPECT_TRUE(Contains(outside.out, kMacs[kOutside]));
}

// The search reply carries the MAC: show and set ask no other gateway for its
// identity, network or configuration; show --format csv prints search's columns.
TEST_F(Reach, ShowAndSetReadOnlyTheirGateway) {
    struct Case {
        std::vector<std::string> args;
        const char* address;  // the only one read
    };
    const Case cases[] = {
        {{"show", kMacs[kFeldo]}, kIps[kFeldo]},
        {{"show", kIps[kArvel], "--format", "csv"}, kIps[kArvel]},
        {{"set", kMacs[kArvel], "--port", "10007"}, kIps[kArvel]},
    };
    for (const Case& c : cases) {
        // Removes what the previous command sent, so the addresses collected below belong to this
        // command.
        lan.ClearLogs();
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.rc, 0) << c.args[0] << ": " << run.err;
        std::set<uint32_t> read;
        for (const auto& d : lan.HostLog()) {
            // The same bytes are classified by family, and the family is told from the destination
            // port: kPortFamily1 means 1, another port is taken as 0.
            const int family = d.dstPort == kPortFamily1 ? 1 : 0;
            const sim::Telegram t = sim::Classify(d.bytes.data(), d.bytes.size(), family);
            // Search requests and writes are passed over on purpose. A search may go out to
            // everyone, and set has to write; what must stay with one gateway is the reading.
            if (t == sim::Telegram::Identity || t == sim::Telegram::Network ||
                t == sim::Telegram::Config)
                read.insert(d.dstAddress);
        }
        // Comparing whole sets catches both faults: a further gateway being read, and the wanted
        // one not being read at all.
        EXPECT_EQ(read, std::set<uint32_t>{ParseDottedIPv4(c.address)})
            << c.args[0] << " " << c.args[1];
    }
    const CliRun csv = Cli({"show", kMacs[kArvel], "--format", "csv"});
    cli::CsvError error;
    const auto records = cli::ParseCsv(csv.out, error);
    ASSERT_TRUE(records) << error.what;
    // A header and one row. This has to stop the test on failure, as front() and back() would
    // otherwise be called on a list that may be empty.
    ASSERT_EQ(records->size(), 2u) << csv.out;
    EXPECT_EQ(records->front().fields.front(), "mac");
    EXPECT_EQ(records->back().fields.front(), kMacs[kArvel]);
}

TEST_F(Reach, ExportChecksItsFolderBeforeSearching) {
    // Two ways for a folder to be unusable: it does not exist, or what stands in its place is a
    // regular file. In the second path "plain" is a file, so nothing can be created below it.
    for (const std::string& file :
         {(dir / "no-such-folder" / "plant.csv").string(), File("plain", "x") + "/plant.csv"}) {
        const CliRun run = Cli({"export", file, "--format", "csv"});
        EXPECT_EQ(run.rc, 2) << file;
        EXPECT_TRUE(Contains(run.err, "cannot be written to")) << run.err;
        EXPECT_TRUE(Contains(run.err, "nothing searched")) << run.err;
    }
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(Reach, ExpectEndsOnceThatManyAreReadOrSaysHowManyWereFound) {
    int64_t start = clock.NowMs();
    CliRun run = Cli({"search", "--expect", "3", "--format", "json"});
    EXPECT_EQ(run.rc, 0) << run.err;
    // At least three and not exactly three: gateways that were read by the time the count is
    // reached may be in the output as well.
    EXPECT_GE(JsonMacs(run.out).size(), 3u);
    // Ending below 1100 ms shows that the search stopped early and did not sit out its window.
    EXPECT_LT(clock.NowMs() - start, 1100);

    start = clock.NowMs();
    // Five gateways answer a broadcast, so seven can never be reached. The search then has to use
    // up the 2000 ms it was given and report the shortfall with status 1.
    run = Cli({"search", "--expect", "7", "--search-ms", "2000"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err, "lanvero: 5 of 7 expected gateways found\n");
    EXPECT_GE(clock.NowMs() - start, 2000);
}

TEST_F(Reach, RowsComeInOrderOfFamilyAddressAndMac) {
    // Gets the highest MAC among the local gateways and the lowest address, so it comes first only
    // if the address is compared before the MAC.
    sim::GatewaySettings low = LanGatewaySettings(kArvel);
    low.mac[5] = 0x60;
    low.ip = Ip(192, 168, 1, 2);
    lan.AddGateway(low, 0);
    const CliRun run = Cli({"search", "--format", "json"});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(JsonMacs(run.out),
              (std::vector<std::string>{"00-11-22-33-44-60", kMacs[kArvel], kMacs[kLocked],
                                        kMacs[kDhcp], kMacs[kUnknown], kMacs[kFeldo]}));
}

// The plant after an export: three gateways changed one field each, one gone, one new.
class Diff : public CliTest {
protected:
    // Takes the current configuration, lets the caller alter it and writes the whole of it back,
    // so fields the caller does not touch keep their values and cannot appear as differences.
    void Change(int gateway, const std::function<void(sim::GatewayConfig&)>& change) {
        sim::GatewayConfig config = lan.Gateway(gateway).Config();
        change(config);
        lan.Gateway(gateway).SetConfig(config);
    }
    // To be called after the export, as the file must hold the state before these changes.
    void ChangePlant() {
        Change(kArvel, [](sim::GatewayConfig& c) { c.port = 10002; });
        Change(kFeldo, [](sim::GatewayConfig& c) { c.mode = 0; });
        Change(kDhcp, [](sim::GatewayConfig& c) { c.baud = 9600; });
        lan.MoveGateway(kUnknown, 7);  // a segment the host is not on
        // Copies kArvel's settings but replaces MAC and address. With the MAC left as it was, the
        // two could not be told apart as gateways, and the diff could not report this one as new.
        sim::GatewaySettings added = LanGatewaySettings(kArvel);
        added.mac[5] = 0x70;
        added.ip = Ip(192, 168, 1, 40);
        lan.AddGateway(added, 0);
    }
};

TEST_F(Diff, ReportsExactlyTheFieldsChangedTheGatewaysGoneAndNew) {
    // Exports in both formats while the plant is unchanged and compares at once: no difference
    // must mean status 0, so a field that does not survive the way through the file would show
    // here. The two files are used again after the change.
    for (const char* format : {"json", "csv"}) {
        const std::string file = (dir / (std::string("plant.") + format)).string();
        ASSERT_EQ(Cli({"export", file, "--format", format}).rc, 0);
        const CliRun same = Cli({"diff", file});
        EXPECT_EQ(same.rc, 0) << same.err;
        EXPECT_EQ(same.out, "no differences: 5 gateways as in " + file + "\n");
    }
    ChangePlant();
    const std::string json = (dir / "plant.json").string();
    // The changed rows come in the order of search, family before address, so the gateway at .21
    // stands after the one at .23. The missing gateway, the new one and the totals follow. The
    // arrow points from the file's value to the plant's.
    const std::string expected =
        "00-11-22-33-44-01 (192.168.1.20): port: 10001 → 10002\n"
        "00-11-22-33-44-04 (192.168.1.23): baud: 19200 → 9600\n"
        "00-11-22-33-44-02 (192.168.1.21): mode: udp-active → tcp-server\n"
        "00-11-22-33-44-05 (192.168.1.24): in " +
        json +
        ", did not answer\n"
        "00-11-22-33-44-70 (192.168.1.40): answered, not in " +
        json +
        "\n"
        "3 changed, 1 missing, 1 new\n";
    CliRun run = Cli({"diff", json});
    // Status 1 stands for differences found, as distinct from 0 for none and 2 for a file that
    // cannot be used.
    EXPECT_EQ(run.rc, 1) << run.err;
    EXPECT_EQ(run.out, expected);
    const std::string csv = (dir / "plant.csv").string();
    run = Cli({"diff", csv});
    EXPECT_EQ(run.rc, 1);
    std::string expectedCsv = expected;
    // Turns the expected text for the JSON file into the one for the CSV file by replacing the
    // path wherever it occurs. The loop ends because the new path does not contain the old one.
    for (std::size_t at; (at = expectedCsv.find(json)) != std::string::npos;)
        expectedCsv.replace(at, json.size(), csv);
    EXPECT_EQ(run.out, expectedCsv);

    run = Cli({"diff", json, "--format", "json"});
    EXPECT_EQ(run.rc, 1);
    cli::JsonError error;
    const auto parsed = cli::ParseJson(run.out, error);
    ASSERT_TRUE(parsed) << error.what;
    const cli::JsonValue& changed = *parsed->Find("changed");
    // Guards the indexing below. The order of the items is that of the text output, so the first
    // one is the port of kArvel.
    ASSERT_EQ(changed.items.size(), 3u);
    EXPECT_EQ(changed.items[0].Find("field")->text, "port");
    // "file" holds the exported value and "plant" the one read now; a number such as the port is
    // compared through its text.
    EXPECT_EQ(changed.items[0].Find("file")->text, "10001");
    EXPECT_EQ(changed.items[0].Find("plant")->text, "10002");
    // at() throws on an empty list, which gtest reports as a failure of this test.
    EXPECT_EQ(parsed->Find("missing")->items.at(0).Find("mac")->text, kMacs[kUnknown]);
    EXPECT_EQ(parsed->Find("new")->items.at(0).Find("mac")->text, "00-11-22-33-44-70");
}

TEST_F(Diff, BadFilesAreRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The file name carries no extension, so the content has to tell what it is. The cases are an
    // array whose gateway has no mac, a table without that column, JSON that breaks off, and valid
    // JSON that is an object and no array.
    const Case cases[] = {
        {"[{\"ip\": \"1.2.3.4\"}]", ":1: a gateway without mac"},
        {"ip,port\r\n1.2.3.4,1\r\n",
         ": neither a JSON array of gateways nor CSV with a mac column"},
        {"[{\"mac\": ", ": not valid JSON"},
        {"{\"mac\": \"00-11-22-33-44-01\"}", "expected a JSON array"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli({"diff", File("bad", c.text)});
        EXPECT_EQ(run.rc, 2) << c.text;
        EXPECT_TRUE(Contains(run.err, c.error)) << c.text << ": " << run.err;
    }
    // A file that does not exist ends with the same status as one with bad content.
    EXPECT_EQ(Cli({"diff", (dir / "none.json").string()}).rc, 2);
    EXPECT_TRUE(lan.HostLog().empty());
}

TEST_F(Diff, ApplyDryRunShowsWhatItWouldChange) {
    // The plan sets two fields, but the result below names just the port: the mode it asks for is
    // the one the gateway already has.
    const std::string file =
        File("plan.csv", "mac,port,mode\r\n00-11-22-33-44-01,10009,udp-active\r\n");
    const CliRun run = Cli({"apply", file, "--dry-run"});
    EXPECT_EQ(run.rc, 0) << run.err;
    // Uses the form and direction of diff: the file's 10009 stands on the left and the gateway's
    // present 10001 on the right.
    EXPECT_TRUE(
        run.out.starts_with("00-11-22-33-44-01 (192.168.1.20): port: 10009 → 10001\n"
                            "1 changed, 0 missing, 0 new\n"))
        << run.out;
    // Reading is allowed in a dry run; what counts is that no write went out to a gateway.
    EXPECT_EQ(AllWrites(), 0u);
}

TEST_F(Reach, WatchReportsAGatewayAddedAndOneRemovedWithinTwoPeriods) {
    sim::GatewaySettings added = LanGatewaySettings(kArvel);
    added.mac[5] = 0x70;
    added.ip = Ip(192, 168, 1, 40);
    const int64_t start = clock.NowMs();
    // One second after a read is due in the 5 s period, so the change falls between two reads. The
    // watch ends at 6000 + 2 * 5000 = 16000 ms, which leaves room for the reads at 10 s and 15 s.
    constexpr int64_t kChangeAt = 6000;
    bool changed = false;
    // Ends two periods (of 5 s) after the change.
    interrupted = [&] {
        const int64_t now = clock.NowMs() - start;
        if (!changed && now >= kChangeAt) {
            lan.AddGateway(added, 0);
            lan.MoveGateway(kFeldo, 7);
            changed = true;
        }
        return now >= kChangeAt + 2 * 5000;
    };
    const CliRun run = Cli({"watch"});
    EXPECT_EQ(run.rc, 0) << run.err;
    std::vector<cli::JsonValue> events;
    std::size_t from = 0;
    // The output is one JSON object per line, not one document, so each line is parsed by itself.
    // The step past the line break relies on the last line having one too.
    while (from < run.out.size()) {
        const std::size_t end = run.out.find('\n', from);
        cli::JsonError error;
        auto line = cli::ParseJson(run.out.substr(from, end - from), error);
        ASSERT_TRUE(line) << run.out;
        events.push_back(*line);
        from = end + 1;
    }
    // The first read adds every gateway found, then the two events, nothing else.
    ASSERT_EQ(events.size(), 7u) << run.out;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(events[i].Find("event")->text, "added");
    // Within one period the added gateway is reported before the removed one.
    EXPECT_EQ(events[5].Find("event")->text, "added");
    EXPECT_EQ(events[5].Find("mac")->text, "00-11-22-33-44-70");
    EXPECT_EQ(events[6].Find("event")->text, "removed");
    EXPECT_EQ(events[6].Find("mac")->text, kMacs[kFeldo]);
    EXPECT_EQ(events[6].Find("family")->Integer(), 1);
}

// A writing command beside the watch takes the ports for a while: that round is
// skipped, and no gateway is reported gone because the watch could not listen.
TEST_F(Reach, WatchSkipsARoundWhosePortsAnotherProgramHolds) {
    const int64_t start = clock.NowMs();
    bool taken = false, released = false;
    // Holds the port from 4 s to 9 s, so the read due at 5 s finds it taken. Running on to 16 s
    // lets later rounds read again, where a wrongly remembered loss would also come out.
    interrupted = [&] {
        const int64_t now = clock.NowMs() - start;
        if (!taken && now >= 4000) {
            lan.TakePort(kPortFamily1);
            taken = true;
        }
        if (!released && now >= 9000) {
            lan.ReleasePort(kPortFamily1);
            released = true;
        }
        return now >= 16000;
    };
    const CliRun run = Cli({"watch"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_FALSE(Contains(run.out, "\"removed\"")) << run.out;
    EXPECT_TRUE(Contains(run.err, "watch: this round skipped")) << run.err;
}

// A write started while the watch reads waits for the ports; one that another program
// holds for longer fails as before.
TEST_F(Reach, AWriteWaitsForPortsHeldForAWatchsRead) {
    lan.TakePort(kPortFamily0);
    const int64_t start = clock.NowMs();
    // Remembers that the port was given back. The listener stays registered with the clock after
    // the first command, and without this flag it would release the port again during the second
    // one, where it must stay taken.
    auto released = std::make_shared<bool>(false);
    // Waiting for the port advances the virtual clock through sleeps, so this is the place from
    // which the port can be freed while the command is still running: after 3000 ms.
    clock.AddSleepListener([this, start, released] {
        if (!*released && clock.NowMs() - start >= 3000) {
            lan.ReleasePort(kPortFamily0);
            *released = true;
        }
    });
    CliRun run = Cli({"set", kMacs[kArvel], "--port", "10007"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(Gw(kArvel).Config().port, 10007);

    lan.TakePort(kPortFamily0);
    run = Cli({"set", kMacs[kArvel], "--port", "10008"});
    // This time nobody frees the port, so the waiting must come to an end and the command fail
    // with status 3.
    EXPECT_EQ(run.rc, 3);
    EXPECT_TRUE(Contains(run.err, "UDP port 30718 is taken by another program\n")) << run.err;
    lan.ReleasePort(kPortFamily0);
}

TEST(WatchPeriod, AFloodIsOneEventPerSenderAndAPeriodIsBounded) {
    // Makes distinct MACs from a number by putting it into the last two bytes: 1000 is 0x03E8 and
    // ends in 03-E8. The buffer holds 17 characters and the terminating null.
    auto gateway = [](int i, const std::string& ip) {
        cli::WatchedGateway g;
        char mac[18];
        std::snprintf(mac, sizeof mac, "02-00-00-00-%02X-%02X", (i >> 8) & 0xFF, i & 0xFF);
        g.mac = mac;
        g.ip = ip;
        return g;
    };
    std::vector<cli::WatchedGateway> flood;
    // 500 different MACs behind one address are the flood; the gateway added after the loop has
    // its own address and must still be reported normally beside it.
    for (int i = 0; i < 500; ++i) flood.push_back(gateway(i, "192.168.1.66"));
    flood.push_back(gateway(1000, "192.168.1.20"));
    std::vector<cli::WatchedGateway> many;
    // Each of these has an address of its own, so they do not count as a flood and run into the
    // limit on lines per period.
    for (int i = 0; i < 300; ++i) many.push_back(gateway(i, "10.1." + std::to_string(i) + ".1"));

    struct Case {
        const char* what;
        std::vector<cli::WatchedGateway> before, now;
        std::vector<std::string> events;  // the "event" of each line
    };
    // The last permitted line is given up for the notice, so the total including "suppressed" is
    // exactly kMostEventsPerPeriod.
    std::vector<std::string> bounded(cli::kMostEventsPerPeriod - 1, "added");
    bounded.push_back("suppressed");
    // A flood is named again in each period it lasts, even when nothing changed, while the known
    // gateway beside it is not repeated. When the flood ends, the 500 MACs that vanish produce no
    // "removed" lines.
    const Case cases[] = {
        {"a flood begins", {}, flood, {"flood", "added"}},
        {"the flood goes on", flood, flood, {"flood"}},
        {"the flood ends", flood, {flood.back()}, {}},
        {"three hundred gateways at once", {}, many, bounded},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = cli::PeriodLines(c.before, c.now, "t");
        std::vector<std::string> events;
        for (const std::string& line : lines) {
            cli::JsonError error;
            const auto json = cli::ParseJson(line, error);
            ASSERT_TRUE(json) << c.what << ": " << line;
            events.push_back(json->Find("event")->text);
        }
        EXPECT_EQ(events, c.events) << c.what;
    }
    const auto lines = cli::PeriodLines({}, many, "t");
    // 300 new gateways less the lines written for single ones leaves 201, so 99 were written; this
    // number has to follow when kMostEventsPerPeriod changes.
    EXPECT_TRUE(Contains(lines.back(), "\"events\": 201")) << lines.back();
    // The flood's line comes first and counts its MACs: 500, without the gateway that has another
    // address.
    EXPECT_TRUE(Contains(cli::PeriodLines({}, flood, "t").front(), "\"macs\": 500"));
}

TEST(WatchPeriod, ATerminalWithoutASizeIsEightyColumnsWide) {
    // Without a terminal the width is 0 whatever size is passed in. With one, a size of 0 is
    // replaced by 80, and a real size is kept.
    EXPECT_EQ(cli::TerminalColumns(false, 0), 0u);
    EXPECT_EQ(cli::TerminalColumns(false, 132), 0u);
    EXPECT_EQ(cli::TerminalColumns(true, 0), 80u);
    EXPECT_EQ(cli::TerminalColumns(true, 132), 132u);
}

TEST_F(Reach, WatchOnATerminalRedrawsItsTableInPlaceOnlyWhenSomethingChanged) {
    // A width other than 0 makes the watch draw a table where the tests above get JSON lines.
    columns = 120;
    const int64_t start = clock.NowMs();
    bool moved = false;
    // One gateway leaves at 6 s and the watch runs on to 21 s, so there are several reads without
    // a change during which the table must stay untouched.
    interrupted = [&] {
        const int64_t now = clock.NowMs() - start;
        if (!moved && now >= 6000) {
            lan.MoveGateway(kFeldo, 7);
            moved = true;
        }
        return now >= 21000;
    };
    const CliRun run = Cli({"watch"});
    EXPECT_EQ(run.rc, 0) << run.err;
    // Drawn at the first read and after the change, not at the reads in between:
    // the second time back over the header and the five rows of the first.
    EXPECT_EQ(run.out.find("\x1b[J"), run.out.rfind("\x1b[J"));
    // On an ANSI terminal the first sequence moves the cursor up seven lines to the line's start,
    // and the second erases from there to the end of the screen. The number has to match the
    // height of the first drawing, or old lines would remain.
    ASSERT_NE(run.out.find("\x1b[7F\x1b[J"), std::string::npos) << run.out;
    // The second drawing alone. The full output still contains the first table with kFeldo in it,
    // so its absence can be checked in this part only.
    const std::string second = run.out.substr(run.out.find("\x1b[7F"));
    EXPECT_TRUE(Contains(run.out, "Last change"));
    EXPECT_TRUE(Contains(run.out, kMacs[kFeldo]));
    EXPECT_FALSE(Contains(second, kMacs[kFeldo]));
    EXPECT_TRUE(Contains(second, kMacs[kArvel]));
}

TEST_F(Reach, ResetIpSaysATargetBehindARouterCannotBeReached) {
    const CliRun run = Cli({"reset-ip", kMacs[kArvel], "192.168.1.50", "--targets", "10.9.9.9"});
    EXPECT_TRUE(Contains(run.err,
                         "lanvero: 10.9.9.9 is not on a subnet of this computer: IP-SETUP goes by "
                         "broadcast and cannot cross a router\n"))
        << run.err;
}

// Said once, before anything is sent, with status 2: a whole range of targets behind a
// router is one line, not one per address, and so is a new address the search after
// the reset could not see.
TEST_F(Reach, ResetIpAcrossARouterIsRefusedOnceBeforeSending) {
    struct Case {
        std::vector<std::string> args;
        const char* part;
    };
    // The first case names 256 addresses behind the router and the message gives the first of
    // them. In the second the present address is local and the new one is not, which must be
    // refused as well.
    const Case cases[] = {
        {{"reset-ip", kMacs[kArvel], "192.168.1.50", "--targets", "10.9.9.0/24"}, "10.9.9.0"},
        {{"reset-ip", kMacs[kArvel], "10.9.9.50"}, "10.9.9.50 is not on a subnet"},
    };
    for (const Case& c : cases) {
        lan.ClearLogs();
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.rc, 2) << run.err;
        // Counting line breaks proves that there is a single message, however many addresses it
        // stands for.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(Contains(run.err, c.part)) << run.err;
        EXPECT_TRUE(Contains(run.err, "cannot cross a router")) << run.err;
        EXPECT_TRUE(lan.HostLog().empty());
    }
    // Checked on the gateway itself: it still has the address it started with.
    EXPECT_EQ(Gw(kArvel).Ip(), Ip(192, 168, 1, 20));
}

}  // namespace
}  // namespace lanvero::test
