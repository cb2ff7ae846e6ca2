#pragma once
// The numbered string table in German and English.
#include <cstddef>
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
// `text` with "%1" to "%9" replaced by the arguments in order (any list of texts
// with size() and begin()); a number that has no argument stays as it is.
template <typename Args>
std::string FillNumbered(std::string_view text, const Args& args) {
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
// FillNumbered(Str(id), args).
std::string StrWith(int id, std::initializer_list<std::string_view> args);

// String 146: the OEM identification text, the same in both languages; the
// identity check and the OEM write use this one value.
inline constexpr int kOemIdentificationString = 146;
std::string_view OemIdentificationText();

// Strings 104 to 107: the communication modes' names, by mode index.
inline constexpr int kStringFirstMode = 104;

}  // namespace lanvero
