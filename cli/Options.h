#pragma once
// The command line as typed, turned into one invocation: the command, its operands,
// the common options and the values a `set` asks for. Every value is checked here,
// before anything is sent; a problem gives one usage error that names the option
// and the value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ReadStrategy.h"
#include "cli/ValueParsers.h"
#include "core/FormRules.h"
#include "platform/Result.h"
#include "resources/Strings.h"

namespace lanvero::cli {

// A command, by the name it is typed as; what it takes and runs is its row in the
// table of commands (cli/CommandTable.h). The constants name the commands there.
struct Command {
    std::string_view name;
    friend constexpr bool operator==(const Command&, const Command&) = default;
    static const Command None, Search, Show, Set, ResetIp, Export, Apply, Diff, Watch;
};
inline constexpr Command Command::None{""};
inline constexpr Command Command::Search{"search"};
inline constexpr Command Command::Show{"show"};
inline constexpr Command Command::Set{"set"};
inline constexpr Command Command::ResetIp{"reset-ip"};
inline constexpr Command Command::Export{"export"};
inline constexpr Command Command::Apply{"apply"};
inline constexpr Command Command::Diff{"diff"};
inline constexpr Command Command::Watch{"watch"};

// The name a command is typed as, "" for None.
std::string_view CommandName(Command command);

enum class Format { Default, Table, Text, Json, Csv, Tsv };

// The settings a `set` can name: the form's fields, whose option names and file
// keys are the form rules' (core/FormRules.h).
using Field = FormField;
const char* OptionName(Field field);                    // "--allowed-mask"
const char* KeyName(Field field);                       // "allowedMask"
std::optional<Field> FieldOfKey(std::string_view key);  // nullopt for a key no field has

// What a `set` (or one line of an `apply` file) asks for. Unset fields keep what
// the form holds for the gateway. Addresses are canonical dotted texts.
struct SetRequest {
    std::optional<std::string> ip;       // dotted, or "DHCP"
    std::optional<std::string> mask;     // dotted subnet mask
    std::optional<std::string> gateway;  // dotted, "" for no default gateway
    std::optional<int> mode;             // mode index
    std::optional<long> port;
    std::optional<std::string> remote;
    std::optional<std::string> allowedMask;
    // Indexes into the form's lists.
    std::optional<int> baud, dataBits, stopBits, parity, flow;
    // A baud rate the list does not hold (1 to 2^31-1), in place of `baud`.
    std::optional<int32_t> ownBaud;
    std::optional<uint32_t> oemType;  // edition 0: write the OEM information with this type
    // An export's mode byte that no list holds (`modeByte`), written back as it is;
    // `mode` is then the list's entry for it.
    std::optional<uint8_t> modeByte;

    bool Empty() const;
    bool HasSerial() const { return baud || ownBaud || dataBits || stopBits || parity || flow; }
};

// A problem with the command line (exit 2). The error's text is the message, in the
// chosen language, without the program's name in front.
enum class UsageProblem {
    BadValue,        // a value an option, an operand or a file's field does not take
    BadCommandLine,  // an unknown, misplaced, repeated or missing word, or options that clash
};

// Checks one value as its option takes it and puts it into the request; `label`
// names the place in a message ("--port", "plant.csv:3: port"). The lists take a
// name, an entry's text or an index; with byValueOnly (apply files) baud rate,
// data bits and stop bits take an entry's text only, so that a data-bits value of
// 1 is an error and not the second entry.
Result<void> SetField(Field field, std::string_view value, const std::string& label, int edition,
                      SetRequest& into, bool byValueOnly = false);

struct Invocation {
    Command command = Command::None;
    bool help = false;     // --help: of the command, or the overview
    bool version = false;  // --version

    // Operands.
    std::optional<Target> target;  // show, set
    std::optional<std::array<uint8_t, 6>> resetMac;
    std::string resetAddress;  // dotted, or "DHCP"
    std::string file;          // export, apply

    // Common options.
    std::optional<std::string> broadcast;  // dotted
    std::string editionName = "tavrixgwadmin";
    int edition = 0;
    uint32_t typeFilter = 0;
    std::optional<std::string> passwordFile;
    std::optional<Language> language;

    Format format = Format::Default;
    bool dryRun = false;
    bool noVerify = false;
    // --lock / --unlock: every gateway written gets the password's lock, or none;
    // without either each keeps the lock it has.
    std::optional<bool> lock;
    bool noJournal = false;  // --no-journal: the writes leave no line in the journal
    ReadStrategy read = ReadStrategy::Fast;  // --sequential: Exact
    bool wide = false;                       // search: every column on a terminal too
    SetRequest set;

    // Reach (cli/Targets.h): --targets, --no-broadcast, --search-ms, --expect.
    std::optional<std::vector<uint32_t>> targets;
    bool noBroadcast = false;
    std::optional<int> searchMs;
    std::optional<int> expect;
    int periodS = 5;  // watch --period
};

// The language --lang names, wherever it stands; nullopt when it is not given or
// not de/en (ParseInvocation reports that).
std::optional<Language> LanguageOption(const std::vector<std::string>& args);

// Parses args (without the program name) in the language already chosen: fills
// `out`, or returns the error.
Result<void> ParseInvocation(const std::vector<std::string>& args, Invocation& out);

// Usage texts, in the chosen language.
std::string OverviewHelp();
std::string CommandHelp(Command command);
// A list for a help text that starts at column `indent`: broken after a separator
// wherever the next item would pass column 80.
std::string WrapList(const std::string& list, const std::string& separator, std::size_t indent);

// A text of the string table in the chosen language with %1, %2, ... replaced.
std::string Msg(int stringId, const std::vector<std::string>& args = {});

}  // namespace lanvero::cli
