// Writes the seed corpus of every harness into the folder given: valid telegrams
// of both families from the simulator's gateways and the program's own builders,
// the inputs that lead the harnesses to them, the example and demo LAN files.
// Usage: lanvero_fuzz_seeds <folder>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "protocol/Telegrams.h"
#include "resources/Strings.h"
#include "sim/LanDescription.h"
#include "sim/LanJson.h"

using namespace lanvero;
using lanvero::fuzz::Writer;

namespace {

// Every path is built from this, so main must set it before the first Put.
std::string g_root;

// One counter serves all harnesses, so the numbers within a harness folder have gaps: the first
// demo gateway gives search_reply/seed-1, identity_reply/seed-2 and network_reply/seed-3. The
// names depend only on the order of the calls, so a second run into the same folder overwrites its
// seeds as long as that order stays the same.
void Put(const std::string& harness, const std::vector<uint8_t>& bytes) {
    static int serial = 0;
    const std::string dir = g_root + "/" + harness;
    ::mkdir(dir.c_str(), 0755);
    std::ofstream out(dir + "/seed-" + std::to_string(++serial), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Copies the bytes of the text alone, with no length and no closing zero, so a text seed is
// exactly what a file with that content would hold.
void Put(const std::string& harness, const std::string& text) {
    Put(harness, std::vector<uint8_t>(text.begin(), text.end()));
}

// Taken from the demo LAN once and shared by the builders below. The list must not be empty,
// because NetSockets takes an index modulo its size.
std::vector<sim::SimGateway> DemoGateways() {
    std::vector<sim::SimGateway> gateways;
    for (const auto& g : sim::DemoLan().gateways) gateways.push_back(g.Running());
    return gateways;
}

void Replies(const std::vector<sim::SimGateway>& gateways) {
    for (const auto& gw : gateways) {
        Put("search_reply", gw.BuildSearchReply());
        Put("identity_reply", gw.BuildIdentityReply());
        Put("network_reply", gw.BuildNetworkReply());
    }
    // Two inputs of four bytes written by hand, so they stay the same whatever gateways the demo
    // LAN holds.
    Put("network_reply", std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFB});
    Put("network_reply", std::vector<uint8_t>{0x00, 0x01, 0x01, 0xFB});
}

void ConfigReplies(const std::vector<sim::SimGateway>& gateways) {
    for (const auto& gw : gateways) {
        // Three seeds for each gateway that differ in the first byte alone; password, MAC text,
        // type code and reply come from the same calls each time.
        for (uint8_t repair : {0x00, 0x10, 0x3F}) {
            Writer w;
            w.Byte(repair)
                .Text(sim::kDemoPassword)
                .Text(gw.MacText())
                .U32(gw.TypeCode())
                .Raw(gw.BuildConfigReply());
            Put("config_reply", w.Result());
        }
    }
}

void ConfigWrites() {
    struct Form {
        int family;
        const char* mac;
        uint32_t type;
        int mode;
        const char *port, *remote, *mask, *baud, *data, *stop;
        int parity, flow;
        bool protection;
        const char* password;
    };
    // Two forms for each family value. Between them the password is empty, short and longer than
    // 32 bytes, and the last form leaves every text but the MAC empty and writes that MAC with
    // dashes.
    const Form forms[] = {
        {0, "024C56000101", 0x00000001, 0, "10001", "192.168.10.5", "255.255.255.0", "9600", "8",
         "1", 0, 0, false, ""},
        {0, "024C56000105", 0x00030002, 1, "4001", "10.0.0.9", "0.0.0.0", "115200", "7", "2", 2, 1,
         true, "demo"},
        {1, "024C56000201", 0x01100100, 3, "502", "172.16.5.9", "255.255.0.0", "57600", "8", "1", 1,
         2, true, "a long password of more than thirty-two bytes"},
        {1, "02-4C-56-00-02-02", 0x01100200, -1, "", "", "", "", "", "", -1, -1, false, ""},
    };
    for (const Form& f : forms) {
        Writer w;
        // The cast turns the -1 of the last form into the byte 255; parity and flow below go the
        // same way.
        w.Byte(static_cast<uint8_t>(f.family))
            .Text(f.mac)
            .U32(f.type)
            .Byte(static_cast<uint8_t>(f.mode));
        w.Text(f.port).Text(f.remote).Text(f.mask).Text(f.baud).Text(f.data).Text(f.stop);
        w.Byte(static_cast<uint8_t>(f.parity))
            .Byte(static_cast<uint8_t>(f.flow))
            .Flag(f.protection)
            .Text(f.password);
        // Filler that is the same on every run. The bytes wrap at 256: 0, 37, 74 and so on to 222,
        // then 259 - 256 = 3. Because 37 is odd, no value repeats within the 130.
        for (int i = 0; i < 130; ++i) w.Byte(static_cast<uint8_t>(i * 37));
        Put("config_write", w.Result());
    }
}

void AddressTexts() {
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"192.168.10.11 (DHCP)", "Host-Bits: 8 / GW: 192.168.10.1"},
        {"02-4C-56-00-01-01", "00 03 00 02 (Feldo serial)"},
        {"255.255.255.255", "10.1.255.255"},
        {"  -0x1F", "+4294967296"},
        {"1.2.3.4.5", "Host-Bits: -3"},
        {"300.1", "0x"},
    };
    // Starts as a contiguous mask and is changed after each pair. The first step gives 0xFFFFFE00
    // ^ 0x0A000001 = 0xF5FFFE01, which has gaps between its set bits, so the later seeds carry
    // numbers that are no proper mask.
    uint32_t value = 0xFFFFFF00u;
    for (const auto& [a, b] : texts) {
        Writer w;
        w.U32(value).Text(a).Text(b);
        Put("address_text", w.Result());
        value = (value << 1) ^ 0x0A000001u;
    }
}

