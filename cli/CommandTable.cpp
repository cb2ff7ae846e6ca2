#include "cli/CommandTable.h"

#include "cli/TextIds.h"

namespace lanvero::cli {

// Each in its file under cli/commands/.
int Search(Session& s);
int Show(Session& s);
void ShowReach(const Invocation& in, SearchReach& out);
int Set(Session& s);
void SetReach(const Invocation& in, SearchReach& out);
std::string SetHelp();
Result<void> SetCheck(const Invocation& in);
int ResetIp(Session& s);
void ResetIpReach(const Invocation& in, SearchReach& out);
int Export(Session& s);
int Apply(Session& s);
int DiffWithFile(Session& s);
int Watch(Session& s);
void WatchReach(const Invocation& in, SearchReach& out);

const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> kTable = {
        {.command = Command::Search,
         .options = {"--wide", "--expect"},
         .formats = "table|json|csv",
         .summary = txt::kSummarySearch,
         .help = [] { return Msg(txt::kHelpSearch) + Msg(txt::kHelpReading); },
         .run = Search},
        {.command = Command::Show,
         .operands = Operands::Target,
         .formats = "table|json|csv",
         .summary = txt::kSummaryShow,
         .help = [] { return Msg(txt::kHelpShow) + Msg(txt::kHelpReading); },
         .run = Show,
         .reach = ShowReach},
        {.command = Command::Set,
         .operands = Operands::Target,
         .options = {"--no-verify", "--dry-run", "--lock", "--unlock", "--no-journal"},
         .setFields = true,
         .formats = "text|json",
         .writes = true,
         .summary = txt::kSummarySet,
         .help = SetHelp,
         .run = Set,
         .check = SetCheck,
         .reach = SetReach},
        {.command = Command::ResetIp,
         .operands = Operands::MacAndAddress,
         .options = {"--no-journal"},
         .formats = "text|json",
         .readsFirst = false,
         .writes = true,
         .summary = txt::kSummaryResetIp,
         .help = [] { return Msg(txt::kHelpResetIp) + Msg(txt::kHelpReading); },
         .run = ResetIp,
         .reach = ResetIpReach},
        {.command = Command::Export,
         .operands = Operands::File,
         .options = {"--expect"},
         .formats = "tsv|csv|json",
         .summary = txt::kSummaryExport,
         .help = [] { return Msg(txt::kHelpExport) + Msg(txt::kHelpReading); },
         .run = Export},
        {.command = Command::Apply,
         .operands = Operands::File,
         .options = {"--no-verify", "--dry-run", "--lock", "--unlock", "--no-journal"},
         .formats = "text|json",
         .writes = true,
         .summary = txt::kSummaryApply,
         .help = [] { return Msg(txt::kHelpApply) + Msg(txt::kHelpReadingAndSetting); },
         .run = Apply},
        {.command = Command::Diff,
         .operands = Operands::File,
         .options = {"--expect"},
         .formats = "table|json",
         .summary = txt::kSummaryDiff,
         .help = [] { return Msg(txt::kHelpDiff) + Msg(txt::kHelpReading); },
         .run = DiffWithFile},
        {.command = Command::Watch,
         .options = {"--expect", "--period"},
         .formats = "table|json",
         .summary = txt::kSummaryWatch,
         .help = [] { return Msg(txt::kHelpWatch) + Msg(txt::kHelpReading); },
         .run = Watch,
         .reach = WatchReach},
    };
    return kTable;
}

const CommandRow* FindCommand(std::string_view name) {
    for (const CommandRow& row : CommandTable()) {
        if (row.command.name == name) return &row;
    }
    return nullptr;
}

const CommandRow& RowOf(Command command) {
    const CommandRow* row = FindCommand(command.name);
    return row ? *row : CommandTable().front();
}

}  // namespace lanvero::cli
