// The desktop program: one executable, started under the name of an edition.
// LANVERO_SIMLAN=demo runs it on the built-in demo LAN, LANVERO_SIMLAN=<file>
// on the simulated LAN that JSON file describes, instead of the real network;
// either keeps its settings apart from the edition's real profile.
#include <QApplication>
#include <QFont>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Startup.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/DebugOutput.h"
#include "platform/UiThread.h"
#include "platform/dialog/QtUiServices.h"
#include "resources/Strings.h"
#include "sim/LanJson.h"
#include "sim/SimulatedLan.h"
#include "ui/main/CTavrixLanveroDlg.h"
#include "ui/main/DeveloperProbes.h"

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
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

    std::unique_ptr<lanvero::sim::SimulatedLan> lan;
    if (const char* simLan = std::getenv("LANVERO_SIMLAN"); simLan && *simLan) {
        lanvero::sim::LanDescription description;
        if (std::string(simLan) == "demo") {
            description = lanvero::sim::DemoLan();
        } else {
            std::string error;
            if (!lanvero::sim::LoadLanJson(simLan, description, error)) {
                std::fprintf(stderr, "lanvero: LANVERO_SIMLAN: %s\n", error.c_str());
                return 2;
            }
        }
        lan = std::make_unique<lanvero::sim::SimulatedLan>(lanvero::ActiveClock(),
                                                           lanvero::PostToUiThread, description);
        lanvero::UseNetwork(lan.get());
    }

    lanvero::StartupHooks hooks;
    hooks.simulatedLan = lan != nullptr;  // a profile of its own, never the real one
    hooks.applyLanguage = lanvero::SetUiLanguage;
    hooks.showMessage = [](int id) {
        lanvero::ShowMessageBox(QString::fromStdString(lanvero::Str(id)),
                                QApplication::applicationName(), false);
    };
    hooks.showText = [](const std::string& text) {
        lanvero::ShowMessageBox(QString::fromStdString(text), QApplication::applicationName(),
                                false);
    };
    hooks.makeMainWindow = [start]() -> std::unique_ptr<lanvero::IMainWindow> {
        auto window = std::make_unique<lanvero::CTavrixLanveroDlg>();
        lanvero::InstallDeveloperProbes(*window, start);
        return window;
    };

    lanvero::CTavrixLanveroApp theApp(argc > 0 ? argv[0] : "", std::move(hooks));
    theApp.InitInstance();

    lanvero::UseNetwork(nullptr);
    lanvero::SetUiServices(nullptr);
    return 0;
}
