#pragma once
// Choosing the user-interface language once at start from the language switch.
#include <cstdint>
#include <optional>
#include <string>

#include "resources/Strings.h"

namespace lanvero {

// Which of the two thread settings the switch set.
enum class LanguageVia { None, ThreadUiLanguage, ThreadLocale };

struct LanguageDecision {
    bool decided = false;  // the switch chose; otherwise the platform default applied
    LanguageVia via = LanguageVia::None;
    std::uint16_t languageId = 0;  // (SubLanguage << 10) | Language, when decided
    Language language = Language::English;
};

struct LanguageSwitchOptions {
    // Whether the thread's user-interface language can be set (on this
    // platform it always can); without it the machine-wide switch is used.
    bool threadUiLanguageAvailable = true;
    // INI files in place of the per-user "Tavrix GmbH/TavrixLanguageSwitch" and
    // the machine-wide "Quillan GmbH/QlnLanguageSwitch".
    std::optional<std::string> userFile;
    std::optional<std::string> machineFile;
};

// German for primary language 7, English for 9 and for every other language.
Language LanguageFromId(std::uint16_t languageId);

// German when the first non-empty of LC_ALL, LC_MESSAGES, LANG starts with "de".
Language PlatformDefaultLanguage();

// The language to use; the caller passes `language` to SetUiLanguage.
LanguageDecision SelectLanguage(const LanguageSwitchOptions& options = {});

}  // namespace lanvero
