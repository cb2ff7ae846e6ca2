/*
 * Checks the bilingual string table by number: sample texts word for word, every number in use for
 * presence in both languages, and the gaps between them for emptiness. Some texts have a form that
 * other code relies on, such as the tab-separated export header and the short OEM text, and these
 * get tests of their own. The last test switches the language for Str, a setting shared by the
 * whole process, and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "resources/Strings.h"

namespace lanvero {
namespace {

// One table entry with the exact text expected in each language; both are compared byte for byte,
// so the encoding of the umlauts counts too.
struct Sample {
    int id;
    const char* german;
    const char* english;
};

// A spread over every group of the table, including the texts with umlauts and
// "ß" and the neighbours that callers reach by arithmetic (133 + result,
// 198 + state code, 173 + edition, 114 + mode, 104 + mode).
const Sample kSamples[] = {
    {103,
     "Fehler beim Initialisieren der Netzwerk-Sockets: es kann kein UDP-Socket angelegt werden.",
     "Error initializing network sockets: no UDP socket can be created."},
    {104, "TCP-Server", "TCP-Server"},
    {106, "UDP Aktiv", "UDP Active"},
    {107, "UDP Passiv", "UDP Passive"},
    {114, "Clients verbinden per TCP auf das IP-GW", "Clients connect by TCP to the IP-GW"},
    {117, "IP-GW versendet keine Wert-Telegramme", "IP-GW does not send value telegrams"},
    {132, "Ungültige MAC-Adresse!", "Wrong MAC address!"},
    {133, "Senden der Konfiguration fehlgeschlagen!", "Sending the configuration has failed!"},
    {134, "Konfiguration wurde gesendet!", "Configuration transferred successfully!"},
    {135, "GW Typ", "GW Type"},
    {141, "IP Maske", "IP Mask"},
    {144, "Suche IP Gateways im Netzwerk...", "Searching for IP Gateways..."},
    {145, "Sende Konfiguration... bitte warten!", "Sending configuration... please wait!"},
    {148, "Lese Konfiguration...", "Reading configuration..."},
    {150, "IP-GW Liste exportieren", "Export IP-GW list"},
    {152, "Typ\tGW IP Adresse\tGW MAC Adresse\tModus\tPort\tRemote IP\tIP Maske\r\n",
     "Type\tGW IP address\tGW MAC address\tMode\tPort\tRemote IP\tIP Mask\r\n"},
    {153, "Arvel Gateway", "Arvel Gateway"},
    {162, "Jesmo Analyzer", "Jesmo Analyzer"},
    {173, "Tavrix IP-Gateway Admin", "Tavrix IP-Gateway Admin"},
    {177, "Cendo IP Konfiguration", "Cendo IP Configuration"},
    {180, "Garno Gateway Konfiguration", "Garno Gateway Configuration"},
    {188, "Parität", "Parity"},
    {189, "Flußsteuerung", "Flow Control"},
    {195, "Konfigurations-Passwort: [", "Configuration password: ["},
    {196, "Passwortschutz nicht aktiv", "Password protection not active"},
    {197, "Passwortschutz aktiv", "Password protection active"},
    {199, "Gateway ist mit Passwort gesperrt!", "Gateway is protected by password!"},
    {200, "Unbekannter Gerätetyp!", "Unknown device type!"},
    {201, "Angegebene MAC-Adresse unbekannt!", "Unknown MAC address!"},
    {202, "Illegaler Geräteinhalt!", "Corrupt device content!"},
    {205, "IP-Adresse Remote-Verbindung:", "Remote connection IP address:"},
    {208, "Dieser Netzwerkmodus ist für den gewählten GW Typ nicht verfügbar!",
     "This network mode is not available for this Gateway type!"},
    {210, "Standard=10001 / 10002 (Pellwick)", "Default=10001 / 10002 (Pellwick)"},
    {212,
     "Bitte die letzten beiden Stellen der MAC-Adresse des Gateways eingeben (siehe Aufkleber "
     "auf Geräte-Gehäuse)!",
     "Please enter the last two numbers of the device's MAC address (see label on the device "
     "housing)!"},
    {213, "Bitte die gewünschte IP Adresse im eigenen Netzwerk angeben!",
     "Please enter the new IP address in your local network!"},
};

TEST(StringTable, SpotChecksInBothLanguages) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.id);
        EXPECT_EQ(LoadString(s.id, Language::German), s.german);
        EXPECT_EQ(LoadString(s.id, Language::English), s.english);
    }
}

// Each pair names the first and last number of a block, both included. A number added to the table
// needs its block extended here, and if it fills a gap it must also leave the list of empty
// numbers further down.
TEST(StringTable, EveryNumberInUseHasBothTexts) {
    const int ranges[][2] = {{103, 107}, {114, 117}, {132, 162}, {173, 180}, {185, 190},
                             {194, 197}, {199, 203}, {205, 205}, {208, 213}};
    for (const auto& range : ranges) {
        for (int id = range[0]; id <= range[1]; ++id) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(LoadString(id, Language::German).empty());
            EXPECT_FALSE(LoadString(id, Language::English).empty());
        }
    }
}

TEST(StringTable, ExportHeaderHasSevenFieldsAndLineEnd) {
    for (Language language : {Language::German, Language::English}) {
        const std::string& header = LoadString(152, language);
        // Seven fields are separated by six tabs; one tab more or less would shift the columns
        // under the header.
        EXPECT_EQ(std::count(header.begin(), header.end(), '\t'), 6);
        // Stops the test here if the text is too short, because size() - 2 would wrap round to a
        // huge position and substr would throw.
        ASSERT_GE(header.size(), 2u);
        EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
    }
}

// Many of these numbers sit right beside a block in use, such as 108 after 107 or 204 between 203
// and 205, so a block that grows by one is noticed. 198 is empty as well, which means that state
// code 0 has no text when added to that base.
TEST(StringTable, ZeroAndUnknownNumbersAreEmpty) {
    for (int id : {0, -1, 1, 102, 108, 131, 163, 172, 181, 198, 204, 214, 4294}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(LoadString(id, Language::German).empty());
        EXPECT_TRUE(LoadString(id, Language::English).empty());
    }
    // One shared empty text, so a caller may hold the reference.
    EXPECT_EQ(&LoadString(0, Language::German), &LoadString(9999, Language::English));
}

TEST(StringTable, OemIdentificationIsOneShortSingleByteText) {
    const std::string& german = LoadString(kOemIdentificationString, Language::German);
    EXPECT_EQ(german, LoadString(kOemIdentificationString, Language::English));
    EXPECT_FALSE(german.empty());
    // 121 is the longest text that an OEM write telegram carries in full: its field has 122 bytes
    // and the last one stays zero.
    EXPECT_LE(german.size(), 121u);
    // Values below 0x80 take one byte per character in UTF-8, so the size in bytes is also the
    // number of characters.
    for (unsigned char c : german) EXPECT_LT(c, 0x80u);
    EXPECT_EQ(OemIdentificationText(), german);
}

TEST(StringTable, UiLanguageSelectsTheTableForStr) {
    // Holds only if no earlier test in this process has changed the language.
    EXPECT_EQ(UiLanguage(), Language::German);  // the default before start-up chooses
    EXPECT_EQ(Str(138), "Modus");
    SetUiLanguage(Language::English);
    EXPECT_EQ(UiLanguage(), Language::English);
    EXPECT_EQ(Str(138), "Mode");
    // Puts the default back, both for tests that run later and for a repeated run of this one,
    // which starts by expecting German.
    SetUiLanguage(Language::German);
    EXPECT_EQ(Str(138), "Modus");
}

}  // namespace
}  // namespace lanvero
