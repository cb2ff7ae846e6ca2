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

// Why the profile's password is of no use to a command.
enum class ProfilePasswordProblem {
    Unopened,  // protection on, and the stored password does not open here
};

// Whether the profile's password can be used: with its password protection on and its
// password not opening, the error whose text is the line that names the key file and
// what is wrong with it.
Result<void> ProfilePasswordUsable(const ProfileValues& profile);

}  // namespace lanvero::cli
