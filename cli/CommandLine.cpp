#include "cli/CommandLine.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/LanguageSwitch.h"
#include "cli/CommandTable.h"
#include "cli/Interrupt.h"
#include "cli/Journal.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/TextIds.h"
#include "cli/WriteResults.h"
#include "platform/DatagramNetwork.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

namespace {

// The journal of the commands that write, unless a dry run or --no-journal; 0, or
// the status to end with before anything is sent.
int OpenJournal(Session& s, Journal& journal) {
    const Invocation& in = s.In();
    if (!RowOf(in.command).writes || in.dryRun || in.noJournal) return kExitOk;
    if (const auto opened = journal.Open(Journal::StateHome(s.Getenv())); !opened) {
        s.Error(opened.error().text);
        return kExitUsage;
    }
    s.SetJournal(&journal);
    return kExitOk;
}

const char* SignalName(int signo) {
    switch (signo) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "?";
    }
}

// A send the system refused makes the run status 3, whatever else happened; each
// destination is named once. A signal that stopped the run makes it 128 + its number.
int EndOfRun(Session& s, int rc) {
    const std::vector<SendRefusal> refusals = TakeSendRefusals();
    for (const SendRefusal& r : refusals) {
        s.Error(Msg(txt::kSendRefused,
                    {FormatDotted(r.address), std::to_string(r.port), std::strerror(r.error)}));
    }
    if (Interrupted()) {
        s.Error(Msg(txt::kStoppedBySignal, {SignalName(InterruptSignal())}));
        return InterruptStatus();
    }
    return refusals.empty() ? rc : kExitNetwork;
}

}  // namespace

std::size_t TerminalColumns(bool terminal, unsigned columns) {
    if (!terminal) return 0;
    return columns > 0 ? columns : kFallbackColumns;
}

Environment ProcessEnvironment(bool simulatedLan) {
    Environment env;
    env.out = &std::cout;
    env.err = &std::cerr;
    env.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    winsize size{};
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    const bool sized = terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
    env.outColumns = TerminalColumns(terminal, sized ? size.ws_col : 0);
    env.getenv = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    env.readProfile = [simulatedLan](int edition, const std::string& programName) {
        return simulatedLan ? Settings::ForSimulatedLan(edition, programName).Read()
                            : Settings(edition, programName).Read();
    };
    env.defaultLanguage = [] { return SelectLanguage().language; };
#ifdef LANVERO_VERSION
    env.version = LANVERO_VERSION;
#endif
    return env;
}

int RunCommandLine(const std::vector<std::string>& args, Environment& env) {
    const std::optional<Language> chosen = LanguageOption(args);
    SetUiLanguage(chosen ? *chosen
                         : (env.defaultLanguage ? env.defaultLanguage() : Language::English));

    Invocation in;
    if (const auto parsed = ParseInvocation(args, in); !parsed) {
        *env.err << kProgram << ": " << parsed.error().text << '\n';
        return kExitUsage;
    }
    if (in.version) {
        *env.out << kProgram << ' ' << env.version << '\n';
        return kExitOk;
    }
    if (in.help) {
        *env.out << CommandHelp(in.command) << Msg(txt::kHelpSearching);
        return kExitOk;
    }

    TakeSendRefusals();  // none of an earlier run in this process counts
    Session session(env, in);
    Journal journal;
    int rc = OpenJournal(session, journal);
    if (rc == kExitOk) {
        // While the commands that write run, a signal lets the telegram in flight end.
        ClearInterrupt();
        std::optional<InterruptScope> signals;
        const CommandRow& row = RowOf(in.command);
        if (row.writes) signals.emplace();
        rc = EndOfRun(session, row.run(session));
    }
    if (session.JsonResults())
        session.Document(
            WriteResultsJson(CommandName(in.command), in.dryRun, session.Results(), rc));
    return rc;
}

bool IsCommandLineName(std::string_view argv0) {
    const std::size_t slash = argv0.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
    return name == kProgram;
}

}  // namespace lanvero::cli
