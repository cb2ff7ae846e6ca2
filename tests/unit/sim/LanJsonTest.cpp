#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "resources/Strings.h"
#include "sim/LanJson.h"

namespace lanvero::sim {
namespace {

// The gateways as they run, locks resolved into digests.
std::vector<GatewaySettings> Running(const LanDescription& lan) {
    std::vector<GatewaySettings> out;
    // Running() turns a lock password into its digest, so a description holding the password and
    // one holding only the digest give equal settings.
    for (const auto& d : lan.gateways) out.push_back(d.Running().Settings());
    return out;
}

TEST(LanJson, DemoLanSurvivesSaveAndLoad) {
    const LanDescription demo = DemoLan();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("demo.json").toStdString();
    const Result<void> saved = SaveLanJson(path, demo);
    ASSERT_TRUE(saved) << saved.error().text;
    const Result<LanDescription> read = LoadLanJson(path);
    ASSERT_TRUE(read) << read.error().text;
    const LanDescription& loaded = *read;

    EXPECT_EQ(loaded.adapters, demo.adapters);
    EXPECT_EQ(loaded.takenPorts, demo.takenPorts);
    ASSERT_EQ(loaded.gateways.size(), demo.gateways.size());
    for (std::size_t i = 0; i < demo.gateways.size(); ++i) {
        EXPECT_EQ(loaded.gateways[i].segment, demo.gateways[i].segment);
        EXPECT_FALSE(loaded.gateways[i].lockPassword);  // only the digest is written
    }
    EXPECT_EQ(Running(loaded), Running(demo));
    EXPECT_EQ(LanToJson(loaded), LanToJson(demo));
}

TEST(LanJson, FaultsAndMutedTelegramsRoundTrip) {
    LanDescription lan;
    GatewayDescription d;
    d.gateway.mac = {1, 2, 3, 4, 5, 6};
    d.gateway.faults.silent = true;
    d.gateway.faults.wrongType = true;
    d.gateway.faults.muted = MuteBit(Telegram::NetworkUpdate) | MuteBit(Telegram::Search);
    d.gateway.faults.dropConfigWrites = 2;
    d.gateway.faults.dropNetworkUpdates = 1;
    d.gateway.faults.ignoreWrites = true;
    lan.gateways.push_back(d);
    const Result<LanDescription> back = ParseLanJson(LanToJson(lan), "mem");
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(back->gateways.at(0).gateway.faults, d.gateway.faults);
}

TEST(LanJson, ExampleFileLoadsWithItsDefaults) {
    const Result<LanDescription> read = LoadLanJson(LANVERO_SIM_EXAMPLE);
    ASSERT_TRUE(read) << read.error().text;
    const LanDescription& lan = *read;
    ASSERT_EQ(lan.gateways.size(), 3u);
    const auto& feldo = lan.gateways[1];
    EXPECT_EQ(feldo.gateway.typeCode, 0x00030002u);
    EXPECT_EQ(feldo.gateway.mask, 0xFFFFFF00u);  // from hostBits 8
    EXPECT_EQ(feldo.gateway.oemText, std::string(OemIdentificationText()));
    EXPECT_EQ(feldo.lockPassword, std::optional<std::string>("demo"));
    EXPECT_EQ(feldo.gateway.config.baud, 115200);
    EXPECT_EQ(lan.gateways[0].gateway.firmwareMajor, 2);
    EXPECT_EQ(lan.gateways[0].gateway.firmwareMinor, 0x0A);
    EXPECT_EQ(lan.gateways[2].gateway.family, 1);
}

TEST(LanJson, BadInputNamesTheFileThePlaceAndTheReason) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"{", "x.json: not valid JSON at offset"},
        {"[]", "x.json: top level: expected an object"},
        {R"({"gateway": []})", "x.json: top level: unknown key \"gateway\""},
        {R"({"gateways": [{"ip": "1.2.3.4"}]})", "x.json: gateways[0]: missing \"mac\""},
        {R"({"gateways": [{"mac": "00-11-22-33-44", "ip": "1.2.3.4"}]})",
         "x.json: gateways[0].mac: expected six hex bytes"},
        {R"({"gateways": [{"mac": "001122334455", "ip": "1.2.3.256"}]})",
         "x.json: gateways[0].ip: expected an IPv4 address like 192.168.1.10, got \"1.2.3.256\""},
        {R"({"gateways": [{"mac": "001122334455", "ip": "1.2.3.4", "family": 2}]})",
         "x.json: gateways[0].family: expected a whole number from 0 to 1"},
        {R"({"gateways": [{"mac": "001122334455", "ip": "1.2.3.4", "type": "30002"}]})",
         "x.json: gateways[0].type: expected a number or a hexadecimal text"},
        {R"({"gateways": [{"mac": "001122334455", "ip": "1.2.3.4", "config": {"port": 70000}}]})",
         "x.json: gateways[0].config.port: expected a whole number from 0 to 65535"},
        {R"({"gateways": [{"mac": "001122334455", "ip": "1.2.3.4", "faults": {"mute": ["sing"]}}]})",
         "x.json: gateways[0].faults.mute[0]: unknown telegram \"sing\""},
        {R"({"gateways": [{"mac": "001122334455", "ip": "1.2.3.4", "firmware": "1"}]})",
         "x.json: gateways[0].firmware: expected a firmware version"},
        {R"({"gateways": [{"mac": "001122334455", "ip": "1.2.3.4", "mask": "255.0.0.0", "hostBits": 8}]})",
         "x.json: gateways[0]: give \"mask\" or \"hostBits\", not both"},
        {R"({"adapters": [{"address": "1.2.3.4", "segment": "a"}]})",
         "x.json: adapters[0].segment: expected a whole number"},
        {R"({"takenPorts": [0]})",
         "x.json: takenPorts[0]: expected a whole number from 1 to 65535"},
    };
    for (const auto& c : cases) {
        LanDescription lan;
        lan.takenPorts = {1};
        const Result<LanDescription> parsed = ParseLanJson(c.json, "x.json");
        if (parsed) lan = *parsed;
        EXPECT_FALSE(parsed) << c.json;
        const std::string error = parsed ? std::string() : parsed.error().text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.json << "\n  gave: " << error;
        EXPECT_EQ(lan.takenPorts, std::vector<uint16_t>{1}) << "left unchanged";
    }
}

TEST(LanJson, MissingFileIsReportedWithItsPath) {
    LanDescription lan;
    const Result<LanDescription> loaded = LoadLanJson("/nonexistent/lan.json");
    EXPECT_FALSE(loaded);
    std::string error = loaded ? std::string() : loaded.error().text;
    EXPECT_EQ(error.rfind("/nonexistent/lan.json: cannot read: ", 0), 0u) << error;
    const Result<void> saved = SaveLanJson("/nonexistent/dir/lan.json", lan);
    EXPECT_FALSE(saved);
    error = saved ? std::string() : saved.error().text;
    EXPECT_EQ(error.rfind("/nonexistent/dir/lan.json: cannot write: ", 0), 0u) << error;
}

}  // namespace
}  // namespace lanvero::sim
