// The window program, started under the name of an edition (the eight edition
// links point at it). LANVERO_SIMLAN=demo runs it on the built-in demo LAN,
// LANVERO_SIMLAN=<file> on the simulated LAN that JSON file describes, instead of
// the real network; either keeps its settings apart from the edition's real profile.
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QtGlobal>
#include <chrono>
#include <memory>
#include <string>

#include "app/Editions.h"
#include "app/Startup.h"
#include "main/SimulatedLanChoice.h"
#include "platform/DebugOutput.h"
#include "platform/dialog/QtUiServices.h"
#include "resources/Strings.h"
#include "ui/main/CTavrixLanveroDlg.h"
#include "ui/main/DeveloperProbes.h"
#include "ui/main/QtTranslations.h"

namespace {

// The launcher of the edition argv0 names, "lanvero-tavrixgwadmin": the desktop
// groups the window under it (X11 WM_CLASS, Wayland app id). Empty for no edition.
QString DesktopFileName(const char* argv0) {
    const lanvero::EditionMatch edition = lanvero::DetectEdition(argv0);
    if (!edition.matched) return {};
    return QString::fromStdString("lanvero-" + lanvero::EditionProfileName(edition.edition));
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const char* argv0 = argc > 0 ? argv[0] : "";
    // Wayland's app id is the desktop file name; X11 takes WM_CLASS's instance part
    // from RESOURCE_NAME. Its class part stays the application name, which the
    // message boxes show as their title.
    const QString desktopFileName = DesktopFileName(argv0);
    QGuiApplication::setDesktopFileName(desktopFileName);
    if (!desktopFileName.isEmpty() && qEnvironmentVariableIsEmpty("RESOURCE_NAME"))
        qputenv("RESOURCE_NAME", desktopFileName.toLocal8Bit());
    QApplication application(argc, argv);
    // The dialog templates are laid out for an 8-point dialog font: the desktop's
    // own family at that size keeps every caption inside its control.
    QFont dialogFont = QApplication::font();
    if (dialogFont.pointSizeF() > 8) {
        dialogFont.setPointSizeF(8);
        QApplication::setFont(dialogFont);
    }
    lanvero::TraceRecordsToDebugChannel();
    lanvero::QtUiServices services;
    lanvero::SetUiServices(&services);

    std::unique_ptr<lanvero::SimulatedNetwork> lan;
    if (!lanvero::ChooseNetwork(lan)) return 2;

    lanvero::StartupHooks hooks;
    hooks.simulatedLan = lan != nullptr;  // a profile of its own, never the real one
    hooks.applyLanguage = [](lanvero::Language language) {
        lanvero::SetUiLanguage(language);
        lanvero::InstallQtTranslations(language);  // Qt's key names too: "Strg+R"
    };
    // No caption given: the edition's window title once the edition is known.
    hooks.showMessage = [](int id) {
        lanvero::ShowMessageBox(QString::fromStdString(lanvero::Str(id)), QString(),
                                lanvero::MessageIcon::Error);
    };
    hooks.showText = [](const std::string& text) {
        lanvero::ShowMessageBox(QString::fromStdString(text), QString(),
                                lanvero::MessageIcon::Warning);
    };
    hooks.makeMainWindow = [start]() -> std::unique_ptr<lanvero::IMainWindow> {
        auto window = std::make_unique<lanvero::CTavrixLanveroDlg>();
        lanvero::InstallDeveloperProbes(*window, start);
        return window;
    };

    lanvero::CTavrixLanveroApp theApp(argv0, std::move(hooks));
    theApp.InitInstance();

    lanvero::SetUiServices(nullptr);
    return 0;
}
