// The desktop program: one executable, started under the name of an edition.
// Started as `lanvero` it is the command line, which needs no display: it makes
// a QCoreApplication only and never reaches the window's code.
// LANVERO_SIMLAN=demo runs either on the built-in demo LAN, LANVERO_SIMLAN=<file>
// on the simulated LAN that JSON file describes, instead of the real network;
// either keeps its settings apart from the edition's real profile.
#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "cli/CommandLine.h"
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

namespace {

// The simulated LAN LANVERO_SIMLAN names, made the active network; nullptr on the
// real network. False when the description cannot be read (reported).
bool ChooseNetwork(std::unique_ptr<lanvero::sim::SimulatedLan>& lan) {
    const char* simLan = std::getenv("LANVERO_SIMLAN");
    if (!simLan || !*simLan) return true;
    lanvero::sim::LanDescription description;
    if (std::string(simLan) == "demo") {
        description = lanvero::sim::DemoLan();
    } else {
        std::string error;
        if (!lanvero::sim::LoadLanJson(simLan, description, error)) {
            std::fprintf(stderr, "lanvero: LANVERO_SIMLAN: %s\n", error.c_str());
            return false;
        }
    }
    lan = std::make_unique<lanvero::sim::SimulatedLan>(lanvero::ActiveClock(),
                                                       lanvero::PostToUiThread, description);
    lanvero::UseNetwork(lan.get());
    return true;
}

int RunCommandLine(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    QCoreApplication application(argc, argv);
    lanvero::TraceRecordsToDebugChannel();
    std::unique_ptr<lanvero::sim::SimulatedLan> lan;
    if (!ChooseNetwork(lan)) return lanvero::cli::kExitUsage;
    lanvero::cli::Environment env = lanvero::cli::ProcessEnvironment(lan != nullptr);
    const int status = lanvero::cli::RunCommandLine(args, env);
    lanvero::UseNetwork(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && lanvero::cli::IsCommandLineName(argv[0])) return RunCommandLine(argc, argv);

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
    if (!ChooseNetwork(lan)) return 2;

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
