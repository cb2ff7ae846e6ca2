#pragma once
// The desktop's message box, beep and wait cursor for the dialog logic.
#include <QString>

#include "UiServices.h"

class QWidget;

namespace lanvero {

// Modal message box with an OK button, an optional information icon and the
// given caption; its owner is the active window.
void ShowMessageBox(const QString& text, const QString& caption, bool informationIcon,
                    QWidget* parent = nullptr);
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
    void MessageBox(const std::string& text, const std::string& caption,
                    bool informationIcon) override;
    void Beep() override;
    void BeginWaitCursor() override { WaitCursor::Begin(); }
    void EndWaitCursor() override { WaitCursor::End(); }
    void RestoreWaitCursor() override { WaitCursor::Restore(); }
};

}  // namespace lanvero
