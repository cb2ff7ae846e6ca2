#pragma once
// Where the command line's configuration password comes from, and why it cannot be
// had: a password file that is not a private file of the user's, or a profile whose
// protection is on but whose stored password does not open.
#include <optional>
#include <string>

#include "app/Settings.h"
#include "platform/Result.h"

namespace lanvero::cli {

// The password of a --password-file, or the error whose text is the line that says why
// there is none.
Result<std::string> ReadPasswordOption(const std::string& path);

// With the profile's password protection on and its password not opening, the error
// line that names the key file and what is wrong with it; nullopt otherwise.
std::optional<std::string> UnopenedPasswordError(const ProfileValues& profile);

}  // namespace lanvero::cli
