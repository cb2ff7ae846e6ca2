/*
 * Describes the password dialog in German or English: a check box with the password field beneath
 * it, two explaining texts above, and OK and Cancel in a column on the right. The language picks
 * captions and mnemonic letters only; positions, sizes and the title are shared.
 */
#include "resources/Dialog140.h"

#include <string>

namespace lanvero {

DialogTemplate Dialog140(Language language) {
    const bool de = language == Language::German;
    auto T = [de](const char* german, const char* english) {
        return std::string(de ? german : english);
    };

    DialogTemplate d;
    d.title = "Passwort Einstellung...";  // the same in both languages
    d.width = 378;
    d.height = 129;

    auto& c = d.controls;
    // The password field's number goes along with the letter. No letter repeats within a language:
    // p, o, a in German and e, o, c in English.
    c.push_back(Keyed(Control(idc::kUsePassword, ControlKind::CheckBox,
                              T("Passwort Schutz aktivieren mit folgendem Kennwort:",
                                "Enable password protection with the following password:"),
                              30, 86, 228, 10),
                      de ? 'p' : 'e', idc::kPasswordEdit));
    ControlTemplate edit =
        Control(idc::kPasswordEdit, ControlKind::PasswordEdit, "", 42, 102, 230, 12);
    edit.border = true;
    c.push_back(edit);
    ControlTemplate ok = Keyed(Control(kIdOk, ControlKind::PushButton, "OK", 321, 7, 50, 18), 'o');
    ok.isDefault = true;
    c.push_back(ok);
    c.push_back(
        Keyed(Control(kIdCancel, ControlKind::PushButton, T("Abbruch", "Cancel"), 321, 29, 50, 18),
              de ? 'a' : 'c'));
    // Adjacent literals join into one string, so each piece but the last needs its trailing space.
    // This box ends at y 40 and the next begins at 41, so it cannot grow downwards.
    c.push_back(Control(
        kNoId, ControlKind::Label,
        T("Wenn der Passwort-Schutz aktiv ist, so wird das Gateway bei \"Konfiguration setzen\" "
          "mit dem angegebenen Passwort verschlüsselt. Nachfolgende Änderungen an der Gateway - "
          "Konfiguration können dann nur mit demselben aktivierten Passwort durchgeführt werden!",
          "If the password protection is enabled, the Gateway will be locked using this password "
          "on \"Set configuration\". An other user can only change such a locked configuration, "
          "if he enables the password protection using the same password!"),
        7, 5, 274, 35));
    c.push_back(Control(
        kNoId, ControlKind::Label,
        T("Falls ein bestehender Passwortschutz geändert werden soll, so ist zunächst die "
          "Gateway-Liste mit aktiviertem Schutz + korrektem Passwort zu laden. Danach die "
          "Passworteinstellungen hier abändern, und per \"Konfiguration setzen\" neu in das "
          "Gateway übertragen.",
          "If an existing password protection should be changed, you first have refresh the "
          "Gateway list with enabled protection and the current password. Then you can change "
          "the password settings here, and transfer the new settings by \"Set configuration\"."),
        7, 41, 274, 35));
    // As high as the dialog, so it has to change with d.height. It parts the texts, which end at x
    // 281, from the buttons at 321.
    c.push_back(Control(kNoId, ControlKind::EtchedLine, "", 312, 0, 1, 129));
    return d;
}

}  // namespace lanvero
