#include "resources/Dialog102.h"

#include <string>
#include <utility>
#include <vector>

namespace lanvero {
namespace {

// Works on a copy and returns it. The control still goes into the list with its number and
// position, so showing it later needs no change to the layout.
ControlTemplate Hidden(ControlTemplate c) {
    c.visible = false;
    return c;
}

ControlTemplate RightAligned(ControlTemplate c) {
    c.align = Align::Right;
    return c;
}

ControlTemplate Edit(int id, int x, int y, int w, int h) {
    ControlTemplate c = Control(id, ControlKind::Edit, "", x, y, w, h);
    c.border = true;
    return c;
}

// `h` is the height of the dropped-down list.
ControlTemplate DropDown(int id, int x, int y, int w, int h, bool sorted,
                         std::vector<std::string> entries = {}) {
    // Without entries the list starts empty, as for the OEM type and the mode, whose choices the
    // template does not fix.
    ControlTemplate c = Control(id, ControlKind::DropDownList, "", x, y, w, h);
    c.sorted = sorted;
    c.entries = std::move(entries);
    return c;
}

// `name`: the state the picture stands for, as a screen reader says it.
ControlTemplate Bitmap(int image, int x, int y, std::string name, int id = kNoId) {
    ControlTemplate c = Control(id, ControlKind::Bitmap, "", x, y, 10, 10);
    c.image = image;
    c.accessibleName = std::move(name);
    return c;
}

}  // namespace

DialogTemplate Dialog102(Language language) {
    const bool de = language == Language::German;
    auto T = [de](const char* german, const char* english) {
        return std::string(de ? german : english);
    };
    // Mnemonic letters, German and English: no two alike in one language.
    auto K = [de](char german, char english) { return de ? german : english; };
    // The English captions of the top buttons are shorter: the row starts further left
    // and leaves the password status text more room.
    const int top = de ? 82 : 67;

    DialogTemplate d;
    d.title = "Tavrix IP-Gateway Admin";  // replaced at set-up by the edition's title
    d.width = 484;
    d.height = 396;
    d.taskbar = true;

    std::vector<ControlTemplate>& c = d.controls;
    c.push_back(
        Keyed(Control(kNoId, ControlKind::Label, "Gateways:", 7, 6, 35, 11), 'g', idc::kTable));
    // In the room left of the top buttons: "Gateways: 12".
    c.push_back(Control(idc::kGatewayCount, ControlKind::Label, "0", 42, 6, 22, 8));
    c.push_back(Keyed(Control(idc::kExport, ControlKind::IconButton,
                              T("Export Liste", "Export list"), top, 3, 74, 14),
                      K('x', 'e')));
    c.push_back(
        Keyed(Control(idc::kResetIp, ControlKind::IconButton, "Reset IP-Adr.", top + 76, 3, 74, 14),
              'r'));
    c.push_back(Keyed(Control(idc::kBroadcast, ControlKind::IconButton,
                              T("Broadcast Adr.", "Broadcast addr."), top + 152, 3, 74, 14),
                      'b'));
    c.push_back(Keyed(Control(idc::kPassword, ControlKind::IconButton,
                              T("Passwortschutz", "Password"), top + 228, 3, 74, 14),
                      'p'));
    c.push_back(Control(idc::kPasswordStatus, ControlKind::Label,
                        T("Passwortschutz nicht aktiv", "Password protection not active"),
                        top + 306, 6, de ? 94 : 109, 8));

    ControlTemplate table = Control(idc::kTable, ControlKind::ListControl, "", 7, 21, 469, 114);
    table.border = true;
    c.push_back(table);

    // Legend: the row images that tell the table's states apart.
    const int legendX[4] = {11, 132, 255, 369};
    const std::string legendText[4] = {
        T("= GW ohne Passwort", "= GW without password"),
        T("= GW mit Passwort", "= GW with password"),
        T("= Falsches Passwort", "= Wrong password"),
        T("= Unbekannter GW Typ", "= Unknown GW type"),
    };
    // The state names of the row images 2, 4, 3 and 1 (strings 4910 + image).
    const int legendState[4] = {4912, 4914, 4913, 4911};
    for (int i = 0; i < 4; ++i) {
        const int next = i < 3 ? legendX[i + 1] : 476;
        c.push_back(
            Bitmap(kLegendBitmaps[i], legendX[i], 137, LoadString(legendState[i], language)));
        c.push_back(Control(kNoId, ControlKind::Label, legendText[i], legendX[i] + 14, 139,
                            next - legendX[i] - 16, 8));
    }

    // The two row images the legend row has no room for, in the free space either
    // side of the refresh button.
    c.push_back(Bitmap(kBadRecordLegendBitmap, 11, 160, LoadString(4915, language)));
    c.push_back(Control(kNoId, ControlKind::Label, LoadString(3830, language), 25, 162, 78, 8));
    c.push_back(Bitmap(kFoundLegendBitmap, 385, 160, LoadString(4910, language)));
    c.push_back(Control(kNoId, ControlKind::Label, LoadString(3831, language), 399, 162, 77, 8));
    // Below it, only while the table has rows the last refresh did not read.
    c.push_back(Hidden(Bitmap(kNotReadLegendBitmap, 385, 169, LoadString(4916, language),
                              idc::kNotReadLegendImage)));
    c.push_back(Hidden(Control(idc::kNotReadLegendText, ControlKind::Label,
                               LoadString(4917, language), 399, 171, 77, 8)));

    c.push_back(Keyed(Control(idc::kRefresh, ControlKind::IconButton,
                              T("Liste auffrischen", "Refresh list"), 105, 155, 274, 21),
                      K('l', 'f')));

    // Configuration form.
    c.push_back(Control(kNoId, ControlKind::Frame, "", 7, 179, 470, 166));
    c.push_back(Control(kNoId, ControlKind::Label,
                        T("Gateway Konfiguration:", "Gateway configuration:"), 22, 190, 75, 10));
    c.push_back(
        Keyed(RightAligned(Control(kNoId, ControlKind::Label,
                                   T("MAC-Adresse des Gateways:", "MAC address of the Gateway:"),
                                   98, 190, 94, 8)),
              'm', idc::kMac));
    c.push_back(Edit(idc::kMac, 196, 188, 86, 12));
    c.push_back(
        Hidden(Keyed(Control(idc::kOemCheck, ControlKind::CheckBox,
                             T("Tavrix OEM Kennung setzen", "Set Tavrix OEM"), 336, 190, 123, 10),
                     'v', idc::kOemType)));
    c.push_back(Hidden(DropDown(idc::kOemType, 336, 203, 134, 107, true)));
    c.push_back(
        Keyed(RightAligned(Control(kNoId, ControlKind::Label,
                                   T("IP-Adresse des Gateways:", "IP address of the Gateway:"), 64,
                                   205, 128, 8)),
              'i', idc::kIp));
    c.push_back(Edit(idc::kIp, 196, 203, 86, 12));
    c.push_back(
        Control(idc::kDhcpHint, ControlKind::Hint, T("leer=DHCP", "empty=DHCP"), 292, 205, 43, 8));
    c.push_back(Keyed(RightAligned(Control(kNoId, ControlKind::Label,
                                           T("Subnetz-Maske:", "Subnet-Mask:"), 64, 219, 128, 9)),
                      K('n', 's'), idc::kSubnetMask));
    c.push_back(Edit(idc::kSubnetMask, 196, 218, 86, 12));
    c.push_back(Control(idc::kSubnetHint, ControlKind::Hint, T("leer=automatisch", "empty=Auto"),
                        292, 219, 63, 9));
    c.push_back(Keyed(RightAligned(Control(kNoId, ControlKind::Label,
                                           T("IP-Adresse Standard-GW:", "IP address Default-GW:"),
                                           64, 235, 128, 8)),
                      K('w', 'a'), idc::kDefaultGateway));
    c.push_back(Edit(idc::kDefaultGateway, 196, 233, 86, 12));
    c.push_back(Control(idc::kGatewayHint, ControlKind::Hint,
                        T("leer=kein Std-GW", "empty=No Def-GW"), 292, 235, 63, 8));
    c.push_back(Control(kNoId, ControlKind::EtchedLine, "", 15, 250, 455, 1));

    c.push_back(Keyed(
        RightAligned(Control(idc::kModeLabel, ControlKind::Label,
                             T("Kommunikationsmodus:", "Communication mode:"), 65, 256, 127, 8)),
        K('o', 'n'), idc::kMode));
    c.push_back(DropDown(idc::kMode, 196, 254, 86, 48, false));
    c.push_back(Control(idc::kModeDescription, ControlKind::Hint, "???", 292, 255, 178, 11));
    c.push_back(Keyed(RightAligned(Control(idc::kPortLabel, ControlKind::Label,
                                           T("Netzwerk-Port:", "Network port:"), 65, 271, 127, 10)),
                      K('z', 'w'), idc::kPort));
    c.push_back(Edit(idc::kPort, 196, 270, 86, 12));
    c.push_back(Control(idc::kPortHint, ControlKind::Hint, T("Standard=10001", "Default=10001"),
                        292, 271, 178, 9));
    // The letter is in both of the label's texts (the mode changes it).
    c.push_back(Keyed(
        RightAligned(Control(idc::kRemoteLabel, ControlKind::Label,
                             T("IP-Adresse Remote-Verbindung:", "Remote connection IP address:"),
                             65, 287, 127, 10)),
        K('e', 'o'), idc::kRemoteIp));
    c.push_back(Edit(idc::kRemoteIp, 196, 286, 86, 12));
    c.push_back(
        Control(idc::kRemoteHint, ControlKind::Hint, "BC=255.255.255.255", 292, 287, 178, 10));
    c.push_back(Keyed(
        RightAligned(Control(idc::kMaskLabel, ControlKind::Label,
                             T("Maske erlaubter IP-Adressen:", "Mask of allowed IP addresses:"), 65,
                             302, 127, 12)),
        K('s', 'k'), idc::kAllowedMask));
    c.push_back(Edit(idc::kAllowedMask, 196, 302, 86, 12));
    c.push_back(Control(idc::kMaskHint, ControlKind::Hint,
                        T("Alles erlaubt=0.0.0.0", "All allowed=0.0.0.0"), 292, 302, 178, 12));

    // Serial group, shown only for gateways with a serial line.
    c.push_back(Hidden(Control(idc::kSerialLine, ControlKind::EtchedLine, "", 15, 320, 455, 1)));
    c.push_back(Hidden(Keyed(
        Control(idc::kBaudLabel, ControlKind::Label, T("Baudrate:", "Baud rate:"), 11, 325, 35, 8),
        'u', idc::kBaud)));
    c.push_back(Hidden(DropDown(idc::kBaud, 47, 325, 44, 120, false,
                                {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400",
                                 "57600", "115200", "230400", "460800", "921600"})));
    c.push_back(Hidden(Keyed(Control(idc::kDataBitsLabel, ControlKind::Label,
                                     T("Datenbits:", "Data bits:"), 99, 325, 36, 8),
                             'd', idc::kDataBits)));
    c.push_back(Hidden(DropDown(idc::kDataBits, 136, 325, 25, 40, false, {"7", "8"})));
    c.push_back(Hidden(Keyed(Control(idc::kStopBitsLabel, ControlKind::Label,
                                     T("Stoppbits:", "Stop bits:"), 170, 325, 35, 8),
                             't', idc::kStopBits)));
    c.push_back(Hidden(DropDown(idc::kStopBits, 206, 325, 25, 40, false, {"1", "2"})));
    c.push_back(Hidden(Keyed(
        Control(idc::kParityLabel, ControlKind::Label, T("Parität:", "Parity:"), 239, 325, 27, 8),
        K('a', 'y'), idc::kParity)));
    c.push_back(Hidden(DropDown(
        idc::kParity, 267, 325, 59, 50, false,
        {T("N (keine)", "N (none)"), T("E (gerade)", "E (even)"), T("O (ungerade)", "O (odd)")})));
    c.push_back(Hidden(Keyed(Control(idc::kFlowLabel, ControlKind::Label,
                                     T("Flußsteuerung:", "Flow Control:"), 334, 325, 51, 8),
                             K('f', 'l'), idc::kFlow)));
    c.push_back(Hidden(
        DropDown(idc::kFlow, 386, 325, 86, 40, false, {T("Keine", "None"), "Hardware (RTS/CTS)"})));

    ControlTemplate status = Control(idc::kStatus, ControlKind::Label, "", 7, 349, 470, 16);
    status.align = Align::Center;
    c.push_back(status);
    c.push_back(Control(idc::kProgress, ControlKind::ProgressBar, "", 325, 349, 152, 16));

    ControlTemplate ok =
        Keyed(Control(idc::kSetConfig, ControlKind::IconButton,
                      T("Konfiguration setzen", "Set configuration"), 105, 370, 274, 21),
              K('k', 'c'));
    ok.isDefault = true;
    c.push_back(ok);
    return d;
}

}  // namespace lanvero
