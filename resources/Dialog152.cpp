/*
 * Describes the dialog that gives an unlisted gateway a new address, as a list of controls for one
 * language. Two small helpers make bordered edits and aligned copies of controls; the main
 * function puts them in order and adds texts, keys and accessible names. The order of the pushes
 * matters more than the positions, because it sets the tab order.
 */
#include "resources/Dialog152.h"

#include <string>

namespace lanvero {
namespace {

// Starts without text and with a border; the fields differ in id and rectangle alone.
ControlTemplate Edit(int id, int x, int y, int w, int h) {
    ControlTemplate c = Control(id, ControlKind::Edit, "", x, y, w, h);
    c.border = true;
    return c;
}

// Works on its own copy and returns it, so it can be wrapped around a control inside a single
// expression, before Keyed.
ControlTemplate Aligned(ControlTemplate c, Align align) {
    c.align = align;
    return c;
}

}  // namespace

// Texts and label heights depend on the language, while the fields and buttons keep the same
// positions in both.
DialogTemplate Dialog152(Language language) {
    const bool de = language == Language::German;
    auto T = [de](const char* german, const char* english) {
        return std::string(de ? german : english);
    };

    DialogTemplate d;
    d.title = T("Rücksetzen der IP Adresse ", "Reset IP address");
    d.width = 291;
    d.height = 114;

    // Template order is the tab order: the three edits, then OK and Cancel.
    auto& c = d.controls;
    // Screen readers call the two byte fields by the field names of their messages.
    ControlTemplate fifth = Edit(idc::kMacByte5, 139, 75, 19, 12);
    // Uses the language of the dialog, not the current interface language, so the spoken name
    // matches the visible texts.
    fifth.accessibleName = LoadString(3900, language);
    c.push_back(fifth);
    // Starts at 169, since the first byte field ends at 158 and the dash needs the room from 159
    // to 167.
    ControlTemplate sixth = Edit(idc::kMacByte6, 169, 75, 19, 12);
    sixth.accessibleName = LoadString(3901, language);
    c.push_back(sixth);
    // Needs no accessible name here: its own label, added further down, is tied to it by id.
    c.push_back(Edit(idc::kNewAddress, 139, 92, 67, 12));
    ControlTemplate ok = Keyed(Control(kIdOk, ControlKind::PushButton, "OK", 235, 7, 50, 18), 'o');
    ok.isDefault = true;
    c.push_back(ok);
    c.push_back(
        Keyed(Control(kIdCancel, ControlKind::PushButton, T("Abbruch", "Cancel"), 235, 28, 50, 18),
              de ? 'a' : 'c'));
    // The German text needs more lines, so it is 26 high and ends at 33; the English one ends at
    // 24.
    c.push_back(Control(
        kNoId, ControlKind::Label,
        T("Falls ein Gateway mit einer unbekannten IP-Adresse ausserhalb des eigenen "
          "Netzwerk-Bereichs versehen wurde, so wird dieses u.U. nicht in der Gateway Liste "
          "angezeigt.",
          "A gateway device with an unknown IP address outside of the local network area  may "
          "not be listed in the gateway device list."),
        5, 7, 219, de ? 26 : 17));
    // Follows the height of the text above: it starts at 34 in German and 29 in English. Both end
    // by 68, clear of the fields at 75.
    c.push_back(Control(
        kNoId, ControlKind::Label,
        T("Es ist möglich, das Gerät durch einen Netzwerk-Broadcast auf eine IP-Adresse im "
          "eigenen Netz zurückzusetzen. Hierzu müssen Sie neben der IP-Adresse noch die beiden "
          "letzten Adress-Kennungen der Geräte-MAC-Adresse angeben und mit OK betätigen.",
          "In this situation you can reset the device's IP address by sending a network "
          "broadcast message to specify a valid IP address inside your current network. Please "
          "enter this valid IP address and the last two values of the device's MAC address and "
          "press OK."),
        5, de ? 34 : 29, 219, 34));
    // Spans the full dialog height of 114; a change to d.height has to be made here too.
    c.push_back(Control(kNoId, ControlKind::EtchedLine, "", 228, 0, 1, 114));
    // Right alignment lets texts of different length end next to the edit: the label ends at 136,
    // the field starts at 139.
    c.push_back(Keyed(Aligned(Control(kNoId, ControlKind::Label,
                                      T("Neue IP-Adresse (z.B. 192.168.1.100):",
                                        "New IP address (e.g. 192.168.1.100):"),
                                      4, 94, 132, 8),
                              Align::Right),
                      'n', idc::kNewAddress));
    // The key leads to the first of the two byte fields. The second has no label tied to it, which
    // is why it needs its accessible name.
    c.push_back(Keyed(
        Aligned(Control(kNoId, ControlKind::Label,
                        T("Geräte-MAC-Adresse: XX-XX-XX-XX-", "Device MAC address: XX-XX-XX-XX-"),
                        15, 76, 120, 8),
                Align::Right),
        'm', idc::kMacByte5));
    // Purely visual separator between the two byte fields, with neither key nor id.
    c.push_back(Aligned(Control(kNoId, ControlKind::Label, "-", 159, 76, 8, 8), Align::Center));
    return d;
}

}  // namespace lanvero
