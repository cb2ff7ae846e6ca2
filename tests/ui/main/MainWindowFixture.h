#pragma once
// The main window on the simulated LAN under the virtual clock: refreshes cost
// no real time. Form tests fill the gateway table by hand.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "protocol/AddressText.h"
#include "resources/Dialog102.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero::test {

// One gateway-table row as the parsers leave it.
struct RowSpec {
    std::string type = "Arvel Gateway";
    std::string ip = "192.168.10.11";
    std::string mac = "02-4C-56-00-01-01";
    std::string mode = "UDP Aktiv";
    std::string port = "10001";
    std::string remote = "192.168.10.1";
    std::string mask = "255.255.255.0";
    std::string subnet = "Host-Bits: 8 / GW: 192.168.10.254";
    std::string baud = "19200";
    std::string dataBits = "7";
    std::string stopBits = "2";
    std::string parity = "1";
    std::string flow = "1";
    uint32_t typeCode = 0x00000001;
    RowIcon image = RowIcon::NoPassword;
};

// A row whose identity reply was not accepted.
inline RowSpec UnknownRow() {
    RowSpec r;
    r.type = "???";
    r.mac = "02-4C-56-00-03-01";
    r.mode = r.port = r.remote = r.mask = r.baud = r.dataBits = r.stopBits = r.parity = r.flow = "";
    r.typeCode = 0;
    r.image = RowIcon::UnknownType;
    return r;
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        SetUiLanguage(Language::German);
        UseClock(&clock);
        UseNetwork(&lan);
    }
    ~MainWindowTest() override {
        window.reset();
        PumpMessages();  // a refresh posted to a window that is gone does nothing
        UseNetwork(nullptr);
        UseClock(nullptr);
        SetUiLanguage(Language::German);
    }

    // The window of an edition after its set-up, without widgets.
    CTavrixLanveroDlg& Open(int edition, uint32_t typeFilter = 0) {
        window = std::make_unique<CTavrixLanveroDlg>();
        window->SetEdition(edition, typeFilter);
        window->InitHeadless();
        return *window;
    }
    ControlModel& M() { return window->Model(); }

    // The row's values as the replies that list those texts leave them.
    int AddRow(const RowSpec& r) {
        Gateway g;
        g.typeName = r.type == "???" ? "" : r.type;
        g.typeCode = r.typeCode;
        g.state = r.image;
        if (!r.ip.empty()) g.address = ParseDottedIPv4(r.ip);
        g.dhcpMark = r.ip.find("(DHCP)") != std::string::npos;
        g.mac = MacFromDigits(NormaliseMac(r.mac)).value_or(MacAddress{});
        g.firmware = Firmware{2, 0xA};
        if (!r.mode.empty()) {
            ConfigValues c;
            for (uint8_t mode = 0; mode < 4; ++mode) {
                for (Language language : {Language::German, Language::English}) {
                    if (Lowered(LoadString(kStringFirstMode + mode, language)) == Lowered(r.mode))
                        c.mode = mode;
                }
            }
            c.port = static_cast<uint16_t>(LeadingInt(r.port));
            c.remoteIp = ParseDottedIPv4(r.remote);
            if (!r.mask.empty()) c.allowedMask = ParseDottedIPv4(r.mask);
            // The record's four bytes: a rate above the signed range reads negative.
            c.baud = static_cast<int32_t>(
                static_cast<uint32_t>(std::strtoll(r.baud.c_str(), nullptr, 10)));
            c.dataBits = static_cast<uint8_t>(LeadingInt(r.dataBits));
            c.stopBits = static_cast<uint8_t>(LeadingInt(r.stopBits));
            c.parity = static_cast<uint8_t>(LeadingInt(r.parity));
            c.flow = static_cast<uint8_t>(LeadingInt(r.flow));
            g.comm = c;
            g.listedMask = c.allowedMask;
        }
        const std::string_view subnet = r.subnet;
        if (subnet.starts_with("Host-Bits: ")) {
            NetworkSettings n;
            n.hostBits = LeadingInt(subnet.substr(11));
            const std::size_t gw = subnet.find("GW: ");
            if (gw != std::string_view::npos)
                n.defaultGateway = ParseDottedIPv4(subnet.substr(gw + 4));
            g.network = n;
        }
        return window->Table().Append(g);
    }
    static std::string Lowered(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    // Selects a row as a click in the list does.
    void Select(int row) { M().SelectRow(idc::kTable, row); }

    VirtualClock clock;
    sim::SimulatedLan lan{clock, PostToUiThread};
    std::unique_ptr<CTavrixLanveroDlg> window;
};

}  // namespace lanvero::test
