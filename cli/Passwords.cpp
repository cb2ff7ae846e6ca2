/*
 * Turns a failed password source into one line the user can read. A password file's error keeps
 * its problem code and gets a new text made of the path and a reason chosen from that code. A
 * profile is judged from its fields alone, and its stored reason is flattened to one line first.
 */
#include "cli/Passwords.h"

#include <cstring>

#include "app/SecretFiles.h"
#include "cli/Options.h"
#include "cli/TextIds.h"

namespace lanvero::cli {

namespace {

// Each break becomes its own blank, so "a\r\nb" ends up with two between the letters.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string ProblemText(const Error& error) {
    switch (error.As<SecretFileProblem>()) {
        case SecretFileProblem::Missing:
            return std::strerror(ENOENT);
        case SecretFileProblem::Link:
            return Msg(txt::kPasswordFileLink);
        case SecretFileProblem::NotRegular:
            return Msg(txt::kPasswordFileNotRegular);
        case SecretFileProblem::NotOwned:
            return Msg(txt::kPasswordFileNotOwned);
        case SecretFileProblem::TooLarge:
            return Msg(txt::kPasswordFileTooLarge, {std::to_string(kMaxPasswordFileBytes)});
        case SecretFileProblem::Empty:
            return Msg(txt::kPasswordFileEmpty);
        case SecretFileProblem::Unreadable:
            // Only this case relies on the error carrying a system error number; Missing supplies
            // ENOENT itself.
            return std::strerror(error.sysError);
        case SecretFileProblem::None:
            break;
    }
    return {};
}

}  // namespace

Result<std::string> ReadPasswordOption(const std::string& path) {
    Result<std::string> read = ReadPasswordFile(path);
    if (!read)
        read.error().text = Msg(txt::kPasswordFileUnreadable, {path, ProblemText(read.error())});
    return read;
}

Result<void> ProfilePasswordUsable(const ProfileValues& profile) {
    // With protection off, a password that could not be opened does not matter.
    if (profile.usePw == 0 || !profile.passwordUnavailable) return Ok();
    return Error(ProfilePasswordProblem::Unopened, 0,
                 Msg(txt::kPasswordUnopened, {profile.keyFile, OneLine(profile.passwordProblem)}));
}

}  // namespace lanvero::cli
