#include "platform/dialog/UiServices.h"

namespace lanvero {

namespace {
// Asked nothing: every question gets its default answer, No.
class SilentUiServices : public UiServices {
public:
    using UiServices::MessageBox;
    void MessageBox(const std::string&, const std::string&, MessageIcon) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void Beep() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RestoreWaitCursor() override {}
};
SilentUiServices silent;
UiServices* current = &silent;
// Built on first use, so static initialisers in other files can already use it.
std::string& Caption() {
    static std::string caption;
    return caption;
}
}  // namespace

UiServices& CurrentUiServices() { return *current; }

// Only the pointer is kept, so the object must outlive its installation. Do not swap it while a
// WaitCursorScope is alive: its destructor looks the services up again.
void SetUiServices(UiServices* services) { current = services ? services : &silent; }

const std::string& MessageCaption() { return Caption(); }
void SetMessageCaption(std::string caption) { Caption() = std::move(caption); }

}  // namespace lanvero
