#pragma once
// The numbered string table in German and English.
#include <initializer_list>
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
// Str(id) with "%1" to "%9" replaced by the arguments in order; a number that has
// no argument stays as it is.
std::string StrWith(int id, std::initializer_list<std::string_view> args);

// String 146: the OEM identification text, the same in both languages; the
// identity check and the OEM write use this one value.
inline constexpr int kOemIdentificationString = 146;
std::string_view OemIdentificationText();

// Strings 104 to 107: the communication modes' names, by mode index.
inline constexpr int kStringFirstMode = 104;

}  // namespace lanvero
