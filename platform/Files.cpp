#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>

namespace lanvero {

namespace {

Error Problem(FileProblem problem, int error = 0) { return Error(problem, error); }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the read checks say of a file's status, if anything.
std::optional<Error> ReadCheck(const struct stat& st, const ReadRules& rules) {
    if (S_ISDIR(st.st_mode)) return Problem(FileProblem::NotRegular, EISDIR);
    if (!S_ISREG(st.st_mode)) return Problem(FileProblem::NotRegular);
    if (rules.ownedOnly && st.st_uid != ::geteuid()) return Problem(FileProblem::NotOwned);
    return std::nullopt;
}

Error OpenError(int error) {
    if (error == ENOENT) return Problem(FileProblem::Missing, ENOENT);
    if (error == ELOOP) return Problem(FileProblem::Link, ELOOP);
    return Problem(FileProblem::Unreadable, error);
}

// A new file beside `path` that nobody else can have opened: its name chosen at
// random, made exclusively, never through a link. The fd, or -errno.
int CreateBeside(const std::string& path, mode_t mode, std::string& tmp) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i) suffix += kDigits[random() % (sizeof kDigits - 1)];
        tmp = FolderOf(path) + "/." + NameOf(path) + "." + suffix;
        const int fd =
            ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) return fd;
        error = errno;
    }
    return -error;
}

// Syncs and closes; 0 or the errno of the first step that failed. A file system that
// cannot sync (EINVAL) is no failure.
int SyncAndClose(int fd, int error) {
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int ErrorOf(const Result<void>& result) { return result ? 0 : result.error().sysError; }

// The target itself, cut to length 0 and written whole. Nothing when it is not there
// or cannot be opened for writing: the temporary file's failure then stands.
std::optional<Result<void>> WriteInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result<void>(Problem(FileProblem::NotRegular));
    }
    int error = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    if (error == 0) error = ErrorOf(WriteAll(fd, bytes));
    error = SyncAndClose(fd, error);
    if (error != 0) return Result<void>(Problem(FileProblem::Write, error));
    return Ok();
}

}  // namespace

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Result<std::string> ReadBoundedFile(const std::string& path, const ReadRules& rules) {
    struct stat st {};
    const int named = rules.followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (named != 0) return OpenError(errno);
    if (S_ISLNK(st.st_mode)) return Problem(FileProblem::Link);
    if (auto problem = ReadCheck(st, rules)) return *problem;
    // The name may have been given to something else since: the checks again on what
    // was opened, which is never waited on.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (rules.followLink ? 0 : O_NOFOLLOW);
    const FileHandle file(::open(path.c_str(), flags));
    if (!file.IsOpen()) return OpenError(errno);
    if (::fstat(file.Fd(), &st) != 0) return Problem(FileProblem::Unreadable, errno);
    if (auto problem = ReadCheck(st, rules)) return *problem;
    if (static_cast<std::size_t>(st.st_size) > rules.maxBytes)
        return Problem(FileProblem::TooLarge);
    if (rules.makePrivate && (st.st_mode & 077) != 0) ::fchmod(file.Fd(), 0600);
    // Room for what fstat said and one byte more, which tells a file that grew since;
    // more room as it grows, up to one byte past the limit.
    const std::size_t most = rules.maxBytes + 1;
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    while (got < most) {
        if (got == bytes.size()) bytes.resize(std::min(most, bytes.size() * 2));
        const ssize_t n = ::read(file.Fd(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Problem(FileProblem::Unreadable, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > rules.maxBytes) return Problem(FileProblem::TooLarge);
    bytes.resize(got);
    return bytes;
}

Result<void> WriteAll(int fd, std::string_view bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Problem(FileProblem::Write, errno);
        if (n == 0) return Problem(FileProblem::Write, EIO);
        put += static_cast<std::size_t>(n);
    }
    return Ok();
}

Result<void> WriteFileWhole(const std::string& path, std::string_view bytes,
                            const ReplaceRules& rules) {
    // What the name is now, the name itself and not what a link names. A FIFO or a
    // device is no file to be replaced (and a FIFO is not to be waited on).
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    const bool isPrivate = rules.mode == NewFileMode::Private;
    mode_t mode = isPrivate ? 0600 : 0666;  // the latter less the umask
    bool exactMode = isPrivate;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return Problem(FileProblem::Create, EISDIR);
        if (!S_ISREG(st.st_mode)) return Problem(FileProblem::NotRegular);
        if (rules.onlyWhenMissing) return Problem(FileProblem::Exists);
        if (st.st_uid != ::geteuid()) {
            // In a folder where anyone may make files, another user's file may have
            // been put there for this program to write.
            struct stat folder {};
            if (::stat(FolderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0)
                return Problem(FileProblem::NotOwned);
        } else if (!isPrivate) {
            mode = st.st_mode & 0777;
            exactMode = mode != 0666;
        }
    }
    std::string tmp;
    const int fd = CreateBeside(path, mode, tmp);
    if (fd < 0) {
        // No temporary file beside it (a folder that takes no new file): the file
        // itself, when it can be written.
        if (exists && rules.inPlaceFallback) {
            if (auto inPlace = WriteInPlace(path, bytes)) return *inPlace;
        }
        return Problem(FileProblem::Create, -fd);
    }
    int error = exactMode && ::fchmod(fd, mode) != 0 ? errno : 0;
    if (error == 0) error = ErrorOf(WriteAll(fd, bytes));
    error = SyncAndClose(fd, error);
    if (error != 0) {
        ::unlink(tmp.c_str());
        return Problem(FileProblem::Write, error);
    }
    if (rules.onlyWhenMissing) {
        // link() never replaces an existing file, unlike rename().
        if (::link(tmp.c_str(), path.c_str()) == 0) {
            ::unlink(tmp.c_str());
            return Ok();
        }
        if (errno == EEXIST) {
            ::unlink(tmp.c_str());
            return Problem(FileProblem::Exists);
        }
        // File systems without hard links: renamed as any other.
    }
    // rename() replaces the name: a link put there meanwhile is replaced, not followed.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(tmp.c_str());
        return Problem(FileProblem::Replace, error);
    }
    return Ok();
}

Result<void> MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            struct stat st {};
            // A folder that is there but cannot be made again (a read-only parent).
            if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return Problem(FileProblem::Create, error);
        }
        if (slash == std::string::npos) return Ok();
    }
}

