#include "app/Startup.h"

#include <sys/socket.h>
#include <unistd.h>

#include "resources/Strings.h"

namespace lanvero {
namespace {
// The stored password does not open: protection on / off.
constexpr int kPasswordUnavailableMessage = 3610;
constexpr int kPasswordUnavailableOffMessage = 3611;
}  // namespace

bool StartSocketLibrary() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

CTavrixLanveroApp::CTavrixLanveroApp(std::string argv0, StartupHooks hooks)
    : argv0_(std::move(argv0)), hooks_(std::move(hooks)) {}

bool CTavrixLanveroApp::InitInstance() {
    // Before any text is loaded, so everything shown comes in this language.
    LanguageDecision language = SelectLanguage(hooks_.languageSwitch);
    if (hooks_.applyLanguage) hooks_.applyLanguage(language.language);

    bool socketsUp = hooks_.startSockets ? hooks_.startSockets() : StartSocketLibrary();
    if (!socketsUp) {
        if (hooks_.showMessage) hooks_.showMessage(kSocketStartupFailedMessage);
        return false;
    }

    if (!hooks_.makeMainWindow) return false;
    std::unique_ptr<IMainWindow> window = hooks_.makeMainWindow();
    if (!window) return false;

    window->SetEdition(-1, 0);
    EditionMatch edition = DetectEdition(argv0_);
    if (!edition.matched) return false;  // silently; the window was never shown
    window->SetEdition(edition.edition, edition.typeFilter);

    // One profile per edition, whatever the case of the name it was started by.
    const std::string appName = EditionProfileName(edition.edition);
    Settings profile = hooks_.simulatedLan ? Settings::ForSimulatedLan(edition.edition, appName)
                                           : Settings(edition.edition, appName);
    ProfileValues values = profile.Read();
    window->SetProfile(&profile);
    window->SetPasswordProtection(values.usePw);
    window->SetConfigPassword(values.password);
    window->SetBroadcastSetting(values.broadcast);
    if (values.passwordUnavailable && hooks_.showText) {
        std::string text =
            Str(values.usePw != 0 ? kPasswordUnavailableMessage : kPasswordUnavailableOffMessage);
        if (!values.passwordProblem.empty()) text += "\n" + values.passwordProblem;
        hooks_.showText(text);
    }

    mainWindow_ = window.get();
    window->RunModal();
    mainWindow_ = nullptr;
    window.reset();
    // Nothing to save: the dialogs write the profile when they are confirmed.
    return false;
}

}  // namespace lanvero