void GatewayModels(const std::vector<sim::SimGateway>& gateways) {
    for (const auto& gw : gateways) {
        const sim::GatewaySettings s = gw.Settings();
        Writer w;
        // The order of these writes is the layout of the seed: first the settings of one gateway,
        // then a run of records, each a kind byte with its bytes.
        w.Byte(static_cast<uint8_t>(s.family)).U32(s.typeCode);
        for (uint8_t b : s.mac) w.Byte(b);
        w.U32(s.ip).Byte(s.dhcp ? 1 : 0).Byte(0).U32(s.mask).U32(s.defaultGateway);
        w.Byte(s.firmwareMajor).Byte(s.firmwareMinor).Text(s.oemText);
        w.Byte(s.config.mode).U16(s.config.port).Byte(s.config.digest != 0 ? 1 : 0);
        // The digest takes up space only when it is not zero. The byte written just before says
        // which case holds, so the two lines must keep the same condition.
        if (s.config.digest != 0) w.U32(s.config.digest);
        // Every telegram of the gateway's family, then by broadcast, then a stray one.
        const uint8_t family = static_cast<uint8_t>(s.family << 4);
        // The family sits in the upper half of the byte and the kind in the lower. Family 1 gives
        // 0x10 to 0x17 here and, with the top bit added, 0x94 to 0x97 in the next loop.
        for (uint8_t kind = 0; kind < 8; ++kind) w.Byte(kind | family).Bytes({});
        for (uint8_t kind = 4; kind < 8; ++kind) w.Byte(kind | family | 0x80).Bytes({});
        // The lower half, 15, lies outside the kinds 0 to 7 used above, and this record is the
        // only one with bytes of its own.
        w.Byte(0x0F).Bytes({0x00, 0x00, 0x00, 0xF6, 0x00});
        Put("gateway_model", w.Result());
    }
}

void NetSockets(const std::vector<sim::SimGateway>& gateways) {
    for (uint8_t op = 0; op < 12; ++op) {
        Writer w;
        w.Byte(op).Byte(static_cast<uint8_t>(op * 3));
        // Real replies from hosts that were not asked, one of each kind, and junk.
        for (uint8_t kind = 0; kind < 4; ++kind) {
            w.Byte(static_cast<uint8_t>(0x08 | kind | ((op % 5) << 4)))
                .U32(0xC0A801C8u + kind)
                .U16(kind * 40u + 10);
            w.LongBytes({});
        }
        // Goes round the gateways again when there are fewer than twelve, so each op gets a search
        // reply.
        const std::vector<uint8_t> search = gateways[op % gateways.size()].BuildSearchReply();
        w.Byte(0x80).U32(op).U16(5).LongBytes(search);
        w.Byte(0x40).U32(0x0A000001u).U16(900).LongBytes(std::vector<uint8_t>(130, 0xD6));
        Put("net_socket", w.Result());
    }
}

void LanFiles() {
    // The path is a macro that the build has to define. If the file cannot be opened, nothing is
    // copied and the seed is empty, while the run goes on.
    std::ifstream example(LANVERO_SIM_EXAMPLE);
    std::stringstream text;
    text << example.rdbuf();
    Put("lan_json", text.str());
    Put("lan_json", sim::LanToJson(sim::DemoLan()));
    // A minimal description by hand: one adapter and no list of gateways.
    Put("lan_json",
        std::string("{\"adapters\": [{\"address\": \"10.0.0.1\", \"mask\": \"255.0.0.0\"}]}"));
}

void Secrets() {
    // Only this text varies between the seeds. The third one has 8 characters but 10 bytes in
    // UTF-8, since each umlaut takes two, so counting characters and counting bytes give different
    // results.
    for (const char* text :
         {"", "demo", "pässwörd", "a much longer configuration password, longer than 32"}) {
        Writer w;
        w.Text(text)
            .U16(7)
            .Byte(1)
            .Text("0123456789abcdef0123456789abcdef")
            .Text("machine")
            .Text("v1:AAAA");
        Put("secret_store", w.Result());
    }
}

