/*
 * Reads small files that hold secrets and reduces the errors of the file layer to
 * SecretFileProblem. ReadSecretFile does the bounded read, and ReadPasswordFile builds on it,
 * taking the process out of core dumps first and then cutting the content down to its first line.
 */
#include "app/SecretFiles.h"

#include <sys/prctl.h>

#include <algorithm>

#include "platform/Files.h"

namespace lanvero {
namespace {

SecretFileProblem SecretProblemOf(const Error& error) {
    switch (error.As<FileProblem>()) {
        case FileProblem::Missing:
            return SecretFileProblem::Missing;
        case FileProblem::Link:
            return SecretFileProblem::Link;
        case FileProblem::NotRegular:
            return SecretFileProblem::NotRegular;
        case FileProblem::NotOwned:
            return SecretFileProblem::NotOwned;
        case FileProblem::TooLarge:
            return SecretFileProblem::TooLarge;
        default:
            break;
    }
    return SecretFileProblem::Unreadable;
}

}  // namespace

Result<std::string> ReadSecretFile(const std::string& path, std::size_t maxBytes,
                                   bool makePrivate) {
    ReadRules rules;
    rules.maxBytes = maxBytes;
    rules.makePrivate = makePrivate;
    Result<std::string> read = ReadBoundedFile(path, rules);
    if (!read) {
        const SecretFileProblem problem = SecretProblemOf(read.error());
        // errno is passed on only for Unreadable; the other problems already name their cause.
        return Error(problem, problem == SecretFileProblem::Unreadable ? read.error().sysError : 0);
    }
    if (read->empty()) return Error(SecretFileProblem::Empty);
    return read;
}

SecretFileProblem ProblemOf(const Result<std::string>& read) {
    return read ? SecretFileProblem::None : read.error().As<SecretFileProblem>();
}

Result<std::string> ReadPasswordFile(const std::string& path) {
    // Has to come before the read, after which the password is in memory.
    KeepSecretsOutOfCoreDumps();
    Result<std::string> read = ReadSecretFile(path, kMaxPasswordFileBytes);
    if (!read) return read;
    std::string& text = *read;
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        // resize only moves the end of the string and would leave the later lines in its buffer,
        // so they are zeroed first. With "secret\r\nnote", end is 7, "\nnote" is cleared, and the
        // '\r' is then dropped.
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\0');
        text.resize(end);
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    // A file holding just a line end passes the empty check of ReadSecretFile and is caught here.
    if (text.empty()) return Error(SecretFileProblem::Empty);
    return read;
}

void MakePrivateFolders(const std::string& dir) {
    if (!dir.empty()) (void)MakeFolders(dir);
}

void KeepSecretsOutOfCoreDumps() { ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

}  // namespace lanvero
