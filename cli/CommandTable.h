#pragma once
// The commands of `lanvero`, one row each: what it is typed as, what it takes,
// whether it writes, its help and the function that runs it. The parser, the help
// and the run read this table; adding a command is a row here and a file of its
// own under cli/commands/.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"
#include "core/TargetSearch.h"

namespace lanvero::cli {

class Session;

// The operands a command takes after its name.
enum class Operands {
    None,
    Target,         // TARGET: a MAC, its tail or an address
    MacAndAddress,  // MAC ADDR|dhcp
    File,           // FILE
};

struct CommandRow {
    Command command;
    Operands operands = Operands::None;
    // The options it takes besides those every command takes (cli/Options.cpp).
    std::vector<std::string_view> options = {};
    // It takes the form's fields (--ip, --port, ...) as options.
    bool setFields = false;
    // The names --format takes, `|` between them, its default first; "": no --format.
    std::string_view formats = {};
    // It begins with a search through the broadcast setting: --no-broadcast applies,
    // and a given --broadcast needs no adapter. False: it sends on every adapter.
    bool readsFirst = true;
    // It writes to gateways: the journal is kept and a signal lets the telegram in
    // flight end, unless a dry run.
    bool writes = false;
    // Its line in the overview's list of commands (a string of the table).
    int summary = 0;
    std::string (*help)() = nullptr;
    int (*run)(Session&) = nullptr;
    // Its own check of the parsed invocation, after the common ones; nullptr: none.
    Result<void> (*check)(const Invocation&) = nullptr;
    // What it reads of the search (SearchReach's row filter, early end, step);
    // nullptr: every gateway that answers.
    void (*reach)(const Invocation&, SearchReach&) = nullptr;
};

const std::vector<CommandRow>& CommandTable();
// The row of the command typed as `name`; nullptr for none.
const CommandRow* FindCommand(std::string_view name);
// The row of a command of the table.
const CommandRow& RowOf(Command command);

}  // namespace lanvero::cli
