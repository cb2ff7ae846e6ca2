/*
 * Reads a file the user names into memory under a byte limit and, for a saved list, also counts
 * its gateways and values before any parser works on it. One pass over the text yields both
 * counts, which are then held against the list's limits. Failures come back as errors with a
 * message from the string table, and the text itself is returned unchanged.
 */
#include "core/SavedListText.h"

#include <cstring>

#include "platform/Files.h"
#include "resources/Strings.h"

namespace lanvero {

namespace {

// The messages, in the string table.
constexpr int kPasswordFileNotRegular = 3141;
constexpr int kFileUnreadable = 3326;
constexpr int kFileTooLarge = 4100;
constexpr int kTooManyTargets = 4101;
constexpr int kTooManyValues = 4102;

std::string Msg(int stringId, const std::vector<std::string>& args = {}) {
    return FillNumbered(Str(stringId), args);
}

// Gateways and values a text names, counted before it is parsed: JSON objects
// and the separators and openings outside strings; CSV records (lines that are not
// empty, a quoted line end is none) and the commas outside quotes.
struct TextSize {
    std::size_t targets = 0;
    std::size_t values = 0;
};

// One pass with no memory beyond a few flags. In JSON, [{"a":1,"b":2}] gives 1 target and 5
// values: two openings, two colons and a comma. In CSV, a record of n fields adds n - 1 values,
// one for each comma.
TextSize SizeOfText(std::string_view text, bool json) {
    TextSize size;
    bool quoted = false;
    bool escaped = false;
    bool lineEmpty = true;
    for (const char c : text) {
        if (json && quoted) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        // A doubled quote inside a CSV field switches the flag twice, so the field stays quoted
        // and its line ends count for nothing.
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            // a CSV field's quoted text
        } else if (json) {
            if (c == '{') ++size.targets;
            if (c == '{' || c == '[' || c == ',' || c == ':') ++size.values;
        } else if (c == ',') {
            ++size.values;
        } else if (c == '\n') {
            if (!lineEmpty) ++size.targets;
            lineEmpty = true;
            continue;
        }
        if (c != '\r') lineEmpty = false;
    }
    if (!json) {
        // The last record may end without a line end. The test before the subtraction keeps an
        // empty text at 0 instead of wrapping the unsigned count.
        if (!lineEmpty) ++size.targets;
        if (size.targets > 0) --size.targets;  // the header line
    }
    return size;
}

}  // namespace

bool LooksLikeJson(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (text[first] == '[' || text[first] == '{');
}

Result<std::string> ReadUserFile(const std::string& path, std::size_t maxBytes) {
    ReadRules rules;
    rules.maxBytes = maxBytes;
    rules.followLink = true;
    rules.ownedOnly = false;
    Result<std::string> read = ReadBoundedFile(path, rules);
    if (read) return read;
    const Error& why = read.error();
    if (why.Is(FileProblem::TooLarge)) return Error(UserFileProblem::TooLarge);
    // Without a system error the refusal came from the kind of file, so strerror would have
    // nothing to say.
    if (why.Is(FileProblem::NotRegular) && why.sysError == 0)
        // A FIFO, a device or a socket: the password file's words fit any file.
        return Error(UserFileProblem::Unreadable, 0,
                     Msg(kFileUnreadable, {path, Msg(kPasswordFileNotRegular)}));
    return Error(UserFileProblem::Unreadable, why.sysError,
                 Msg(kFileUnreadable, {path, std::strerror(why.sysError)}));
}

Result<std::string> ReadSavedListText(const std::string& path) {
    Result<std::string> read = ReadUserFile(path, kSavedListMaxBytes);
    if (!read) {
        // This is the one problem that arrives without words; the shift turns the byte limit into
        // MiB, 16 here.
        if (read.error().Is(UserFileProblem::TooLarge))
            read.error().text =
                Msg(kFileTooLarge, {path, std::to_string(kSavedListMaxBytes >> 20)});
        return read;
    }
    const std::string& text = *read;
    const TextSize size = SizeOfText(text, LooksLikeJson(text));
    if (size.targets > kSavedListMaxGateways)
        return Error(UserFileProblem::TooManyGateways, 0,
                     Msg(kTooManyTargets, {path, std::to_string(size.targets),
                                           std::to_string(kSavedListMaxGateways)}));
    // The one gateway's share on top leaves room for the header line, whose commas were counted
    // too.
    if (size.values > (kSavedListMaxGateways + 1) * kSavedListMaxValuesPerGateway)
        return Error(UserFileProblem::TooManyValues, 0,
                     Msg(kTooManyValues, {path, std::to_string(kSavedListMaxValuesPerGateway)}));
    return read;
}

}  // namespace lanvero
