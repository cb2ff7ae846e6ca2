#include "platform/dialog/QtUiServices.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

namespace lanvero {

namespace {
int waitDepth = 0;

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::None:
        default:
            return QMessageBox::NoIcon;
    }
}

// Falls back from the given caption to MessageCaption() and then to the application name.
QString BoxCaption(const QString& caption) {
    if (!caption.isEmpty()) return caption;
    if (!MessageCaption().empty()) return QString::fromStdString(MessageCaption());
    return QApplication::applicationName();
}

}  // namespace

void ShowMessageBox(const QString& text, const QString& caption, bool informationIcon,
                    QWidget* parent) {
    ShowMessageBox(text, caption, informationIcon ? MessageIcon::Information : MessageIcon::None,
                   parent);
}

void ShowMessageBox(const QString& text, const QString& caption, MessageIcon icon,
                    QWidget* parent) {
    QMessageBox box(BoxIcon(icon), BoxCaption(caption), text, QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    // Left to itself Qt guesses the format, and a text containing tags could be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool AskYesNo(const QString& text, const QString& caption, QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, BoxCaption(caption), text,
                    QMessageBox::Yes | QMessageBox::No,
                    parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box then counts as No, as Enter does through the default button.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void Beep() { QApplication::beep(); }

void WaitCursor::Begin() {
    if (waitDepth++ == 0) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void WaitCursor::End() {
    // An End without a Begin must not pop an override cursor that other code pushed.
    if (waitDepth == 0) return;
    if (--waitDepth == 0) QApplication::restoreOverrideCursor();
}

void WaitCursor::Restore() {
    if (waitDepth == 0) return;
    // Changing the top entry keeps the cursor stack as deep as it was. Only an empty stack gets a
    // new entry, so that the last End has one to pop.
    if (QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

int WaitCursor::Depth() { return waitDepth; }

void QtUiServices::MessageBox(const std::string& text, const std::string& caption,
                              MessageIcon icon) {
    ShowMessageBox(QString::fromStdString(text), QString::fromStdString(caption), icon);
}

bool QtUiServices::AskYesNo(const std::string& text, const std::string& caption) {
    // The qualified name reaches the free function; inside the class the plain name means this
    // member.
    return lanvero::AskYesNo(QString::fromStdString(text), QString::fromStdString(caption));
}

void QtUiServices::Beep() { lanvero::Beep(); }

}  // namespace lanvero
