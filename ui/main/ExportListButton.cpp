// Export list (button 1011): the save dialog and the messages; the file's bytes
// and the write that never leaves a cut file come from core/ListExport.h.
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QScreen>
#include <optional>
#include <string>

#include "core/ListExport.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/UiServices.h"
#include "resources/Strings.h"
#include "ui/main/CTavrixLanveroDlg.h"

namespace lanvero {

namespace {

constexpr int kStringTitle = 150;
constexpr int kStringExported = 151;

}  // namespace

// A chooser set from outside replaces the dialog altogether. An empty path means cancelled,
// whichever way it came.
QString CTavrixLanveroDlg::AskExportPath() {
    if (exportPathChooser_) return exportPathChooser_();
    // A file dialog is a widget and needs a QApplication; without one the answer is the same as a
    // cancel.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return {};
    QWidget* owner = view_ ? static_cast<QWidget*>(view_.get()) : parent_;
    QFileDialog dialog(owner, QString::fromStdString(Str(kStringTitle)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("TXT Files (*.txt)"), QStringLiteral("All Files (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // An existing file is accepted without a question, and OnExportList then replaces it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Wide enough for the name, size, type and date columns, as far as the screen goes.
    dialog.setViewMode(QFileDialog::Detail);
    const QFontMetrics metrics(dialog.font());
    // With letters averaging 7 pixels and lines of 16 this asks for 770x480; a screen with 640x480
    // available cuts it to 624x432.
    QSize wanted(metrics.averageCharWidth() * 110, metrics.height() * 30);
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    dialog.resize(wanted.expandedTo(dialog.minimumSizeHint()));
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void CTavrixLanveroDlg::OnExportList() {
    if (Table().RowCount() == 0) return;
    const QString path = AskExportPath();
    if (path.isEmpty()) return;

    // The bytes are made after the dialog has closed, so rows that changed while it was open are
    // exported as they stand now.
    const std::string bytes = ExportFileBytes(Table(), PasswordProtection() != 0);
    const std::string caption = Str(kStringTitle);
    if (const Result<void> written = WriteFileReplacing(path.toStdString(), bytes); !written) {
        CurrentUiServices().MessageBox(written.error().text, caption, MessageIcon::Error);
        return;
    }
    // An export without bytes is still written to the file, but no success message follows.
    if (!bytes.empty()) CurrentUiServices().MessageBox(Str(kStringExported), caption, true);
}

}  // namespace lanvero
