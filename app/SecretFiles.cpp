#include "app/SecretFiles.h"

#include <sys/prctl.h>

#include <algorithm>

#include "platform/Files.h"

namespace lanvero {
namespace {

SecretFileRead Problem(SecretFileProblem problem, int error = 0) {
    SecretFileRead read;
    read.problem = problem;
    read.error = error;
    return read;
}

SecretFileProblem ProblemOf(const Error& error) {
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

SecretFileRead ReadSecretFile(const std::string& path, std::size_t maxBytes, bool makePrivate) {
    ReadRules rules;
    rules.maxBytes = maxBytes;
    rules.makePrivate = makePrivate;
    Result<std::string> bytes = ReadBoundedFile(path, rules);
    if (!bytes) {
        const SecretFileProblem problem = ProblemOf(bytes.error());
        return Problem(problem,
                       problem == SecretFileProblem::Unreadable ? bytes.error().sysError : 0);
    }
    if (bytes->empty()) return Problem(SecretFileProblem::Empty);
    SecretFileRead read;
    read.bytes = std::move(*bytes);
    return read;
}

SecretFileRead ReadPasswordFile(const std::string& path) {
    KeepSecretsOutOfCoreDumps();
    SecretFileRead read = ReadSecretFile(path, kMaxPasswordFileBytes);
    if (read.problem != SecretFileProblem::None) return read;
    std::string& text = read.bytes;
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\0');
        text.resize(end);
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    if (text.empty()) return Problem(SecretFileProblem::Empty);
    return read;
}

void MakePrivateFolders(const std::string& dir) {
    if (!dir.empty()) (void)MakeFolders(dir);
}

void KeepSecretsOutOfCoreDumps() { ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

}  // namespace lanvero
