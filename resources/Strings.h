#pragma once
// The numbered string table in German and English.
#include <string>
#include <string_view>

namespace lanvero {

enum class Language { German, English };

// The text of string `id` in `language` (UTF-8); the empty text for 0 and for
// numbers the table does not hold.
const std::string& LoadString(int id, Language language);

// The language chosen once at start; German until set.
void SetUiLanguage(Language language);
Language UiLanguage();
// LoadString in the chosen language.
inline const std::string& Str(int id) { return LoadString(id, UiLanguage()); }

// String 146: the OEM identification text, the same in both languages; the
// identity check and the OEM write use this one value.
inline constexpr int kOemIdentificationString = 146;
std::string_view OemIdentificationText();

}  // namespace lanvero
