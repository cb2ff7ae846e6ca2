// The commands end to end on the simulated LAN: what they print, their exit status,
// and what reached the gateways (nothing, for every refusal and bad input).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/ApplyFile.h"
#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "core/ListExport.h"
#include "tests/support/MapOwner.h"

namespace lanvero::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A final newline adds no empty line: "a\nb\n" gives two entries, and so does "a\nb". The line
// counts below are therefore the header plus one per row. Without a closing newline the length
// passed to substr is huge, and substr cuts it at the end of the text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The pointer leads into the parsed document, which has to outlive it. It can be null for a name
// the object lacks; the tests that dereference it at once expect the field to be there.
const cli::JsonValue* Member(const cli::JsonValue& object, const std::string& name) {
    return object.Find(name);
}

// The MAC is compared as text, so it must be spelled as the output spells it, in the dashed form
// of kMacs. The first match wins, and null means that the gateway is not listed.
const cli::JsonValue* GatewayOf(const cli::JsonValue& array, const std::string& mac) {
    for (const cli::JsonValue& item : array.items) {
        if (const auto* m = Member(item, "mac"); m && m->text == mac) return &item;
    }
    return nullptr;
}

using Telegrams = std::vector<sim::Telegram>;
constexpr auto kConfigWrite = sim::Telegram::ConfigWrite;
constexpr auto kIpSetup = sim::Telegram::IpSetup;
constexpr auto kNetworkUpdate = sim::Telegram::NetworkUpdate;

// GoogleTest builds a new fixture for each test, so every test starts with the fresh LAN of
// CliTest. Within one test the gateways keep what earlier commands wrote, and several case tables
// below depend on that or reset it themselves.
class Commands : public CliTest {};

// The whole line including its newline, so that a test can compare standard error exactly by
// putting another message after it.
constexpr const char* kFirewallHint =
    "lanvero: note: no answer to the search. A firewall may drop the gateways' answers to UDP "
    "ports 30718 and 15556; see the README, section \"Firewall\"\n";

// No password is given, so one search shows the states side by side: gateways read in full, a
// locked one whose configuration fields are null, and one whose type has no name. Null has to stay
// distinct from zero or empty text, hence the checks of the JSON type.
TEST_F(Commands, SearchListsEveryColumnAndTheStateAsJson) {
    const CliRun run = Cli({"search", "--format", "json"});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.err, "");
    cli::JsonError error;
    const auto json = cli::ParseJson(run.out, error);
    // The later lines dereference the parsed result, so a parse failure must end the test here,
    // with the parser's reason and the raw output.
    ASSERT_TRUE(json) << error.what << "\n" << run.out;
    // The gateway outside the subnet does not answer the directed broadcast.
    EXPECT_EQ(json->items.size(), 5u);
    EXPECT_FALSE(GatewayOf(*json, kMacs[kOutside]));

    const cli::JsonValue* arvel = GatewayOf(*json, kMacs[kArvel]);
    ASSERT_TRUE(arvel);
    std::vector<std::string> names;
    for (const auto& [key, value] : arvel->members) names.push_back(key);
    // The member names are compared as a list, so their order is checked too; it must be the order
    // of the shared field names.
    EXPECT_EQ(names, cli::GatewayFieldNames());
    auto text = [](const cli::JsonValue* g, const char* key) { return Member(*g, key)->text; };
    auto number = [](const cli::JsonValue* g, const char* key) {
        return Member(*g, key)->Integer();
    };
    EXPECT_EQ(text(arvel, "ip"), "192.168.1.20");
    EXPECT_EQ(number(arvel, "family"), 0);
    EXPECT_EQ(text(arvel, "typeCode"), "0x00000001");
    EXPECT_EQ(text(arvel, "typeName"), "Arvel Gateway");
    EXPECT_EQ(text(arvel, "firmware"), "2.A");
    EXPECT_EQ(text(arvel, "state"), "no-password");
    EXPECT_EQ(text(arvel, "mode"), "udp-active");
    EXPECT_EQ(number(arvel, "port"), 10001);
    EXPECT_EQ(text(arvel, "remoteIp"), "192.168.1.5");
    EXPECT_EQ(text(arvel, "allowedMask"), "255.255.255.0");
    // The mask follows from the host bits: 32 minus 8 leaves 24 network bits, which is
    // 255.255.255.0. The gateway on DHCP below has 0 host bits, and its mask is null rather than
    // 255.255.255.255.
    EXPECT_EQ(number(arvel, "hostBits"), 8);
    EXPECT_EQ(text(arvel, "subnetMask"), "255.255.255.0");
    EXPECT_EQ(text(arvel, "defaultGateway"), "192.168.1.1");
    EXPECT_EQ(number(arvel, "baud"), 19200);
    EXPECT_EQ(number(arvel, "dataBits"), 7);
    EXPECT_EQ(number(arvel, "stopBits"), 2);
    EXPECT_EQ(text(arvel, "parity"), "even");
    EXPECT_EQ(text(arvel, "flow"), "hardware");
    EXPECT_EQ(Member(*arvel, "duplicateAddress")->type, cli::JsonValue::Type::Bool);

    const auto* feldo = GatewayOf(*json, kMacs[kFeldo]);
    EXPECT_EQ(number(feldo, "family"), 1);
    const auto* dhcp = GatewayOf(*json, kMacs[kDhcp]);
    EXPECT_EQ(text(dhcp, "ip"), "192.168.1.23");
    EXPECT_TRUE(Member(*dhcp, "dhcp")->boolean);
    EXPECT_EQ(Member(*dhcp, "subnetMask")->type, cli::JsonValue::Type::Null);  // host bits 0
    const auto* locked = GatewayOf(*json, kMacs[kLocked]);
    EXPECT_EQ(text(locked, "state"), "wrong-password");
    EXPECT_EQ(Member(*locked, "port")->type, cli::JsonValue::Type::Null);
    const auto* unknown = GatewayOf(*json, kMacs[kUnknown]);
    EXPECT_EQ(text(unknown, "state"), "unknown-type");
    EXPECT_EQ(Member(*unknown, "typeName")->type, cli::JsonValue::Type::Null);
    // Searching only reads: none of the gateways received a write.
    EXPECT_EQ(AllWrites(), 0u);
}

TEST_F(Commands, SearchTableAndCsvInTheChosenLanguage) {
    CliRun run = Cli({"search", "--lang", "de"});
    ASSERT_EQ(run.rc, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    // A header and five gateways; kOutside is not among them.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[0].starts_with("GW Typ")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "Zustand"));
    EXPECT_TRUE(Contains(run.out, "UDP Aktiv"));
    EXPECT_TRUE(Contains(run.out, "falsches Passwort"));
    EXPECT_TRUE(Contains(run.out, "unbekannter Typ"));
    EXPECT_TRUE(Contains(run.out, "192.168.1.23 (DHCP)"));

    run = Cli({"search", "--format", "csv", "--lang", "de"});
    ASSERT_EQ(run.rc, 0) << run.err;
    cli::CsvError error;
    // The CSV is read back with the program's own parser instead of being split by hand, and its
    // first record must hold the same field names as the JSON members.
    const auto records = cli::ParseCsv(run.out, error);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 6u);
    EXPECT_EQ(records->front().fields, cli::GatewayFieldNames());
    // No field of the machine formats depends on the language.
    const CliRun english = Cli({"search", "--format", "csv", "--lang", "en"});
    EXPECT_EQ(english.out, run.out);
}