void LanguageSwitches() {
    // Per-user switch German, English, a hex value, zero; machine-wide beside it.
    const struct {
        bool ui;
        uint8_t userHow;
        uint16_t language;
        uint8_t sub;
    } cases[] = {
        {true, 3, 7, 1}, {true, 3, 9, 1}, {false, 7, 0x407, 0}, {true, 3, 0, 0}, {false, 3, 7, 2}};
    for (const auto& c : cases) {
        Writer w;
        w.Flag(c.ui).Byte(c.userHow).U16(c.language).Byte(c.sub);
        // The second group is the same in all five seeds, so they differ only by the values from
        // the table.
        w.Byte(3).U16(9).Byte(1);
        Put("language_switch", w.Result());
    }
    // Gives the switch as the text of a settings file: once with a section and a quoted number,
    // once as a bare line without either.
    Writer raw;
    raw.Flag(true)
        .Byte(1)
        .Text("[General]\nLanguage=\"7\"\nSubLanguage=1\n")
        .Byte(1)
        .Text("Language=9");
    Put("language_switch", raw.Result());
}

// Apply files as the export writes them and as they are written by hand.
void ApplyFiles() {
    // The first row fills all 21 columns. The second gives only the MAC, port, baud rate and a
    // quoted parity and leaves the other cells empty. A column added to the header needs a cell in
    // both rows.
    const std::string csv =
        "mac,ip,dhcp,family,typeCode,typeName,firmware,state,duplicateAddress,mode,port,"
        "remoteIp,allowedMask,hostBits,subnetMask,defaultGateway,baud,dataBits,stopBits,parity,"
        "flow\r\n"
        "02-4C-56-00-01-01,192.168.10.11,false,0,1,Arvel Gateway,2.A,no-password,false,"
        "udp-active,10001,192.168.10.1,255.255.255.0,8,255.255.255.0,192.168.10.254,19200,7,2,"
        "even,hardware\r\n"
        "02-4C-56-00-01-05,,,,,,,,,,10003,,,,,,115200,,,\"none\",\r\n";
    const std::string json =
        "[\n  {\n    \"mac\": \"02-4C-56-00-01-01\",\n    \"ip\": \"dhcp\",\n    \"port\": "
        "4001,\n    \"mode\": \"tcp-server\",\n    \"defaultGateway\": null,\n    \"dhcp\": "
        "true\n  },\n  {\"mac\": \"02:4c:56:00:01:02\", \"baud\": 9600, \"parity\": \"odd\", "
        "\"note\": \"\\u00e4\\n\\\"x\\\"\"}\n]\n";
    Put("cli_csv", csv);
    // The quoting cases: by the usual CSV rules the second cell reads b,"c" and the third holds a
    // line break. Both kinds of line end occur, and the last row is a lone comma.
    Put("cli_csv", std::string("a,\"b,\"\"c\"\"\"\n\"multi\nline\",\r\n,\n"));
    Put("cli_json", json);
    // The two escapes form a surrogate pair and stand for the single character U+1F600.
    Put("cli_json", std::string("{\"a\": [1, -2.5e3, true, false, null, \"\\ud83d\\ude00\"]}"));
    for (const std::string& text : {csv, json}) {
        Writer w;
        // A leading 0 goes before file text, a leading 1 before the table built below.
        w.Byte(0);
        w.Raw(std::vector<uint8_t>(text.begin(), text.end()));
        Put("cli_apply_file", w.Result());
    }
    Writer table;
    table.Byte(1).Byte(3);
    for (int i = 0; i < 3; ++i) {
        table.Flag(i == 1).U32(0x024C5600).U16(0x0101).U32(0xC0A80A0Bu + i).Flag(i == 2).Byte(8);
        table.Flag(true).U32(0xC0A80AFEu).Byte(2).Byte(10).Byte(2).U16(10001).U32(0xC0A80A01u);
        table.U32(0xFFFFFF00u).Byte(6).Flag(true).Flag(false).Byte(1).Byte(0).Byte(3);
    }
    Put("cli_apply_file", table.Result());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    ::mkdir(g_root.c_str(), 0755);
    const std::vector<sim::SimGateway> gateways = DemoGateways();
    // The order of these calls decides the seed numbers: a call put in between shifts the names of
    // all later seeds.
    Replies(gateways);
    ConfigReplies(gateways);
    ConfigWrites();
    AddressTexts();
    GatewayModels(gateways);
    NetSockets(gateways);
    LanFiles();
    Secrets();
    LanguageSwitches();
    ApplyFiles();
    return 0;
}
