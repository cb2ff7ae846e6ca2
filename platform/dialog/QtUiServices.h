#pragma once
// The desktop's message box, beep and wait cursor for the dialog logic.
#include <QString>

#include "platform/dialog/UiServices.h"

class QWidget;

namespace lanvero {

// Modal message box with an OK button, an optional information icon and the
// given caption (empty: the program's message caption); its owner is the active
// window.
void ShowMessageBox(const QString& text, const QString& caption, bool informationIcon,
                    QWidget* parent = nullptr);
void ShowMessageBox(const QString& text, const QString& caption, MessageIcon icon,
                    QWidget* parent = nullptr);
// Yes and No, No the default, with a question's warning icon; true for Yes.
bool AskYesNo(const QString& text, const QString& caption, QWidget* parent = nullptr);
// The system's simple beep.
void Beep();

// The wait cursor over the whole application, nested: the first Begin shows it,
// the last End removes it.
class WaitCursor {
public:
    static void Begin();
    static void End();
    // Puts the wait cursor back while one is begun.
    static void Restore();
    static int Depth();
};

class QtUiServices : public UiServices {
public:
    using UiServices::MessageBox;
    void MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void Beep() override;
    void BeginWaitCursor() override { WaitCursor::Begin(); }
    void EndWaitCursor() override { WaitCursor::End(); }
    void RestoreWaitCursor() override { WaitCursor::Restore(); }
};

}  // namespace lanvero
