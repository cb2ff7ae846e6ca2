// `lanvero`, the command line: Qt Core only, no display. Started by an edition's
// name (a link made by hand to the command line, as older installs had it), it
// hands over to the window program beside it, which reads the edition from that
// name.
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CommandLine.h"
#include "main/SimulatedLanChoice.h"
#include "platform/DebugOutput.h"

namespace {

int StartWindowProgram(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string window = (self.parent_path() / LANVERO_WINDOW_PROGRAM).string();
    if (!error) execv(window.c_str(), argv);  // returns only on failure
    std::fprintf(stderr, "lanvero: %s: the window program %s cannot be started: %s\n", argv[0],
                 window.c_str(), std::strerror(error ? error.value() : errno));
    return lanvero::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && !lanvero::cli::IsCommandLineName(argv[0])) return StartWindowProgram(argv);

    const std::vector<std::string> args(argv + 1, argv + argc);
    QCoreApplication application(argc, argv);
    lanvero::TraceRecordsToDebugChannel();
    std::unique_ptr<lanvero::SimulatedNetwork> lan;
    if (!lanvero::ChooseNetwork(lan)) return lanvero::cli::kExitUsage;
    lanvero::cli::Environment env = lanvero::cli::ProcessEnvironment(lan != nullptr);
    return lanvero::cli::RunCommandLine(args, env);
}
