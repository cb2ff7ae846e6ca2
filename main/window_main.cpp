// The window program, started under the name of an edition (the eight edition
// links point at it). LANVERO_SIMLAN=demo runs it on the built-in demo LAN,
// LANVERO_SIMLAN=<file> on the simulated LAN that JSON file describes, instead of
// the real network; either keeps its settings apart from the edition's real profile.
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/Editions.h"
#include "app/LanguageSwitch.h"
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

// The editions' names as installed, "tavrixgwadmin, dorvalconfig, ...".
std::string EditionNames(const char* separator) {
    std::string names;
    for (const lanvero::EditionRow& row : lanvero::kEditionTable) {
        if (!names.empty()) names += separator;
        names += lanvero::EditionProfileName(row.number);
    }
    return names;
}

// What a terminal asks before any display is opened: --help and --version (under
// every name), and a start by the program's own name, which opens no edition.
// The exit status, or -1 to go on to the window.
int AnswerOnTerminal(int argc, char** argv, const char* argv0) {
    const std::string name = lanvero::ProgramBaseName(argv0);
    const bool ownName = name == LANVERO_WINDOW_PROGRAM;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc && !help && !version; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        version = std::strcmp(argv[i], "--version") == 0;
    }
    if (!help && !version && !ownName) return -1;
    lanvero::SetUiLanguage(lanvero::SelectLanguage().language);
    if (version) {
        const std::string program =
            ownName ? name : name + " (" + std::string(LANVERO_WINDOW_PROGRAM) + ")";
        std::printf("%s %s\n", program.c_str(), LANVERO_VERSION);
        return 0;
    }
    if (help) {
        std::fputs(lanvero::StrWith(4950, {name, EditionNames("\n  ")}).c_str(), stdout);
        return 0;
    }
    std::fputs(lanvero::StrWith(4951, {name, EditionNames(", ")}).c_str(), stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const char* argv0 = argc > 0 ? argv[0] : "";
    if (const int status = AnswerOnTerminal(argc, argv, argv0); status >= 0) return status;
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
