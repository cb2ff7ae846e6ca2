// The command line's form against the window's: for every edition and every kind
// of row, FormFromRow holds what the window's selection handler puts into its form,
// so a field a command leaves out is sent exactly as the window would send it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Form.h"
#include "core/FormRules.h"
#include "tests/ui/main/MainWindowFixture.h"

namespace lanvero::test {
namespace {

struct Kind {
    const char* what;
    RowSpec row;
};

std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    kinds.push_back({"recognised, UDP active, serial settings", RowSpec{}});
    RowSpec serial;
    serial.type = "Feldo IP Gateway";
    serial.typeCode = 0x00030002;
    serial.mode = "TCP-Server";
    kinds.push_back({"the serial type", serial});
    RowSpec client;
    client.mode = "TCP-Client";
    client.mask = "";
    client.ip = "192.168.10.50 (DHCP)";
    client.subnet = "Host-Bits: 0 / GW: 192.168.10.1";
    kinds.push_back({"TCP-Client on DHCP", client});
    RowSpec odd;
    odd.baud = "0";    // in no list: the first entry
    odd.parity = "3";  // beyond the list: no selection
    odd.flow = "-1";   // negative: the first entry
    odd.mode = "";     // no mode text: the first mode
    odd.subnet = "";
    kinds.push_back({"values the lists do not hold", odd});
    kinds.push_back({"type not recognised", UnknownRow()});
    RowSpec unknownWithPort = UnknownRow();
    unknownWithPort.port = "10001";
    kinds.push_back({"type not recognised, with a port (edition 2 offers it)", unknownWithPort});
    return kinds;
}

TEST_F(MainWindowTest, CommandLineFormHoldsWhatTheWindowsFormHolds) {
    for (Language language : {Language::German, Language::English}) {
        SetUiLanguage(language);
        for (int edition = 0; edition < 8; ++edition) {
            for (const Kind& kind : Kinds()) {
                SCOPED_TRACE(std::string(kind.what) + ", edition " + std::to_string(edition));
                Open(edition);
                const int row = AddRow(kind.row);
                Select(row);
                const cli::FormState form = cli::FormFromRow(window->Table(), row, edition);

                for (int id : {idc::kMac, idc::kIp, idc::kSubnetMask, idc::kDefaultGateway,
                               idc::kPort, idc::kRemoteIp, idc::kAllowedMask}) {
                    EXPECT_EQ(form.Text(id), M().Text(id)) << id;
                }
                EXPECT_EQ(form.modeVisible, M().Visible(idc::kMode));
                EXPECT_EQ(form.modeEnabled, M().Enabled(idc::kMode));
                EXPECT_EQ(form.serialShown, M().Visible(idc::kBaud));
                for (int id : {idc::kMode, idc::kBaud, idc::kDataBits, idc::kStopBits, idc::kParity,
                               idc::kFlow}) {
                    EXPECT_EQ(form.Selection(id), M().Selection(id)) << id;
                    EXPECT_EQ(form.ControlText(id, edition), M().CurText(id)) << id;
                }
                if (edition == 0) {
                    EXPECT_EQ(form.ControlText(idc::kOemType, edition), M().CurText(idc::kOemType));
                }
            }
        }
    }
}

TEST_F(MainWindowTest, OemOptionPresetsTheFormAsTickingTheBoxDoes) {
    for (uint32_t type : {0x00000001u, 0x00030001u}) {
        SCOPED_TRACE(type);
        Open(0);
        const int row = AddRow(RowSpec{});
        Select(row);
        // The window: choose the type in the list, then tick the box.
        int index = 0;
        while (TypeCodeFromOemEntry(M().EntryText(idc::kOemType, index)) != type) ++index;
        M().SetSelection(idc::kOemType, index);
        window->ApplyOemTypeRule();
        M().SetChecked(idc::kOemCheck, true);
        window->OnOemCheckClicked();

        cli::FormState form = cli::FormFromRow(window->Table(), row, 0);
        cli::SetRequest request;
        request.oemType = type;
        ASSERT_FALSE(cli::ApplyRequest(form, request, window->Table(), row, 0));
        EXPECT_TRUE(form.oemChecked);
        EXPECT_EQ(form.ControlText(idc::kOemType, 0), M().CurText(idc::kOemType));
        EXPECT_EQ(form.Selection(idc::kMode), M().Selection(idc::kMode));
        for (int id : {idc::kPort, idc::kRemoteIp, idc::kAllowedMask})
            EXPECT_EQ(form.Text(id), M().Text(id)) << id;
    }
}

}  // namespace
}  // namespace lanvero::test
