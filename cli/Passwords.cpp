/*
 * Turns the two ways a password can be missing into one error line in the chosen language. A
 * password file's outcome is mapped to a reason text and wrapped with its path, while a profile is
 * judged from its own fields alone, without reading a file.
 */
#include "cli/Passwords.h"

#include <cstring>

#include "app/SecretFiles.h"
#include "cli/Options.h"
#include "cli/Texts.h"

namespace lanvero::cli {

namespace {

// Replaces character for character, so "\r\n" becomes two spaces.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string ProblemText(const SecretFileRead& read) {
    switch (read.problem) {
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
            return std::strerror(read.error);
        case SecretFileProblem::None:
            break;
    }
    // Reached for None, which ReadPasswordOption handles before it asks for a text.
    return {};
}

}  // namespace

PasswordFromFile ReadPasswordOption(const std::string& path) {
    SecretFileRead read = ReadPasswordFile(path);
    if (read.problem == SecretFileProblem::None) return {std::move(read.bytes), {}};
    return {std::nullopt, Msg(txt::kPasswordFileUnreadable, {path, ProblemText(read)})};
}

std::optional<std::string> UnopenedPasswordError(const ProfileValues& profile) {
    // With protection off, a password that does not open is no error.
    if (profile.usePw == 0 || !profile.passwordUnavailable) return std::nullopt;
    return Msg(txt::kPasswordUnopened, {profile.keyFile, OneLine(profile.passwordProblem)});
}

}  // namespace lanvero::cli
