#include "UiServices.h"

namespace lanvero {

namespace {
class SilentUiServices : public UiServices {
public:
    void MessageBox(const std::string&, const std::string&, bool) override {}
    void Beep() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void RestoreWaitCursor() override {}
};
SilentUiServices silent;
UiServices* current = &silent;
}  // namespace

UiServices& CurrentUiServices() { return *current; }

void SetUiServices(UiServices* services) { current = services ? services : &silent; }

}  // namespace lanvero
