/*
 * Reads small files that hold secrets and reports each failure as a SecretFileProblem instead of
 * throwing. ReadSecretFile judges the name first, opens it, judges the opened descriptor again and
 * only then reads a bounded number of bytes. ReadPasswordFile builds on it and cuts the result
 * down to the first line, after making the process non-dumpable.
 */
#include "app/SecretFiles.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lanvero {
namespace {

SecretFileRead Problem(SecretFileProblem problem, int error = 0) {
    SecretFileRead read;
    read.problem = problem;
    read.error = error;
    return read;
}

SecretFileRead OpenProblem(int error) {
    if (error == ENOENT) return Problem(SecretFileProblem::Missing);
    // open() with O_NOFOLLOW gives ELOOP when the name itself is a symbolic link.
    if (error == ELOOP) return Problem(SecretFileProblem::Link);
    return Problem(SecretFileProblem::Unreadable, error);
}

// What the checks say of what was opened, or None.
SecretFileProblem Check(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return SecretFileProblem::NotRegular;
    if (st.st_uid != ::geteuid()) return SecretFileProblem::NotOwned;
    return SecretFileProblem::None;
}

}  // namespace

SecretFileRead ReadSecretFile(const std::string& path, std::size_t maxBytes, bool makePrivate) {
    // Not opened at all when the name already shows it is no file of ours: opening a
    // device can do something.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return OpenProblem(errno);
    if (S_ISLNK(st.st_mode)) return Problem(SecretFileProblem::Link);
    if (const SecretFileProblem problem = Check(st); problem != SecretFileProblem::None)
        return Problem(problem);
    // The name may have been given to something else since: the checks again on what
    // was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    // ENOENT here means the file went away after lstat(), ELOOP that a link took its place.
    if (fd < 0) return OpenProblem(errno);
    SecretFileRead read;
    // Overwrites st, so the owner, size and mode used from here on are those of the opened file,
    // not of the name.
    if (::fstat(fd, &st) != 0) {
        read = Problem(SecretFileProblem::Unreadable, errno);
    } else if (const SecretFileProblem problem = Check(st); problem != SecretFileProblem::None) {
        read = Problem(problem);
    } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        read = Problem(SecretFileProblem::TooLarge);
    } else {
        // 077 covers the bits of group and others: 0644 leaves 044 and is changed, 0600 leaves 0
        // and is not. Working on fd changes the very file that was checked.
        if (makePrivate && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
        // One byte more than taken tells a file that grew since fstat.
        read.bytes.resize(maxBytes + 1);
        std::size_t got = 0;
        // read() may return less than asked, so it goes on until the end of the file or a full
        // buffer. With maxBytes 32 the buffer has 33 bytes: a 32-byte file ends with got at 32,
        // one that has grown beyond that reaches 33 and is TooLarge.
        while (got < read.bytes.size()) {
            const ssize_t n = ::read(fd, read.bytes.data() + got, read.bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                read = Problem(SecretFileProblem::Unreadable, errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (read.problem == SecretFileProblem::None) {
            read.bytes.resize(got);
            if (got > maxBytes)
                read = Problem(SecretFileProblem::TooLarge);
            else if (got == 0)
                read = Problem(SecretFileProblem::Empty);
        }
    }
    ::close(fd);
    return read;
}

SecretFileRead ReadPasswordFile(const std::string& path) {
    KeepSecretsOutOfCoreDumps();
    SecretFileRead read = ReadSecretFile(path, kMaxPasswordFileBytes);
    if (read.problem != SecretFileProblem::None) return read;
    std::string& text = read.bytes;
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) {
        // resize() only shortens the string and would leave the later lines in its buffer, so they
        // are overwritten first.
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\0');
        text.resize(end);
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    // Reached with a first line of only "\n" or "\r\n"; a file of no bytes was already Empty
    // above.
    if (text.empty()) return Problem(SecretFileProblem::Empty);
    return read;
}

// Parents first: for "/a/b/c" with only "/a" there, the calls go down to "/a", which returns, then
// "/a/b" and "/a/b/c" are made. The test slash > 0 ends the recursion below the root. A failed
// mkdir is not reported here; the caller meets it when it creates its file.
void MakePrivateFolders(const std::string& dir) {
    if (dir.empty()) return;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return;
    const std::size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0) MakePrivateFolders(dir.substr(0, slash));
    ::mkdir(dir.c_str(), 0700);
}

void KeepSecretsOutOfCoreDumps() { ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }

}  // namespace lanvero
