#include "app/Startup.h"

#include <sys/socket.h>
#include <unistd.h>

namespace lanvero {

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
  std::string programPath = StartedProgramPath(argv0_);
  EditionMatch edition = DetectEdition(argv0_);
  if (!edition.matched) return false;  // silently; the window was never shown
  window->SetEdition(edition.edition, edition.typeFilter);

  const std::string appName = ProgramBaseName(programPath);
  Settings profile = hooks_.simulatedLan ? Settings::ForSimulatedLan(edition.edition, appName)
                                         : Settings(edition.edition, appName);
  ProfileValues values = profile.Read();
  window->SetProfile(&profile);
  window->SetPasswordProtection(values.usePw);
  window->SetConfigPassword(values.password);
  window->SetBroadcastSetting(values.broadcast);

  mainWindow_ = window.get();
  window->RunModal();
  mainWindow_ = nullptr;
  window.reset();
  // Nothing to save: the dialogs write the profile when they are confirmed.
  return false;
}

}  // namespace lanvero
