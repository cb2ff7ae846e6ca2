/*
 * Builds the broadcast address dialog as plain data: a title, a size and a list of controls. A
 * single pass fills the list, and the language passed in decides the texts, one key letter and a
 * few positions. Nothing is shown or read here; the edit's id is what ties the typed address to
 * its field.
 */
#include "resources/Dialog149.h"

#include <string>

namespace lanvero {

// Any language but German gets the English texts together with the English layout, so the two
// cannot get mixed.
DialogTemplate Dialog149(Language language) {
    const bool de = language == Language::German;
    auto T = [de](const char* german, const char* english) {
        return std::string(de ? german : english);
    };
    // The English layout has lower buttons and its field row sits a little higher.
    const int buttonHeight = de ? 18 : 14;
    // Subtracted from y: in English the label moves from 77 to 72 and the edit from 75 to 70. Both
    // must use it, or the label no longer lines up with its field.
    const int fieldRise = de ? 0 : 5;

    DialogTemplate d;
    d.title = T("Broadcast Adresse", "Broadcast address");
    d.width = 283;
    d.height = 97;

    auto& c = d.controls;
    ControlTemplate ok =
        Keyed(Control(kIdOk, ControlKind::PushButton, "OK", 226, 7, 50, buttonHeight), 'o');
    // Set before the push, so that the stored control carries the flag.
    ok.isDefault = true;
    c.push_back(ok);
    // The key letter follows the translated text and must differ from 'o' and 'b', which the other
    // controls use.
    c.push_back(Keyed(Control(kIdCancel, ControlKind::PushButton, T("Abbruch", "Cancel"), 226, 29,
                              50, buttonHeight),
                      de ? 'a' : 'c'));
    c.push_back(Control(
        kNoId, ControlKind::Label,
        T("Zum Auflisten der Gateways muss ein Netzwerk-Broadcast versendet werden. In manchen "
          "Netzwerk-Konstellationen ist die Verwendung von 255.255.255.255 nicht erlaubt, es muss "
          "dann die lokale Broadcast-Adresse angegeben werden!",
          "A network broadcast telegram has to be sent to list all available Gateways. In some "
          "networks the global broadcast address 255.255.255.255 is not allowed. In this case you "
          "have to specify your local broadcast address!"),
        5, 5, 204, 34));
    // Starts at 40, just below the first text (5 + 34 = 39), and ends at 66, above the English
    // edit at 70.
    c.push_back(Control(
        kNoId, ControlKind::Label,
        // Linux: the default setting reaches every adapter through its own broadcast
        // address; any other address leaves by the route the kernel picks for it.
        T("Bei mehreren Netzwerk-Adaptern geht 255.255.255.255 an die Broadcast-Adresse jedes "
          "Adapters, jede andere Adresse nur über den Adapter ihres Netzes.",
          "With several network adapters, 255.255.255.255 goes to every adapter's broadcast "
          "address, any other address only through the adapter of its network."),
        5, 40, 204, 26));
    // The label has no id of its own, so the edit's id goes along with the key 'b', a letter found
    // in both translations.
    c.push_back(Keyed(Control(kNoId, ControlKind::Label,
                              T("Broadcast-Adresse (z.B. 192.168.1.255):",
                                "Broadcast address (e.g. 192.168.1.255):"),
                              8, 77 - fieldRise, 128, 8),
                      'b', idc::kBroadcastAddress));
    ControlTemplate edit =
        Control(idc::kBroadcastAddress, ControlKind::Edit, "", 139, 75 - fieldRise, 67, 12);
    edit.border = true;
    c.push_back(edit);
    // The line's height repeats the dialog height of 97 and has to change with it.
    c.push_back(Control(kNoId, ControlKind::EtchedLine, "", 217, 0, 1, 97));
    return d;
}

}  // namespace lanvero
