#pragma once
// A saved list's bytes, as `apply`, `diff` and the window's restore read them: the
// command line's export (CSV or JSON) or the same shape written by hand. Bounded
// before anything is parsed: so many bytes, no more gateways than the list holds
// rows, and so many values per gateway.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/GatewayReader.h"
#include "platform/Result.h"

namespace lanvero {

inline constexpr std::size_t kSavedListMaxBytes = std::size_t{16} << 20;  // 16 MiB
inline constexpr std::size_t kSavedListMaxGateways = GatewayReader::kMaxListRows;
// Values (CSV fields, JSON values) per gateway at most, far more than a gateway has
// fields: so the parsed file stays small, whatever the bytes say.
inline constexpr std::size_t kSavedListMaxValuesPerGateway = 64;

// Why a file the user names was not read.
enum class UserFileProblem {
    Unreadable,       // cannot be read, or no regular file; errno where the system gave one
    TooLarge,         // more bytes than the limit
    TooManyGateways,  // a saved list naming more gateways than the list holds rows
    TooManyValues,    // a saved list with more values than its gateways may have
};

// A file the user names (a saved list, a targets file): its bytes up to `maxBytes`, a
// link to it followed, anything but a regular file refused before it is opened or
// waited on. The error holds the message, except TooLarge, which has none: the caller
// words it with its own limit.
Result<std::string> ReadUserFile(const std::string& path, std::size_t maxBytes);

// The file's bytes, read up to the byte limit and not one byte further; the error with
// the message when it cannot be read, is no regular file (a FIFO, a device, a folder:
// refused before anything waits on it), is larger, or names more gateways or values
// than the limits (counted over the text before anything is parsed).
Result<std::string> ReadSavedListText(const std::string& path);

// The text is JSON (its first character past a byte-order mark and blanks opens an
// array or object), else CSV.
bool LooksLikeJson(std::string_view text);

}  // namespace lanvero
