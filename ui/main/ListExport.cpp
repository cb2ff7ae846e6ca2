// Export list (button 1011): the visible columns of the gateway table as a
// tab-separated text file in the single-byte code page, CRLF line ends.
#include <QApplication>
#include <QByteArray>
#include <QFileDialog>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringEncoder>
#include <optional>
#include <string>

#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "resources/Strings.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

namespace {

constexpr int kStringTitle = 150;
constexpr int kStringExported = 151;
constexpr int kStringHeader = 152;  // ends in CRLF
constexpr int kStringPasswordLabel = 195;
constexpr int kExportedColumns = 7;

// Export failures by the step that failed; "%1" stands for the file's path.
enum class FileStep { Create = 230, Write = 231, Replace = 232 };

std::string FailureText(FileStep step, const QString& path, const QString& reason) {
    QString text = QString::fromStdString(Str(static_cast<int>(step))).arg(path);
    if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
    return text.toStdString();
}

// Writes beside the target and renames over it, so a failed export leaves an
// earlier file whole and no part of a new one. The failure's text, if any.
std::optional<std::string> WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered: QSaveFile only refuses to commit after a failed write() call; a
    // buffered rest that fails while commit() flushes it would be renamed into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FailureText(FileStep::Create, path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();  // the temporary file goes with the object
        return FailureText(FileStep::Write, path, reason);
    }
    if (!file.commit()) return FailureText(FileStep::Replace, path, file.errorString());
    return std::nullopt;
}

}  // namespace

QByteArray CTavrixLanveroDlg::ExportText() const {
    const GatewayTable& table = Table();
    std::string text;
    // The password itself never leaves the program.
    if (PasswordProtection()) text += Str(kStringPasswordLabel) + "********]\r\n";
    text += Str(kStringHeader);
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int column = 0; column < kExportedColumns; ++column) {
            text += table.Text(row, column);
            text += '\t';
        }
        text += "\r\n";
    }
    QStringEncoder toCodePage(QStringConverter::Latin1);
    return toCodePage(QString::fromStdString(text));
}

QString CTavrixLanveroDlg::AskExportPath() {
    if (exportPathChooser_) return exportPathChooser_();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return {};
    QWidget* owner = view_ ? static_cast<QWidget*>(view_.get()) : parent_;
    QFileDialog dialog(owner, QString::fromStdString(Str(kStringTitle)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("TXT Files (*.txt)"), QStringLiteral("All Files (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void CTavrixLanveroDlg::OnExportList() {
    if (Table().RowCount() == 0) return;
    const QString path = AskExportPath();
    if (path.isEmpty()) return;

    const QByteArray bytes = ExportText();
    const std::string caption = Str(kStringTitle);
    if (const std::optional<std::string> failure = WriteWholeFile(path, bytes)) {
        CurrentUiServices().MessageBox(*failure, caption, false);
        return;
    }
    if (!bytes.isEmpty()) CurrentUiServices().MessageBox(Str(kStringExported), caption, true);
}

}  // namespace lanvero