Result<FileHandle> OpenPrivateFolder(const std::string& parent, const std::string& name) {
    const FileHandle home(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!home.IsOpen()) return Problem(FileProblem::Unreadable, errno);
    if (::mkdirat(home.Fd(), name.c_str(), 0700) != 0 && errno != EEXIST)
        return Problem(FileProblem::Create, errno);
    FileHandle folder(
        ::openat(home.Fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen()) {
        // A link to a folder is "not a folder" to O_DIRECTORY | O_NOFOLLOW.
        const int error = errno;
        struct stat named {};
        if (::fstatat(home.Fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(named.st_mode))
            return Problem(FileProblem::Link, ELOOP);
        return OpenError(error);
    }
    struct stat st {};
    if (::fstat(folder.Fd(), &st) != 0) return Problem(FileProblem::Unreadable, errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return Problem(FileProblem::NotOwned);
    // A folder the user left open to others is closed: what is kept there is private.
    if ((st.st_mode & 077) != 0 && ::fchmod(folder.Fd(), st.st_mode & 0700) != 0)
        return Problem(FileProblem::Unreadable, errno);
    return folder;
}

Result<FileHandle> OpenPrivateFileForAppend(const FileHandle& folder, const std::string& name) {
    FileHandle file(::openat(
        folder.Fd(), name.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.IsOpen())
        return errno == ELOOP ? Problem(FileProblem::Link, ELOOP)
                              : Problem(FileProblem::Create, errno);
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0) return Problem(FileProblem::Unreadable, errno);
    if (!S_ISREG(st.st_mode)) return Problem(FileProblem::NotRegular);
    if (st.st_uid != ::geteuid()) return Problem(FileProblem::NotOwned);
    if ((st.st_mode & 077) != 0) ::fchmod(file.Fd(), st.st_mode & 0600);
    return file;
}

}  // namespace lanvero
