// The readers and writers of the files the command line exchanges: CSV (RFC 4180),
// JSON with line numbers, and the apply file that is refused as a whole, naming
// line and field, for any problem.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ApplyFile.h"
#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "core/GatewayTable.h"
#include "resources/Strings.h"

namespace lanvero::cli {
namespace {

// One row of the reader's table. The two vectors run in parallel: lines[i] is the line on which
// records[i] starts, counted from 1, so a new case needs as many line numbers as records.
struct CsvCase {
    const char* text;
    std::vector<std::vector<std::string>> records;
    std::vector<int> lines;
};

TEST(Csv, ReadsRecordsAsRfc4180HasThem) {
    const CsvCase cases[] = {
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},  // LF only, no line end at the end
        {"\xEF\xBB\xBF"
         "a\r\n",
         {{"a"}},
         {1}},  // byte-order mark skipped
        {"a,,c\r\n", {{"a", "", "c"}}, {1}},
        {"\"x,y\",\"say \"\"hi\"\"\"\r\n", {{"x,y", "say \"hi\""}}, {1}},
        // A quoted line end stays in the field; the next record starts two lines on.
        {"\"two\r\nlines\",b\r\nc,d\r\n", {{"two\r\nlines", "b"}, {"c", "d"}}, {1, 3}},
        {"a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}, {1, 4}},  // empty lines hold no record
        {"\"\"\r\n", {{""}}, {1}},
        {"", {}, {}},
    };
    // Every case gets a fresh CsvError, so what the failure output prints can't be left over from
    // an earlier text.
    for (const CsvCase& c : cases) {
        CsvError error;
        const auto records = ParseCsv(c.text, error);
        ASSERT_TRUE(records) << c.text << ": " << error.what;
        // This has to be an ASSERT: the loop below indexes c.records and c.lines by the parser's
        // record count, and a surplus record would read past their ends.
        ASSERT_EQ(records->size(), c.records.size()) << c.text;
        for (std::size_t i = 0; i < records->size(); ++i) {
            EXPECT_EQ((*records)[i].fields, c.records[i]) << c.text;
            EXPECT_EQ((*records)[i].line, c.lines[i]) << c.text;
        }
    }
}

TEST(Csv, BrokenTextNamesItsLine) {
    const std::pair<const char*, int> cases[] = {
        {"a\r\n\"open", 2},    // unterminated quote
        {"a\r\nb\"c\r\n", 2},  // quote inside an unquoted field
        {"\"a\"b\r\n", 1},     // text after the closing quote
        {"a\rb\r\n", 1},       // carriage return without line feed
    };
    for (const auto& [text, line] : cases) {
        CsvError error;
        EXPECT_FALSE(ParseCsv(text, error)) << text;
        EXPECT_EQ(error.line, line) << text;
    }
}

TEST(Csv, WritesWhatItReads) {
    const std::vector<std::string> fields = {"plain", "with,comma", "with \"quote\"",
                                             "two\r\nlines", ""};
    const std::string line = CsvLine(fields);
    // Quotes are put only around fields that need them: those with a comma, a quote or a line end.
    // Inner quotes are doubled, the empty last field leaves nothing after its comma, and the
    // record ends in CRLF.
    EXPECT_EQ(line, "plain,\"with,comma\",\"with \"\"quote\"\"\",\"two\r\nlines\",\r\n");
    CsvError error;
    const auto records = ParseCsv(line, error);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    EXPECT_EQ(records->front().fields, fields);

    // Records that would read back otherwise: a lone empty field (an empty line holds
    // no record) and a first field that starts like a byte-order mark.
    for (const std::vector<std::string>& record :
         {std::vector<std::string>{""}, std::vector<std::string>{"\xEF\xBB\xBFmac", "x"}}) {
        // The second record shows that the first one survived as a record of its own. Written
        // bare, the lone empty field would be an empty line and be skipped, leaving one record; a
        // bare byte-order mark at the start of the text would be stripped, giving "mac" back.
        const auto again = ParseCsv(CsvLine(record) + CsvLine({"next"}), error);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->size(), 2u) << CsvLine(record);
        EXPECT_EQ(again->front().fields, record);
    }
}

TEST(Json, ReadsValuesAndTheirLines) {
    JsonError error;
    const auto v = ParseJson(
        "[\n {\"a\": 1,\n  \"b\": \"x\\u00e4\\ud83d\\ude00\\n\",\n  \"c\": [true, null, "
        "-2.5e3]}\n]",
        error);
    ASSERT_TRUE(v) << error.what;
    ASSERT_EQ(v->type, JsonValue::Type::Array);
    const JsonValue& o = v->items.at(0);
    EXPECT_EQ(o.line, 2);
    ASSERT_EQ(o.members.size(), 3u);
    // memberLines runs parallel to members and holds the line of each one. The apply file's
    // messages depend on this to name the line of a field rather than that of its object.
    EXPECT_EQ(o.memberLines, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(o.members[0].second.Integer(), 1);
    EXPECT_EQ(o.members[1].second.text, "x\xC3\xA4\xF0\x9F\x98\x80\n");
    // A number keeps the text it was written with, so a value that Integer() does not accept can
    // still be quoted as the user typed it.
    EXPECT_EQ(o.members[2].second.items.at(2).text, "-2.5e3");
    EXPECT_FALSE(o.members[2].second.items.at(2).Integer());  // not an integer
}

TEST(Json, BrokenTextNamesItsLine) {
    const std::pair<std::string, int> cases[] = {
        {"[1,]", 1},
        {"[\n{\"a\": 1,}\n]", 2},
        {"[\"open", 1},
        {"[01]", 1},
        {"[1] x", 1},
        {"[\"\\ud800\"]", 1},  // lone surrogate
        {"[\"a\tb\"]", 1},     // control character in a string
        {"{\"a\" 1}", 1},
        {"\n\n[tru]", 3},
        {std::string(100, '[') + std::string(100, ']'), 1},  // deeper than the limit
    };
    for (const auto& [text, line] : cases) {
        JsonError error;
        EXPECT_FALSE(ParseJson(text, error)) << text;
        EXPECT_EQ(error.line, line) << text;
    }
    JsonError error;
    // The counterpart to the 100 brackets refused above: 60 nested arrays must still parse, which
    // places the limit somewhere from 60 to 99 levels.
    EXPECT_TRUE(ParseJson(std::string(60, '[') + std::string(60, ']'), error)) << error.what;
}

TEST(Json, QuotesEveryControlCharacter) {
    EXPECT_EQ(JsonQuote("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
    EXPECT_EQ(WriteJsonArray({}), "[]\n");
}

TEST(JsonFields, EveryFieldIsDocumentedInTheReadmeInItsOrder) {
    // LANVERO_README is the path, set by the build. If the file can't be opened the text stays
    // empty, and the first field name fails the ASSERT below instead of the test passing
    // unnoticed.
    std::ifstream file(LANVERO_README);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    std::size_t previous = 0;
    for (const std::string& name : GatewayFieldNames()) {
        // The search starts from the top each time and matches a whole first table cell, so a name
        // that is part of a longer one is not mistaken for it. The first hit counts, and it has to
        // lie behind the hit of the field before.
        const std::size_t at = readme.find("| `" + name + "` |");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
}

class ApplyFileTest : public ::testing::Test {
protected:
    // The expected messages are compared as English text, so the language is fixed before each
    // test.
    ApplyFileTest() { SetUiLanguage(Language::English); }
    // Reads text under the name "plant", which is what the messages start with, and keeps the
    // refusal's text in error. A successful read empties error, so it describes the latest call
    // only.
    Result<std::vector<ApplyEntry>> Read(const std::string& text, int edition = 0) {
        Result<std::vector<ApplyEntry>> entries = ReadApplyFile(text, "plant", edition);
        error = entries ? std::string() : entries.error().text;
        return entries;
    }
    std::string error;
};

TEST_F(ApplyFileTest, CsvAndJsonGiveTheSameRequests) {
    const std::string csv =
        "mac,ip,mode,port,baud,dataBits,parity,defaultGateway\r\n"
        "02-4C-56-00-01-01,192.168.10.40,udp-active,10002,115200,7,even,none\r\n"
        "02:4c:56:00:01:02,,,,,,,\r\n";
    const std::string json = R"([
  {"mac": "02-4C-56-00-01-01", "ip": "192.168.10.40", "mode": "udp-active", "port": 10002,
   "baud": 115200, "dataBits": 7, "parity": "even", "defaultGateway": "none"},
  {"mac": "024C56000102", "ip": null, "port": null}
])";
    for (const std::string& text : {csv, json}) {
        const auto entries = Read(text);
        ASSERT_TRUE(entries) << error;
        ASSERT_EQ(entries->size(), 2u);
        const SetRequest& first = (*entries)[0].request;
        // The target's MAC has one form, twelve upper-case digits without separators, whichever
        // way the file spells it: with dashes, with colons in lower case, or bare.
        EXPECT_EQ((*entries)[0].target.mac, "024C56000101");
        EXPECT_EQ(first.ip, "192.168.10.40");
        EXPECT_EQ(first.mode, 2);
        EXPECT_EQ(first.port, 10002);
        // The request holds list positions, not the file's values: 115200 baud becomes 9, 7 data
        // bits become 0 and even parity becomes 1.
        EXPECT_EQ(first.baud, 9);
        EXPECT_EQ(first.dataBits, 0);
        EXPECT_EQ(first.parity, 1);
        // "none" is a value of its own, read as an empty text. That differs from mask, which the
        // file does not mention and which stays unset.
        EXPECT_EQ(first.gateway, "");
        EXPECT_FALSE(first.mask);
        // Empty cells and null keep what the gateway has.
        EXPECT_EQ((*entries)[1].target.mac, "024C56000102");
        EXPECT_TRUE((*entries)[1].request.Empty());
    }
}

TEST_F(ApplyFileTest, WhatAnExportWritesReadsBack) {
    GatewayTable table;
    const int row = table.AppendRow("Dorval IP Gateway", RowIcon::NoPassword, 0x00010001);
    table.Update(row, [](Gateway& g) {
        g.address = 0xC0A80A32u;  // 192.168.10.50, on DHCP
        g.dhcpMark = true;
        g.mac = {0x02, 0x4C, 0x56, 0x00, 0x01, 0x03};
        g.firmware = Firmware{2, 1};
        g.network = NetworkSettings{true, 8, 0xC0A80AFEu};
        g.comm = ConfigValues{2, 4001, 0xC0A80A01u, 0xFFFF0000u, 38400, 8, 2, 2, 1};
        // Copied out of comm, so comm has to be filled first.
        g.listedMask = g.comm->allowedMask;
    });
    Gateway unknown;
    unknown.state = RowIcon::UnknownType;
    unknown.address = 0xC0A80A1Eu;  // 192.168.10.30
    unknown.mac = {0x02, 0x4C, 0x56, 0x00, 0x03, 0x01};
    table.Append(unknown);

    for (const std::string& text : {GatewaysCsv(table), GatewaysJson(table)}) {
        const auto entries = Read(text);
        ASSERT_TRUE(entries) << error << "\n" << text;
        ASSERT_EQ(entries->size(), 2u);
        const SetRequest& r = (*entries)[0].request;
        EXPECT_EQ(r.ip, "DHCP");  // the export's dhcp mark
        // The 8 in NetworkSettings counts host bits: 32 - 8 leaves 24 network bits, hence
        // 255.255.255.0.
        EXPECT_EQ(r.mask, "255.255.255.0");
        EXPECT_EQ(r.gateway, "192.168.10.254");
        EXPECT_EQ(r.mode, 2);
        EXPECT_EQ(r.port, 4001);
        EXPECT_EQ(r.remote, "192.168.10.1");
        EXPECT_EQ(r.allowedMask, "255.255.0.0");
        // Exported as the value 38400 and read back as position 7; likewise 8 data bits come back
        // as position 1.
        EXPECT_EQ(r.baud, 7);
        EXPECT_EQ(r.dataBits, 1);
        EXPECT_EQ(r.stopBits, 1);
        EXPECT_EQ(r.parity, 2);
        EXPECT_EQ(r.flow, 1);
        EXPECT_FALSE((*entries)[0].notRead);
        // The unidentified gateway: only its address, and marked as not read.
        EXPECT_TRUE((*entries)[1].notRead);
        const SetRequest& unknown = (*entries)[1].request;
        EXPECT_EQ(unknown.ip, "192.168.10.30");
        EXPECT_FALSE(unknown.mode || unknown.port || unknown.HasSerial());
    }
}

TEST_F(ApplyFileTest, ALockColumnLocksUnlocksOrKeeps) {
    const auto entries = Read(
        "mac,lock\r\n02-4C-56-00-01-01,true\r\n02-4C-56-00-01-02,false\r\n"
        "02-4C-56-00-01-03,\r\n");
    ASSERT_TRUE(entries) << error;
    // The lock has three states, so it is compared with true, false and nullopt: a plain truth
    // test could not tell "unlock" from "keep".
    EXPECT_EQ((*entries)[0].lock, true);
    EXPECT_EQ((*entries)[1].lock, false);
    EXPECT_EQ((*entries)[2].lock, std::nullopt);
}

TEST_F(ApplyFileTest, AnyProblemRefusesTheWholeFileNamingLineAndField) {
    const std::pair<std::string, const char*> cases[] = {
        {"mac,colour\r\n02-4C-56-00-01-01,red\r\n", "plant:1: colour: unknown field"},
        {"mac,port,port\r\n", "plant:1: port: given twice"},
        {"mac,port\r\n02-4C-56-00-01-01,10001\r\n02-4C-56-00-01-02,70000\r\n",
         "plant:3: port: 70000 is not a port number from 0 to 65535"},
        {"mac,port\r\n02-4C-56-00-01-01,1\r\n02-4C-56-00-01-02,2\r\n024c56000101,3\r\n",
         "plant:4: mac: 02-4C-56-00-01-01 is named again, first on line 2"},
        {"port\r\n10001\r\n", "plant:2: mac: missing; it names the gateway"},
        {"mac,port\r\n02-4C-56-00-01-01\r\n", "plant:2: 1 fields, but the header line has 2"},
        {"mac\r\n02-4C-56-00-01\r\n",
         "plant:2: mac: 02-4C-56-00-01 is not a MAC address like 02-4C-56-00-01-01"},
        {"mac,remoteIp\r\n02-4C-56-00-01-01,10.0.0\r\n",
         "plant:2: remoteIp: 10.0.0 is not an IPv4 address like 192.168.1.20"},
        {"mac,dhcp\r\n02-4C-56-00-01-01,yes\r\n", "plant:2: dhcp: yes is neither true nor false"},
        {"mac,lock\r\n02-4C-56-00-01-01,1\r\n", "plant:2: lock: 1 is neither true nor false"},
        {"[\n  {\"mac\": \"02-4C-56-00-01-01\",\n   \"lock\": \"yes\"}\n]",
         "plant:3: lock: yes is neither true nor false"},
        {"mac,port\r\n\"02-4C-56-00-01-01,1\r\n",
         "plant:2: not valid CSV: unterminated quoted field"},
        {"mac\r\n", "plant: no gateway in the file"},
        {"[]", "plant: no gateway in the file"},
        {"{\"mac\": \"02-4C-56-00-01-01\"}",
         "plant:1: expected a JSON array with one object per gateway"},
        {"[\n  \"02-4C-56-00-01-01\"\n]", "plant:2: expected an object for one gateway"},
        {"[\n  {\"mac\": \"02-4C-56-00-01-01\",\n   \"colour\": \"red\"}\n]",
         "plant:3: colour: unknown field"},
        {"[\n  {\"mac\": \"02-4C-56-00-01-01\",\n   \"port\": 1, \"port\": 2}\n]",
         "plant:3: port: given twice"},
        {"[\n  {\"mac\": \"02-4C-56-00-01-01\",\n   \"port\": [1]}\n]",
         "plant:3: port: neither text nor a number"},
        {"[\n  {\"mac\": \"02-4C-56-00-01-01\",\n   \"port\": 10001.5}\n]",
         "plant:3: port: 10001.5 is not a port number from 0 to 65535"},
        // A file gives values, not list positions: data bits 1 is no data-bits value.
        {"[{\"mac\": \"02-4C-56-00-01-01\", \"dataBits\": 1}]",
         "plant:1: dataBits: 1 is not one of 7|8"},
        {"[{\"mac\": \"02-4C-56-00-01-01\",\n \"port\": 1,}]",
         "plant:2: not valid JSON: expected a member name in quotes"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_FALSE(Read(text)) << text;
        EXPECT_EQ(error, message) << text;
    }
    // A row's lock that --lock or --unlock contradicts refuses the file.
    const struct {
        const char* text;
        // What the command line asked for: true for --lock, false for --unlock.
        std::optional<bool> option;
        const char* message;  // nullptr: read
    } locks[] = {
        {"mac,lock\r\n02-4C-56-00-01-01,false\r\n", true,
         "plant:2: lock: false disagrees with --lock"},
        {"[{\"mac\": \"02-4C-56-00-01-01\", \"lock\": true}]", false,
         "plant:1: lock: true disagrees with --unlock"},
        {"mac,lock\r\n02-4C-56-00-01-01,true\r\n", true, nullptr},
        {"mac,lock\r\n02-4C-56-00-01-01,\r\n", false, nullptr},
    };
    for (const auto& c : locks) {
        // Called directly because Read does not pass the lock option on. A row that agrees with
        // the option, or leaves its cell empty, is read.
        const auto entries = ReadApplyFile(c.text, "plant", 0, c.option);
        error = entries ? std::string() : entries.error().text;
        EXPECT_EQ(static_cast<bool>(entries), c.message == nullptr) << c.text;
        if (c.message) {
            EXPECT_EQ(error, c.message) << c.text;
        }
    }
    // The edition decides which modes a file may name.
    EXPECT_FALSE(Read("mac,mode\r\n02-4C-56-00-01-01,udp-active\r\n", 1));
    // The same mode is accepted in edition 0, which Read uses by default; the message lists only
    // the modes of the edition in force.
    EXPECT_EQ(error, "plant:2: mode: udp-active is not one of tcp-server");
}

}  // namespace
}  // namespace lanvero::cli
