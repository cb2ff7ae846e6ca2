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

// The step's text with the path.
QString StepText(FileWriteStep step, const QString& path) {
    return QString::fromStdString(Str(static_cast<int>(step))).arg(path);
}
Error Failure(FileWriteStep step, const QString& path) {
    return Error(step, 0, StepText(step, path).toStdString());
}
// Then the system's words for `error` on a line of their own.
Error Failure(FileWriteStep step, const QString& path, int error) {
    const QString text =
        StepText(step, path) + QStringLiteral("\n") + QString::fromLocal8Bit(std::strerror(error));
    return Error(step, error, text.toStdString());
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

Result<void> WriteFileReplacing(const std::string& path, std::string_view bytes) {
    ReplaceRules rules;
    rules.inPlaceFallback = true;  // a folder that takes no new file, as some shares are
    const Result<void> written = WriteFileWhole(path, bytes, rules);
    if (written) return Ok();
    const QString name = QString::fromStdString(path);
    const int why = written.error().sysError;
    switch (written.error().As<FileProblem>()) {
        case FileProblem::NotRegular:
        case FileProblem::Link:
            return Failure(FileWriteStep::NotRegular, name);
        case FileProblem::NotOwned:
            return Failure(FileWriteStep::NotOwned, name);
        case FileProblem::Write:
            return Failure(FileWriteStep::Write, name, why);
        case FileProblem::Replace:
            return Failure(FileWriteStep::Replace, name, why);
        default:
            break;
    }
    return why != 0 ? Failure(FileWriteStep::Create, name, why)
                    : Failure(FileWriteStep::Create, name);
}

}  // namespace lanvero
