/*
 * Hands out the program's texts in German or English by number. The rows sit in one constant table
 * whose order is checked while compiling; on first use the texts are copied once into two arrays
 * of strings, and a lookup finds the row by binary search and uses its position as the index into
 * either array. The interface language is a separate atomic value: LoadString does not read it but
 * takes the language from its caller. StrWith puts arguments into a text fetched by number. The
 * strings are never changed after they are built, so threads can read them without a lock.
 */
#include "resources/Strings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

namespace lanvero {
namespace {

// One row of the table: a number and its text in both languages. It is a plain aggregate of an int
// and two pointers to literals, which lets the whole table be a compile-time constant that
// IsSortedUnique can walk during the build.
struct Entry {
    // Gaps between numbers are allowed (107 is followed by 114), but the order is not free.
    // Several groups are reached by adding an index to a base, as the comments in the table say:
    // the tooltip of row image 3 is 3820 + 3 = 3823. Moving or renumbering a row inside such a
    // group would show the wrong message without any build error, because the check below looks
    // only at order and duplicates.
    int id;
    // Must not be null, because AllTexts builds a std::string from it. Long texts are written as
    // several adjacent literals, which the compiler joins with nothing in between, so each piece
    // has to bring its own space or line end. The comma after the last German piece matters:
    // without it the English pieces would be joined to the German text, and the row would still
    // compile with a null english pointer.
    const char* german;
    // Has to use the same numbered markers with the same meaning as the German text, since StrWith
    // passes one list of arguments whichever language is chosen. In row 3502, for example, %1 is
    // the number of rows read and %2 the number found in both texts. The position of a marker in
    // the sentence may differ, its number may not.
    const char* english;
};

// Sorted by number. Texts that are the same in both languages are written twice
// on purpose, so that every row reads on its own.
constexpr Entry kTable[] = {
    // Shown when no UDP socket can be created at start.
    {103,
     "Fehler beim Initialisieren der Netzwerk-Sockets: es kann kein UDP-Socket angelegt werden.",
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
    {211, "Sende Subnetz-Maske/Std-GW... bitte warten!",
     "Sending subnet/def-gw info... please wait!"},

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
    {231, "In die Datei \"%1\" kann nicht geschrieben werden.",
     "The file \"%1\" cannot be written."},
    {232, "Die Datei \"%1\" kann nicht gespeichert werden.", "The file \"%1\" cannot be saved."},

    // Command line, 3000 to 3499.

    // Command line, 3100 to 3499: usage errors (3100), help (3150), gateway tables
    // (3200), results and errors (3300), apply files (3400), progress (3450).
    {3100, "unbekannte Option %1; siehe lanvero --help", "unknown option %1; see lanvero --help"},
    {3101, "%1 braucht einen Wert", "%1 needs a value"},
    {3102, "%1 gilt nicht für %2", "%1 does not apply to %2"},
    {3103, "unbekannter Befehl %1; siehe lanvero --help", "unknown command %1; see lanvero --help"},
    {3104, "kein Befehl angegeben; siehe lanvero --help", "no command given; see lanvero --help"},
    {3105, "%1 ist weder eine MAC-Adresse wie 02-4C-56-00-01-01 noch eine IPv4-Adresse",
     "%1 is neither a MAC address like 02-4C-56-00-01-01 nor an IPv4 address"},
    {3106, "%1: %2 ist keine IPv4-Adresse wie 192.168.1.20",
     "%1: %2 is not an IPv4 address like 192.168.1.20"},
    {3107, "%1: %2 ist weder eine IPv4-Adresse noch dhcp",
     "%1: %2 is neither an IPv4 address nor dhcp"},
    {3108, "%1: %2 ist keine Subnetz-Maske wie 255.255.255.0",
     "%1: %2 is not a subnet mask like 255.255.255.0"},
    {3109, "%1: %2 ist weder eine IPv4-Adresse noch none",
     "%1: %2 is neither an IPv4 address nor none"},
    {3110, "%1: %2 ist keine Portnummer von 0 bis 65535",
     "%1: %2 is not a port number from 0 to 65535"},
    {3111, "%1: %2 ist keiner von %3", "%1: %2 is not one of %3"},
    {3112, "--format: %1 ist keins von %2", "--format: %1 is not one of %2"},
    {3113, "--edition: %1 ist keine Edition; die Editionen sind %2",
     "--edition: %1 is not an edition; the editions are %2"},
    {3114, "--lang: %1 ist weder de noch en", "--lang: %1 is neither de nor en"},
    {3115, "%1: %2 ist kein Gateway-Typ des Katalogs",
     "%1: %2 is not a gateway type of the catalogue"},
    {3116, "--oem gibt es nur in der Admin-Edition tavrixgwadmin",
     "--oem is offered by the admin edition tavrixgwadmin only"},
    {3117,
     "ein Passwort wird nie von der Kommandozeile genommen; --password-file DATEI oder "
     "LANVERO_PASSWORD verwenden",
     "a password is never taken from the command line; use --password-file FILE or "
     "LANVERO_PASSWORD"},
    {3118, "set: nichts zu setzen; siehe lanvero set --help",
     "set: nothing to set; see lanvero set --help"},
    {3119, "%1: %2 fehlt", "%1: %2 is missing"},
    {3120, "zu viele Operanden: %1", "too many operands: %1"},
    {3121, "%1 ist keine MAC-Adresse wie 02-4C-56-00-01-01",
     "%1 is not a MAC address like 02-4C-56-00-01-01"},
    {3122, "reset-ip: %1 ist weder eine IPv4-Adresse noch dhcp",
     "reset-ip: %1 is neither an IPv4 address nor dhcp"},
    {3123, "%1 ist mehrfach angegeben", "%1 is given more than once"},
    {3124, "--password-file: %1 kann nicht gelesen werden: %2",
     "--password-file: cannot read %1: %2"},
    {3125, "--lock und --unlock schließen einander aus", "--lock and --unlock exclude each other"},
    {3126,
     "--lock braucht ein Passwort (--password-file oder LANVERO_PASSWORD); ein leeres ist keines",
     "--lock needs a password (--password-file or LANVERO_PASSWORD); an empty one is none"},
    {3140, "ist ein symbolischer Link", "it is a symbolic link"},
    {3141, "keine gewöhnliche Datei", "not a regular file"},
    {3142, "die Datei gehört einem anderen Benutzer", "the file belongs to another user"},
    {3143, "größer als %1 Bytes", "larger than %1 bytes"},
    {3144, "die Datei ist leer", "the file is empty"},
    {3145,
     "der Passwortschutz ist eingeschaltet, aber das Passwort des Profils lässt sich mit der "
     "Schlüsseldatei %1 nicht öffnen: %2 Das Passwort mit --password-file oder LANVERO_PASSWORD "
     "angeben, oder es im Fenster neu einstellen.",
     "password protection is on, but the profile's password cannot be opened with the key file "
     "%1: %2 Give the password with --password-file or LANVERO_PASSWORD, or set it again in the "
     "window."},
    {3150,
     "Aufruf: lanvero BEFEHL [OPTIONEN]\n"
     "       lanvero --help | --version | BEFEHL --help\n"
     "\n"
     "Findet, liest und konfiguriert die Gateways im Netz, wie es das Fenster tut.\n"
     "\n"
     "Befehle:\n",
     "Usage: lanvero COMMAND [OPTIONS]\n"
     "       lanvero --help | --version | COMMAND --help\n"
     "\n"
     "Finds, reads and configures the gateways in the LAN, as the window does.\n"
     "\n"
     "Commands:\n"},
    {3151,
     "Aufruf: lanvero search [--format table|json|csv] [--wide] [gemeinsame Optionen]\n"
     "\n"
     "Sucht beide Protokollfamilien ab und liest jedes antwortende Gateway, wie das\n"
     "Auffrischen der Liste im Fenster, und gibt ein Gateway je Zeile aus: Typ,\n"
     "Adresse (mit DHCP), MAC-Adresse, Familie, Firmware, Modus, Port,\n"
     "Remote-Adresse, Maske erlaubter Adressen, Subnetz-Maske, Standard-Gateway,\n"
     "serielle Einstellungen und den Zustand (ohne Passwort, Passwort passt, falsches\n"
     "Passwort, fehlerhafter Inhalt, unbekannter Typ). Eine Adresse, von der mehrere\n"
     "MAC-Adressen antworten, wird markiert und gemeldet.\n"
     "\n"
     "  --format table   ausgerichtete Spalten in der gewählten Sprache (Standard)\n"
     "  --format json    ein Array von Objekten; die Felder stehen im README und in\n"
     "                   man lanvero\n"
     "  --format csv     dieselben Felder, je eine Zeile, mit Kopfzeile\n"
     "  --wide           jede Spalte auch auf einem Terminal, wo die Tabelle sonst Typ,\n"
     "                   Adresse, MAC-Adresse, Familie, Modus, Port und Zustand in\n"
     "                   dessen Breite zeigt\n"
     "\n"
     "Beispiele:\n"
     "  lanvero search\n"
     "  lanvero search --format json --broadcast 192.168.10.255\n",
     "Usage: lanvero search [--format table|json|csv] [--wide] [common options]\n"
     "\n"
     "Searches both protocol families and reads every gateway that answers, as the\n"
     "window's list refresh does, then prints one gateway a line: type, address (with\n"
     "DHCP), MAC address, family, firmware, mode, port, remote address, allowed-IP\n"
     "mask, subnet mask, default gateway, serial settings and the state (no password,\n"
     "password matches, wrong password, bad record, unknown type). An address that\n"
     "several MAC addresses answer from is marked and warned about.\n"
     "\n"
     "  --format table   aligned columns in the chosen language (default)\n"
     "  --format json    an array of objects; the fields are in the README and in\n"
     "                   man lanvero\n"
     "  --format csv     the same fields, one line each, under a header line\n"
     "  --wide           every column on a terminal too, where the table otherwise\n"
     "                   shows type, address, MAC, family, mode, port and state within\n"
     "                   its width\n"
     "\n"
     "Examples:\n"
     "  lanvero search\n"
     "  lanvero search --format json --broadcast 192.168.10.255\n"},
    {3152,
     "Aufruf: lanvero show ZIEL [--format table|json|csv] [gemeinsame Optionen]\n"
     "\n"
     "Liest die Gateways und zeigt jede Einstellung des einen, das ZIEL benennt:\n"
     "seine MAC-Adresse, oder seine IPv4-Adresse, wenn nur ein Gateway von ihr\n"
     "antwortet. Gelesen wird nur dieses Gateway. --format csv gibt die Spalten von\n"
     "search --format csv für dieses Gateway allein aus.\n"
     "\n"
     "Beispiele:\n"
     "  lanvero show 02-4C-56-00-01-01\n"
     "  lanvero show 192.168.10.11 --format json\n",
     "Usage: lanvero show TARGET [--format table|json|csv] [common options]\n"
     "\n"
     "Reads the gateways and prints every setting of the one TARGET names: its MAC\n"
     "address, or its IPv4 address when only one gateway answers from it. Only that\n"
     "gateway is read. --format csv prints search --format csv's columns for it alone.\n"
     "\n"
     "Examples:\n"
     "  lanvero show 02-4C-56-00-01-01\n"
     "  lanvero show 192.168.10.11 --format json\n"},
    {3153,
     "Aufruf: lanvero set ZIEL [OPTIONEN] [gemeinsame Optionen]\n"
     "\n"
     "Führt für ein Gateway den Befehl \"Konfiguration setzen\" des Fensters aus:\n"
     "dieselben Prüfungen, Ablehnungen, Telegramme, Reihenfolge und Wartezeiten.\n"
     "Nicht angegebene Einstellungen behalten die Werte, die das Formular für das\n"
     "Gateway hält. Danach wird das Gateway (unter seiner neuen Adresse) erneut\n"
     "gelesen und jedes geschriebene Feld verglichen: schon während der Wartezeit\n"
     "nach dem Schreiben der Konfiguration, die endet, sobald das Gateway das\n"
     "Geschriebene meldet (mit --sequential ganz, wie im Fenster). Ein Schreiben,\n"
     "das nicht ankam, geht bis zu zweimal erneut hinaus; erst eine bleibende\n"
     "Abweichung lässt den Befehl fehlschlagen.\n"
     "\n"
     "  --ip ADR|dhcp         neue Adresse, oder eine per DHCP beziehen\n"
     "  --mask M              Subnetz-Maske, z.B. 255.255.255.0\n"
     "  --gateway ADR|none    Standard-Gateway, oder keins\n"
     "  --mode MODUS          %1,\n"
     "                        oder 0 bis 3\n"
     "  --port N              Netzwerk-Port, 0 bis 65535\n"
     "  --remote ADR          Remote-IP-Adresse\n"
     "  --allowed-mask M      Maske erlaubter IP-Adressen (nicht bei tcp-client)\n"
     "  --baud N              %2\n"
     "  --data-bits 7|8\n"
     "  --stop-bits 1|2\n"
     "  --parity P            %3\n"
     "  --flow F              %4\n"
     "  --oem TYP             Admin-Edition: die OEM-Infos mit TYP schreiben, einem\n"
     "                        Typcode (0x00030001) oder Namen; belegt das Formular\n"
     "                        vor wie der Haken im Fenster\n"
     "  --no-verify           das Gateway nicht zurücklesen\n"
     "  --dry-run             die Telegramme hexadezimal zeigen und nichts senden\n"
     "  --no-journal          die Schreibvorgänge nicht ins Schreibjournal eintragen\n"
     "  --lock, --unlock      mit dem Passwort sperren oder die Sperre aufheben; ohne\n"
     "                        beide behält jedes Gateway seine Sperre\n"
     "  --format text|json    das Ergebnis als Text (Standard) oder als ein\n"
     "                        JSON-Dokument je Lauf (Schlüssel in lanvero(1))\n"
     "\n"
     "Die Listen nehmen auch die Position eines Eintrags, ab 0 (--parity 2 ist odd).\n"
     "\n"
     "Beispiele:\n"
     "  lanvero set 02-4C-56-00-01-01 --ip 192.168.10.40 --mask 255.255.255.0\n"
     "  lanvero set 192.168.10.21 --mode udp-active --port 10002\n"
     "  lanvero set 02-4C-56-00-01-05 --baud 115200 --parity even --dry-run\n",
     "Usage: lanvero set TARGET [OPTIONS] [common options]\n"
     "\n"
     "Runs the window's set-configuration command for one gateway: the same checks,\n"
     "refusals, telegrams, order and waits. Settings not given keep the values the\n"
     "gateway reported, whatever they are. Then the gateway is read again (at its new\n"
     "address) and every field written is compared: already during the wait after\n"
     "the configuration write, which ends once the gateway reports what was written\n"
     "(whole, as in the window, with --sequential). A write that did not take is\n"
     "sent again, at most twice; only a difference that stays fails the command.\n"
     "\n"
     "  --ip ADDR|dhcp        new address, or take one by DHCP\n"
     "  --mask M              subnet mask, e.g. 255.255.255.0\n"
     "  --gateway ADDR|none   default gateway, or none\n"
     "  --mode MODE           %1,\n"
     "                        or 0 to 3\n"
     "  --port N              network port, 0 to 65535\n"
     "  --remote ADDR         remote IP address\n"
     "  --allowed-mask M      mask of allowed IP addresses (not in tcp-client mode)\n"
     "  --baud N              %2\n"
     "  --data-bits 7|8\n"
     "  --stop-bits 1|2\n"
     "  --parity P            %3\n"
     "  --flow F              %4\n"
     "  --oem TYPE            admin edition: write the OEM information with TYPE, a\n"
     "                        type code (0x00030001) or name; presets the form as\n"
     "                        the window's check box does\n"
     "  --no-verify           do not read the gateway back\n"
     "  --dry-run             print the telegrams in hex and send nothing\n"
     "  --no-journal          leave the writes out of the write journal\n"
     "  --lock, --unlock      lock with the password, or lift the lock; without\n"
     "                        either each gateway keeps the lock it has\n"
     "  --format text|json    the result as text (default), or as one JSON document\n"
     "                        per run (its keys in lanvero(1))\n"
     "\n"
     "The lists also take an entry's position, from 0 (--parity 2 is odd).\n"
     "\n"
     "Examples:\n"
     "  lanvero set 02-4C-56-00-01-01 --ip 192.168.10.40 --mask 255.255.255.0\n"
     "  lanvero set 192.168.10.21 --mode udp-active --port 10002\n"
     "  lanvero set 02-4C-56-00-01-05 --baud 115200 --parity even --dry-run\n"},
    {3154,
     "Aufruf: lanvero reset-ip MAC ADR|dhcp [--no-journal] [--format text|json]\n"
     "       [gemeinsame Optionen]\n"
     "\n"
     "Die Aufgabe des Dialogs \"IP Adresse zurücksetzen\": sendet das\n"
     "IP-SETUP-Telegramm beider Familien, adressiert über die letzten beiden Bytes\n"
     "von MAC, an die Broadcast-Adresse jedes Adapters, wartet 5 Sekunden, sucht\n"
     "erneut und meldet, ob das Gateway unter ADR antwortet. Für ein Gateway, dessen\n"
     "Adresse außerhalb des eigenen Subnetzes liegt. ADR muss in einem Subnetz\n"
     "dieses Rechners liegen, und --targets nur solche nennen: IP-SETUP kann keinen\n"
     "Router überqueren (sonst Rückgabewert 2, nichts gesendet). --format json gibt\n"
     "das Ergebnis als ein JSON-Dokument aus, wie bei set.\n"
     "\n"
     "Beispiele:\n"
     "  lanvero reset-ip 02-4C-56-00-09-0A 192.168.10.60\n"
     "  lanvero reset-ip 024C5600090A dhcp\n",
     "Usage: lanvero reset-ip MAC ADDR|dhcp [--no-journal] [--format text|json]\n"
     "       [common options]\n"
     "\n"
     "The reset IP dialog's job: sends the IP-SETUP telegram of both families, by the\n"
     "last two bytes of MAC, to every adapter's broadcast address, waits 5 seconds,\n"
     "then searches again and tells whether the gateway answers at ADDR. For a\n"
     "gateway whose address lies outside the local subnet. ADDR must lie on a subnet\n"
     "of this computer, and --targets name only such: IP-SETUP cannot cross a router\n"
     "(else exit status 2, nothing sent). --format json gives the result as one JSON\n"
     "document, as for set.\n"
     "\n"
     "Examples:\n"
     "  lanvero reset-ip 02-4C-56-00-09-0A 192.168.10.60\n"
     "  lanvero reset-ip 024C5600090A dhcp\n"},
    {3155,
     "Aufruf: lanvero export DATEI [--format tsv|csv|json] [gemeinsame Optionen]\n"
     "\n"
     "Liest die Gateways und schreibt die Liste nach DATEI, über eine temporäre\n"
     "Datei, die an ihren Platz umbenannt wird; eine frühere DATEI bleibt heil, wenn\n"
     "etwas fehlschlägt. Antwortet kein Gateway, wird nichts geschrieben.\n"
     "\n"
     "  --format tsv    die Export-Datei des Fensters, Byte für Byte (Standard)\n"
     "  --format csv    jedes Feld, RFC 4180, UTF-8; apply liest sie zurück\n"
     "  --format json   dieselben Felder wie search --format json; apply liest sie\n"
     "                  zurück\n"
     "\n"
     "Beispiele:\n"
     "  lanvero export gateways.txt\n"
     "  lanvero export anlage.json --format json\n",
     "Usage: lanvero export FILE [--format tsv|csv|json] [common options]\n"
     "\n"
     "Reads the gateways and writes the list to FILE through a temporary file renamed\n"
     "into place, so an earlier FILE stays whole when anything fails. Nothing is\n"
     "written when no gateway answers.\n"
     "\n"
     "  --format tsv    the window's export file, byte for byte (default)\n"
     "  --format csv    every field, RFC 4180, UTF-8; apply reads it back\n"
     "  --format json   the same fields as search --format json; apply reads it back\n"
     "\n"
     "Examples:\n"
     "  lanvero export gateways.txt\n"
     "  lanvero export plant.json --format json\n"},
    {3156,
     "Aufruf: lanvero apply DATEI [--dry-run] [--no-verify] [--no-journal]\n"
     "       [--lock|--unlock] [--format text|json] [gemeinsame Optionen]\n"
     "\n"
     "Setzt jedes Gateway der DATEI wie set, meldet jedes in einer Zeile (in der\n"
     "Reihenfolge der DATEI), macht nach einem Fehlschlag weiter und endet mit\n"
     "\"N übernommen, M fehlgeschlagen\". DATEI ist, was export --format csv oder json\n"
     "schreibt, oder dieselbe Form von Hand: ein Gateway je CSV-Zeile nach der\n"
     "Kopfzeile oder je Objekt eines JSON-Arrays, benannt über \"mac\"; ein\n"
     "weggelassenes Feld (leere Zelle, null) behält den jetzigen Wert des Gateways.\n"
     "Baudrate, Datenbits und Stoppbits werden als Wert angegeben, Modus, Parität\n"
     "und Flußsteuerung als Name oder Position. Eine Spalte oder ein Schlüssel\n"
     "\"lock\" mit true sperrt das Gateway mit dem Passwort (das nicht leer sein\n"
     "darf), false hebt die Sperre auf, leer oder fehlend behält sie (oder folgt\n"
     "--lock/--unlock; sagt eine Zeile das Gegenteil der Option, wird die Datei\n"
     "abgelehnt). Eine Datei mit einer unbekannten\n"
     "Spalte oder einem unbekannten Schlüssel, einem fehlerhaften Wert oder einer\n"
     "doppelt genannten MAC-Adresse wird als Ganzes abgelehnt, mit Zeile und Feld,\n"
     "bevor irgendetwas gesendet wird; ebenso eine Datei über 16 MiB, mit mehr als\n"
     "1000 Gateways oder mehr als 64 Werten je Gateway (Status 2). Mit --format json\n"
     "steht statt der Zeilen ein JSON-Dokument auf der Standardausgabe: ein Objekt je\n"
     "Gateway der DATEI, in ihrer Reihenfolge, und eine Zusammenfassung.\n"
     "\n"
     "Beispiele:\n"
     "  lanvero export anlage.json --format json     (eine Sicherung)\n"
     "  lanvero apply anlage.json                    (stellt sie wieder her)\n"
     "  lanvero apply neue-anlage.csv --dry-run\n",
     "Usage: lanvero apply FILE [--dry-run] [--no-verify] [--no-journal]\n"
     "       [--lock|--unlock] [--format text|json] [common options]\n"
     "\n"
     "Sets each gateway of FILE as set does, reports each in a line (in the file's\n"
     "order), goes on after a failure and ends with \"N applied, M failed\". FILE is\n"
     "what export --format csv or json writes, or the same shape by hand: one gateway\n"
     "per CSV line after the header line, or per object of a JSON array, named by\n"
     "\"mac\"; a field left out (an empty cell, null) keeps the gateway's present\n"
     "value. Baud rate, data bits and stop bits are given by value, mode, parity and\n"
     "flow by name or position. A column or key \"lock\" of true locks the gateway\n"
     "with the password (which must not be empty), false lifts the lock, empty or\n"
     "absent keeps it (or follows --lock/--unlock; a row that says the opposite of\n"
     "the option refuses the file). A file with an unknown column or key, a bad value or\n"
     "a MAC address named twice is refused as a whole, naming the line and the field,\n"
     "before anything is sent; so is a file over 16 MiB, with more than 1000\n"
     "gateways or more than 64 values per gateway (status 2). With --format json one\n"
     "JSON document takes the lines' place on standard output: an object per gateway\n"
     "of FILE, in its order, and a summary.\n"
     "\n"
     "Examples:\n"
     "  lanvero export plant.json --format json     (a backup)\n"
     "  lanvero apply plant.json                    (restores it)\n"
     "  lanvero apply new-plant.csv --dry-run\n"},
    {3160, "  search                  jedes antwortende Gateway mit allen Einstellungen\n",
     "  search                  every gateway that answers, with all its settings\n"},
    {3161, "  show ZIEL               die Einstellungen eines Gateways\n",
     "  show TARGET             one gateway's settings\n"},
    {3162, "  set ZIEL OPTIONEN       Einstellungen eines Gateways ändern und zurücklesen\n",
     "  set TARGET OPTIONS      change a gateway's settings, then read them back\n"},
    {3163,
     "  reset-ip MAC ADR|dhcp   einem Gateway außerhalb des Subnetzes eine neue\n"
     "                          Adresse geben\n",
     "  reset-ip MAC ADDR|dhcp  give a gateway outside the subnet a new address\n"},
    {3164, "  export DATEI            die Gateway-Liste in DATEI schreiben (tsv, csv, json)\n",
     "  export FILE             write the gateway list to FILE (tsv, csv or json)\n"},
    {3165, "  apply DATEI             jedes Gateway einer CSV- oder JSON-Datei setzen\n",
     "  apply FILE              set every gateway of a CSV or JSON file\n"},
    {3166, "  diff DATEI              die Anlage mit einem Export vergleichen\n",
     "  diff FILE               compare the plant with an export\n"},
    {3167, "  watch                   die Anlage beobachten und Änderungen melden\n",
     "  watch                   watch the plant and report what changes\n"},
    {3169,
     "\n"
     "Gemeinsame Optionen:\n"
     "  --broadcast ADR         an ADR suchen statt an der Broadcast-Einstellung\n"
     "                          des Profils\n"
     "  --edition NAME          deren Profil, Typfilter und Regeln gelten (Standard\n"
     "                          tavrixgwadmin); NAME ist eine von\n"
     "                          %1\n"
     "  --password-file DATEI   das Konfigurations-Passwort aus der ersten Zeile;\n"
     "                          sonst LANVERO_PASSWORD, sonst das Profil der Edition\n"
     "  --lang de|en            Sprache der Meldungen und Tabellen\n"
     "\n"
     "ZIEL ist eine MAC-Adresse (02-4C-56-00-01-01, 02:4c:56:00:01:01, 024C56000101)\n"
     "oder eine IPv4-Adresse. Ein Passwort wird nie von der Kommandozeile genommen.\n"
     "\n"
     "Rückgabewert: 0 erledigt (und geprüft), 1 ein Gateway hat abgelehnt, ist\n"
     "fehlgeschlagen oder hat die Prüfung nicht bestanden, 2 Aufruf- oder\n"
     "Eingabefehler oder von den Regeln der Edition oder des Typs abgelehnt (nichts\n"
     "gesendet), 3 das Netzwerk ist nicht nutzbar (auch: das System verweigert das\n"
     "Senden), 4 search und export: Liste bei 1000 Zeilen abgeschnitten, 130, 143,\n"
     "129 durch SIGINT, SIGTERM, SIGHUP angehalten (das Telegramm unterwegs wird\n"
     "fertig, kein weiteres beginnt; ein zweites Signal beendet sofort).\n"
     "\n"
     "Jeder Schreibvorgang von set, apply und reset-ip kommt als JSON-Zeile in das\n"
     "Schreibjournal $XDG_STATE_HOME/lanvero/journal.jsonl (sonst\n"
     "~/.local/state/lanvero/journal.jsonl), ohne Passwort; --no-journal lässt es aus.\n"
     "\n"
     "LANVERO_SIMLAN=demo läuft auf dem eingebauten Demo-Netz simulierter Gateways.\n"
     "\n"
     "Beispiele:\n"
     "  lanvero search\n"
     "  lanvero show 02-4C-56-00-01-01 --format json\n"
     "  lanvero set 192.168.10.11 --port 10002 --mode udp-active\n"
     "  lanvero export anlage.json --format json\n"
     "  lanvero apply anlage.json\n",
     "\n"
     "Common options:\n"
     "  --broadcast ADDR        search at ADDR instead of the profile's broadcast\n"
     "                          setting\n"
     "  --edition NAME          whose profile, type filter and rules apply (default\n"
     "                          tavrixgwadmin); NAME is one of\n"
     "                          %1\n"
     "  --password-file FILE    the configuration password, from the file's first\n"
     "                          line; else LANVERO_PASSWORD, else the profile\n"
     "  --lang de|en            language of messages and tables\n"
     "\n"
     "TARGET is a MAC address (02-4C-56-00-01-01, 02:4c:56:00:01:01, 024C56000101)\n"
     "or an IPv4 address. A password is never taken from the command line.\n"
     "\n"
     "Exit status: 0 done (and verified), 1 a gateway refused, failed or did not\n"
     "verify, 2 usage error, bad input or a refusal by the edition's or the type's\n"
     "rules (nothing sent), 3 the network cannot be used (a send the system refused\n"
     "too), 4 search and export: the list was cut at 1000 rows, 130, 143, 129\n"
     "stopped by SIGINT, SIGTERM, SIGHUP (the telegram in flight is finished, none\n"
     "starts after it; a second signal ends at once).\n"
     "\n"
     "Every write of set, apply and reset-ip leaves a JSON line in the write journal\n"
     "$XDG_STATE_HOME/lanvero/journal.jsonl (else ~/.local/state/lanvero/\n"
     "journal.jsonl), without any password; --no-journal leaves it out.\n"
     "\n"
     "LANVERO_SIMLAN=demo runs on the built-in demo LAN of simulated gateways.\n"
     "\n"
     "Examples:\n"
     "  lanvero search\n"
     "  lanvero show 02-4C-56-00-01-01 --format json\n"
     "  lanvero set 192.168.10.11 --port 10002 --mode udp-active\n"
     "  lanvero export plant.json --format json\n"
     "  lanvero apply plant.json\n"},
    {3200, "Familie", "Family"},
    {3201, "Subnetz-Maske", "Subnet mask"},
    {3202, "Std-GW", "Default GW"},
    {3203, "Zustand", "State"},
    {3210, "gefunden", "found"},
    {3211, "unbekannter Typ", "unknown type"},
    {3212, "ohne Passwort", "no password"},
    {3213, "falsches Passwort", "wrong password"},
    {3214, "Passwort passt", "password matches"},
    {3215, "fehlerhafter Inhalt", "bad record"},
    {3216, "doppelte Adresse", "duplicate address"},
    {3217, "nicht gelesen", "not read"},
    {3220, "keine", "none"},
    {3221, "gerade", "even"},
    {3222, "ungerade", "odd"},
    {3223, "keine", "none"},
    {3224, "Hardware (RTS/CTS)", "hardware (RTS/CTS)"},
    {3300, "Warnung: die Adresse %1 wird von %2 benutzt", "warning: address %1 is used by %2"},
    {3302, "kein solches Gateway hat auf die Suche geantwortet",
     "no such gateway answered the search"},
    {3303, "wird von mehreren Gateways benutzt (%1); eines über seine MAC-Adresse angeben",
     "is used by several gateways (%1); name one by its MAC address"},
    {3304, "das Netzwerk ist nicht nutzbar: UDP-Port %1 ist von einem anderen Programm belegt",
     "the network cannot be used: UDP port %1 is taken by another program"},
    {3305, "das Netzwerk ist nicht nutzbar: Broadcasts auf Port %1 werden verweigert",
     "the network cannot be used: broadcasts on port %1 are refused"},
    {3306, "das Netzwerk ist nicht nutzbar: kein Netzwerkadapter mit IPv4-Adresse",
     "the network cannot be used: no network adapter with an IPv4 address"},
    {3307, "%1 konnte nicht gesendet werden", "%1 could not be sent"},
    {3308, "%1: wird für dieses Gateway in der Edition %2 nicht angeboten",
     "%1: not offered for this gateway in edition %2"},
    {3309, "%1: die Edition %2 behält den Modus des Gateways bei",
     "%1: edition %2 keeps the gateway's mode"},
    {3310, "%1: die Maske erlaubter Adressen wird in diesem Modus nicht benutzt",
     "%1: the mask of allowed addresses is not used in this mode"},
    {3311, "gesetzt (nicht zurückgelesen)", "set (not read back)"},
    {3312, "gesetzt und geprüft", "set and verified"},
    {3313, "zurückgelesen: %1 ist %2, nicht %3", "read back: %1 is %2, not %3"},
    {3314, "zurückgelesen: keine vollständige Antwort von %1",
     "read back: no complete answer from %1"},
    {3315, "Probelauf, nichts gesendet; diese Telegramme gingen hinaus:",
     "dry run, nothing sent; these telegrams would go out:"},
    {3316, "Probelauf: nichts würde gesendet", "dry run: nothing would be sent"},
    {3317,
     "(dann bezieht das Gateway per DHCP eine Adresse; die folgenden Telegramme gehen an die "
     "gelistete)",
     "(the gateway then takes an address by DHCP; the telegrams below go to the listed one)"},
    {3318, "(die Netzwerkparameter folgen aus der Antwort des Gateways darauf)",
     "(the network parameters follow from the gateway's reply to it)"},
    {3319, "%1 antwortet unter %2", "%1 answers at %2"},
    {3320, "%1 hat nach dem Rücksetzen nicht auf die Suche geantwortet",
     "%1 did not answer the search after the reset"},
    {3321, "%1 antwortet unter %2, nicht unter %3", "%1 answers at %2, not at %3"},
    {3322, "%1 Gateways in %2 geschrieben", "%1 gateways written to %2"},
    {3323, "kein Gateway hat geantwortet; %1 wird nicht geschrieben",
     "no gateway answered; %1 is not written"},
    {3324, "%1 übernommen, %2 fehlgeschlagen", "%1 applied, %2 failed"},
    {3326, "%1 kann nicht gelesen werden: %2", "cannot read %1: %2"},
    {3328, "%1 würden übernommen, %2 abgelehnt", "%1 would be applied, %2 refused"},
    {3329, "zurückgelesen von %1: %2", "read back from %1: %2"},
    {3330, "IP-SETUP", "IP-SETUP"},
    {3331, "OEM-Infos", "OEM write"},
    {3332, "Netzwerkparameter", "network parameters"},
    {3333, "Konfiguration", "configuration write"},
    {3334, "nichts zu ändern, nichts gesendet", "nothing to change, nothing sent"},
    {3335, "beim Export nicht ganz gelesen, übergangen", "not fully read when exported, skipped"},
    {3380, "Warnung: die MAC-Adresse %1 meldet sich von %2; eine davon ist nicht das Gateway",
     "warning: MAC address %1 answers from %2; one of them is not the gateway"},
    {3381, "Warnung: das Lesen endete nach 6 s; %1 Gateways wurden nicht gelesen",
     "warning: the read ended after 6 s; %1 gateways were not read"},
    // No gateway answered the search at all; %1 and %2 the ports.
    {3382,
     "Hinweis: keine Antwort auf die Suche. Eine Firewall verwirft womöglich die Antworten der "
     "Gateways an die UDP-Ports %1 und %2; siehe README, Abschnitt \"Firewall\"",
     "note: no answer to the search. A firewall may drop the gateways' answers to UDP ports %1 "
     "and %2; see the README, section \"Firewall\""},
    {3401, "%1: kein gültiges JSON: %2", "%1: not valid JSON: %2"},
    {3402, "%1: erwartet wird ein JSON-Array mit einem Objekt je Gateway",
     "%1: expected a JSON array with one object per gateway"},
    {3403, "%1: erwartet wird ein Objekt für ein Gateway",
     "%1: expected an object for one gateway"},
    {3404, "%1: %2: unbekanntes Feld", "%1: %2: unknown field"},
    {3405, "%1: mac: fehlt; es benennt das Gateway", "%1: mac: missing; it names the gateway"},
    {3406, "%1: %2 ist noch einmal genannt, zuerst in Zeile %3",
     "%1: %2 is named again, first on line %3"},
    {3407, "%1: kein gültiges CSV: %2", "%1: not valid CSV: %2"},
    {3408, "%1: %2 Felder, die Kopfzeile hat aber %3", "%1: %2 fields, but the header line has %3"},
    {3409, "%1: weder Text noch Zahl", "%1: neither text nor a number"},
    {3410, "%1: kein Gateway in der Datei", "%1: no gateway in the file"},
    {3411, "%1: %2: doppelt angegeben", "%1: %2: given twice"},
    {3412, "%1: %2 ist weder true noch false", "%1: %2 is neither true nor false"},
    {3451, "Lese Gateway %1 von %2", "Reading gateway %1 of %2"},
    {3453, "Lese %1 zurück", "Reading back %1"},
    {3454, "IP-SETUP für %1, warte auf die neue Adresse des Gateways",
     "IP-SETUP for %1, waiting for the gateway to take its address"},
    {3455, "(noch %1 s)", "(%1 s left)"},
    // Values set needs but was not given, %1 the option or key.
    {3457, "%1 fehlt: das Gateway hat dafür keinen Wert gemeldet, bitte %1 angeben",
     "%1 is missing: the gateway reported no value for it; please give %1"},
    {3458,
     "%1 fehlt: die Konfiguration dieses Gateways wurde nicht gelesen, daher ist jede seiner "
     "Kommunikations- und seriellen Einstellungen anzugeben",
     "%1 is missing: this gateway's configuration was not read, so each of its communication "
     "and serial settings must be given"},
    {3459,
     "%1 fehlt: die Konfiguration dieses Gateways ist mit einem Passwort geschützt und wurde "
     "nicht gelesen. Das Passwort mit --password-file DATEI oder %2 angeben, oder jede seiner "
     "Kommunikations- und seriellen Einstellungen",
     "%1 is missing: this gateway's configuration is protected by a password and was not read. "
     "Give its password with --password-file FILE or %2, or each of its communication and "
     "serial settings"},
    // (end of the command line's texts)

    // Fast read, 3500 to 3599.
    // Context menu of the gateway table.
    {3500, "Schnell auffrischen", "Fast refresh"},
    {3501, "Zeilen als Text kopieren", "Copy rows as text"},
    // Status line while the fast read runs: rows read, rows found.
    {3502, "%1 von %2 Gateways gelesen...", "%1 of %2 gateways read..."},
    // Command line help: how the gateways are read.
    {3503,
     "\n"
     "Lesen:\n"
     "  --sequential            die Gateways eins nach dem anderen lesen, genau wie\n"
     "                          \"Liste auffrischen\" im Fenster (etwa 1 s je Gateway);\n"
     "                          ohne sie werden alle zugleich gelesen, mit Wiederholungen\n"
     "                          (250 Gateways in gut einer Sekunde)\n",
     "\n"
     "Reading:\n"
     "  --sequential            read the gateways one after the other, exactly as the\n"
     "                          window's \"Refresh list\" does (about 1 s per gateway);\n"
     "                          without it all are read at once, with retries (250\n"
     "                          gateways in little more than a second)\n"},
    // Command line progress while apply sets the gateways at once: how many, how many done.
    {3504, "Setze %1 Gateways zugleich, %2 fertig", "Setting %1 gateways at once, %2 done"},
    // Command line help: how the gateways are read and how apply sets them.
    {3505,
     "\n"
     "Lesen und Setzen:\n"
     "  --sequential            die Gateways eins nach dem anderen lesen, genau wie\n"
     "                          \"Liste auffrischen\" im Fenster (etwa 1 s je Gateway);\n"
     "                          ohne sie werden alle zugleich gelesen, mit Wiederholungen\n"
     "                          (250 Gateways in gut einer Sekunde), und apply setzt\n"
     "                          die Gateways zugleich statt nacheinander\n",
     "\n"
     "Reading and setting:\n"
     "  --sequential            read the gateways one after the other, exactly as the\n"
     "                          window's \"Refresh list\" does (about 1 s per gateway);\n"
     "                          without it all are read at once, with retries (250\n"
     "                          gateways in little more than a second), and apply sets\n"
     "                          the gateways at once instead of one after the other\n"},

    // (end of the fast read's texts)

    // Settings, secrets, start-up and export safety, 3600 to 3799.
    // What was not saved, then why.
    {3600, "Die Broadcast-Adresse wurde nicht gespeichert.",
     "The broadcast address was not saved."},
    {3601, "Die Passwort-Einstellung wurde nicht gespeichert.",
     "The password setting was not saved."},
    // Why; %1 is the file's path.
    {3602, "Das Profil \"%1\" kann nicht geschrieben werden.",
     "The profile \"%1\" cannot be written."},
    {3603, "Das Profil \"%1\" ist keine lesbare Einstellungsdatei.",
     "The profile \"%1\" is not a readable settings file."},
    {3604, "Die Schlüsseldatei \"%1\" fehlt.", "The key file \"%1\" is missing."},
    {3605, "Die Schlüsseldatei \"%1\" ist beschädigt.", "The key file \"%1\" is damaged."},
    {3606, "Die Schlüsseldatei \"%1\" ist keine gewöhnliche Datei.",
     "The key file \"%1\" is not a regular file."},
    {3607, "Die Schlüsseldatei \"%1\" kann nicht gelesen werden.",
     "The key file \"%1\" cannot be read."},
    {3608, "Die Schlüsseldatei \"%1\" kann nicht angelegt werden.",
     "The key file \"%1\" cannot be created."},
    {3609, "Die Verschlüsselung steht nicht zur Verfügung.", "Encryption is not available."},
    // A stored password that does not open, by the password protection flag.
    {3610,
     "Das gespeicherte Konfigurations-Passwort lässt sich hier nicht öffnen. Der Passwortschutz "
     "ist "
     "aktiv, aber es ist kein Passwort verfügbar: bitte das Passwort neu setzen.",
     "The stored configuration password cannot be opened here. Password protection is active, but "
     "no password is available: please set the password again."},
    {3611,
     "Das gespeicherte Konfigurations-Passwort lässt sich hier nicht öffnen: bitte das Passwort "
     "neu "
     "setzen, bevor der Passwortschutz aktiviert wird.",
     "The stored configuration password cannot be opened here: please set the password again "
     "before "
     "enabling password protection."},
    {3612, "Es wurde mit einem anderen Schlüssel oder auf einem anderen Rechner gespeichert.",
     "It was stored with another key or on another computer."},
    {3613, "Die Schlüsseldatei \"%1\" gehört einem anderen Benutzer.",
     "The key file \"%1\" belongs to another user."},
    // The export's target; %1 is its path.
    {3620, "\"%1\" ist keine gewöhnliche Datei und wird nicht ersetzt.",
     "\"%1\" is not a regular file and is not replaced."},
    // Status line after a refresh with more search replies than the list takes.
    {3621, "Liste bei 1000 Zeilen abgeschnitten: zu viele Antworten.",
     "List cut at 1000 rows: too many replies."},
    // Status line after a fast refresh that its deadline ended.
    {3622, "Lesen nach 6 s beendet: nicht alle Gateways wurden gelesen.",
     "Reading ended after 6 s: not every gateway was read."},
    // The export's target; %1 is its path.
    {3623,
     "\"%1\" gehört einem anderen Benutzer und liegt in einem Ordner, in dem jeder Dateien "
     "anlegen kann; die Datei wird nicht ersetzt.",
     "\"%1\" belongs to another user, in a folder where anyone can make files; it is not "
     "replaced."},

    // (end of the settings texts)

    // The window on a plant: typed-value checks, table, states, 3800 to 3999.
    // Typed values refused: %1 is the field's name (3900 and up), %2 the text typed.
    {3800,
     "%1: \"%2\" ist keine gültige IP-Adresse. Bitte vier Zahlen von 0 bis 255 mit Punkten "
     "dazwischen eingeben (z.B. 192.168.1.100)!",
     "%1: \"%2\" is not a valid IP address. Please enter four numbers from 0 to 255 separated by "
     "dots (e.g. 192.168.1.100)!"},
    {3801,
     "%1: \"%2\" ist keine gültige Subnetz-Maske. Bitte eine Maske wie 255.255.255.0 eingeben "
     "oder das Feld leer lassen (automatisch)!",
     "%1: \"%2\" is not a valid subnet mask. Please enter a mask such as 255.255.255.0, or leave "
     "the field empty (automatic)!"},
    {3802, "%1: \"%2\" ist kein gültiger Port. Bitte eine Zahl von 0 bis 65535 eingeben!",
     "%1: \"%2\" is not a valid port. Please enter a number from 0 to 65535!"},
    {3803,
     "%1: \"%2\" ist ungültig. Bitte genau zwei Hexadezimalziffern (0-9, A-F) eingeben, wie "
     "auf dem Aufkleber auf dem Geräte-Gehäuse!",
     "%1: \"%2\" is not valid. Please enter exactly two hexadecimal digits (0-9, A-F), as on the "
     "label on the device housing!"},

    // A field the writes need is empty: the plain message, and for a gateway whose
    // configuration was never read, without and with a password as the reason.
    {3804, "%1 fehlt: bitte ausfüllen!", "%1 is missing: please fill it in!"},
    {3805,
     "%1 fehlt: die Konfiguration dieses Gateways wurde nicht gelesen. Bitte alle Felder "
     "ausfüllen oder die Liste auffrischen!",
     "%1 is missing: this gateway's configuration was not read. Please fill in every field or "
     "refresh the list!"},
    {3806,
     "%1 fehlt: die Konfiguration dieses Gateways ist mit einem Passwort geschützt und wurde "
     "nicht gelesen. Unter \"Passwortschutz\" das Passwort des Gateways einstellen und die "
     "Liste auffrischen, oder alle Felder ausfüllen!",
     "%1 is missing: this gateway's configuration is protected by a password and was not read. "
     "Set the gateway's password under \"Password\" and refresh the list, or fill in every "
     "field!"},
    {3807,
     "%1: \"%2\" ist keine gültige IP-Adresse. Bitte vier Zahlen von 0 bis 255 mit Punkten "
     "dazwischen eingeben oder das Feld für DHCP leer lassen!",
     "%1: \"%2\" is not a valid IP address. Please enter four numbers from 0 to 255 separated by "
     "dots, or leave the field empty for DHCP!"},
    {3808,
     "%1: \"%2\" ist keine gültige IP-Adresse. Bitte vier Zahlen von 0 bis 255 mit Punkten "
     "dazwischen eingeben oder das Feld leer lassen (kein Standard-GW)!",
     "%1: \"%2\" is not a valid IP address. Please enter four numbers from 0 to 255 separated by "
     "dots, or leave the field empty (no default gateway)!"},

    // Row images explained (tooltips), 3820 + row image.
    {3820, "Gefunden: das Gateway hat auf die Suche geantwortet, seine Daten werden noch gelesen.",
     "Found: the gateway answered the search; its data is still being read."},
    {3821,
     "Unbekannter GW Typ: der Typ dieses Gateways gehört nicht zu denen dieser Edition, oder "
     "es hat auf die Typabfrage nicht geantwortet. Nur seine IP-Adresse lässt sich setzen.",
     "Unknown GW type: this gateway's type is not one of this edition's, or it did not answer the "
     "type request. Only its IP address can be set."},
    {3822, "GW ohne Passwort: die Konfiguration wurde gelesen und kann geändert werden.",
     "GW without password: its configuration was read and can be changed."},
    {3823,
     "Falsches Passwort: die Konfiguration ist mit einem Passwort geschützt, das hier nicht "
     "eingestellt ist. Unter \"Passwortschutz\" das Passwort des Gateways einstellen und die "
     "Liste auffrischen.",
     "Wrong password: the configuration is protected by a password that is not set here. Set the "
     "gateway's password under \"Password\" and refresh the list."},
    {3824,
     "GW mit Passwort: das eingestellte Passwort passt, die Konfiguration kann geändert werden.",
     "GW with password: the password set here matches; the configuration can be changed."},
    {3825,
     "Ungültige Daten: die Konfiguration des Gateways hat eine Prüfung nicht bestanden. Liste "
     "auffrischen; bleibt es so, das Gateway prüfen.",
     "Corrupt data: the gateway's configuration failed a check. Refresh the list; if it stays so, "
     "check the gateway."},
    {3826,
     "GW ohne Passwort, aber seine Konfiguration kam nicht an. Liste auffrischen; bleibt es so, "
     "das Gateway prüfen.",
     "GW without password, but its configuration did not arrive. Refresh the list; if it stays so, "
     "check the gateway."},
    // %1 the address, %2 the other gateways' MAC addresses.
    {3827, "Die Adresse %1 ist mehrfach vergeben: unter ihr meldet sich auch %2.",
     "The address %1 is used more than once: %2 answers at it too."},
    // %1 the MAC address, %2 the other addresses it answered from.
    {3828,
     "Die MAC-Adresse %1 meldet sich auch von %2: eine dieser Antworten kommt nicht von diesem "
     "Gateway.",
     "The MAC address %1 answers from %2 too: one of these replies is not this gateway's."},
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

    // The window on a bad day: shared addresses, stopped refreshes, keyboard, 4000 to 4099.
    // Set configuration asks first; %1 the address, %2 the gateway's MAC address, %3 the
    // other MAC addresses at it.
    {4000,
     "Unter der Adresse %1 melden sich mehrere Gateways: %2 und %3. \"Konfiguration setzen\" "
     "schreibt an diese Adresse, die Einstellungen können also auch %3 erreichen.\n\nTrotzdem "
     "an %2 senden?",
     "More than one gateway answers at the address %1: %2 and %3. \"Set configuration\" writes "
     "to this address, so the settings may reach %3 as well.\n\nSend to %2 anyway?"},
    // A row the stopped refresh did not read: its tooltip and legend-free mark.
    {4001,
     "Nicht gelesen: das Auffrischen wurde angehalten, bevor dieses Gateway gelesen war. Liste "
     "auffrischen, um es zu lesen.",
     "Not read: the refresh was stopped before this gateway was read. Refresh the list to read "
     "it."},
    // On the progress bar while the refresh reads one gateway after the other: read, found.
    {4002, "%1 von %2 gelesen", "%1 of %2 read"},
    // After a stopped refresh: read, found.
    {4003, "Angehalten: %1 von %2 Gateways gelesen, die übrigen sind nicht gelesen.",
     "Stopped: %1 of %2 gateways read; the others were not read."},
    // After a refresh of many gateways: the number, the fast refresh's shortcut.
    {4004, "%1 Gateways gelesen. \"Schnell auffrischen\" (%2) liest sie in wenigen Sekunden.",
     "%1 gateways read. \"Fast refresh\" (%2) reads them in a few seconds."},
    // Set configuration on a row that was not read.
    {4005,
     "Dieses Gateway wurde nicht gelesen, weil das Auffrischen angehalten wurde. Bitte zuerst "
     "die Liste auffrischen!",
     "This gateway was not read because the refresh was stopped. Please refresh the list first!"},
    // The fast refresh's shortcut as the status line names it.
    {4006, "Strg+R", "Ctrl+R"},

    // (end of the window's bad-day texts)

    // Command line: input limits, the write journal, interruptions, 4100 to 4199.
    // An apply file over the limit: %1 the file, %2 the limit in MiB.
    {4100, "%1 ist größer als %2 MiB: abgelehnt, nichts gesendet",
     "%1 is larger than %2 MiB: refused, nothing sent"},
    // %1 the file, %2 the gateways it names, %3 the rows the list holds.
    {4101, "%1 nennt %2 Gateways, mehr als die %3, die die Liste fasst: abgelehnt, nichts gesendet",
     "%1 names %2 gateways, more than the %3 the list holds: refused, nothing sent"},
    // %1 the file, %2 the values a gateway may have at most.
    {4102, "%1 hat mehr als %2 Werte je Gateway: abgelehnt, nichts gesendet",
     "%1 has more than %2 values per gateway: refused, nothing sent"},
    // A send the system refused: %1 address, %2 port, %3 the system's reason.
    {4103, "das Netzwerk ist nicht nutzbar: das System verweigert das Senden an %1:%2 (%3)",
     "the network cannot be used: the system refused to send to %1:%2 (%3)"},
    // The write journal; nothing is sent when it cannot be opened.
    {4104,
     "kein Statusordner für das Schreibjournal: weder XDG_STATE_HOME noch HOME ist gesetzt "
     "(--no-journal schreibt ohne Journal)",
     "no state folder for the write journal: neither XDG_STATE_HOME nor HOME is set "
     "(--no-journal writes without a journal)"},
    // %1 the journal's path, %2 the system's reason.
    {4105,
     "das Schreibjournal %1 kann nicht geöffnet werden: %2 (--no-journal schreibt ohne Journal)",
     "the write journal %1 cannot be opened: %2 (--no-journal writes without a journal)"},
    {4106,
     "%1 ist kein Ordner oder keine Datei dieses Benutzers: das Schreibjournal wird dort nicht "
     "geführt",
     "%1 is not a folder or file of this user: the write journal is not kept there"},
    {4107, "das Schreibjournal %1 konnte nicht geschrieben werden: %2",
     "the write journal %1 could not be written: %2"},
    // A signal stopped the writes: a gateway not started, one partly done (%1 the
    // telegrams that went out), reset-ip's IP-SETUP sent (%1 the MAC), the run (%1
    // the signal's name).
    {4108, "unterbrochen: nichts gesendet", "interrupted: nothing sent"},
    {4109, "unterbrochen nach %1: der Rest wurde nicht gesendet",
     "interrupted after %1: the rest was not sent"},
    {4110, "%1: IP-SETUP gesendet, unterbrochen: die neue Adresse wurde nicht geprüft",
     "%1: IP-SETUP sent, interrupted: the new address was not checked"},
    {4111, "durch %1 angehalten", "stopped by %1"},
    // %1 the row limit.
    {4112,
     "Liste bei %1 Zeilen abgeschnitten: mehr Gateways haben geantwortet, die übrigen wurden "
     "weder aufgeführt noch gelesen",
     "list cut at %1 rows: more gateways answered, and those beyond were neither listed nor "
     "read"},

    // (end of the command line's limit texts)
    // Reach beyond one broadcast domain, diff and watch, 4600 to 4699.
    // Targets: %1 where the list came from (option, file and line, profile value).
    {4600, "%1: keine IPv4-Adresse und kein CIDR-Bereich: %2",
     "%1: not an IPv4 address or CIDR range: %2"},
    {4601, "%1: der Bereich %2 ist größer als ein /%3 (%4 Adressen); kleinere Bereiche angeben",
     "%1: the range %2 is wider than a /%3 (%4 addresses); give smaller ranges"},
    {4602, "%1: mehr als %2 Adressen insgesamt (ein /%3)",
     "%1: more than %2 addresses in all (a /%3)"},
    {4603, "%1 ist größer als %2 Bytes: keine Liste von Zielen",
     "%1 is larger than %2 bytes: not a list of targets"},
    // %1 the option, %2 and %3 the bounds, %4 the text typed.
    {4604, "%1: keine Zahl von Millisekunden von %2 bis %3: %4",
     "%1: not a number of milliseconds from %2 to %3: %4"},
    {4605, "%1: keine Zahl von Gateways von 1 bis %2: %3",
     "%1: not a number of gateways from 1 to %2: %3"},
    // --expect: found, expected.
    {4606, "%1 von %2 erwarteten Gateways gefunden", "%1 of %2 expected gateways found"},
    {4607,
     "%1 liegt in keinem Subnetz dieses Rechners: IP-SETUP geht per Broadcast und kann "
     "keinen Router überqueren",
     "%1 is not on a subnet of this computer: IP-SETUP goes by broadcast and cannot cross a "
     "router"},
    {4608, "--no-broadcast braucht Ziele (--targets oder Targets= im Profil)",
     "--no-broadcast needs targets (--targets or Targets= in the profile)"},
    // Help: the options of every reading command.
    {4609,
     "\n"
     "Suchen:\n"
     "  --targets LISTE         auch diese Adressen per Unicast fragen, etwa hinter\n"
     "                          Routern: IPv4-Adressen und CIDR-Bereiche mit Komma\n"
     "                          (10.20.0.7,10.30.0.0/24), oder @DATEI mit einer je\n"
     "                          Zeile (# beginnt einen Kommentar); sonst Targets= im\n"
     "                          Profil. Ein Bereich nennt jede seiner Adressen, ohne\n"
     "                          Netz- und Broadcast-Adresse nur im Subnetz eines\n"
     "                          Adapters; keine leeren Einträge. Höchstens ein /20\n"
     "                          je Bereich und insgesamt; höchstens ein Datagramm je\n"
     "                          0,5 ms. Das Suchfenster deckt die ganze Liste ab\n"
     "  --no-broadcast          nur die Ziele fragen, keine Broadcast-Suche\n"
     "  --search-ms N           Suchantworten N ms lang annehmen (Standard 1100)\n"
     "  --expect N              enden, sobald N Gateways gelesen sind; sonst am Ende\n"
     "                          der Suche mit Rückgabewert 1\n",
     "\n"
     "Searching:\n"
     "  --targets LIST          also ask these addresses by unicast, for instance\n"
     "                          behind routers: IPv4 addresses and CIDR ranges,\n"
     "                          comma-separated (10.20.0.7,10.30.0.0/24), or @FILE with\n"
     "                          one a line (# starts a comment); else Targets= in the\n"
     "                          profile. A range names every address it holds, less\n"
     "                          network and broadcast address only in an adapter's\n"
     "                          subnet; no empty entries. At most a /20 per range and\n"
     "                          in all; at most one datagram per 0.5 ms. The search\n"
     "                          window covers the whole list\n"
     "  --no-broadcast          ask the targets only, no broadcast search\n"
     "  --search-ms N           take search replies for N ms (default 1100)\n"
     "  --expect N              end as soon as N gateways are read; else at the end of\n"
     "                          the search with exit status 1\n"},
    {4610, "%1 passt nicht zu --sequential, das genau wie das Fenster liest",
     "%1 does not go with --sequential, which reads exactly as the window does"},
    {4611, "%1: ein leerer Eintrag in der Liste: %2", "%1: an empty entry in the list: %2"},
    {4612,
     "%1 von %2 Suchanfragen an die Ziele gingen nicht hinaus: die Suche wurde abgeschnitten, "
     "Gateways in ihrem Bereich können fehlen",
     "%1 of %2 search requests to the targets did not go out: the sweep was cut, and "
     "gateways in its range may be missing"},
    {4613, "%1: in den Ordner %2 lässt sich nicht schreiben: %3; nichts gesucht",
     "%1: the folder %2 cannot be written to: %3; nothing searched"},
    {4614,
     "%1: antwortet mit einer MAC-Adresse aus %2, mit der schon ein anderes Gateway "
     "antwortet (doppelt)",
     "%1: answered with a MAC address of %2 that another gateway answered with too "
     "(duplicate)"},
    {4615, "UDP-Port %1 ist belegt, vielleicht von einem lanvero watch: bis zu %2 s warten",
     "UDP port %1 is in use, perhaps by a lanvero watch: waiting up to %2 s"},
    {4616,
     "watch: diese Runde ausgelassen, ein UDP-Port der Gateways ist von einem anderen Programm "
     "belegt",
     "watch: this round skipped, a UDP port of the gateways is taken by another program"},
    {4617, "%1 antwortet mit %2 verschiedenen MAC-Adressen: als eine Meldung zusammengefasst",
     "%1 answered with %2 different MAC addresses: reported as one event"},
    {4618, "%1 weitere Änderungen in dieser Runde nicht einzeln gemeldet",
     "%1 further changes in this round not reported one by one"},

    {4619,
     "%1 liegt in keinem Subnetz dieses Rechners: IP-SETUP und die Suche danach gehen per "
     "Broadcast und können keinen Router überqueren, das Gateway wäre von hier aus nicht mehr "
     "zu sehen. Nichts gesendet",
     "%1 is not on a subnet of this computer: IP-SETUP and the search after it go by broadcast "
     "and cannot cross a router, so the gateway could no longer be seen from here. Nothing "
     "sent"},

    // diff: %1 the gateway, %2 the field, %3 in the file, %4 on the plant.
    {4620, "%1: %2: %3 → %4", "%1: %2: %3 → %4"},
    {4621, "%1: in %2, antwortet nicht", "%1: in %2, did not answer"},
    {4622, "%1: antwortet, nicht in %2", "%1: answered, not in %2"},
    {4623, "%1 geändert, %2 fehlen, %3 neu", "%1 changed, %2 missing, %3 new"},
    {4624, "keine Unterschiede: %1 Gateways wie in %2", "no differences: %1 gateways as in %2"},
    {4625, "%1: weder ein JSON-Array von Gateways noch CSV mit einer Spalte mac",
     "%1: neither a JSON array of gateways nor CSV with a mac column"},
    {4626, "%1:%2: ein Gateway ohne mac", "%1:%2: a gateway without mac"},
    {4627,
     "Aufruf: lanvero diff DATEI [--format table|json] [gemeinsame Optionen]\n"
     "\n"
     "Vergleicht die Anlage mit DATEI, einem export --format csv oder json: je\n"
     "Gateway (nach MAC-Adresse) die Felder, die sich unterscheiden\n"
     "(\"port: 10001 → 10002\", erst der Wert der Datei), die Gateways der Datei, die\n"
     "nicht antworten, die, die antworten, aber nicht in der Datei stehen, und als\n"
     "doppelt eine weitere Antwort mit einer MAC-Adresse der Datei.\n"
     "Verglichen werden die Felder, die die Datei nennt.\n"
     "Rückgabewert 0, wenn nichts abweicht, 1, wenn etwas abweicht.\n"
     "\n"
     "  --format table   eine Zeile je Unterschied (Standard)\n"
     "  --format json    ein Objekt: changed, missing, new, duplicate\n"
     "\n"
     "Beispiele:\n"
     "  lanvero export anlage.json --format json\n"
     "  lanvero diff anlage.json\n",
     "Usage: lanvero diff FILE [--format table|json] [common options]\n"
     "\n"
     "Compares the plant with FILE, an export --format csv or json: for each gateway\n"
     "(by MAC address) the fields that differ (\"port: 10001 → 10002\", the file's\n"
     "value first), the gateways of the file that did not answer, and those that\n"
     "answered but are not in the file, and as a duplicate a further answer with a\n"
     "MAC address of the file. The fields the file names are compared.\n"
     "Exit status 0 when nothing differs, 1 when something does.\n"
     "\n"
     "  --format table   one line per difference (default)\n"
     "  --format json    one object: changed, missing, new, duplicate\n"
     "\n"
     "Examples:\n"
     "  lanvero export plant.json --format json\n"
     "  lanvero diff plant.json\n"},

    // watch.
    {4640,
     "Aufruf: lanvero watch [--period S] [--format table|json] [gemeinsame Optionen]\n"
     "\n"
     "Sucht und liest alle S Sekunden (Standard 5) von neuem und meldet Gateways,\n"
     "die erscheinen, verschwinden oder sich ändern (Adresse, Modus, Zustand). Auf\n"
     "einem Terminal eine Tabelle, die sich an Ort und Stelle erneuert, mit der Zeit\n"
     "der letzten Änderung; sonst ein JSON-Objekt je Ereignis und Zeile (event:\n"
     "added, removed, changed; ein Absender mit mehr als 4 MAC-Adressen ist ein\n"
     "Ereignis flood je Runde, höchstens 100 Zeilen je Runde, der Rest als\n"
     "suppressed gezählt). Endet mit Strg+C (Rückgabewert 0).\n"
     "\n"
     "  --period S       Sekunden zwischen zwei Suchen, 1 bis 3600\n"
     "\n"
     "Beispiele:\n"
     "  lanvero watch\n"
     "  lanvero watch --format json --period 10 >> anlage.log\n",
     "Usage: lanvero watch [--period S] [--format table|json] [common options]\n"
     "\n"
     "Searches and reads again every S seconds (default 5) and reports gateways that\n"
     "appear, disappear or change (address, mode, state). On a terminal a table that\n"
     "is updated in place, with the time of the last change; otherwise one JSON\n"
     "object per event and line (event: added, removed, changed; a sender with more\n"
     "than 4 MAC addresses is one flood event a round, at most 100 lines a round,\n"
     "the rest counted as suppressed). Ends on Ctrl+C (exit status 0).\n"
     "\n"
     "  --period S       seconds between two searches, 1 to 3600\n"
     "\n"
     "Examples:\n"
     "  lanvero watch\n"
     "  lanvero watch --format json --period 10 >> plant.log\n"},
    {4641, "%1: keine Zahl von Sekunden von 1 bis 3600: %2",
     "%1: not a number of seconds from 1 to 3600: %2"},
    {4642, "Letzte Änderung", "Last change"},
    {4643, "beobachtet seit %1, alle %2 s; Strg+C beendet",
     "watching since %1, every %2 s; Ctrl+C ends"},

    // (end of the reach texts)

    // Addresses that cannot hurt the plant, 4700 to 4799: %1 the gateway the line
    // names, %2 the address asked for, but in 4700.
    {4700,
     "%1: IP-SETUP nennt das Gateway nur über das MAC-Ende %2, das auch %3 (Familie %4) hat: "
     "beide nähmen die Adresse an; eines ändern, während das andere abgetrennt ist",
     "%1: IP-SETUP names the gateway by its MAC tail %2 only, which %3 (family %4) has too: "
     "both would take the address; change one while the other is disconnected"},
    {4701, "%1: %2 ist die Adresse von %3", "%1: %2 is the address of %3"},
    {4702, "%1: %2 ist eine Adresse dieses Rechners", "%1: %2 is an address of this computer"},
    {4703, "%1: %2 ist eine Loopback-Adresse", "%1: %2 is a loopback address"},
    {4704, "%1: %2 ist die Netzadresse von %3", "%1: %2 is the network address of %3"},
    {4705, "%1: %2 ist die Broadcast-Adresse von %3", "%1: %2 is the broadcast address of %3"},
    {4706, "%1: %2 kann nicht die Adresse eines Gateways sein",
     "%1: %2 cannot be the address of a gateway"},
    {4707, "%1: %2 bekommt auch %3 (Zeile %4)", "%1: %2 is given to %3 too (line %4)"},
    {4708, "%1: die Adresse %2 und dhcp true zugleich; eines davon angeben",
     "%1: both the address %2 and dhcp true; give one of them"},
    {4709, "Adressen abgelehnt, nichts gesendet", "addresses refused, nothing sent"},

    // (end of the address check texts)

    // The write guard's further refusals, 4750 to 4769 (core/AddressGuard.h): %1 the
    // gateway, %2 the address asked for, but where said.
    {4750, "%1: %2 ist eine Multicast-Adresse", "%1: %2 is a multicast address"},
    {4751, "%1: %2 ist eine reservierte Adresse (240.0.0.0/4)",
     "%1: %2 is a reserved address (240.0.0.0/4)"},
    {4752, "%1: %2 liegt in 0.0.0.0/8, das kein Gerät als Adresse haben kann",
     "%1: %2 lies in 0.0.0.0/8, which no device can have as its address"},
    {4753,
     "%1: die MAC-Adresse %2 antwortet von %3 und von %4; eine davon ist nicht das Gateway, "
     "nichts wird geschrieben",
     "%1: MAC address %2 answers from %3 and from %4; one of them is not the gateway, so "
     "nothing is written"},
    {4754,
     "%1: die Liste ist nicht vollständig (%2): ein fehlendes Gateway kann die Adresse haben, "
     "keine Adressänderung wird gesendet",
     "%1: the list is not whole (%2): a gateway missing from it may hold the address, so no "
     "address change is sent"},
    {4755, "bei %1 Zeilen abgeschnitten", "cut at %1 rows"},
    {4756, "%1 Zeilen nicht gelesen", "%1 rows not read"},
    {4757, "Nichts wurde gesendet.", "Nothing was sent."},
    {4758, "Gateway mit dem MAC-Ende %1", "gateway with the MAC tail %1"},
    {4759, "zurückgelesen: %1 wurde nicht gelesen, nicht bestätigt",
     "read back: %1 was not read, not confirmed"},
    {4760, "; antwortet jetzt unter %1", "; it answers at %1 now"},
    {4761,
     "zurückgelesen: widersprüchliche Antworten von %1 (zwei verschiedene Datensätze), nicht "
     "bestätigt",
     "read back: conflicting answers from %1 (two different records), not confirmed"},
    {4762, "zurückgelesen: %1 nicht bestätigt, noch gelesen als %2 (geplant %3)",
     "read back: %1 not confirmed, still read as %2 (planned %3)"},

    // Locks and changes a row or the edition's rules ask for (4800-4899).
    {4800, "%1: %2 widerspricht %3", "%1: %2 disagrees with %3"},
    {4801,
     "%1: lock true braucht ein Passwort (--password-file oder LANVERO_PASSWORD); ein leeres "
     "ist keines",
     "%1: lock true needs a password (--password-file or LANVERO_PASSWORD); an empty one is "
     "none"},
    {4802, "%1 wird von %2 zu %3 geändert: %4", "%1 will change from %2 to %3: %4"},
    {4803, "die Voreinstellungen des OEM-Typs setzen es", "the OEM type's presets set it"},
    {4804, "die Edition erlaubt nur diesen Modus", "the edition allows only this mode"},
    {4805, "das Modus-Byte des Gateways ist keiner der Modi der Liste",
     "the gateway's mode byte is none of the list's modes"},
    {4806, "der neue Modus trägt eine Maske der erlaubten IP-Adressen",
     "the new mode carries an allowed-IP mask"},
    {4807, "gesetzt und geprüft (von den Regeln geändert, nicht verlangt: %1)",
     "set and verified (changed by the rules, not asked for: %1)"},
    // The window for a working day: finding, reaching, results, screen readers, 4900 to 4999.
    // What screen readers call the status line and the progress bar.
    {4900, "Statuszeile", "Status line"},
    {4901, "Fortschritt", "Progress"},
    // A row's state as a screen reader names it, by row image 0 to 5, then a row not read.
    {4910, "wird gelesen", "being read"},
    {4911, "unbekannter GW Typ", "unknown GW type"},
    {4912, "ohne Passwort", "without password"},
    {4913, "falsches Passwort", "wrong password"},
    {4914, "mit Passwort", "with password"},
    {4915, "ungültige Daten", "corrupt data"},
    {4916, "nicht gelesen", "not read"},
    // The legend entry of a row not read, shown once a refresh leaves rows unread.
    {4917, "= Nicht gelesen", "= Not read"},
    // A type cell as a screen reader reads it: %1 the type, %2 the state.
    {4918, "%1, %2", "%1, %2"},
    // The filter over the gateway table.
    {4920, "Filtern...", "Filter..."},
    {4921, "Filter: Typ, Adresse, MAC, Modus oder Port",
     "Filter: type, address, MAC, mode or port"},
    {4922, "Gateways filtern", "Filter gateways"},
    // The gateway count while the filter hides rows: shown, listed.
    {4923, "%1/%2", "%1/%2"},
    {4924, "Strg+F", "Ctrl+F"},
    // The header's menu: the columns that are hidden at first.
    {4925, "Spalten", "Columns"},
    // Gateways behind routers: the table menu's entry and its dialog.
    {4930, "Geroutete Gateways...", "Routed gateways..."},
    {4931, "Geroutete Gateways", "Routed gateways"},
    {4932,
     "Gateways hinter einem Router erreicht kein Broadcast. Das Auffrischen fragt die "
     "Adressen und Bereiche hier zusätzlich direkt (Unicast), durch Kommas getrennt, z.B. "
     "10.20.0.7, 10.30.0.0/24. Mit Zielen liest das Auffrischen schnell, alle Gateways auf "
     "einmal. Leer: nur der Broadcast.",
     "No broadcast reaches gateways behind a router. The refresh also asks the addresses and "
     "ranges here directly (unicast), comma-separated, for example 10.20.0.7, 10.30.0.0/24. "
     "With targets the refresh reads fast, every gateway at once. Empty: the broadcast only."},
    {4933, "&Ziele:", "&Targets:"},
    // The status line after a refresh with targets that found nothing: %1 the count asked.
    {4934, "Ziele", "Targets"},
    // Set configuration's result, kept after the refresh: %1 the gateway's MAC address,
    // %2 its address, %3 the outcome.
    {4940, "%1 (%2): %3", "%1 (%2): %3"},
    // No gateway answered the refresh: %1 and %2 the ports, %3 the broadcast address.
    {4941,
     "Kein Gateway hat geantwortet. Eine Firewall verwirft womöglich die Antworten an die "
     "UDP-Ports %1 und %2, oder die Broadcast-Adresse %3 erreicht die Gateways nicht.",
     "No gateway answered. A firewall may drop the answers to UDP ports %1 and %2, or the "
     "broadcast address %3 does not reach the gateways."},

    // (end of the window's working-day texts)
    // The window program on a terminal: answered before any display is opened.
    {4950,
     "Aufruf: %1 [--help | --version]\n"
     "Das Fenster der Edition, deren Namen das Programm trägt. Die Editionen:\n"
     "  %2\n"
     "Ohne Anzeige: lanvero (man lanvero).\n",
     "usage: %1 [--help | --version]\n"
     "The window of the edition whose name the program is started by. The editions:\n"
     "  %2\n"
     "Without a display: lanvero (man lanvero).\n"},
    {4951,
     "%1: das Fenster wird unter dem Namen einer Edition gestartet, etwa tavrixgwadmin. "
     "Die Editionen: %2\n",
     "%1: the window is started by the name of an edition, such as tavrixgwadmin. "
     "The editions: %2\n"},
    // Search replies past a sender's share of rows: %1 the senders' addresses, %2 the
    // share. The status line after a refresh, and the command line's warning per sender.
    {5210, "Suchantworten von %1 für mehr als %2 Gateways wurden nicht aufgenommen.",
     "Search replies from %1 for more than %2 gateways were not listed."},
    {5211,
     "Warnung: %1 antwortete auf die Suche für mehr als %2 Gateways; seine weiteren Antworten "
     "wurden nicht aufgenommen",
     "warning: %1 answered the search for more than %2 gateways; its further replies were not "
     "listed"},
    // An apply file restores a mode byte that no mode list holds: %1 the byte, %2 its mode.
    {5212, "Modus-Byte %1 (in der Liste %2) wird wie exportiert zurückgeschrieben",
     "mode byte %1 (%2 in the list) is written back as exported"},
    {5213, "%1: %2 ist kein Modus-Byte von 0 bis 255", "%1: %2 is not a mode byte from 0 to 255"},
    {5214, "%1: %2 ist keine Zahl von Host-Bits von 0 bis 32",
     "%1: %2 is not a number of host bits from 0 to 32"},
    {5215, "%1: Modus-Byte %2 ist in der Liste %3, nicht %4",
     "%1: mode byte %2 is %3 in the list, not %4"},
    {5216, "%1: Modus-Byte %2 (%3) bietet diese Edition nicht an",
     "%1: mode byte %2 (%3) is not offered in this edition"},
    // Restore from a saved list and the shared fields of several gateways.
    {5300, "Konfiguration nicht gelesen, nichts gesendet", "configuration not read, nothing sent"},
    {5301, "bietet keinen Modus an, nichts gesendet", "offers no mode, nothing sent"},
    {5302, "zeigt in dieser Edition keine seriellen Einstellungen, nichts gesendet",
     "shows no serial settings in this edition, nothing sent"},
    {5303, "Modus in dieser Edition nicht angeboten, nichts gesendet",
     "mode not offered in this edition, nothing sent"},
    {5310, "Aus gespeicherter Liste wiederherstellen...", "Restore from saved list..."},
    {5311, "Bei ausgewählten Gateways setzen...", "Set on selected gateways..."},
    {5312, "Mehrere Gateways auswählen", "Select several gateways"},
    {5313, "Wiederherstellen aus %1", "Restore from %1"},
    {5314, "Ausgewählte wiederherstellen", "Restore selected"},
    {5315, "Schließen", "Close"},
    {5316, "Weitere Unterschiede (nicht wiederhergestellt)", "Other differences (not restored)"},
    {5317, "Ergebnis", "Result"},
    {5318, "antwortet nicht", "does not answer"},
    {5319, "in der Liste %1, in der Anlage %2", "%1 in the list, %2 on the plant"},
    {5320, "geschrieben und bestätigt", "written and verified"},
    {5321, "nicht bestätigt: %1", "not verified: %1"},
    {5322, "fehlgeschlagen", "failed"},
    {5323, "schon wie verlangt, nichts gesendet", "already as asked, nothing sent"},
    {5324, "von der Adressprüfung abgelehnt, nichts gesendet",
     "refused by the address check, nothing sent"},
    {5325, "geschrieben, nicht zurückgelesen", "written, not read back"},
    {5326, "abgebrochen", "stopped"},
    {5327, "nicht mehr in der Liste, nichts gesendet", "no longer listed, nothing sent"},
    {5328, "Mehrere Gateways: %1", "Several gateways: %1"},
    {5329, "Bei %1 ausgewählten Gateways setzen", "Set on %1 selected gateways"},
    {5333, "der Wert von %1 in der Liste ist keiner, den ein Export schreibt",
     "the list's value of %1 is none an export writes"},
    {5334, "Setzen", "Set"},
    {5335, "%1: kein gültiger Wert im Formular", "%1: not a valid value in the form"},
    {5336,
     "Die Felder ankreuzen, die bei jedem ausgewählten Gateway gesetzt werden; die Werte sind "
     "die des Formulars. Adressen bleiben bei jedem Gateway, wie sie sind.",
     "Tick the fields to set on every selected gateway; the values are the form's. Addresses "
     "stay as each gateway has them."},
    {5337, "Gespeicherte Listen (*.csv *.json)", "Saved lists (*.csv *.json)"},
    {5338, "Alle Dateien (*)", "All files (*)"},
    {5340, "Gateway", "Gateway"},
    {5341, "wie gespeichert", "as saved"},
    {5342, "Kein Feld angekreuzt, nichts gesendet.", "No field ticked, nothing sent."},
};

// Walks the table once and compares each row with the one before it. Comparing neighbours is
// enough: if every number is smaller than the next, the whole table is ascending and no number can
// occur twice, even far apart. LoadString depends on both facts, the order for its binary search
// and the uniqueness for a clear answer.
constexpr bool IsSortedUnique() {
    // Starts at 1 because the body reads row i - 1; starting at 0 would wrap the unsigned index. A
    // table with a single row skips the loop and counts as sorted.
    for (std::size_t i = 1; i < std::size(kTable); ++i) {
        // Greater or equal, not just greater, so that a repeated number fails as well as a
        // misplaced one. The neighbours 3455 and 3457 pass; a second row 3457 right after the
        // first gives 3457 >= 3457 and fails; a row 3456 put after 3457 gives 3457 >= 3456 and
        // fails too.
        if (kTable[i - 1].id >= kTable[i].id) return false;
    }
    return true;
}
// Stops the build when a row was added in the wrong place. Without it the mistake would surface
// only at run time, as a text that the binary search misses although its row is there. A new row
// therefore goes in by its number, even when its subject belongs to another section. The check
// covers the numbers only; it says nothing about missing texts or about markers that differ
// between the languages.
static_assert(IsSortedUnique(), "string table must be sorted by number without duplicates");

// Taken from the table itself, so the arrays in Texts grow with each added row and there is no
// separate count to keep up to date.
constexpr std::size_t kCount = std::size(kTable);

// The table's texts as std::string objects, in two arrays that run parallel to kTable: position i
// in either array belongs to row i. The strings exist because LoadString returns a reference to a
// std::string, which needs an object that outlives the call; one made from the literal on the spot
// would be gone when the function returns. Both languages are kept at once, so changing the
// language needs no rebuilding and leaves references handed out earlier intact.
struct Texts {
    // Also serves as the fallback: LoadString reads from here for any language value other than
    // English.
    std::array<std::string, kCount> german;
    // Filled in the same loop pass as the German text, so one index found in kTable is right for
    // both arrays.
    std::array<std::string, kCount> english;
};

// Built once on first use; callers keep references to these strings.
const Texts& AllTexts() {
    // The lambda is called on the spot, which lets the object be filled in a loop and still be
    // const afterwards. A function-local static is initialised exactly once even when several
    // threads arrive together; the others wait until it is ready. If a copy runs out of memory,
    // the exception reaches the caller, the object counts as not built, and the next call tries
    // again. The references stay good until static objects are destroyed at program exit, so
    // destructors that run that late should not rely on them.
    static const Texts texts = [] {
        Texts t;
        // Goes by table position, not by text number. Row 133 is the eleventh row, so its texts
        // land at index 10 of both arrays, the same index LoadString later works out from its
        // search result.
        for (std::size_t i = 0; i < kCount; ++i) {
            // Copies the characters up to the first zero byte. A text with a zero byte inside
            // would be cut there, and a null pointer is not allowed here, so a row without a text
            // has to hold an empty literal.
            t.german[i] = kTable[i].german;
            t.english[i] = kTable[i].english;
        }
        return t;
    }();
    // Every call returns the same object. That is what allows LoadString to pass references on to
    // callers and OemIdentificationText to return a view without copying.
    return texts;
}

// The language chosen for the interface, German until SetUiLanguage is called. It is atomic so
// that one thread can change it while others read it without a data race. Its initial value is a
// constant set before any code runs, so even initialisers of static objects in other source files
// can read it and get German. No string lives here: a change affects later reads of this value,
// not the texts already fetched.
std::atomic<Language> g_uiLanguage{Language::German};

}  // namespace

// Finds the row by binary search in kTable and returns the string at the same position in the
// array of the language asked for. For 133 in English the search ends at index 10, and english[10]
// is "Sending the configuration has failed!". A number without a row gives an empty string, never
// an exception, so a wrong number shows up as a blank text. The result is a reference to a string
// that is not rebuilt; callers may keep it, and it keeps its language when the interface language
// changes later.
const std::string& LoadString(int id, Language language) {
    // Static because the function returns a reference: a local or temporary string would be
    // destroyed on return and leave the caller with a dangling one. Every unknown number shares
    // this one object.
    static const std::string kEmpty;
    // One past the last row. It bounds the search and is also the search's answer when the number
    // is larger than any in the table.
    const auto* end = std::end(kTable);
    // Finds the first row whose number is not smaller than id, halving the range at each step.
    // That works only on a sorted table, which the static_assert guarantees. The lambda compares a
    // row with a plain number, row first, as lower_bound calls it, so no dummy Entry is needed.
    // For 145 it stops at row 145 itself; for 108, which has no row, it stops at 114, the next
    // larger number.
    const auto* it = std::lower_bound(std::begin(kTable), end, id,
                                      [](const Entry& e, int n) { return e.id < n; });
    // A lower bound is not yet a match, so the number is compared again: without that, asking for
    // 108 would return the text of 114. The test against end has to come first, because for a
    // number above the last row, such as 6000, there is no row to read and it->id would reach past
    // the table. Numbers below 103, negative ones included, stop at the first row and fail the
    // comparison.
    if (it == end || it->id != id) return kEmpty;
    // The distance from the start of the table is the row's position. It cannot be negative, since
    // the search starts at the beginning, so the cast to the unsigned index type loses nothing.
    // The same position is valid in the string arrays because AllTexts fills them in table order.
    const auto index = static_cast<std::size_t>(it - std::begin(kTable));
    // Asked for only after the number was found, so looking up an unknown number does not set off
    // the copying of all texts. The first successful lookup in the program pays for that copying;
    // later ones just get the reference.
    const Texts& texts = AllTexts();
    // Only English is tested for, and everything else gets German. A further language would need
    // its own column in Entry, its own array in Texts and its own case here; until then its value
    // would silently produce German texts.
    return language == Language::English ? texts.english[index] : texts.german[index];
}

// Relaxed order is enough because the value stands alone: no other data is prepared for readers
// before it is stored, and both languages' strings are available whatever it says. A thread
// reading at the same moment sees either the old or the new language. Texts fetched before the
// call stay in the old language, so whatever shows them has to fetch them again to follow the
// change.
void SetUiLanguage(Language language) { g_uiLanguage.store(language, std::memory_order_relaxed); }

// Gives the language at this moment only. Two calls can return different values if SetUiLanguage
// runs in between, so code that needs several texts in one language should read it once and pass
// that value to LoadString each time.
Language UiLanguage() { return g_uiLanguage.load(std::memory_order_relaxed); }

// Fetches a text and fills its numbered markers from args, where %1 stands for the first argument.
// With "12" and "40", row 3502 reads "12 of 40 gateways read..." in English. A marker may occur
// more than once: row 4000 names %2 and %3 repeatedly, and the caller still passes each value only
// once. Numbers have to be turned into text beforehand, since the arguments are string views. The
// views need to stay valid just for the length of the call, because the result is a string of its
// own; temporaries written directly in the call are therefore fine.
std::string StrWith(int id, std::initializer_list<std::string_view> args) {
    // No language is passed here, unlike in LoadString, so a caller that needs a particular
    // language whatever the interface shows has to fetch the text with LoadString and fill it
    // itself.
    return FillNumbered(Str(id), args);
}

// Returns a view into the stored string, not a copy. That is possible because the string lives in
// the static Texts object and is never modified; a view of a local string would dangle. The length
// of the view leaves out the closing zero byte, so code that writes the text into a field together
// with its zero has to count one byte more.
std::string_view OemIdentificationText() {
    // The language is fixed so that the text does not depend on the interface setting: it is data
    // compared with and written to devices, not a message for the user. Reading it through the
    // current language would let an edit to just one of the two columns change what goes to a
    // gateway after a language switch. An edit to the row therefore takes effect here through its
    // German column, and both columns should be kept equal.
    return LoadString(kOemIdentificationString, Language::German);
}

}  // namespace lanvero
