#include "ListExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSaveFile>
#include <QString>
#include <QStringConverter>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>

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

// Where no new file can be made beside it, the target itself is written: cut to
// length 0 and written whole. Not atomic, so a failure may leave it cut; it is
// reported all the same in `failure`. False for a target that is not there or
// cannot be opened for writing (then the temporary file's failure stands).
bool WriteInPlace(const QString& name, std::string_view bytes,
                  std::optional<FileWriteFailure>& failure) {
    const std::string path = name.toStdString();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failure = Failure(FileWriteStep::NotRegular, name, {});
        return true;
    }
    int error = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    for (std::size_t put = 0; error == 0 && put < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            put += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) failure = Failure(FileWriteStep::Write, name, SystemReason(error));
    return true;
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
    // A FIFO or a device is no file to be replaced (and a FIFO is not to be waited
    // on); a folder fails to be created below, as it always did.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return Failure(FileWriteStep::NotRegular, name, {});
    QSaveFile file(name);
    // Unbuffered: QSaveFile only refuses to commit after a failed write() call; a
    // buffered rest that fails while commit() flushes it would be renamed into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // No temporary file beside it (a folder that takes no new file): the
        // file itself, when it can be written.
        std::optional<FileWriteFailure> inPlace;
        if (WriteInPlace(name, bytes, inPlace)) return inPlace;
        return Failure(FileWriteStep::Create, name, file.errorString());
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const QString reason = file.errorString();
        file.cancelWriting();  // the temporary file goes with the object
        return Failure(FileWriteStep::Write, name, reason);
    }
    if (!file.commit()) return Failure(FileWriteStep::Replace, name, file.errorString());
    return std::nullopt;
}

}  // namespace lanvero
