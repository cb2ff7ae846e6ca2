#pragma once
// The few things dialog logic asks of the desktop beyond its controls: a message
// box, the simple beep and the wait cursor. The Qt program installs QtUiServices;
// headless code keeps the silent default or records what was asked.
#include <string>
#include <vector>

namespace lanvero {

// The picture a message box shows beside its text.
enum class MessageIcon { None, Information, Warning, Error };

class UiServices {
public:
    virtual ~UiServices() = default;
    // Modal message with an OK button; returns when it is confirmed.
    virtual void MessageBox(const std::string& text, const std::string& caption,
                            MessageIcon icon) = 0;
    void MessageBox(const std::string& text, const std::string& caption, bool informationIcon) {
        MessageBox(text, caption, informationIcon ? MessageIcon::Information : MessageIcon::None);
    }
    // Modal question with Yes and No, No the default button; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    virtual void Beep() = 0;
    // Nested: the cursor stays the wait cursor until the last End.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Shows the wait cursor again while one is begun (after something replaced it).
    virtual void RestoreWaitCursor() = 0;
};

// The services in force; a silent implementation until one is installed.
UiServices& CurrentUiServices();
// nullptr brings back the silent default. The caller keeps ownership.
void SetUiServices(UiServices* services);

// The caption of the program's message boxes: the window title of the edition,
// once the main window has set it; empty until then (the desktop names the program).
const std::string& MessageCaption();
void SetMessageCaption(std::string caption);

// Keeps the wait cursor for the lifetime of the scope.
class WaitCursorScope {
public:
    WaitCursorScope() { CurrentUiServices().BeginWaitCursor(); }
    ~WaitCursorScope() { CurrentUiServices().EndWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

// Remembers what was asked, for tests and headless runs.
class RecordingUiServices : public UiServices {
public:
    struct Message {
        std::string text, caption;
        bool informationIcon = false;
        MessageIcon icon = MessageIcon::None;
        bool question = false;
    };
    using UiServices::MessageBox;
    void MessageBox(const std::string& text, const std::string& caption,
                    MessageIcon icon) override {
        messages.push_back({text, caption, icon == MessageIcon::Information, icon, false});
    }
    // Recorded among the messages; answered with `answer`.
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        messages.push_back({text, caption, false, MessageIcon::Warning, true});
        return answer;
    }
    void Beep() override { ++beeps; }
    void BeginWaitCursor() override {
        ++waitDepth;
        ++waitBegun;
    }
    void EndWaitCursor() override {
        if (waitDepth > 0) --waitDepth;
    }
    void RestoreWaitCursor() override {}

    std::vector<Message> messages;
    bool answer = false;
    int beeps = 0;
    int waitDepth = 0;
    int waitBegun = 0;
};

}  // namespace lanvero
