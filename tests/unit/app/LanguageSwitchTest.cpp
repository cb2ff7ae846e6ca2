/*
 * Checks how the interface language is chosen from two INI files, one per user and one for the
 * machine, and from the locale variables. The user file comes first and has to hold a usable value
 * before anything is decided by the switch. With a thread UI language available its value is
 * taken; without one the machine file supplies the value instead. When neither decides, LC_ALL,
 * LC_MESSAGES and LANG do, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppTestEnv.h"
#include "app/LanguageSwitch.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

// A switch location: absent, or the INI lines it holds.
using Location = std::optional<std::string>;

// Takes text rather than numbers, so that a case can also hold hexadecimal digits or something
// that is no number.
std::string Values(const char* language, const char* subLanguage) {
    return std::string("[General]\nLanguage=") + language + "\nSubLanguage=" + subLanguage + "\n";
}

class LanguageSwitchTest : public test::AppTest {
protected:
    void SetUp() override {
        test::AppTest::SetUp();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
    }
    // The variables belong to the whole process and would otherwise reach tests that run later.
    void TearDown() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
    }
    // Each case gets files of its own name.
    LanguageSwitchOptions Options(int n, const Location& user, const Location& machine,
                                  bool uiLanguage) {
        LanguageSwitchOptions o;
        o.threadUiLanguageAvailable = uiLanguage;
        // Both paths are set even for an absent location, where the file is simply not written.
        o.userFile = (test::UserConfigDir() / ("user" + std::to_string(n) + ".ini")).string();
        o.machineFile =
            (test::SystemConfigDir() / ("machine" + std::to_string(n) + ".ini")).string();
        if (user) test::WriteFile(*o.userFile, *user);
        if (machine) test::WriteFile(*o.machineFile, *machine);
        return o;
    }
};

// The id is compared when the switch decided. The language is compared in every case and is
// English where nothing decided, since no locale variable is set.
struct SwitchCase {
    const char* what;
    Location user;
    Location machine;
    bool uiLanguage;
    LanguageVia via;  // None: the switch did not decide
    std::uint16_t id;
    Language language;
};

TEST_F(LanguageSwitchTest, Cases) {
    using enum LanguageVia;
    // The id carries the sublanguage above its low ten bits: 7/1 gives 1 * 0x400 + 7 = 0x0407, and
    // 12/1 gives 0x040C. That last id is reported as decided although the language falls back to
    // English. A user value that is absent, 0/0, incomplete or not a number ends the search, even
    // where the machine file holds a good 7/1.
    const SwitchCase cases[] = {
        {"7/1", Values("7", "1"), {}, true, ThreadUiLanguage, 0x0407, Language::German},
        {"9/1", Values("9", "1"), Values("7", "1"), true, ThreadUiLanguage, 0x0409,
         Language::English},
        {"7/0", Values("7", "0"), {}, true, ThreadUiLanguage, 0x0007, Language::German},
        {"other language",
         Values("12", "1"),
         {},
         true,
         ThreadUiLanguage,
         0x040C,
         Language::English},
        {"hex and decimal text",
         Values("0x7", "01"),
         {},
         true,
         ThreadUiLanguage,
         0x0407,
         Language::German},
        {"user absent", {}, Values("7", "1"), true, None, 0, Language::English},
        {"user absent, no UI language", {}, Values("7", "1"), false, None, 0, Language::English},
        {"0/0 stops", Values("0", "0"), Values("7", "1"), false, None, 0, Language::English},
        {"SubLanguage missing", "[General]\nLanguage=7\n", Values("7", "1"), false, None, 0,
         Language::English},
        {"not a number", Values("seven", "1"), Values("7", "1"), false, None, 0, Language::English},
        {"no UI language: machine", Values("9", "1"), Values("7", "1"), false, ThreadLocale, 0x0407,
         Language::German},
        {"no UI language: machine absent", Values("7", "1"), {}, false, None, 0, Language::English},
        {"no UI language: machine 0/0", Values("7", "1"), Values("0", "0"), false, None, 0,
         Language::English},
    };
    int n = 0;
    for (const SwitchCase& c : cases) {
        // The folders are emptied once per test, not per row, so with shared file names an earlier
        // row's file would turn up in a later row that expects none.
        LanguageDecision d = SelectLanguage(Options(++n, c.user, c.machine, c.uiLanguage));
        EXPECT_EQ(d.decided, c.via != None) << c.what;
        EXPECT_EQ(d.via, c.via) << c.what;
        if (d.decided) {
            EXPECT_EQ(d.languageId, c.id) << c.what;
        }
        EXPECT_EQ(d.language, c.language) << c.what;
    }
}

// Without paths in the options the files are looked up at fixed places below the user and system
// folders. The two hold different languages, so the id tells which one was used.
TEST_F(LanguageSwitchTest, StandardLocations) {
    test::WriteFile(test::UserConfigDir() / "Tavrix GmbH" / "TavrixLanguageSwitch.ini",
                    Values("9", "1"));
    test::WriteFile(test::SystemConfigDir() / "Quillan GmbH" / "QlnLanguageSwitch.ini",
                    Values("7", "1"));
    LanguageDecision ui = SelectLanguage();
    EXPECT_EQ(ui.via, LanguageVia::ThreadUiLanguage);
    EXPECT_EQ(ui.languageId, 0x0409);

    // The user file still has to be valid here, but its 9/1 just opens the way: the result is the
    // machine file's 7/1.
    LanguageSwitchOptions noUi;
    noUi.threadUiLanguageAvailable = false;
    LanguageDecision locale = SelectLanguage(noUi);
    EXPECT_EQ(locale.via, LanguageVia::ThreadLocale);
    EXPECT_EQ(locale.languageId, 0x0407);
}

TEST_F(LanguageSwitchTest, WithoutSwitchTheLocaleDecides) {
    struct EnvCase {
        const char* all;
        const char* messages;
        const char* lang;
        Language expected;
    };
    // The first variable that is set and not empty wins, in the order LC_ALL, LC_MESSAGES, LANG.
    // Empty strings are passed over, so "de_AT" counts in the third row, while "C" does count as a
    // value and gives English despite a German LANG.
    const EnvCase cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, "de_DE.UTF-8", Language::German},
        {"", "", "de_AT", Language::German},
        {"de_CH.UTF-8", "en_US", "en_US", Language::German},
        {"C", nullptr, "de_DE", Language::English},
        {nullptr, "en_GB", "de_DE", Language::English},
    };
    int n = 0;
    for (const EnvCase& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (int i = 0; i < 3; ++i) {
            // Null removes the variable and "" sets it empty, which are different cases. Removing
            // also clears what the previous row left.
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        LanguageDecision d = SelectLanguage(Options(++n, {}, {}, true));
        EXPECT_FALSE(d.decided);
        EXPECT_EQ(d.language, c.expected)
            << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace lanvero
