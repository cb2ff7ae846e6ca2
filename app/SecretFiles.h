#pragma once
// Files that hold a secret of the user's (the key file, a password file) and the
// process's own memory. A file is opened without following a final symbolic link and
// without blocking, and read only when what was opened is a regular file that the
// user owns, of bounded size; nothing of a file that fails a check is read or
// changed.
#include <cstddef>
#include <string>

#include "platform/Result.h"

namespace lanvero {

enum class SecretFileProblem {
    None,  // not an error: what a read that worked is said to have had
    Missing,
    Link,        // the name is a symbolic link
    NotRegular,  // a folder, FIFO, device or socket
    NotOwned,    // another user's file
    TooLarge,
    Empty,
    Unreadable,  // sysError says why
};

// The file's bytes, at most maxBytes; a longer file is TooLarge, an empty one Empty.
// Failures carry a SecretFileProblem, and errno where the system gave one.
// makePrivate: a file that others may read is made 0600, once it has passed the checks.
Result<std::string> ReadSecretFile(const std::string& path, std::size_t maxBytes,
                                   bool makePrivate = false);

// What a read had: None when it worked.
SecretFileProblem ProblemOf(const Result<std::string>& read);

// Largest password file taken.
inline constexpr std::size_t kMaxPasswordFileBytes = 4096;

// The password a file holds: the bytes of its first line as they are, without the
// line end (LF or CRLF). A file whose first line is empty is Empty.
Result<std::string> ReadPasswordFile(const std::string& path);

// mkdir -p: the folders that are not there yet are made private to the user (0700).
void MakePrivateFolders(const std::string& dir);

// Makes the process non-dumpable, so that no core file and no other process of the
// user can read a password out of its memory. Called before a password is read.
void KeepSecretsOutOfCoreDumps();

}  // namespace lanvero
