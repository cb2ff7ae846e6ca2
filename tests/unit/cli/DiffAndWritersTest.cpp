// The diff of a saved list against the plant, case by case on the function itself,
// and the JSON and CSV writers read back by their own readers for every control
// character.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/Csv.h"
#include "cli/Diff.h"
#include "cli/Json.h"
#include "resources/Strings.h"

namespace lanvero::test {
namespace {

cli::ListedGateway Plant(std::vector<std::pair<std::string, std::string>> fields) {
    cli::ListedGateway g;
    g.fields = std::move(fields);
    return g;
}

const std::vector<cli::ListedGateway> kPlant = {
    Plant({{"mac", "00-11-22-33-44-01"},
           {"family", "0"},
           {"ip", "192.168.1.20"},
           {"port", "10"},
           {"typeCode", "16"},
           {"baud", "19200"}}),
    Plant({{"mac", "00-11-22-33-44-02"},
           {"family", "1"},
           {"ip", "192.168.1.21"},
           {"port", "10001"},
           {"typeCode", "1"},
           {"baud", "9600"}}),
};

TEST(DiffPlant, EachFieldByValueEachGatewayOnce) {
    struct Case {
        const char* what;
        const char* file;      // CSV
        const char* expected;  // DiffTable's text, or part of the refusal
        bool refused = false;
    };
    const char* header = "mac,family,ip,port,typeCode,baud\r\n";
    const Case cases[] = {
        {"the same plant",
         "00-11-22-33-44-01,0,192.168.1.20,10,16,19200\r\n"
         "00-11-22-33-44-02,1,192.168.1.21,10001,1,9600\r\n",
         "no differences: 2 gateways as in f.csv\n"},
        // Numbers by value, never as text: "010" is 10, "0x10" is 16, "0x00000001" is 1.
        {"numbers by value",
         "00-11-22-33-44-01,0,192.168.1.20,010,0x10,19200\r\n"
         "00-11-22-33-44-02,1,192.168.1.21,10001,0x00000001,9600\r\n",
         "no differences: 2 gateways as in f.csv\n"},
        // ... but a number that differs is a change, "9" never equals "10" as text might.
        {"a number that differs",
         "00-11-22-33-44-01,0,192.168.1.20,9,16,19200\r\n"
         "00-11-22-33-44-02,1,192.168.1.21,10001,1,9600\r\n",
         "00-11-22-33-44-01 (192.168.1.20): port: 9 → 10\n1 changed, 0 missing, 0 new\n"},
        // An empty cell names no value: nothing to compare.
        {"an empty cell",
         "00-11-22-33-44-01,0,192.168.1.20,,,\r\n"
         "00-11-22-33-44-02,1,,10001,1,9600\r\n",
         "no differences: 2 gateways as in f.csv\n"},
        // The family is part of the key: the same MAC in the other family is another
        // gateway.
        {"the family counts",
         "00-11-22-33-44-01,1,192.168.1.20,10,16,19200\r\n"
         "00-11-22-33-44-02,1,192.168.1.21,10001,1,9600\r\n",
         "00-11-22-33-44-01 (192.168.1.20): in f.csv, did not answer\n"
         "00-11-22-33-44-01 (192.168.1.20): answered, not in f.csv\n"
         "0 changed, 1 missing, 1 new\n"},
        // A plant gateway matches one line of the file, never two.
        {"one plant row for one line",
         "00-11-22-33-44-01,0,192.168.1.20,10,16,19200\r\n"
         "00-11-22-33-44-01,0,192.168.1.30,10,16,19200\r\n"
         "00-11-22-33-44-02,1,192.168.1.21,10001,1,9600\r\n",
         "00-11-22-33-44-01 (192.168.1.30): in f.csv, did not answer\n"
         "0 changed, 1 missing, 0 new\n"},
        // The summary counts gateways, not fields.
        {"gateways counted, not fields",
         "00-11-22-33-44-01,0,192.168.1.20,11,17,9600\r\n"
         "00-11-22-33-44-02,1,192.168.1.21,10001,1,9600\r\n",
         "00-11-22-33-44-01 (192.168.1.20): port: 11 → 10\n"
         "00-11-22-33-44-01 (192.168.1.20): typeCode: 17 → 16\n"
         "00-11-22-33-44-01 (192.168.1.20): baud: 9600 → 19200\n"
         "1 changed, 0 missing, 0 new\n"},
        // A MAC of 13 digits is no MAC.
        {"13 digits", "00-11-22-33-44-011,0,192.168.1.20,10,16,19200\r\n", "f.csv:2:", true},
        {"11 digits", "00-11-22-33-44-0,0,192.168.1.20,10,16,19200\r\n", "f.csv:2:", true},
    };
    SetUiLanguage(Language::English);
    for (const Case& c : cases) {
        const auto file = cli::ReadGatewayList(std::string(header) + c.file, "f.csv");
        const std::string error = file ? std::string() : file.error().text;
        if (c.refused) {
            EXPECT_FALSE(file) << c.what;
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
            continue;
        }
        ASSERT_TRUE(file) << c.what << ": " << error;
        const cli::PlantDiff diff = cli::DiffPlant(*file, kPlant);
        EXPECT_EQ(cli::DiffTable(diff, "f.csv", file->size()), c.expected) << c.what;
    }
}

// A second gateway answering with a MAC of the file is a duplicate, not a new one.
TEST(DiffPlant, ASecondAnswerWithAKnownMacIsADuplicate) {
    SetUiLanguage(Language::English);
    std::vector<cli::ListedGateway> plant = kPlant;
    plant.push_back(Plant({{"mac", "00-11-22-33-44-01"}, {"family", "0"}, {"ip", "192.168.1.99"}}));
    const auto file = cli::ReadGatewayList(
        "mac,family\r\n00-11-22-33-44-01,0\r\n00-11-22-33-44-02,1\r\n", "f.csv");
    ASSERT_TRUE(file) << file.error().text;
    const cli::PlantDiff diff = cli::DiffPlant(*file, plant);
    EXPECT_TRUE(diff.added.empty());
    ASSERT_EQ(diff.duplicates.size(), 1u);
    EXPECT_EQ(diff.duplicates[0].ip, "192.168.1.99");
    EXPECT_FALSE(diff.Empty());
    EXPECT_NE(cli::DiffTable(diff, "f.csv", 2)
                  .find("00-11-22-33-44-01 (192.168.1.99): answered "
                        "with a MAC address of f.csv that another "
                        "gateway answered with too (duplicate)\n"),
              std::string::npos);
    cli::JsonError jsonError;
    const auto json = cli::ParseJson(cli::DiffJson(diff), jsonError);
    ASSERT_TRUE(json) << jsonError.what;
    EXPECT_EQ(json->Find("duplicate")->items.at(0).Find("ip")->text, "192.168.1.99");
    EXPECT_TRUE(json->Find("new")->items.empty());
}

// Every control character, and a lone CR, come back from the writers as they went in.
TEST(Writers, JsonAndCsvRoundTripEveryControlCharacter) {
    std::vector<std::string> texts = {"a\rb", "a\nb", "a\r\nb", "\"q\",x", "a\\b", ""};
    for (int c = 0x01; c < 0x20; ++c) texts.push_back(std::string("x") + char(c) + "y");
    texts.push_back(std::string("x") + '\0' + "y");
    for (const std::string& text : texts) {
        const std::string quoted = cli::JsonQuote(text);
        for (unsigned char c : quoted) EXPECT_GE(c, 0x20) << "raw control in " << quoted;
        cli::JsonError jsonError;
        const auto json = cli::ParseJson(quoted, jsonError);
        ASSERT_TRUE(json) << quoted << ": " << jsonError.what;
        EXPECT_EQ(json->text, text) << quoted;

        const std::string line = cli::CsvLine({text, "end"});
        cli::CsvError csvError;
        const auto records = cli::ParseCsv(line, csvError);
        ASSERT_TRUE(records) << line << ": " << csvError.what;
        ASSERT_EQ(records->size(), 1u) << line;
        EXPECT_EQ(records->front().fields, (std::vector<std::string>{text, "end"})) << line;
    }
}

}  // namespace
}  // namespace lanvero::test