// On a terminal the table keeps to its width with the columns read first, giving
// up family, port, mode and type in that order; --wide or no terminal: every column.
TEST_F(Commands, TheSearchTableFitsTheTerminal) {
    // With 0 columns, meaning no terminal, the table is complete. This text is the reference that
    // --wide has to reproduce at each width below.
    columns = 0;
    const std::string full = Cli({"search", "--lang", "en"}).out;
    ASSERT_NE(full.find("Firmware"), std::string::npos) << full;
    struct Case {
        std::size_t columns;
        std::vector<std::string> extra;
        std::vector<std::string> shown, left;
    };
    // Each width names headings that must be present and headings that must have gone. Even at 200
    // columns Firmware is missing, while at 40 the address, the MAC and the state are still there.
    const Case cases[] = {
        {200, {}, {"GW Type", "GW IP Address", "Family", "Mode", "Port", "State"}, {"Firmware"}},
        {80, {}, {"GW IP Address", "GW MAC Address", "State"}, {"Family", "Firmware"}},
        {40, {}, {"GW IP Address", "GW MAC Address", "State"}, {"GW Type", "Mode", "Port"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        columns = c.columns;
        const CliRun run = Cli({"search", "--lang", "en"});
        ASSERT_EQ(run.rc, 0) << run.err;
        const std::string header = run.out.substr(0, run.out.find('\n'));
        for (const std::string& name : c.shown)
            EXPECT_NE(header.find(name), std::string::npos) << name;
        for (const std::string& name : c.left)
            EXPECT_EQ(header.find(name), std::string::npos) << name;
        EXPECT_NE(run.out.find(kMacs[kArvel]), std::string::npos);
        // The length of the lines is checked from 80 columns up. At 40 the case only looks at
        // which headings remain and does not demand that the rows fit.
        if (c.columns >= 80) {
            std::istringstream lines(run.out);
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(line.size(), c.columns) << line;
        }
        EXPECT_EQ(Cli({"search", "--lang", "en", "--wide"}).out, full);
    }
}

TEST_F(Commands, ADuplicateAddressIsMarkedAndWarnedAbout) {
    // The twin copies everything from Arvel, its address included, and differs in the last MAC
    // byte only. The search must list both and mark both, while a gateway with an address of its
    // own stays unmarked.
    sim::GatewaySettings twin = LanGatewaySettings(kArvel);
    twin.mac[5] = 0x77;
    lan.AddGateway(twin, 0);
    const CliRun run = Cli({"search", "--format", "json"});
    ASSERT_EQ(run.rc, 0);
    EXPECT_EQ(
        run.err,
        "lanvero: warning: address 192.168.1.20 is used by 00-11-22-33-44-01, 00-11-22-33-44-77\n");
    cli::JsonError error;
    const auto json = cli::ParseJson(run.out, error);
    ASSERT_TRUE(json);
    EXPECT_TRUE(Member(*GatewayOf(*json, kMacs[kArvel]), "duplicateAddress")->boolean);
    EXPECT_TRUE(Member(*GatewayOf(*json, "00-11-22-33-44-77"), "duplicateAddress")->boolean);
    EXPECT_FALSE(Member(*GatewayOf(*json, kMacs[kFeldo]), "duplicateAddress")->boolean);

    // Named by that address, neither is meant.
    const CliRun show = Cli({"show", "192.168.1.20"});
    EXPECT_EQ(show.rc, 1);
    EXPECT_TRUE(Contains(show.err,
                         "lanvero: 192.168.1.20: is used by several gateways (00-11-22-33-44-01, "
                         "00-11-22-33-44-77); name one by its MAC address\n"))
        << show.err;
}

// A stranger answers the search with a listed gateway's MAC before the gateway does:
// both are listed, the gateway read as ever, and the MAC is warned about.
TEST_F(Commands, AStrangersReplyWithAGatewaysMacIsListedBesideItAndWarnedAbout) {
    // The injected reply is built from Arvel's own settings, so only the sender's address tells it
    // from the real one. Rows must therefore be told apart by MAC and address together; by MAC
    // alone the stranger would displace the gateway.
    lan.InjectToHost(Ip(10, 66, 0, 66), kPortFamily0, kPortFamily0,
                     sim::SimGateway(LanGatewaySettings(kArvel)).BuildSearchReply(), 5);
    const CliRun run = Cli({"search", "--format", "csv"});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.err,
              "lanvero: warning: MAC address 00-11-22-33-44-01 answers from 10.66.0.66, "
              "192.168.1.20; one of them is not the gateway\n");
    const std::vector<std::string> lines = Lines(run.out);
    // The header, the five gateways and the stranger. The stranger's row comes first of the two
    // and stays at unknown-type, while the real gateway's row reaches no-password.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[1].starts_with("00-11-22-33-44-01,10.66.0.66,")) << lines[1];
    EXPECT_TRUE(Contains(lines[1], "unknown-type")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("00-11-22-33-44-01,192.168.1.20,")) << lines[2];
    EXPECT_TRUE(Contains(lines[2], "no-password")) << lines[2];
}

// A flood of search replies from one address: the read ends at its deadline with the
// gateways read, and says how many rows it left unread.
TEST_F(Commands, AFloodFromOneAddressIsHeldToItsShareAndReportedOnce) {
    sim::GatewaySettings fake = LanGatewaySettings(kArvel);
    // Each round makes a new MAC: for 300 the high part is 1, giving the bytes 81 2C. The fifth
    // byte runs from 80 to 87, so none of the 2000 can match a gateway of the fixture, where it is
    // 44.
    for (int i = 0; i < 2000; ++i) {
        fake.mac[4] = static_cast<uint8_t>(0x80 + (i >> 8));
        fake.mac[5] = static_cast<uint8_t>(i);
        lan.InjectToHost(Ip(192, 168, 1, 99), kPortFamily0, kPortFamily0,
                         sim::SimGateway(fake).BuildSearchReply(), 30 + i * 2);
    }
    // The time is that of the virtual clock, so the limit measures the waits of the search and not
    // the speed of the machine.
    const int64_t start = clock.NowMs();
    const CliRun run = Cli({"search", "--format", "csv"});
    EXPECT_LE(clock.NowMs() - start, 6500);
    ASSERT_EQ(run.rc, 0) << run.err;
    const std::string warning =
        "lanvero: warning: 192.168.1.99 answered the search for more than 16 gateways; its "
        "further replies were not listed\n";
    EXPECT_TRUE(Contains(run.err, warning)) << run.err;
    // The first and the last occurrence being the same proves that the warning appears exactly
    // once.
    EXPECT_EQ(run.err.find(warning), run.err.rfind(warning)) << run.err;  // once, not per MAC
    // The flood must not push real gateways out of the list. MAC and address are neighbouring CSV
    // fields, so one search text checks that they belong to the same row.
    for (int g : {kArvel, kFeldo, kDhcp}) {
        EXPECT_TRUE(Contains(run.out, std::string(kMacs[g]) + "," + kIps[g])) << g;
    }
    EXPECT_TRUE(Contains(run.out, "no-password")) << run.out;
}

// A search that nobody answers (as behind a firewall that drops the answers) says
// on standard error which ports to open; one with answers says nothing of it.
TEST_F(Commands, ASearchWithoutAnyAnswerPointsToTheFirewall) {
    const std::string hint = kFirewallHint;
    // The same LAN is searched first with its gateways answering, which shows that the hint
    // depends on the missing answers and is not printed each time.
    const CliRun answered = Cli({"search", "--format", "csv"});
    ASSERT_EQ(answered.rc, 0) << answered.err;
    EXPECT_FALSE(Contains(answered.err, "firewall")) << answered.err;

    // The loop covers each gateway of the LAN, because a single answer would be enough to suppress
    // the hint.
    for (int g = 0; g < lan.GatewayCount(); ++g) lan.Gateway(g).Faults().silent = true;
    for (const char* command : {"search", "show"}) {
        SCOPED_TRACE(command);
        // The two commands need different arguments, since show cannot run without a target. Both
        // search first, so both have to give the hint.
        const CliRun run = std::string(command) == "search" ? Cli({"search", "--format", "csv"})
                                                            : Cli({"show", kMacs[kArvel]});
        EXPECT_TRUE(Contains(run.err, hint)) << run.err;
    }
    const CliRun german = Cli({"search", "--lang", "de"});
    EXPECT_TRUE(Contains(german.err, "Ports 30718 und 15556; siehe README, Abschnitt \"Firewall\""))
        << german.err;
}

TEST_F(Commands, ShowFindsAGatewayByAnySpellingOfItsMacOrByItsAddress) {
    // Colons, no separators at all, and an IP address: the three spellings must lead to the same
    // gateway, and the output gives its MAC in the dashed form.
    for (const char* target : {"00:11:22:33:44:02", "001122334402", "192.168.1.21"}) {
        const CliRun run = Cli({"show", target, "--format", "json"});
        ASSERT_EQ(run.rc, 0) << target << run.err;
        cli::JsonError error;
        const auto json = cli::ParseJson(run.out, error);
        ASSERT_TRUE(json) << run.out;
        EXPECT_EQ(Member(*json, "mac")->text, kMacs[kFeldo]) << target;
    }
    // Without a format, show prints one labelled line per field. The match includes the newline,
    // so that nothing may follow the value.
    const CliRun table = Cli({"show", kMacs[kArvel]});
    EXPECT_TRUE(Contains(table.out, "GW MAC Address: 00-11-22-33-44-01\n")) << table.out;
    EXPECT_TRUE(Contains(table.out, "State:          no password\n")) << table.out;

    // A well-formed MAC that no gateway has is no input error: the search runs, and the status is
    // 1, not 2.
    const CliRun missing = Cli({"show", "00-11-22-33-44-99"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_EQ(missing.err, "lanvero: 00-11-22-33-44-99: no such gateway answered the search\n");
}

// One change and the state it must leave. The writes are the exact sequence of telegrams the
// gateway should receive, so an extra or misplaced one fails the case.
struct SetCase {
    const char* what;
    int gateway;
    std::vector<std::string> options;
    Telegrams writes;
    sim::GatewayConfig config;  // afterwards, digest aside
    std::string ip;             // afterwards
};

TEST_F(Commands, SetWritesAsTheWindowDoesAndVerifiesTheReadBack) {
    sim::GatewayConfig arvel = Gw(kArvel).Config();
    sim::GatewayConfig feldo = Gw(kFeldo).Config();
    // The cases build on each other and must keep their order. The third changes the addresses of
    // a gateway whose mode, port and remote address the first has already changed, so its expected
    // configuration is copied from the first.
    SetCase cases[] = {
        {"family 0, communication settings",
         kArvel,
         {"--mode", "tcp-server", "--port", "4000", "--remote", "10.0.0.1"},
         {kConfigWrite},
         arvel,
         "192.168.1.20"},
        {"family 1, serial settings",
         kFeldo,
         {"--baud", "115200", "--parity", "odd", "--stop-bits", "1"},
         {kConfigWrite},
         feldo,
         "192.168.1.21"},
        {"new address, mask and default gateway",
         kArvel,
         {"--ip", "192.168.1.40", "--mask", "255.255.0.0", "--gateway", "192.168.1.254"},
         {kIpSetup, kNetworkUpdate, kConfigWrite},
         arvel,
         "192.168.1.40"},
    };
    cases[0].config.mode = 0;
    cases[0].config.port = 4000;
    cases[0].config.remoteIp = Ip(10, 0, 0, 1);
    cases[1].config.baud = 115200;
    cases[1].config.parity = 2;
    cases[1].config.stopBits = 1;
    cases[2].config = cases[0].config;

    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The logs are cleared for each case, so the sequence compared below belongs to this
        // command alone.
        lan.ClearLogs();
        std::vector<std::string> args = {"set", kMacs[c.gateway]};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = Cli(args);
        ASSERT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // After an address change the line names the address it answers at now.
        const std::string now =
            c.ip == kIps[c.gateway] ? "" : std::string("; it answers at ") + c.ip + " now";
        EXPECT_EQ(run.out, std::string(kMacs[c.gateway]) + " (" + kIps[c.gateway] +
                               "): set and verified" + now + "\n");
        EXPECT_EQ(Writes(c.gateway), c.writes);
        sim::GatewayConfig after = Gw(c.gateway).Config();
        after.digest = 0;
        EXPECT_EQ(after, c.config);
        EXPECT_EQ(FormatDotted(Gw(c.gateway).Ip()), c.ip);
    }
    EXPECT_EQ(Gw(kArvel).Mask(), 0xFFFF0000u);
    EXPECT_EQ(Gw(kArvel).DefaultGateway(), Ip(192, 168, 1, 254));
    // The IP-SETUP broadcast reached everyone; nobody else took it or was written to.
    for (int other : {kLocked, kDhcp, kUnknown, kOutside}) {
        // An IP-SETUP shows up in the logs of gateways it was not meant for, so it is allowed
        // here; any other kind of write is not. The unchanged addresses then show that none of
        // them acted on it.
        for (sim::Telegram t : Writes(other)) EXPECT_EQ(t, kIpSetup) << other;
        EXPECT_EQ(FormatDotted(Gw(other).Ip()), kIps[other]);
    }
}

TEST_F(Commands, FieldsNotGivenKeepWhatTheFormHolds) {
    // Only the port changes; mode, addresses and serial settings go back as read.
    const sim::GatewayConfig before = Gw(kArvel).Config();
    // The gateway is named by its address this time. Comparing the whole configuration rather than
    // the port alone catches a field that was filled with a default on the way.
    ASSERT_EQ(Cli({"set", kIps[kArvel], "--port", "999"}).rc, 0);
    sim::GatewayConfig expected = before;
    expected.port = 999;
    EXPECT_EQ(Gw(kArvel).Config(), expected);
    EXPECT_EQ(Writes(kArvel), (Telegrams{kConfigWrite}));  // no address or network write
}

// A field the command does not name goes back exactly as read, whatever the form's
// lists can show and whatever the edition offers: a rate and bytes no list holds.
TEST_F(Commands, FieldsNotNamedKeepValuesNoListHolds) {
    // The cases cover an edition with serial lists, one without, and a change to one serial field
    // while its neighbours hold odd values. Each must leave everything but the named field as it
    // was.
    const struct {
        const char* edition;
        std::vector<std::string> options;
    } cases[] = {
        {"tavrixgwadmin", {"--port", "10002"}},
        {"tavrixgwconfig", {"--port", "10002"}},  // no serial lists offered there
        {"tavrixgwadmin", {"--parity", "none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.options.front());
        sim::GatewayConfig odd = Gw(kArvel).Config();
        odd.baud = 14400;
        odd.dataBits = 0xFF;
        odd.stopBits = 7;
        odd.parity = 2;
        odd.flow = 0xFE;
        // The odd values are put back for each case, because the previous command has changed the
        // port or the parity.
        lan.Gateway(kArvel).SetConfig(odd);
        std::vector<std::string> args = {"set", kMacs[kArvel], "--edition", c.edition};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = Cli(args);
        ASSERT_EQ(run.rc, 0) << run.err;
        // The expected configuration is the odd one with a single field replaced: port 10002, or
        // parity 0 for none.
        sim::GatewayConfig expected = odd;
        if (c.options.front() == "--port") expected.port = 10002;
        if (c.options.front() == "--parity") expected.parity = 0;
        EXPECT_EQ(Gw(kArvel).Config(), expected);
    }
}

TEST_F(Commands, AnyRateTheRecordCarriesCanBeSet) {
    CliRun run = Cli({"set", kMacs[kArvel], "--baud", "14400"});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(Gw(kArvel).Config().baud, 14400);
    // The largest value of a signed 32-bit integer must go out and come back unchanged, without
    // wrapping or being cut down to a rate from the list.
    run = Cli({"set", kMacs[kArvel], "--baud", "2147483647"});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(Gw(kArvel).Config().baud, 2147483647);
}

// A write keeps each gateway's lock unless --lock or --unlock asks otherwise.
TEST_F(Commands, LocksChangeOnlyWhenAsked) {
    // The password is there for the whole table, so whether a gateway ends up locked depends on
    // the options and not on whether a password was given.
    variables["LANVERO_PASSWORD"] = kLockPassword;
    // The rows share one LAN and their order matters. Arvel must still be open when the third row
    // locks it, kLocked must still be locked when the fourth row lifts its lock, and Feldo is
    // locked by the fifth row and opened by the sixth.
    const struct {
        int gateway;
        const char* edition;
        std::vector<std::string> options;
        bool lockedAfter;
        bool alone = false;  // no other change
    } cases[] = {
        {kArvel, "tavrixgwadmin", {}, false},  // a password given does not lock it
        {kLocked, "eskarconfig", {}, true},    // nor does a write lift a lock
        {kArvel, "tavrixgwadmin", {"--lock"}, true},
        {kLocked, "eskarconfig", {"--unlock"}, false},
        // Alone, each is a change: the configuration written back as read.
        {kFeldo, "tavrixgwadmin", {"--lock"}, true, true},
        {kFeldo, "tavrixgwadmin", {"--unlock"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gateway);
        const bool alone = c.alone;
        std::vector<std::string> args = {"set", kMacs[c.gateway], "--edition", c.edition};
        if (!alone) args.insert(args.end(), {"--port", "7001"});
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto portBefore = Gw(c.gateway).Config().port;
        const CliRun run = Cli(args);
        ASSERT_EQ(run.rc, 0) << run.err;
        // A digest of 0 means unlocked. The tests read the lock from the gateway itself, not from
        // what the command printed.
        EXPECT_EQ(Gw(c.gateway).Config().digest != 0, c.lockedAfter);
        if (alone) {
            EXPECT_EQ(Gw(c.gateway).Config().port, portBefore);
            EXPECT_TRUE(Contains(run.out, "set and verified")) << run.out;
        }
        if (c.lockedAfter) {
            // Locked with the password given: it opens the gateway again.
            const CliRun show = Cli({"show", kMacs[c.gateway], "--format", "json"});
            EXPECT_TRUE(Contains(show.out, "\"state\": \"password-matches\"")) << show.out;
        }
    }

    // The password is still set here, so the contradiction between the two options is the only
    // reason to refuse. It is removed afterwards, so that --lock alone fails for want of one.
    const CliRun both = Cli({"set", kMacs[kArvel], "--port", "1", "--lock", "--unlock"});
    EXPECT_EQ(both.rc, 2);
    EXPECT_TRUE(Contains(both.err, "--lock and --unlock exclude each other")) << both.err;
    variables.erase("LANVERO_PASSWORD");
    const auto before = Gw(kArvel).Config();
    const CliRun none = Cli({"set", kMacs[kArvel], "--port", "1", "--lock"});
    EXPECT_EQ(none.rc, 2);
    EXPECT_TRUE(Contains(none.err, "--lock needs a password")) << none.err;
    EXPECT_EQ(Gw(kArvel).Config(), before);  // nothing sent
}

// An apply file's "lock" locks or unlocks its row; a row without one keeps its lock.
TEST_F(Commands, ApplyLocksOnlyTheRowsThatAskForIt) {
    variables["LANVERO_PASSWORD"] = kLockPassword;
    // The first row asks for the lock and the second leaves the cell empty, which means keep it as
    // it is. Feldo is unlocked and must stay so, although a password is available.
    const std::string file = File("locks.csv",
                                  "mac,port,lock\r\n"
                                  "00-11-22-33-44-01,7001,true\r\n"
                                  "00-11-22-33-44-02,7002,\r\n");
    const CliRun run = Cli({"apply", file});
    ASSERT_EQ(run.rc, 0) << run.err;
    EXPECT_NE(Gw(kArvel).Config().digest, 0u);
    EXPECT_EQ(Gw(kFeldo).Config().digest, 0u);
    EXPECT_EQ(Gw(kFeldo).Config().port, 7002);

    // In JSON a false unlocks the gateway. The row names no other field, so lifting the lock
    // counts as a change by itself.
    const std::string unlock =
        File("unlock.json", "[{\"mac\": \"00-11-22-33-44-01\", \"lock\": false}]");
    const CliRun lifted = Cli({"apply", unlock});
    ASSERT_EQ(lifted.rc, 0) << lifted.err;
    EXPECT_EQ(Gw(kArvel).Config().digest, 0u);

    // Refused before anything is sent: the option says otherwise, or no password.
    const auto before = Gw(kArvel).Config();
    // The logs still hold the writes of the first run, so the count is taken now and compared at
    // the end instead of being expected to be zero.
    const std::size_t feldoWrites = Writes(kFeldo).size();
    const CliRun against = Cli({"apply", file, "--unlock"});
    EXPECT_EQ(against.rc, 2);
    EXPECT_TRUE(Contains(against.err, file + ":2: lock: true disagrees with --unlock"))
        << against.err;
    variables.erase("LANVERO_PASSWORD");
    const CliRun none = Cli({"apply", file});
    EXPECT_EQ(none.rc, 2);
    EXPECT_TRUE(Contains(none.err, file + ":2: lock true needs a password")) << none.err;
    EXPECT_EQ(Gw(kArvel).Config(), before);
    EXPECT_EQ(Writes(kFeldo).size(), feldoWrites);
}

// A field the rules change although nobody named it is said before the write, and
// the result line says so instead of a plain "verified".
TEST_F(Commands, ChangesNobodyAskedForAreSaidAndNotCalledVerified) {
    // In three rows a rule changes the mode unasked: a mode byte of 5 that is none of the list's
    // modes, an edition with one mode only, and the presets of an OEM type. In the last two rows
    // the mode is either asked for or unchanged, so nothing may be said, even though one of them
    // starts from the same odd byte.
    const struct {
        int gateway;
        std::optional<uint8_t> modeByte;  // the gateway's, before
        std::vector<std::string> args;
        const char* said;    // on standard error before the write; nullptr: nothing
        const char* result;  // the end of the result line
        uint8_t modeAfter;
    } cases[] = {
        {kArvel,
         5,
         {"--port", "7001"},
         "mode will change from 5 to udp-passive: the gateway's mode byte is none of the list's "
         "modes",
         "set and verified (changed by the rules, not asked for: mode)",
         3},
        {kDhcp,
         5,
         {"--port", "7003", "--edition", "dorvalconfig"},
         "mode will change from 5 to tcp-server: the edition allows only this mode",
         "set and verified (changed by the rules, not asked for: mode)",
         0},
        {kArvel,
         std::nullopt,
         {"--oem", "0x00000001"},
         "mode will change from udp-active to tcp-server: the OEM type's presets set it",
         "set and verified (changed by the rules, not asked for: mode, remoteIp, allowedMask)",
         0},
        {kArvel, 5, {"--mode", "tcp-client"}, nullptr, "set and verified", 1},
        {kArvel, std::nullopt, {"--port", "7001"}, nullptr, "set and verified", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        // Each row starts from the fixture's original configuration, so the mode and port written
        // by the row before have no influence.
        auto config = LanGatewaySettings(c.gateway).config;
        if (c.modeByte) config.mode = *c.modeByte;
        lan.Gateway(c.gateway).SetConfig(config);
        std::vector<std::string> args = {"set", kMacs[c.gateway]};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Cli(args);
        ASSERT_EQ(run.rc, 0) << run.err;
        if (c.said) {
            // Named with its address; a gateway on DHCP says so there too.
            EXPECT_TRUE(Contains(run.err, std::string(kMacs[c.gateway]) + " (" + kIps[c.gateway]))
                << run.err;
            // The closing parenthesis of the address and the newline are part of the match, so the
            // sentence has to be the full text after the gateway's name.
            EXPECT_TRUE(Contains(run.err, std::string("): ") + c.said + "\n")) << run.err;
        } else {
            EXPECT_FALSE(Contains(run.err, "will change")) << run.err;
        }
        // Comparing the end of the output matters: a plain "set and verified" must not be followed
        // by a list of changed fields.
        EXPECT_TRUE(run.out.ends_with(std::string(c.result) + "\n")) << run.out;
        EXPECT_EQ(Gw(c.gateway).Config().mode, c.modeAfter);
    }
}

TEST_F(Commands, APasswordFromTheEnvironmentOrAFileOpensALockedGateway) {
    // The password comes from the environment first, then from a file, and last from the profile.
    // The variable is erased before the file is tried, so that each source has to open the gateway
    // by itself.
    variables["LANVERO_PASSWORD"] = kLockPassword;
    CliRun run = Cli({"show", kMacs[kLocked], "--format", "json"});
    EXPECT_TRUE(Contains(run.out, "\"state\": \"password-matches\"")) << run.out;
    variables.erase("LANVERO_PASSWORD");

    // Only the first line counts, without its CR and LF. If the line ending or the second line
    // became part of the password, the gateway would not open.
    const std::string file = File("pw", std::string(kLockPassword) + "\r\nsecond line\n");
    run = Cli({"set", kMacs[kLocked], "--port", "7000", "--edition", "eskarconfig",
               "--password-file", file});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(Gw(kLocked).Config().port, 7000);
    // Written with the password, the gateway is still protected by it.
    run = Cli({"show", kMacs[kLocked], "--format", "json", "--password-file", file});
    EXPECT_TRUE(Contains(run.out, "\"state\": \"password-matches\"")) << run.out;

    // The profile comes in only for what the options leave open.
    profileReads.clear();
    profile.usePw = 1;
    profile.password = kLockPassword;
    run = Cli({"show", kMacs[kLocked], "--format", "json", "--edition", "eskarconfig"});
    EXPECT_EQ(profileReads, std::vector<std::string>{"5 eskarconfig"});
    EXPECT_TRUE(Contains(run.out, "\"state\": \"password-matches\"")) << run.out;

    // Earlier commands have filled the host's log, so the count before and after shows that the
    // unreadable file stopped the command before its search.
    const std::size_t sent = lan.HostLog().size();
    run = Cli({"search", "--password-file", (dir / "missing").string()});
    EXPECT_EQ(run.rc, 2);
    EXPECT_TRUE(run.err.starts_with("lanvero: --password-file: cannot read ")) << run.err;
    EXPECT_EQ(lan.HostLog().size(), sent);
}

// Password protection on in the profile, but its password does not open (the key
// file lost, cut, replaced, a link): every command stops before sending anything,
// naming the key file, unless a password is given.
TEST_F(Commands, AProtectionWhosePasswordDoesNotOpenIsAnErrorInEveryCommand) {
    const std::string keyFile = (dir / "secret.key").string();
    // Protection is on, yet the profile hands over no password, only the reason. Going on without
    // one would treat the gateways as if protection were off.
    profile.usePw = 1;
    profile.passwordUnavailable = true;
    profile.keyFile = keyFile;
    profile.passwordProblem = "The key file \"" + keyFile + "\" is damaged.";
    const std::string apply = File("apply.csv", "mac,port\n00-11-22-33-44-01,7000\n");
    // Each command runs with arguments that would otherwise be valid, so the profile is the only
    // possible cause of the failure. The export must not even create its file.
    const std::vector<std::vector<std::string>> commands = {
        {"search"},
        {"show", kMacs[kArvel]},
        {"set", kMacs[kArvel], "--port", "7000"},
        {"reset-ip", kMacs[kArvel], "192.168.1.40"},
        {"export", (dir / "list.txt").string()},
        {"apply", apply},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, 2);
        EXPECT_TRUE(
            run.err.starts_with("lanvero: password protection is on, but the profile's "
                                "password cannot be opened with the key file " +
                                keyFile + ": The key file"))
            << run.err;
        // The first newline is also the last character, so the message is a single line although
        // it includes the profile's own explanation.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
        EXPECT_TRUE(lan.HostLog().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "list.txt"));

    // A password given, or protection off: the commands run.
    variables["LANVERO_PASSWORD"] = kLockPassword;
    CliRun run = Cli({"show", kMacs[kLocked], "--format", "json"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "\"state\": \"password-matches\"")) << run.out;
    // This drops XDG_STATE_HOME as well, which the fixture points at the test's folder for the
    // write journal. Only a search follows; a command that writes would need it set again.
    variables.clear();
    profile.usePw = 0;
    run = Cli({"search"});
    EXPECT_EQ(run.rc, 0) << run.err;
}

// A password file must be a regular file of the user's, not empty, of at most 4 KiB.
TEST_F(Commands, WhatIsNoPasswordFileIsAnErrorBeforeAnythingIsSent) {
    // The folder and the link are made first because the table takes their paths. The link leads
    // to a perfectly good password file, so it is refused for being a link and not for its
    // content.
    std::filesystem::create_directories(dir / "folder");
    std::filesystem::create_symlink(File("target", "secret\n"), dir / "link");
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {(dir / "folder").string(), "not a regular file"},
        {(dir / "link").string(), "it is a symbolic link"},
        {File("empty", ""), "the file is empty"},
        {File("blank", "\nsecret\n"), "the file is empty"},
        {File("large", std::string(5000, 'x')), "larger than 4096 bytes"},
        {(dir / "missing").string(), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CliRun run = Cli({"set", kMacs[kArvel], "--port", "7000", "--password-file", c.file});
        EXPECT_EQ(run.rc, 2);
        // The whole of standard error is compared, so a second message or a missing reason would
        // fail.
        EXPECT_EQ(run.err, "lanvero: --password-file: cannot read " + c.file + ": " + c.why + "\n");
        EXPECT_TRUE(lan.HostLog().empty());
    }
}

// A command line, the sentence it must end with and its status. The status is 1 unless a case says
// otherwise.
struct RefusalCase {
    const char* what;
    std::vector<std::string> args;
    std::string message;
    int rc = 1;  // 2: the edition's or the type's rules refused it
};

// The cases separate what the gateway's state forbids, with status 1, from what the rules of the
// edition, type or mode forbid, with status 2. None of them changes a gateway, so their order does
// not matter.
TEST_F(Commands, RefusalsEndWithTheirStatusAndNothingSent) {
    const RefusalCase cases[] = {
        {"locked, in an edition that checks the lock",
         {"set", kMacs[kLocked], "--port", "1", "--edition", "tavrixgwconfig"},
         "00-11-22-33-44-03 (192.168.1.22): Gateway is protected by password!"},
        {"mode the type does not take",
         {"set", kMacs[kFeldo], "--mode", "tcp-client"},
         "00-11-22-33-44-02 (192.168.1.21): This network mode is not available for this Gateway "
         "type!",
         2},
        // Its configuration was not read: nothing is written with guessed values.
        {"field missing for a gateway never read",
         {"set", kMacs[kLocked], "--mode", "udp-active"},
         "00-11-22-33-44-03 (192.168.1.22): --port is missing: this gateway's configuration is "
         "protected by a password and was not read. Give its password with --password-file FILE "
         "or LANVERO_PASSWORD, or each of its communication and serial settings"},
        {"type not recognised, in an edition that checks it",
         {"set", kMacs[kUnknown], "--ip", "192.168.1.24", "--edition", "tavrixgwconfig"},
         "00-11-22-33-44-05 (192.168.1.24): Unknown device type!"},
        {"a field the form does not offer",
         {"set", kMacs[kUnknown], "--port", "1"},
         "00-11-22-33-44-05 (192.168.1.24): --port: not offered for this gateway in edition "
         "tavrixgwadmin",
         2},
        {"serial settings of a gateway without them",
         {"set", kMacs[kDhcp], "--baud", "300", "--edition", "tavrixgwconfig"},
         "00-11-22-33-44-04 (192.168.1.23, DHCP): --baud: not offered for this gateway in edition "
         "tavrixgwconfig",
         2},
        {"the mask of allowed addresses in TCP-Client mode",
         {"set", kMacs[kArvel], "--mode", "tcp-client", "--allowed-mask", "255.0.0.0"},
         "00-11-22-33-44-01 (192.168.1.20): --allowed-mask: the mask of allowed addresses is not "
         "used in this mode",
         2},
        {"not listed",
         {"set", "00-11-22-33-44-99", "--port", "1"},
         "00-11-22-33-44-99: no such gateway answered the search"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        lan.ClearLogs();
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.rc, c.rc);
        // The message is the only thing printed: standard error holds nothing before or after it,
        // and standard output stays empty.
        EXPECT_EQ(run.err, "lanvero: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(AllWrites(), 0u);
    }
}

TEST_F(Commands, DryRunShowsTheTelegramsInHexAndSendsNothing) {
    // An address, a mask and a port together need the three kinds of write, so each has to appear
    // in the output, in the order in which it would be sent.
    const CliRun run = Cli({"set", kMacs[kArvel], "--ip", "192.168.1.40", "--mask", "255.255.0.0",
                            "--port", "4000", "--dry-run"});
    ASSERT_EQ(run.rc, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(
        lines[0],
        "00-11-22-33-44-01 (192.168.1.20): dry run, nothing sent; these telegrams would go out:");
    EXPECT_EQ(lines[1],
              "  IP-SETUP -> 192.168.1.255:30718: 00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 44 01 "
              "C0 A8 01 28");
    EXPECT_EQ(
        lines[2],
        "  network parameters -> 192.168.1.40:30718: 00 00 00 F8  (the network parameters follow "
        "from the gateway's reply to it)");
    // The port is sent low byte first: 4000 is 0x0FA0 and appears as A0 0F. The rest of the line
    // is left out of the comparison.
    EXPECT_TRUE(lines[3].starts_with(
        "  configuration write -> 192.168.1.40:30718: 00 00 00 C6 01 02 A0 0F"))
        << lines[3];
    EXPECT_EQ(AllWrites(), 0u);
    EXPECT_EQ(Gw(kArvel).Ip(), Ip(192, 168, 1, 20));
    EXPECT_EQ(Gw(kArvel).Config().port, 10001);
    // Only the reads of the search went to the gateway.
    for (const auto& d : lan.GatewayLog()) EXPECT_EQ(d.bytes.size(), 4u);
}

TEST_F(Commands, AReadBackThatDiffersFailsTheCommand) {
    // A gateway on DHCP reports no subnet mask, so the form has none and no network
    // write can go out: the default gateway asked for never arrives.
    const CliRun run = Cli({"set", kMacs[kDhcp], "--gateway", "192.168.1.99"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err,
              "lanvero: 00-11-22-33-44-04 (192.168.1.23, DHCP): read back: defaultGateway is "
              "192.168.1.1, not 192.168.1.99\n");
    // The configuration went out all the same, as the window sends it.
    EXPECT_EQ(Writes(kDhcp), (Telegrams{kConfigWrite}));

    // A gateway that no longer answers the configuration request cannot be verified.
    lan.Gateway(kArvel).Faults().muted = sim::MuteBit(sim::Telegram::Config);
    // Never read, so every field is given.
    const CliRun silent = Cli({"set",         kMacs[kArvel], "--ip",           "192.168.1.41",
                               "--mode",      "udp-active",  "--port",         "10001",
                               "--remote",    "0.0.0.0",     "--allowed-mask", "0.0.0.0",
                               "--baud",      "9600",        "--data-bits",    "8",
                               "--stop-bits", "1",           "--parity",       "none",
                               "--flow",      "none"});
    EXPECT_EQ(silent.rc, 1);
    EXPECT_TRUE(Contains(silent.err, "read back: no complete answer from 192.168.1.41"))
        << silent.err;
    // Without the read back the result line must not claim to have verified anything.
    EXPECT_EQ(Cli({"set", kMacs[kFeldo], "--port", "3", "--no-verify"}).out,
              "00-11-22-33-44-02 (192.168.1.21): set (not read back)\n");
}

TEST_F(Commands, BadInputEndsWithStatus2BeforeAnythingIsSent) {
    // The three files are wrong in different ways: a column that does not exist, a value that is
    // no port, and one gateway listed twice under two spellings of its MAC, which must be
    // recognised as the same.
    const std::string unknownColumn = File("bad.csv", "mac,colour\r\n00-11-22-33-44-01,red\r\n");
    const std::string badValue =
        File("bad.json", "[{\"mac\": \"00-11-22-33-44-01\",\n \"port\": \"x\"}]");
    const std::string twice =
        File("twice.csv", "mac,port\r\n00-11-22-33-44-01,1\r\n001122334401,2\r\n");
    const std::vector<std::vector<std::string>> cases = {
        {"set", "00-11-22-33-44", "--port", "1"},
        {"set", kMacs[kArvel], "--remote", "1.2.3.999"},
        {"set", kMacs[kArvel], "--port", "99999"},
        {"search", "--colour"},
        {"search", "--password", "pw"},
        {"apply", unknownColumn},
        {"apply", badValue},
        {"apply", twice},
        {"apply", (dir / "missing.csv").string()},
        {"reset-ip", "00-11-22-33-44-09", "none"},
    };
    // Each mistake gives exactly one line, counted by its newlines, that starts with the program's
    // name.
    for (const auto& args : cases) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.rc, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.err.starts_with("lanvero: ")) << run.err;
    }
    // The log is checked once for the whole table and is empty, so not even a search went out:
    // arguments and files are examined before the network is used.
    EXPECT_TRUE(lan.HostLog().empty());
    EXPECT_EQ(Cli({"apply", badValue}).err,
              "lanvero: " + badValue + ":2: port: x is not a port number from 0 to 65535\n");
}

TEST_F(Commands, AnUnusableNetworkEndsWithStatus3) {
    // A port already in use and a refused broadcast are two ways for the network to fail. The
    // first obstacle is removed before the second is set up, so each message has one cause.
    lan.TakePort(kPortFamily1);
    CliRun run = Cli({"search"});
    EXPECT_EQ(run.rc, 3);
    EXPECT_EQ(run.err,
              "lanvero: the network cannot be used: UDP port 15556 is taken by another program\n");
    lan.ReleasePort(kPortFamily1);

    lan.RefuseBroadcast(true);
    run = Cli({"set", kMacs[kArvel], "--port", "1"});
    EXPECT_EQ(run.rc, 3);
    EXPECT_EQ(run.err,
              "lanvero: the network cannot be used: broadcasts on port 30718 are refused\n");
    lan.RefuseBroadcast(false);
    EXPECT_EQ(AllWrites(), 0u);
}

TEST_F(Commands, ResetIpGivesTheGatewayOutsideTheSubnetAnAddressItAnswersAt) {
    lan.ClearLogs();
    const int64_t start = clock.NowMs();
    const CliRun run = Cli({"reset-ip", "00:11:22:33:44:09", "192.168.1.60"});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(run.out, "00-11-22-33-44-09 answers at 192.168.1.60\n");
    EXPECT_EQ(Gw(kOutside).Ip(), Ip(192, 168, 1, 60));
    // The dialog's telegrams: both families to the adapter's broadcast, then 5 s.
    std::vector<std::vector<uint8_t>> ipSetups;
    // The host's log also holds the searches, so the IP-SETUP telegrams are picked out before they
    // are counted.
    for (const auto& d : lan.HostLog()) {
        if (sim::IsIpSetup(d.bytes.data(), d.bytes.size())) ipSetups.push_back(d.bytes);
    }
    ASSERT_EQ(ipSetups.size(), 2u);
    EXPECT_EQ(ipSetups[0].size(), 20u);
    // The second family's form is 10 bytes: after four leading bytes come the MAC tail 44 09 and
    // the address, C0 A8 01 3C being 192.168.1.60.
    EXPECT_EQ(ipSetups[1],
              (std::vector<uint8_t>{0x00, 0x01, 0x00, 0xCD, 0x44, 0x09, 0xC0, 0xA8, 0x01, 0x3C}));
    // The time runs on the virtual clock. The lower limit shows that the command waits for the
    // gateway to come back before it searches again.
    EXPECT_GE(clock.NowMs() - start, 5300);
    // Only the gateway with that MAC tail moved.
    EXPECT_EQ(Gw(kArvel).Ip(), Ip(192, 168, 1, 20));

    // No gateway has the tail 55-66. The telegrams go out regardless, and only the search
    // afterwards can tell that nothing answered, hence status 1 rather than a refusal.
    const CliRun nobody = Cli({"reset-ip", "00-11-22-33-55-66", "192.168.1.61"});
    EXPECT_EQ(nobody.rc, 1);
    EXPECT_EQ(nobody.err, "lanvero: 00-11-22-33-55-66 did not answer the search after the reset\n");
}

TEST_F(Commands, ExportTsvIsTheWindowsExportFile) {
    // The file is compared with protection off and on, since the setting decides whether it opens
    // with the password line.
    for (int usePw : {0, 1}) {
        SCOPED_TRACE(usePw);
        profile.usePw = usePw;
        const std::string path = (dir / "list.txt").string();
        const CliRun run = Cli({"export", path, "--lang", "de"});
        ASSERT_EQ(run.rc, 0) << run.err;
        EXPECT_EQ(run.out, "5 Gateways in " + path + " geschrieben\n");

        // The window's export of the table its own refresh leaves.
        MapOwner window;
        window.SetPasswordProtection(usePw);
        window.BuildAdapterBroadcastList();
        window.ListRefresh();
        const std::string expected = ExportFileBytes(window.Table(), usePw != 0);
        EXPECT_EQ(Read(path), expected);
        EXPECT_EQ(expected.starts_with("Konfigurations-Passwort: [********]\r\n"), usePw == 1);
    }
}

TEST_F(Commands, ExportWritesNothingWhenNoGatewayAnswers) {
    // The earlier file must survive: an empty result must not replace a good backup. Its content
    // is read again at the end to prove it.
    const std::string path = File("earlier.txt", "an earlier export\r\n");
    for (int i = 0; i <= kOutside; ++i) lan.Gateway(i).Faults().silent = true;
    const CliRun run = Cli({"export", path, "--format", "json"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(run.err,
              kFirewallHint + ("lanvero: no gateway answered; " + path + " is not written\n"));
    EXPECT_EQ(Read(path), "an earlier export\r\n");
}

TEST_F(Commands, ApplySetsEveryGatewayOfACsvFileAndGoesOnAfterAFailure) {
    // The row that fails stands between two good ones, so Feldo's new values show that the run
    // went on. Empty cells mean that the field is not named and keeps its value.
    const std::string file = File("plant.csv",
                                  "mac,port,mode,baud\r\n"
                                  "00-11-22-33-44-01,5001,tcp-server,\r\n"
                                  "00-11-22-33-44-03,5003,,\r\n"  // locked: refused in this edition
                                  "00-11-22-33-44-02,5002,,38400\r\n");
    const CliRun run = Cli({"apply", file, "--edition", "tavrixgwconfig"});
    EXPECT_EQ(run.rc, 1);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  file + ":2: 00-11-22-33-44-01 (192.168.1.20): set and verified",
                                  file + ":4: 00-11-22-33-44-02 (192.168.1.21): set and verified",
                                  "2 applied, 1 failed"}));
    EXPECT_EQ(run.err,
              "lanvero: " + file +
                  ":3: 00-11-22-33-44-03 (192.168.1.22): Gateway is protected by password!\n");
    EXPECT_EQ(Gw(kArvel).Config().port, 5001);
    EXPECT_EQ(Gw(kArvel).Config().mode, 0);
    EXPECT_EQ(Gw(kFeldo).Config().port, 5002);
    EXPECT_EQ(Gw(kFeldo).Config().baud, 38400);
    EXPECT_EQ(Writes(kLocked), Telegrams{});
}

TEST_F(Commands, AFileNamesAMissingValueByItsKey) {
    const std::string file = File("locked.csv", "mac,mode\n00-11-22-33-44-03,udp-active\n");
    // The locked gateway cannot be read, so every setting the row leaves out is missing. The
    // message says "port", the column's name, where the same refusal of the set command says
    // "--port".
    const CliRun run = Cli({"apply", file});
    EXPECT_EQ(run.rc, 1);
    EXPECT_TRUE(run.err.starts_with("lanvero: " + file +
                                    ":2: 00-11-22-33-44-03 (192.168.1.22): port is missing: "))
        << run.err;
    EXPECT_EQ(Writes(kLocked), Telegrams{});
}

TEST_F(Commands, ApplyRestoresAnEarlierExport) {
    // These three can be read in full, so the export holds all that is needed to write them back.
    // The locked and the unknown gateway are in the file too, but are passed over.
    const std::vector<int> written = {kArvel, kFeldo, kDhcp};
    lan.Gateway(kFeldo).SetDefaultGateway(0);  // none is a value a backup restores
    sim::GatewayConfig odd = Gw(kArvel).Config();
    odd.baud = 14400;  // a rate the lists do not hold
    lan.Gateway(kArvel).SetConfig(odd);
    // The state is recorded once, before both rounds. The second format starts from what the first
    // has restored and must reach the same state again.
    std::vector<sim::GatewayConfig> before;
    for (int g : written) before.push_back(Gw(g).Config());
    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        const std::string backup = (dir / (std::string("backup.") + format)).string();
        ASSERT_EQ(Cli({"export", backup, "--format", format}).rc, 0);

        // The plant is changed ...
        ASSERT_EQ(Cli({"set", kMacs[kArvel], "--ip", "192.168.1.45", "--port", "1", "--mode",
                       "tcp-client"})
                      .rc,
                  0);
        ASSERT_EQ(Cli({"set", kMacs[kFeldo], "--baud", "300", "--flow", "none", "--gateway",
                       "192.168.1.99"})
                      .rc,
                  0);
        ASSERT_EQ(Gw(kFeldo).DefaultGateway(), Ip(192, 168, 1, 99));
        ASSERT_EQ(Cli({"set", kMacs[kDhcp], "--remote", "10.1.1.1"}).rc, 0);
        // Makes sure that the changes really took effect; otherwise the restore would pass without
        // having done anything.
        ASSERT_NE(Gw(kArvel).Config(), before[0]);

        // ... and the backup puts it back, address included.
        const CliRun run = Cli({"apply", backup});
        for (std::size_t i = 0; i < written.size(); ++i) {
            sim::GatewayConfig after = Gw(written[i]).Config();
            // The digest is taken out of the comparison, which is about the settings.
            after.digest = before[i].digest;
            EXPECT_EQ(after, before[i]) << written[i];
        }
        EXPECT_EQ(Gw(kArvel).Ip(), Ip(192, 168, 1, 20));
        EXPECT_EQ(Gw(kFeldo).DefaultGateway(), 0u);
        // The locked and the unknown gateway were not read fully: passed over, no failure.
        EXPECT_EQ(run.rc, 0) << run.out << run.err;
        EXPECT_TRUE(Contains(
            run.out, std::string(kMacs[kLocked]) + ": not fully read when exported, skipped"))
            << run.out;
        EXPECT_TRUE(Contains(run.out, "3 applied, 0 failed")) << run.out;
        EXPECT_TRUE(Contains(run.out, "00-11-22-33-44-01 (192.168.1.45): set and verified"))
            << run.out;
    }
}

TEST_F(Commands, ProgressIsShownOnATerminalOnly) {
    // Without a terminal standard error stays empty, so redirected output is not filled with
    // progress text.
    CliRun run = Cli({"search"});
    EXPECT_EQ(run.err, "");
    terminal = true;
    // The fast read counts the rows read of the rows found.
    run = Cli({"search"});
    EXPECT_TRUE(Contains(run.err, "\rSearching for IP Gateways...")) << run.err;
    // Each step starts with a carriage return and writes over the one before, and the escape
    // sequence erases what a longer text left behind. The output must end with a bare erase, so
    // that the results start on a clean line.
    EXPECT_TRUE(Contains(run.err, "\r5 of 5 gateways read...\x1b[K")) << run.err;
    EXPECT_TRUE(run.err.ends_with("\r\x1b[K")) << run.err;
    // The sequential read shows each wait.
    run = Cli({"search", "--sequential"});
    EXPECT_TRUE(Contains(run.err, "\rSearching for IP Gateways... (")) << run.err;
    EXPECT_TRUE(Contains(run.err, "\rReading gateway 1 of 5")) << run.err;
    EXPECT_TRUE(Contains(run.err, "s left)\x1b[K")) << run.err;
    EXPECT_TRUE(run.err.ends_with("\r\x1b[K")) << run.err;  // cleared before the results
    // A set command has waits of its own, for the write and for the read back, and each must be
    // shown under its own text.
    run = Cli({"set", kMacs[kFeldo], "--port", "5"});
    EXPECT_TRUE(Contains(run.err, "\rSending configuration... please wait!")) << run.err;
    EXPECT_TRUE(Contains(run.err, "\rReading back 192.168.1.21")) << run.err;
}

TEST_F(Commands, HelpAndVersion) {
    // Help and version end with status 0 and print to standard output, while calling the program
    // with nothing is an error with status 2. The empty log at the end shows that none of these
    // touches the network.
    CliRun run = Cli({"--help"});
    EXPECT_EQ(run.rc, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: lanvero COMMAND [OPTIONS]")) << run.out;
    run = Cli({"set", "--help", "--lang", "de"});
    EXPECT_TRUE(run.out.starts_with("Aufruf: lanvero set ZIEL")) << run.out;
    run = Cli({"--version"});
    EXPECT_EQ(run.out, "lanvero 9.9.9\n");
    run = Cli({});
    EXPECT_EQ(run.rc, 2);
    EXPECT_EQ(run.err, "lanvero: no command given; see lanvero --help\n");
    EXPECT_TRUE(lan.HostLog().empty());
}

// Only the last part of the path counts, and it must match completely: a folder called lanvero
// does not make another program the command line, nor does a name that merely begins with it.
TEST(CommandLineName, OnlyItsOwnNameStartsTheCommandLine) {
    EXPECT_TRUE(cli::IsCommandLineName("lanvero"));
    EXPECT_TRUE(cli::IsCommandLineName("/usr/bin/lanvero"));
    EXPECT_TRUE(cli::IsCommandLineName("build/app/lanvero"));
    EXPECT_FALSE(cli::IsCommandLineName("tavrixgwadmin"));
    EXPECT_FALSE(cli::IsCommandLineName("/opt/lanvero/dorvalconfig"));
    EXPECT_FALSE(cli::IsCommandLineName("lanvero-gwsim"));
}

}  // namespace
}  // namespace lanvero::test
