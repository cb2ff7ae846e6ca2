#include "cli/CommandTable.h"

#include "cli/Texts.h"

namespace lanvero::cli {

// Each in its file under cli/commands/.
int Search(Session& s);
int Show(Session& s);
int Set(Session& s);
std::string SetHelp();
int ResetIp(Session& s);
int Export(Session& s);
int Apply(Session& s);
int DiffWithFile(Session& s);
int Watch(Session& s);

const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> kTable = {
        {Command::Search,
         Operands::None,
         {"--wide", "--expect"},
         false,
         "table|json|csv",
         true,
         false,
         [] { return Msg(txt::kHelpSearch) + Msg(txt::kHelpReading); },
         Search},
        {Command::Show,
         Operands::Target,
         {},
         false,
         "table|json|csv",
         true,
         false,
         [] { return Msg(txt::kHelpShow) + Msg(txt::kHelpReading); },
         Show},
        {Command::Set,
         Operands::Target,
         {"--no-verify", "--dry-run", "--lock", "--unlock", "--no-journal"},
         true,
         "",
         true,
         true,
         SetHelp,
         Set},
        {Command::ResetIp,
         Operands::MacAndAddress,
         {"--no-journal"},
         false,
         "",
         false,
         true,
         [] { return Msg(txt::kHelpResetIp) + Msg(txt::kHelpReading); },
         ResetIp},
        {Command::Export,
         Operands::File,
         {"--expect"},
         false,
         "tsv|csv|json",
         true,
         false,
         [] { return Msg(txt::kHelpExport) + Msg(txt::kHelpReading); },
         Export},
        {Command::Apply,
         Operands::File,
         {"--no-verify", "--dry-run", "--lock", "--unlock", "--no-journal"},
         false,
         "",
         true,
         true,
         [] { return Msg(txt::kHelpApply) + Msg(txt::kHelpReadingAndSetting); },
         Apply},
        {Command::Diff,
         Operands::File,
         {"--expect"},
         false,
         "table|json",
         true,
         false,
         [] { return Msg(txt::kHelpDiff) + Msg(txt::kHelpReading); },
         DiffWithFile},
        {Command::Watch,
         Operands::None,
         {"--expect", "--period"},
         false,
         "table|json",
         true,
         false,
         [] { return Msg(txt::kHelpWatch) + Msg(txt::kHelpReading); },
         Watch},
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
