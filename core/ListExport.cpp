#include "ListExport.h"

#include <QSaveFile>
#include <QString>
#include <QStringConverter>
#include <QStringEncoder>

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
    QSaveFile file(name);
    // Unbuffered: QSaveFile only refuses to commit after a failed write() call; a
    // buffered rest that fails while commit() flushes it would be renamed into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure(FileWriteStep::Create, name, file.errorString());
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
