#include "core/ListExport.h"

#include <QString>
#include <QStringConverter>
#include <QStringEncoder>
#include <cstring>

#include "platform/Files.h"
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
    ReplaceRules rules;
    rules.inPlaceFallback = true;  // a folder that takes no new file, as some shares are
    const Result<void> written = WriteFileWhole(path, bytes, rules);
    if (written) return std::nullopt;
    const QString name = QString::fromStdString(path);
    const int why = written.error().sysError;
    switch (written.error().As<FileProblem>()) {
        case FileProblem::NotRegular:
        case FileProblem::Link:
            return Failure(FileWriteStep::NotRegular, name, {});
        case FileProblem::NotOwned:
            return Failure(FileWriteStep::NotOwned, name, {});
        case FileProblem::Write:
            return Failure(FileWriteStep::Write, name, SystemReason(why));
        case FileProblem::Replace:
            return Failure(FileWriteStep::Replace, name, SystemReason(why));
        default:
            break;
    }
    return Failure(FileWriteStep::Create, name, why != 0 ? SystemReason(why) : QString());
}

}  // namespace lanvero
