#include "resources/Strings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

namespace lanvero {
namespace {

struct Entry {
  int id;
  const char* german;
  const char* english;
};

// Sorted by number. Texts that are the same in both languages are written twice
// on purpose, so that every row reads on its own.
constexpr Entry kTable[] = {
    // Shown when no UDP socket can be created at start.
    {103, "Fehler beim Initialisieren der Netzwerk-Sockets: es kann kein UDP-Socket angelegt werden.",
     "Error initializing network sockets: no UDP socket can be created."},

    // Communication modes, by mode index.
    {104, "TCP-Server", "TCP-Server"},
    {105, "TCP-Client", "TCP-Client"},
    {106, "UDP Aktiv", "UDP Active"},
    {107, "UDP Passiv", "UDP Passive"},

    // Mode descriptions, 114 + mode index.
    {114, "Clients verbinden per TCP auf das IP-GW", "Clients connect by TCP to the IP-GW"},
    {115, "IP-GW verbindet sich per TCP auf Server", "IP-GW connects by TCP to a server"},
    {116, "IP-GW versendet per UDP Wert-Telegramme", "IP-GW sends by UDP value telegrams"},
    {117, "IP-GW versendet keine Wert-Telegramme", "IP-GW does not send value telegrams"},

    {132, "Ungültige MAC-Adresse!", "Wrong MAC address!"},
    // 133 + result of a write.
    {133, "Senden der Konfiguration fehlgeschlagen!", "Sending the configuration has failed!"},
    {134, "Konfiguration wurde gesendet!", "Configuration transferred successfully!"},

    // Gateway table headers, columns 0 to 8.
    {135, "GW Typ", "GW Type"},
    {136, "GW IP Adresse", "GW IP Address"},
    {137, "GW MAC Adresse", "GW MAC Address"},
    {138, "Modus", "Mode"},
    {139, "Port", "Port"},
    {140, "Remote IP", "Remote IP"},
    {141, "IP Maske", "IP Mask"},
    {142, "Firmware", "Firmware"},
    {143, "Subnet/GW", "Subnet/GW"},

    {144, "Suche IP Gateways im Netzwerk...", "Searching for IP Gateways..."},
    {145, "Sende Konfiguration... bitte warten!", "Sending configuration... please wait!"},
    // The OEM identification: compared with family-0 identity replies and
    // written by the OEM write, so one text for both languages; it must fit
    // the 122-byte telegram field with its zero byte.
    {146, "Tavrix GmbH", "Tavrix GmbH"},
    {147, "Fehlende Gateway-IP-Adresse!", "Missing Gateway IP address!"},
    {148, "Lese Konfiguration...", "Reading configuration..."},
    {149, "Sende IP-Adresse... bitte warten!", "Sending IP address... please wait!"},
    {150, "IP-GW Liste exportieren", "Export IP-GW list"},
    {151, "Die Liste wurde erfolgreich exportiert!", "The list has been exported successfully!"},
    // Export header line, written unchanged including its line end.
    {152, "Typ\tGW IP Adresse\tGW MAC Adresse\tModus\tPort\tRemote IP\tIP Maske\r\n",
     "Type\tGW IP address\tGW MAC address\tMode\tPort\tRemote IP\tIP Mask\r\n"},

    // Gateway type names of the catalogue.
    {153, "Arvel Gateway", "Arvel Gateway"},
    {154, "Brisa IP Gateway", "Brisa IP Gateway"},
    {155, "Cendo", "Cendo"},
    {156, "Dorval IP Gateway", "Dorval IP Gateway"},
    {157, "Eskar IP Gateway", "Eskar IP Gateway"},
    {158, "Feldo IP Gateway", "Feldo IP Gateway"},
    {159, "Garno Gateway", "Garno Gateway"},
    {160, "Halvo Gateway", "Halvo Gateway"},
    {161, "Ilvar LAN", "Ilvar LAN"},
    {162, "Jesmo Analyzer", "Jesmo Analyzer"},

    // Window titles, 173 + edition number.
    {173, "Tavrix IP-Gateway Admin", "Tavrix IP-Gateway Admin"},
    {174, "Dorval IP Gateway Konfiguration", "Dorval IP Gateway Configuration"},
    {175, "Tavrix IP-Gateway Konfiguration", "Tavrix IP-Gateway Configuration"},
    {176, "Brisa IP Gateway Konfiguration", "Brisa IP Gateway Configuration"},
    {177, "Cendo IP Konfiguration", "Cendo IP Configuration"},
    {178, "Eskar IP Gateway Konfiguration", "Eskar IP Gateway Configuration"},
    {179, "Feldo IP Gateway Konfiguration", "Feldo IP Gateway Configuration"},
    {180, "Garno Gateway Konfiguration", "Garno Gateway Configuration"},

    // Gateway table headers, columns 9 to 14.
    {185, "Baudrate", "Baud rate"},
    {186, "Datenbits", "Data bits"},
    {187, "Stoppbits", "Stop bits"},
    {188, "Parität", "Parity"},
    {189, "Flußsteuerung", "Flow Control"},
    {190, "HW Type", "HW Type"},

    {194, "Sende OEM Infos... bitte warten!", "Sending OEM infos... please wait!"},
    {195, "Konfigurations-Passwort: [", "Configuration password: ["},
    // Password status text.
    {196, "Passwortschutz nicht aktiv", "Password protection not active"},
    {197, "Passwortschutz aktiv", "Password protection active"},

    // Gateway state messages, 198 + state code.
    {199, "Gateway ist mit Passwort gesperrt!", "Gateway is protected by password!"},
    {200, "Unbekannter Gerätetyp!", "Unknown device type!"},
    {201, "Angegebene MAC-Adresse unbekannt!", "Unknown MAC address!"},
    {202, "Illegaler Geräteinhalt!", "Corrupt device content!"},

    // Remote address label by mode.
    {203, "Erlaubte Remote IP-Adresse:", "Allowed remote IP address:"},
    {205, "IP-Adresse Remote-Verbindung:", "Remote connection IP address:"},

    {208, "Dieser Netzwerkmodus ist für den gewählten GW Typ nicht verfügbar!",
     "This network mode is not available for this Gateway type!"},
    // Port hints.
    {209, "Standard=10002", "Default=10002"},
    {210, "Standard=10001 / 10002 (Pellwick)", "Default=10001 / 10002 (Pellwick)"},
    {211, "Sende Subnetz-Maske/Std-GW... bitte warten!", "Sending subnet/def-gw info... please wait!"},

    // Reset IP dialog input messages.
    {212,
     "Bitte die letzten beiden Stellen der MAC-Adresse des Gateways eingeben (siehe Aufkleber auf "
     "Geräte-Gehäuse)!",
     "Please enter the last two numbers of the device's MAC address (see label on the device "
     "housing)!"},
    {213, "Bitte die gewünschte IP Adresse im eigenen Netzwerk angeben!",
     "Please enter the new IP address in your local network!"},

    // Export failures, our own: %1 is the file's path.
    {230, "Die Datei \"%1\" kann nicht angelegt werden.", "The file \"%1\" cannot be created."},
    {231, "In die Datei \"%1\" kann nicht geschrieben werden.", "The file \"%1\" cannot be written."},
    {232, "Die Datei \"%1\" kann nicht gespeichert werden.", "The file \"%1\" cannot be saved."},

    // Command line, 3000 to 3499.

    // (end of the command line's texts)

    // Fast read, 3500 to 3599.

    // (end of the fast read's texts)

    // Settings, secrets, start-up and export safety, 3600 to 3799.
    // What was not saved, then why.
    {3600, "Die Broadcast-Adresse wurde nicht gespeichert.", "The broadcast address was not saved."},
    {3601, "Die Passwort-Einstellung wurde nicht gespeichert.", "The password setting was not saved."},
    // Why; %1 is the file's path.
    {3602, "Das Profil \"%1\" kann nicht geschrieben werden.", "The profile \"%1\" cannot be written."},
    {3603, "Das Profil \"%1\" ist keine lesbare Einstellungsdatei.",
     "The profile \"%1\" is not a readable settings file."},
    {3604, "Die Schlüsseldatei \"%1\" fehlt.", "The key file \"%1\" is missing."},
    {3605, "Die Schlüsseldatei \"%1\" ist beschädigt.", "The key file \"%1\" is damaged."},
    {3606, "Die Schlüsseldatei \"%1\" ist keine gewöhnliche Datei.",
     "The key file \"%1\" is not a regular file."},
    {3607, "Die Schlüsseldatei \"%1\" kann nicht gelesen werden.", "The key file \"%1\" cannot be read."},
    {3608, "Die Schlüsseldatei \"%1\" kann nicht angelegt werden.", "The key file \"%1\" cannot be created."},
    {3609, "Die Verschlüsselung steht nicht zur Verfügung.", "Encryption is not available."},
    // A stored password that does not open, by the password protection flag.
    {3610,
     "Das gespeicherte Konfigurations-Passwort lässt sich hier nicht öffnen. Der Passwortschutz ist "
     "aktiv, aber es ist kein Passwort verfügbar: bitte das Passwort neu setzen.",
     "The stored configuration password cannot be opened here. Password protection is active, but "
     "no password is available: please set the password again."},
    {3611,
     "Das gespeicherte Konfigurations-Passwort lässt sich hier nicht öffnen: bitte das Passwort neu "
     "setzen, bevor der Passwortschutz aktiviert wird.",
     "The stored configuration password cannot be opened here: please set the password again before "
     "enabling password protection."},
    {3612, "Es wurde mit einem anderen Schlüssel oder auf einem anderen Rechner gespeichert.",
     "It was stored with another key or on another computer."},

    // (end of the settings texts)

    // The window on a plant: typed-value checks, table, states, 3800 to 3999.
    // Typed values refused: %1 is the field's name (3900 and up), %2 the text typed.
    {3800, "%1: \"%2\" ist keine gültige IP-Adresse. Bitte vier Zahlen von 0 bis 255 mit Punkten "
           "dazwischen eingeben (z.B. 192.168.1.100)!",
     "%1: \"%2\" is not a valid IP address. Please enter four numbers from 0 to 255 separated by "
     "dots (e.g. 192.168.1.100)!"},
    {3801, "%1: \"%2\" ist keine gültige Subnetz-Maske. Bitte eine Maske wie 255.255.255.0 eingeben "
           "oder das Feld leer lassen (automatisch)!",
     "%1: \"%2\" is not a valid subnet mask. Please enter a mask such as 255.255.255.0, or leave "
     "the field empty (automatic)!"},
    {3802, "%1: \"%2\" ist kein gültiger Port. Bitte eine Zahl von 0 bis 65535 eingeben!",
     "%1: \"%2\" is not a valid port. Please enter a number from 0 to 65535!"},
    {3803, "%1: \"%2\" ist ungültig. Bitte genau zwei Hexadezimalziffern (0-9, A-F) eingeben, wie "
           "auf dem Aufkleber auf dem Geräte-Gehäuse!",
     "%1: \"%2\" is not valid. Please enter exactly two hexadecimal digits (0-9, A-F), as on the "
     "label on the device housing!"},

    // A field the writes need is empty: the plain message, and for a gateway whose
    // configuration was never read, without and with a password as the reason.
    {3804, "%1 fehlt: bitte ausfüllen!", "%1 is missing: please fill it in!"},
    {3805, "%1 fehlt: die Konfiguration dieses Gateways wurde nicht gelesen. Bitte alle Felder "
           "ausfüllen oder die Liste auffrischen!",
     "%1 is missing: this gateway's configuration was not read. Please fill in every field or "
     "refresh the list!"},
    {3806, "%1 fehlt: die Konfiguration dieses Gateways ist mit einem Passwort geschützt und wurde "
           "nicht gelesen. Unter \"Passwortschutz\" das Passwort des Gateways einstellen und die "
           "Liste auffrischen, oder alle Felder ausfüllen!",
     "%1 is missing: this gateway's configuration is protected by a password and was not read. "
     "Set the gateway's password under \"Password\" and refresh the list, or fill in every "
     "field!"},
    {3807, "%1: \"%2\" ist keine gültige IP-Adresse. Bitte vier Zahlen von 0 bis 255 mit Punkten "
           "dazwischen eingeben oder das Feld für DHCP leer lassen!",
     "%1: \"%2\" is not a valid IP address. Please enter four numbers from 0 to 255 separated by "
     "dots, or leave the field empty for DHCP!"},
    {3808, "%1: \"%2\" ist keine gültige IP-Adresse. Bitte vier Zahlen von 0 bis 255 mit Punkten "
           "dazwischen eingeben oder das Feld leer lassen (kein Standard-GW)!",
     "%1: \"%2\" is not a valid IP address. Please enter four numbers from 0 to 255 separated by "
     "dots, or leave the field empty (no default gateway)!"},

    // Row images explained (tooltips), 3820 + row image.
    {3820, "Gefunden: das Gateway hat auf die Suche geantwortet, seine Daten werden noch gelesen.",
     "Found: the gateway answered the search; its data is still being read."},
    {3821, "Unbekannter GW Typ: der Typ dieses Gateways gehört nicht zu denen dieser Edition, oder "
           "es hat auf die Typabfrage nicht geantwortet. Nur seine IP-Adresse lässt sich setzen.",
     "Unknown GW type: this gateway's type is not one of this edition's, or it did not answer the "
     "type request. Only its IP address can be set."},
    {3822, "GW ohne Passwort: die Konfiguration wurde gelesen und kann geändert werden.",
     "GW without password: its configuration was read and can be changed."},
    {3823, "Falsches Passwort: die Konfiguration ist mit einem Passwort geschützt, das hier nicht "
           "eingestellt ist. Unter \"Passwortschutz\" das Passwort des Gateways einstellen und die "
           "Liste auffrischen.",
     "Wrong password: the configuration is protected by a password that is not set here. Set the "
     "gateway's password under \"Password\" and refresh the list."},
    {3824, "GW mit Passwort: das eingestellte Passwort passt, die Konfiguration kann geändert werden.",
     "GW with password: the password set here matches; the configuration can be changed."},
    {3825, "Ungültige Daten: die Konfiguration des Gateways hat eine Prüfung nicht bestanden. Liste "
           "auffrischen; bleibt es so, das Gateway prüfen.",
     "Corrupt data: the gateway's configuration failed a check. Refresh the list; if it stays so, "
     "check the gateway."},
    {3826, "GW ohne Passwort, aber seine Konfiguration kam nicht an. Liste auffrischen; bleibt es so, "
           "das Gateway prüfen.",
     "GW without password, but its configuration did not arrive. Refresh the list; if it stays so, "
     "check the gateway."},
    // %1 the address, %2 the other gateways' MAC addresses.
    {3827, "Die Adresse %1 ist mehrfach vergeben: unter ihr meldet sich auch %2.",
     "The address %1 is used more than once: %2 answers at it too."},
    // Legend entries beside the refresh button.
    {3830, "= Ungültige Daten", "= Corrupt data"},
    {3831, "= Wird gelesen", "= Being read"},

    // Field names for the messages above.
    {3900, "Fünftes Byte der MAC-Adresse", "Fifth byte of the MAC address"},
    {3901, "Sechstes Byte der MAC-Adresse", "Sixth byte of the MAC address"},
    {3902, "Neue IP-Adresse", "New IP address"},
    // The configuration form's fields, 3903 + field.
    {3903, "IP-Adresse des Gateways", "IP address of the Gateway"},
    {3904, "Subnetz-Maske", "Subnet mask"},
    {3905, "IP-Adresse Standard-GW", "IP address Default-GW"},
    {3906, "Kommunikationsmodus", "Communication mode"},
    {3907, "Netzwerk-Port", "Network port"},
    {3908, "Remote-IP-Adresse", "Remote IP address"},
    {3909, "Maske erlaubter IP-Adressen", "Mask of allowed IP addresses"},
    {3910, "Baudrate", "Baud rate"},
    {3911, "Datenbits", "Data bits"},
    {3912, "Stoppbits", "Stop bits"},
    {3913, "Parität", "Parity"},
    {3914, "Flußsteuerung", "Flow control"},

    // (end of the window's plant texts)
};

constexpr bool IsSortedUnique() {
  for (std::size_t i = 1; i < std::size(kTable); ++i) {
    if (kTable[i - 1].id >= kTable[i].id) return false;
  }
  return true;
}
static_assert(IsSortedUnique(), "string table must be sorted by number without duplicates");

constexpr std::size_t kCount = std::size(kTable);

struct Texts {
  std::array<std::string, kCount> german;
  std::array<std::string, kCount> english;
};

// Built once on first use; callers keep references to these strings.
const Texts& AllTexts() {
  static const Texts texts = [] {
    Texts t;
    for (std::size_t i = 0; i < kCount; ++i) {
      t.german[i] = kTable[i].german;
      t.english[i] = kTable[i].english;
    }
    return t;
  }();
  return texts;
}

std::atomic<Language> g_uiLanguage{Language::German};

}  // namespace

const std::string& LoadString(int id, Language language) {
  static const std::string kEmpty;
  const auto* end = std::end(kTable);
  const auto* it = std::lower_bound(std::begin(kTable), end, id,
                                    [](const Entry& e, int n) { return e.id < n; });
  if (it == end || it->id != id) return kEmpty;
  const auto index = static_cast<std::size_t>(it - std::begin(kTable));
  const Texts& texts = AllTexts();
  return language == Language::English ? texts.english[index] : texts.german[index];
}

void SetUiLanguage(Language language) { g_uiLanguage.store(language, std::memory_order_relaxed); }

Language UiLanguage() { return g_uiLanguage.load(std::memory_order_relaxed); }

std::string StrWith(int id, std::initializer_list<std::string_view> args) {
  const std::string& text = Str(id);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const auto index = static_cast<std::size_t>(next - '1');
    if (text[i] == '%' && next >= '1' && next <= '9' && index < args.size()) {
      out += *(args.begin() + index);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string_view OemIdentificationText() {
  return LoadString(kOemIdentificationString, Language::German);
}

}  // namespace lanvero
