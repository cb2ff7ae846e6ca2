// The command line as typed: what each spelling means, and the one usage error each
// mistake gives, before anything is sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "resources/Strings.h"

namespace lanvero::cli {
namespace {

// Feeds argument vectors to ParseInvocation and judges the result by the filled Invocation or by
// the exact error text. Two tables carry most of the work: accepted lines come with a predicate
// over the Invocation, refused ones with the complete message. The remaining tests read the help
// texts and check that the lists and options in them agree with what the parser takes. Messages
// are compared word for word, so the fixture fixes the language before a test body runs.
class OptionsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so this also undoes the switch to German that
    // MessagesComeInTheChosenLanguage leaves behind. Without it the English texts would depend on
    // the order in which the tests run.
    OptionsTest() { SetUiLanguage(Language::English); }
};

// One command line that must parse. The vector starts after the program name, so its first element
// is already a command or an option.
struct GoodCase {
    std::vector<std::string> args;
    // Looks at just the fields the case is about, so a case need not spell out a whole Invocation.
    // It runs after a successful parse; a predicate that dereferences target or resetMac relies on
    // its args naming that operand.
    std::function<bool(const Invocation&)> holds;
    // Printed when the case fails, since a std::function has no readable form of its own.
    const char* what;
};

TEST_F(OptionsTest, AcceptedCommandLines) {
    const GoodCase cases[] = {
        {{"search"},
         [](const Invocation& in) {
             // No --format is given here, so this pins the default of search; export has a
             // different one, checked further down.
             return in.command == Command::Search && in.format == Format::Table;
         },
         "search prints a table"},
        {{"search", "--format", "json"},
         [](const Invocation& in) { return in.format == Format::Json; },
         "json"},
        {{"search", "--format=csv"},
         [](const Invocation& in) { return in.format == Format::Csv; },
         "--opt=value"},
        {{"--lang", "de", "search"},
         [](const Invocation& in) { return in.language == Language::German; },
         "options before the command"},
        {{"show", "02-4C-56-00-01-01"},
         [](const Invocation& in) { return in.target->mac == "024C56000101"; },
         "MAC with dashes"},
        {{"show", "02:4c:56:00:01:0a"},
         [](const Invocation& in) { return in.target->mac == "024C5600010A"; },
         "MAC with colons, lower case"},
        {{"show", "024c5600010A"},
         [](const Invocation& in) { return in.target->mac == "024C5600010A"; },
         "bare MAC"},
        {{"show", "192.168.10.11"},
         [](const Invocation& in) {
             // The first octet sits in the highest byte: 192 is C0, 168 is A8, 10 is 0A and 11 is
             // 0B, which gives 0xC0A80A0B.
             return in.target->kind == Target::Kind::Address && in.target->address == 0xC0A80A0Bu;
         },
         "IPv4 target"},
        {{"set", "192.168.10.11", "--ip", "dhcp"},
         [](const Invocation& in) { return in.set.ip == "DHCP"; },
         "dhcp"},
        {{"set", "192.168.10.11", "--ip", "0.0.0.0"},
         [](const Invocation& in) { return in.set.ip == "DHCP"; },
         "0.0.0.0 means DHCP, as the telegram does"},
        {{"set", "192.168.10.11", "--ip", "192.168.010.040"},
         [](const Invocation& in) { return in.set.ip == "192.168.10.40"; },
         "typed with leading zeros"},
        {{"set", "192.168.10.11", "--gateway", "none"},
         [](const Invocation& in) { return in.set.gateway == ""; },
         "no default gateway"},
        {{"set", "192.168.10.11", "--mode", "udp-active"},
         [](const Invocation& in) { return in.set.mode == 2; },
         "mode by name"},
        {{"set", "192.168.10.11", "--mode", "UDP Active"},
         [](const Invocation& in) { return in.set.mode == 2; },
         "mode by the form's text"},
        {{"set", "192.168.10.11", "--mode", "3"},
         [](const Invocation& in) { return in.set.mode == 3; },
         "mode by index"},
        {{"set", "192.168.10.11", "--baud", "9600"},
         [](const Invocation& in) { return in.set.baud == 5; },
         "baud by value"},
        {{"set", "192.168.10.11", "--baud", "5"},
         [](const Invocation& in) { return in.set.baud == 5; },
         "baud by index"},
        {{"set", "192.168.10.11", "--baud", "14400"},
         [](const Invocation& in) { return !in.set.baud && in.set.ownBaud == 14400; },
         "a rate the list does not hold"},
        {{"set", "192.168.10.11", "--baud", "2147483647"},
         [](const Invocation& in) { return in.set.ownBaud == 2147483647; },
         "the largest rate the record carries"},
        // An entry's text wins over an index: 1 stop bit, not the second entry.
        {{"set", "192.168.10.11", "--stop-bits", "1"},
         [](const Invocation& in) { return in.set.stopBits == 0; },
         "stop bits by value"},
        {{"set", "192.168.10.11", "--parity", "E"},
         [](const Invocation& in) { return in.set.parity == 1; },
         "parity by letter"},
        {{"set", "192.168.10.11", "--parity", "odd", "--flow", "hardware"},
         [](const Invocation& in) { return in.set.parity == 2 && in.set.flow == 1; },
         "parity and flow by name"},
        {{"set", "192.168.10.11", "--oem", "0x00030001"},
         [](const Invocation& in) { return in.set.oemType == 0x00030001u; },
         "OEM type by code"},
        {{"set", "192.168.10.11", "--oem", "eskar ip gateway"},
         [](const Invocation& in) { return in.set.oemType == 0x00030001u; },
         "OEM type by name"},
        {{"set", "192.168.10.11", "--port", "65535", "--edition", "garnoconfig"},
         [](const Invocation& in) {
             // One edition name fills three fields together: the number, the type filter and the
             // name. The port in the same line is the highest one accepted, 65535; the refused
             // cases hold 65536.
             return in.edition == 7 && in.typeFilter == 0x01100200u &&
                    in.editionName == "garnoconfig" && in.set.port == 65535;
         },
         "edition by its link name"},
        // A gateway may report port 0; its export must restore.
        {{"set", "192.168.10.11", "--port", "0"},
         [](const Invocation& in) { return in.set.port == 0; },
         "port 0 as the window takes it"},
        {{"set", "192.168.10.11", "--port", "1", "--edition", "GARNOCONFIG.EXE"},
         [](const Invocation& in) { return in.editionName == "garnoconfig"; },
         "edition in the table's spelling"},
        {{"set", "192.168.10.11", "--port", "1", "--dry-run", "--no-verify"},
         [](const Invocation& in) { return in.dryRun && in.noVerify; },
         "flags"},
        {{"reset-ip", "02-4C-56-00-09-0A", "192.168.10.60"},
         [](const Invocation& in) {
             // resetMac holds bytes, not text: index 4 is the fifth byte, the 09 of
             // 02-4C-56-00-09-0A. The address stays a string, as it may also be "DHCP".
             return (*in.resetMac)[4] == 0x09 && in.resetAddress == "192.168.10.60";
         },
         "reset-ip"},
        {{"reset-ip", "024C5600090A", "DHCP"},
         [](const Invocation& in) { return in.resetAddress == "DHCP"; },
         "reset-ip to DHCP"},
        {{"export", "list.txt"},
         [](const Invocation& in) { return in.format == Format::Tsv && in.file == "list.txt"; },
         "export defaults to the window's file"},
        {{"apply", "--dry-run", "plant.csv"},
         [](const Invocation& in) {
             // --dry-run takes no value, so the word after it is the operand. A parser that let
             // the flag swallow it would leave file empty.
             return in.command == Command::Apply && in.dryRun && in.file == "plant.csv";
         },
         "apply"},
        {{"set", "--bogus", "--help"},
         [](const Invocation& in) { return in.help && in.command == Command::Set; },
         "--help wins over a bad option"},
        {{"--version"}, [](const Invocation& in) { return in.version; }, "version"},
        {{"show", "--", "192.168.10.11"},
         [](const Invocation& in) { return in.target.has_value(); },
         "-- ends the options"},
    };
    for (const GoodCase& c : cases) {
        // A fresh Invocation for each case, so a field set by an earlier line cannot satisfy a
        // later predicate.
        Invocation in;
        const auto parsed = ParseInvocation(c.args, in);
        // Stops the test at the first refused line, because the predicate would otherwise read
        // fields that were never filled. The streamed text, and with it error(), is evaluated on
        // failure alone.
        ASSERT_TRUE(parsed) << c.what << ": " << parsed.error().text;
        // A wrong value does not stop the loop, so one run shows the other cases that fail as
        // well.
        EXPECT_TRUE(c.holds(in)) << c.what;
    }
}

// One command line that must be refused. The message is the whole text and is compared for
// equality, so a change of wording in the strings has to be made here too.
struct BadCase {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(OptionsTest, EachMistakeIsOneMessageNamingIt) {
    const BadCase cases[] = {
        {{}, "no command given; see lanvero --help"},
        {{"serch"}, "unknown command serch; see lanvero --help"},
        {{"search", "--bogus"}, "unknown option --bogus; see lanvero --help"},
        {{"search", "--port", "1"}, "--port does not apply to search"},
        {{"search", "--format", "tsv"}, "--format: tsv is not one of table|json|csv"},
        {{"show", "1.2.3.4", "--format", "tsv"}, "--format: tsv is not one of table|json|csv"},
        {{"export", "f", "--format", "table"}, "--format: table is not one of tsv|csv|json"},
        {{"show"}, "show: TARGET is missing"},
        {{"show", "1.2.3.4", "5.6.7.8"}, "too many operands: 5.6.7.8"},
        {{"show", "02-4C-56-00-01"},
         "02-4C-56-00-01 is neither a MAC address like 02-4C-56-00-01-01 nor an IPv4 address"},
        {{"show", "024C5600010G"},
         "024C5600010G is neither a MAC address like 02-4C-56-00-01-01 nor an IPv4 address"},
        {{"show", "192.168.10.256"},
         "192.168.10.256 is neither a MAC address like 02-4C-56-00-01-01 nor an IPv4 address"},
        {{"show", "192.168.10"},
         "192.168.10 is neither a MAC address like 02-4C-56-00-01-01 nor an IPv4 address"},
        {{"set", "1.2.3.4"}, "set: nothing to set; see lanvero set --help"},
        {{"set", "1.2.3.4", "--ip", "10.0.0.300"},
         "--ip: 10.0.0.300 is neither an IPv4 address nor dhcp"},
        {{"set", "1.2.3.4", "--mask", "255.0.255.0"},
         "--mask: 255.0.255.0 is not a subnet mask like 255.255.255.0"},
        {{"set", "1.2.3.4", "--gateway", "gw"},
         "--gateway: gw is neither an IPv4 address nor none"},
        {{"set", "1.2.3.4", "--remote", " 1.2.3.4"},
         "--remote:  1.2.3.4 is not an IPv4 address like 192.168.1.20"},
        {{"set", "1.2.3.4", "--port", "-1"}, "--port: -1 is not a port number from 0 to 65535"},
        {{"set", "1.2.3.4", "--port", "65536"},
         "--port: 65536 is not a port number from 0 to 65535"},
        {{"set", "1.2.3.4", "--port", "10001x"},
         "--port: 10001x is not a port number from 0 to 65535"},
        {{"set", "1.2.3.4", "--port"}, "--port needs a value"},
        {{"set", "1.2.3.4", "--port", "1", "--port", "2"}, "--port is given more than once"},
        {{"set", "1.2.3.4", "--mode", "4"},
         "--mode: 4 is not one of tcp-server|tcp-client|udp-active|udp-passive"},
        // Editions 1 and 7 offer TCP-Server only, wherever --edition stands.
        {{"set", "1.2.3.4", "--mode", "udp-active", "--edition", "dorvalconfig"},
         "--mode: udp-active is not one of tcp-server"},
        // Beyond the most the record carries (2^31-1); a rate below it is taken.
        {{"set", "1.2.3.4", "--baud", "2147483648"},
         "--baud: 2147483648 is not one of "
         "300|600|1200|2400|4800|9600|19200|38400|57600|115200|230400|460800|921600"},
        {{"set", "1.2.3.4", "--data-bits", "9"}, "--data-bits: 9 is not one of 7|8"},
        {{"set", "1.2.3.4", "--parity", "mark"}, "--parity: mark is not one of none|even|odd"},
        {{"set", "1.2.3.4", "--flow", "xon"}, "--flow: xon is not one of none|hardware"},
        {{"set", "1.2.3.4", "--oem", "0x12345678"},
         "--oem: 0x12345678 is not a gateway type of the catalogue"},
        {{"set", "1.2.3.4", "--oem", "0x00030001", "--edition", "tavrixgwconfig"},
         "--oem is offered by the admin edition tavrixgwadmin only"},
        {{"set", "1.2.3.4", "--no-verify=yes"},
         "unknown option --no-verify=yes; see lanvero --help"},
        {{"search", "--password", "x"},
         "a password is never taken from the command line; use --password-file FILE or "
         "LANVERO_PASSWORD"},
        {{"set", "1.2.3.4", "--password=x", "--port", "1"},
         "a password is never taken from the command line; use --password-file FILE or "
         "LANVERO_PASSWORD"},
        {{"search", "--edition", "bogus"},
         "--edition: bogus is not an edition; the editions are tavrixgwadmin, dorvalconfig, "
         "tavrixgwconfig, "
         "brisaconfig, cendoconfig, eskarconfig, feldoconfig, garnoconfig"},
        {{"search", "--lang", "fr"}, "--lang: fr is neither de nor en"},
        {{"search", "--broadcast", "all"},
         "--broadcast: all is not an IPv4 address like 192.168.1.20"},
        {{"reset-ip", "02-4C-56-00-09", "1.2.3.4"},
         "02-4C-56-00-09 is not a MAC address like 02-4C-56-00-01-01"},
        {{"reset-ip", "02-4C-56-00-09-0A", "1.2.3"},
         "reset-ip: 1.2.3 is neither an IPv4 address nor dhcp"},
        {{"reset-ip", "02-4C-56-00-09-0A"}, "reset-ip: MAC ADDR|dhcp is missing"},
        {{"apply"}, "apply: FILE is missing"},
        {{"apply", "f", "--wide"}, "--wide does not apply to apply"},
    };
    for (const BadCase& c : cases) {
        Invocation in;
        const auto parsed = ParseInvocation(c.args, in);
        // Must stop here when the line parses, since error() is read next and exists for a failed
        // result alone. The arguments are printed because these cases have no description.
        ASSERT_FALSE(parsed) << ::testing::PrintToString(c.args);
        // Equality rather than a search for a part also proves that no second complaint is
        // attached to the first.
        EXPECT_EQ(parsed.error().text, c.message) << ::testing::PrintToString(c.args);
    }
}

// The language has to be known before the line is parsed, or the complaint about the line could
// not be in it. The test therefore goes in that order: read --lang from the raw arguments, set the
// language, then parse.
TEST_F(OptionsTest, MessagesComeInTheChosenLanguage) {
    const std::vector<std::string> args = {"--lang", "de", "set", "1.2.3.4", "--port", "70000"};
    // Works on a line that is itself wrong: the port 70000 is above 65535, yet the language is
    // still found.
    ASSERT_EQ(LanguageOption(args), Language::German);
    SetUiLanguage(Language::German);
    Invocation in;
    const auto parsed = ParseInvocation(args, in);
    ASSERT_FALSE(parsed);
    // Option name and value stay as typed; the sentence around them is what gets translated.
    EXPECT_EQ(parsed.error().text, "--port: 70000 ist keine Portnummer von 0 bis 65535");
}

// Keeps the help in step with the parser: the value lists searched for here are the ones that the
// usage errors above print after "is not one of".
TEST_F(OptionsTest, HelpListsTheFormsValues) {
    const std::string help = CommandHelp(Command::Set);
    // The rates are given as the start of the list, enough to show that it is written out in the
    // same order and with the same separator as in the --baud error.
    for (const char* expected : {"tcp-server|tcp-client|udp-active|udp-passive", "300|600|1200",
                                 "none|even|odd", "none|hardware", "--dry-run", "Examples:"}) {
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
    }
    // The names stand in the order in which the error for an unknown edition lists them.
    EXPECT_NE(OverviewHelp().find("tavrixgwadmin, dorvalconfig"), std::string::npos);
    for (Command c :
         {Command::Search, Command::Show, Command::ResetIp, Command::Export, Command::Apply}) {
        // The usage line must be the very first text and name its own command, which catches a
        // help text filed under the wrong one.
        EXPECT_TRUE(CommandHelp(c).starts_with("Usage: lanvero " + std::string(CommandName(c))))
            << CommandName(c);
    }
}

// Each command's help speaks of what applies to it: --sequential's word on apply
// only under apply and in the overview, --wide only under search.
TEST_F(OptionsTest, EachHelpShowsOnlyWhatAppliesToItsCommand) {
    // Contains the line break and the indent of the help layout, so rewrapping that paragraph or
    // moving its column breaks the match although the words stay the same.
    const std::string applySets = "apply sets\n                          the gateways at once";
    for (Command c : {Command::Search, Command::Show, Command::Set, Command::ResetIp,
                      Command::Export, Command::Apply}) {
        // Adds the command's name to each failure in this pass; the checks below would otherwise
        // not tell which help was wrong.
        SCOPED_TRACE(CommandName(c));
        const std::string help = CommandHelp(c);
        EXPECT_NE(help.find("--sequential"), std::string::npos);
        // Comparing two booleans checks both directions at once: the text must be there for apply
        // and must be missing for the other five commands. The next check does the same for --wide
        // and search.
        EXPECT_EQ(help.find(applySets) != std::string::npos, c == Command::Apply);
        EXPECT_EQ(help.find("--wide") != std::string::npos, c == Command::Search);
    }
    EXPECT_NE(OverviewHelp().find("--sequential"), std::string::npos);
    EXPECT_NE(OverviewHelp().find(applySets), std::string::npos);

    Invocation in;
    EXPECT_TRUE(ParseInvocation({"search", "--wide"}, in));
    EXPECT_TRUE(in.wide);
    // The MAC is a valid target and the same option was just accepted for search, so --wide on
    // show is what makes this line fail.
    ASSERT_FALSE(ParseInvocation({"show", "02-4C-56-00-01-01", "--wide"}, in));
}

}  // namespace
}  // namespace lanvero::cli
