#include "ListExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QStringConverter>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <random>

#include "resources/Strings.h"

namespace lanvero {

namespace {

constexpr int kStringHeader = 152;  // ends in CRLF
constexpr int kStringPasswordLabel = 195;
constexpr int kExportedColumns = 7;

FileWriteFailure Failure(FileWriteStep step, const QString& path, const QString& reason) {
    QString text = QString::fromStdString(Str(static_cast<int>(step))).arg(path);
    if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
    return {step, reason.toStdString(), text.toStdString()};
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        put += static_cast<std::size_t>(n);
    }
    return 0;
}

// Where no new file can be made beside it, the target itself is written: cut to
// length 0 and written whole. Not atomic, so a failure may leave it cut; it is
// reported all the same in `failure`. False for a target that is not there or
// cannot be opened for writing (then the temporary file's failure stands).
bool WriteInPlace(const QString& name, std::string_view bytes,
                  std::optional<FileWriteFailure>& failure) {
    const std::string path = name.toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failure = Failure(FileWriteStep::NotRegular, name, {});
        return true;
    }
    int error = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    if (error == 0) error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) failure = Failure(FileWriteStep::Write, name, SystemReason(error));
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

}  // namespace

std::string ExportFileBytes(const GatewayTable& table, bool passwordProtection) {
    std::string text;
    if (passwordProtection) text += Str(kStringPasswordLabel) + "********]\r\n";
    text += Str(kStringHeader);
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int column = 0; column < kExportedColumns; ++column) {
            text += table.Text(row, column);
            text += '\t';
        }
        text += "\r\n";
    }
    QStringEncoder toCodePage(QStringConverter::Latin1);
    const QByteArray bytes = toCodePage(QString::fromStdString(text));
    return bytes.toStdString();
}

std::optional<FileWriteFailure> WriteFileReplacing(const std::string& path,
                                                   std::string_view bytes) {
    const QString name = QString::fromStdString(path);
    // What the name is now, the name itself and not what a link names. A FIFO or a
    // device is no file to be replaced (and a FIFO is not to be waited on).
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    mode_t mode = 0666;  // less the umask
    if (exists) {
        if (S_ISDIR(st.st_mode)) return Failure(FileWriteStep::Create, name, SystemReason(EISDIR));
        if (!S_ISREG(st.st_mode)) return Failure(FileWriteStep::NotRegular, name, {});
        if (st.st_uid != ::geteuid()) {
            // In a folder where anyone may make files, another user's file may have
            // been put there for this program to write.
            struct stat folder {};
            if (::stat(FolderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0)
                return Failure(FileWriteStep::NotOwned, name, {});
        } else {
            mode = st.st_mode & 0777;
        }
    }
    std::string tmp;
    const int fd = CreateBeside(path, mode, tmp);
    if (fd < 0) {
        // No temporary file beside it (a folder that takes no new file): the
        // file itself, when it can be written.
        std::optional<FileWriteFailure> inPlace;
        if (exists && WriteInPlace(name, bytes, inPlace)) return inPlace;
        return Failure(FileWriteStep::Create, name, SystemReason(-fd));
    }
    // The earlier file's own mode exactly, whatever the umask.
    if (exists && mode != 0666) ::fchmod(fd, mode);
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return Failure(FileWriteStep::Write, name, SystemReason(error));
    }
    // rename() replaces the name: a link put there meanwhile is replaced, not followed.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(tmp.c_str());
        return Failure(FileWriteStep::Replace, name, SystemReason(error));
    }
    return std::nullopt;
}

}  // namespace lanvero
