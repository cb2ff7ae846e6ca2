#pragma once
// The main window on the simulated LAN under the virtual clock: refreshes cost
// no real time. Form tests fill the gateway table by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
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

    int AddRow(const RowSpec& r) {
        GatewayTable& t = window->Table();
        const int row = t.AppendRow(r.type, r.image, r.typeCode);
        const std::pair<int, const std::string*> cells[] = {
            {col::kIp, &r.ip},
            {col::kMac, &r.mac},
            {col::kMode, &r.mode},
            {col::kPort, &r.port},
            {col::kRemoteIp, &r.remote},
            {col::kMask, &r.mask},
            {col::kSubnet, &r.subnet},
            {col::kBaud, &r.baud},
            {col::kDataBits, &r.dataBits},
            {col::kStopBits, &r.stopBits},
            {col::kParity, &r.parity},
            {col::kFlow, &r.flow},
        };
        for (const auto& [column, text] : cells) t.SetText(row, column, *text);
        t.SetText(row, col::kFirmware, "2.A");
        t.SetText(row, col::kFamily, "0");
        return row;
    }
    // Selects a row as a click in the list does.
    void Select(int row) { M().SelectRow(idc::kTable, row); }

    VirtualClock clock;
    sim::SimulatedLan lan{clock, PostToUiThread};
    std::unique_ptr<CTavrixLanveroDlg> window;
};

}  // namespace lanvero::test
