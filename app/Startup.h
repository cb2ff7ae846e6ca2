#pragma once
// The application object: start-up from language choice to the modal main window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Editions.h"
#include "app/LanguageSwitch.h"
#include "app/Settings.h"

namespace lanvero {

// What start-up needs of the main window (dialog 102). Constructing it shows
// nothing; it is shown only by RunModal.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    virtual void SetEdition(std::int32_t edition, std::uint32_t typeFilter) = 0;
    virtual void SetPasswordProtection(int usePw) = 0;
    virtual void SetConfigPassword(const std::string& password) = 0;
    virtual void SetBroadcastSetting(const std::string& broadcast) = 0;
    // The edition's profile, for the dialogs that write to it; it outlives the
    // modal run.
    virtual void SetProfile(const Settings* profile) = 0;
    // Runs until the user closes the window; the result is not used.
    virtual int RunModal() = 0;
};

// Message 103: "Error initializing network sockets: no UDP socket can be created."
inline constexpr int kSocketStartupFailedMessage = 103;

struct StartupHooks {
    std::function<std::unique_ptr<IMainWindow>()> makeMainWindow;
    // Shows string `id` in a message box with an OK button.
    std::function<void(int id)> showMessage;
    // Shows a text in a message box with an OK button.
    std::function<void(const std::string& text)> showText;
    // Takes the chosen language (normally SetUiLanguage).
    std::function<void(Language)> applyLanguage;
    // The socket library's start-up; StartSocketLibrary unless replaced.
    std::function<bool()> startSockets;
    LanguageSwitchOptions languageSwitch;
    // The program runs on a simulated LAN: the profile is Settings::ForSimulatedLan.
    bool simulatedLan = false;
};

// Whether datagram sockets can be used: an AF_INET datagram socket can be
// created (and is closed again).
bool StartSocketLibrary();

class CTavrixLanveroApp {
public:
    // argv0: the name the program was started by; the rest of the command line
    // is not used.
    CTavrixLanveroApp(std::string argv0, StartupHooks hooks);

    // The start-up sequence; always false, the program ends when it returns.
    bool InitInstance();

    // The main window while it runs modally, else nullptr.
    IMainWindow* MainWindow() const { return mainWindow_; }

private:
    std::string argv0_;
    StartupHooks hooks_;
    IMainWindow* mainWindow_ = nullptr;
};

}  // namespace lanvero
