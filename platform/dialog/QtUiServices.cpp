#include "QtUiServices.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

namespace lanvero {

namespace {
int waitDepth = 0;
}

void ShowMessageBox(const QString& text, const QString& caption, bool informationIcon,
                    QWidget* parent) {
    QMessageBox box(informationIcon ? QMessageBox::Information : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Beep() { QApplication::beep(); }

void WaitCursor::Begin() {
    if (waitDepth++ == 0) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void WaitCursor::End() {
    if (waitDepth == 0) return;
    if (--waitDepth == 0) QApplication::restoreOverrideCursor();
}

void WaitCursor::Restore() {
    if (waitDepth == 0) return;
    if (QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

int WaitCursor::Depth() { return waitDepth; }

void QtUiServices::MessageBox(const std::string& text, const std::string& caption,
                              bool informationIcon) {
    ShowMessageBox(QString::fromStdString(text), QString::fromStdString(caption), informationIcon);
}

void QtUiServices::Beep() { lanvero::Beep(); }

}  // namespace lanvero
