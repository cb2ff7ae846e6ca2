#include "cli/Options.h"

#include <algorithm>
#include <array>

#include "app/Editions.h"
#include "cli/CommandTable.h"
#include "cli/Targets.h"
#include "cli/TextIds.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

namespace {

// Options that take no field of a set request.
enum class Common {
    Broadcast,
    Edition,
    PasswordFile,
    Lang,
    Format,
    NoVerify,
    DryRun,
    Lock,
    Unlock,
    Sequential,
    Wide,
    NoJournal,
    Targets,
    NoBroadcast,
    SearchMs,
    Expect,
    Period
};

struct OptionSpec {
    const char* name;
    bool takesValue;
    // Every command takes it; else those whose row names it (cli/CommandTable.h).
    bool everyCommand;
    std::optional<Field> field;  // a set option
    // Set options keep this default although they have nothing to do with --broadcast, so field
    // has to be tested before common is used.
    Common common = Common::Broadcast;
};

// Whether the command of `row` takes the option.
bool Takes(const CommandRow& row, const OptionSpec& spec) {
    if (spec.everyCommand) return true;
    if (spec.field) return row.setFields;
    if (spec.common == Common::Format) return !row.formats.empty();
    if (spec.common == Common::NoBroadcast) return row.readsFirst;
    return std::find(row.options.begin(), row.options.end(), spec.name) != row.options.end();
}

const std::vector<OptionSpec>& Options() {
    static const std::vector<OptionSpec> kOptions = [] {
        std::vector<OptionSpec> options = {
            {"--broadcast", true, true, std::nullopt, Common::Broadcast},
            {"--edition", true, true, std::nullopt, Common::Edition},
            {"--password-file", true, true, std::nullopt, Common::PasswordFile},
            {"--lang", true, true, std::nullopt, Common::Lang},
            {"--format", true, false, std::nullopt, Common::Format},
            {"--no-verify", false, false, std::nullopt, Common::NoVerify},
            {"--dry-run", false, false, std::nullopt, Common::DryRun},
            {"--lock", false, false, std::nullopt, Common::Lock},
            {"--unlock", false, false, std::nullopt, Common::Unlock},
            {"--sequential", false, true, std::nullopt, Common::Sequential},
            {"--wide", false, false, std::nullopt, Common::Wide},
            {"--no-journal", false, false, std::nullopt, Common::NoJournal},
            {"--targets", true, true, std::nullopt, Common::Targets},
            {"--no-broadcast", false, false, std::nullopt, Common::NoBroadcast},
            {"--search-ms", true, true, std::nullopt, Common::SearchMs},
            {"--expect", true, false, std::nullopt, Common::Expect},
            {"--period", true, false, std::nullopt, Common::Period},
        };
        for (const FieldNames& f : FormFields())
            options.push_back({f.option, true, false, f.field});
        return options;
    }();
    return kOptions;
}

const OptionSpec* FindOption(std::string_view name) {
    for (const OptionSpec& o : Options()) {
        if (name == o.name) return &o;
    }
    // Not an error yet: ParseInvocation keeps the token with a null spec and reports it after the
    // command and --help are settled.
    return nullptr;
}

// A value an option or a field does not take.
Error BadValue(int id, const std::vector<std::string>& args) {
    return Error(UsageProblem::BadValue, 0, Msg(id, args));
}
// Any other problem with the command line.
Error BadCommandLine(int id, const std::vector<std::string>& args) {
    return Error(UsageProblem::BadCommandLine, 0, Msg(id, args));
}

// The names are joined with ", ", the same separator OverviewHelp gives to WrapList to find the
// places where the list may break.
std::string EditionNames() {
    std::string names;
    for (const EditionRow& row : kEditionTable)
        names += (names.empty() ? "" : ", ") + EditionProfileName(row.number);
    return names;
}

std::optional<Format> FormatNamed(std::string_view name) {
    constexpr std::pair<std::string_view, Format> kFormats[] = {{"table", Format::Table},
                                                                {"text", Format::Text},
                                                                {"json", Format::Json},
                                                                {"csv", Format::Csv},
                                                                {"tsv", Format::Tsv}};
    for (const auto& [n, format] : kFormats) {
        if (n == name) return format;
    }
    return std::nullopt;
}

Result<void> SetCommon(Common which, const std::string& v, Invocation& in) {
    switch (which) {
        case Common::Broadcast: {
            const auto address = ParseStrictIPv4(v);
            if (!address) return BadValue(txt::kBadAddress, {"--broadcast", v});
            in.broadcast = FormatDotted(*address);
            return Ok();
        }
        case Common::Edition: {
            const EditionMatch match = DetectEditionFromPath("/" + v);
            if (!match.matched) return BadValue(txt::kBadEdition, {v, EditionNames()});
            in.edition = match.edition;
            in.typeFilter = match.typeFilter;
            in.editionName = EditionProfileName(match.edition);
            return Ok();
        }
        case Common::PasswordFile:
            in.passwordFile = v;
            return Ok();
        case Common::Lang:
            if (v != "de" && v != "en") return BadValue(txt::kBadLanguage, {v});
            in.language = v == "de" ? Language::German : Language::English;
            return Ok();
        case Common::Format: {
            const std::string allowed(RowOf(in.command).formats);
            const auto format = FormatNamed(v);
            if (!format || ("|" + allowed + "|").find("|" + v + "|") == std::string::npos)
                return BadValue(txt::kBadFormat, {v, allowed});
            in.format = *format;
            return Ok();
        }
        case Common::NoVerify:
            in.noVerify = true;
            return Ok();
        case Common::DryRun:
            in.dryRun = true;
            return Ok();
        case Common::Lock:
        case Common::Unlock: {
            const bool lock = which == Common::Lock;
            if (in.lock && *in.lock != lock) return BadCommandLine(txt::kLockAndUnlock, {});
            in.lock = lock;
            return Ok();
        }
        case Common::Sequential:
            in.read = ReadStrategy::Exact;
            return Ok();
        case Common::Wide:
            in.wide = true;
            return Ok();
        case Common::NoJournal:
            in.noJournal = true;
            return Ok();
        case Common::Targets: {
            Result<std::vector<uint32_t>> parsed = ParseTargetsOption(v);
            if (!parsed) return Error(UsageProblem::BadValue, 0, std::move(parsed.error().text));
            in.targets = std::move(*parsed);
            return Ok();
        }
        case Common::NoBroadcast:
            in.noBroadcast = true;
            return Ok();
        case Common::SearchMs: {
            const auto ms = ParseNumber(v, kShortestSearchMs, kLongestSearchMs);
            if (!ms)
                return BadValue(txt::kBadSearchMs,
                                {"--search-ms", std::to_string(kShortestSearchMs),
                                 std::to_string(kLongestSearchMs), v});
            in.searchMs = static_cast<int>(*ms);
            return Ok();
        }
        case Common::Expect: {
            const auto n = ParseNumber(v, 1, kMostExpected);
            if (!n)
                return BadValue(txt::kBadExpect, {"--expect", std::to_string(kMostExpected), v});
            in.expect = static_cast<int>(*n);
            return Ok();
        }
        case Common::Period: {
            const auto s = ParseNumber(v, 1, 3600);
            if (!s) return BadValue(txt::kBadPeriod, {"--period", v});
            in.periodS = static_cast<int>(*s);
            return Ok();
        }
    }
    return Ok();
}

// A decimal rate from 1 to 2^31-1, the most the record carries.
std::optional<int32_t> BaudRate(std::string_view text) {
    const auto rate = ParseNumber(text, 1, 2147483647);
    if (!rate) return std::nullopt;
    return static_cast<int32_t>(*rate);
}

Result<void> FromList(const ValueList& list, std::string_view value, const std::string& label,
                      bool byValueOnly, std::optional<int>& into) {
    std::optional<int> index;
    if (byValueOnly) {
        const auto it = std::find(list.entries.begin(), list.entries.end(), value);
        if (it != list.entries.end()) index = static_cast<int>(it - list.entries.begin());
    } else {
        index = list.Find(value);
    }
    if (!index) return BadValue(txt::kNotInList, {label, std::string(value), list.Spellings()});
    into = *index;
    return Ok();
}

// An option as split from the arguments, before it is checked against the command.
struct Token {
    std::string name;  // "--port"
    // Unset when no value was given, which differs from an empty one: "--wide=" has a value and is
    // therefore refused for a flag.
    std::optional<std::string> value;
    // Includes a value joined with '=', but not one taken from the next argument.
    std::string text;                  // as typed
    const OptionSpec* spec = nullptr;  // nullptr for an unknown option
};

}  // namespace

std::string_view CommandName(Command command) { return command.name; }

const char* OptionName(Field field) { return NamesOf(field).option; }

const char* KeyName(Field field) { return NamesOf(field).key; }

// The qualified name is needed: a plain FieldOfKey would find this function first and call itself
// without end.
std::optional<Field> FieldOfKey(std::string_view key) { return lanvero::FieldOfKey(key); }

bool SetRequest::Empty() const {
    return !ip && !mask && !gateway && !mode && !port && !remote && !allowedMask && !HasSerial() &&
           !oemType && !modeByte;
}

Result<void> SetField(Field field, std::string_view value, const std::string& label, int edition,
                      SetRequest& into, bool byValueOnly) {
    const std::string v(value);
    auto address = [&](std::optional<std::string>& target) -> Result<void> {
        const auto parsed = ParseStrictIPv4(v);
        if (!parsed) return BadValue(txt::kBadAddress, {label, v});
        target = FormatDotted(*parsed);
        return Ok();
    };
    switch (field) {
        case Field::Ip:
            into.ip = ReadGatewayAddress(v);
            if (!into.ip) return BadValue(txt::kBadIp, {label, v});
            return Ok();
        case Field::SubnetMask:
            into.mask = ReadSubnetMask(v);
            if (!into.mask) return BadValue(txt::kBadMask, {label, v});
            return Ok();
        case Field::DefaultGateway:
            into.gateway = ReadDefaultGateway(v);
            if (!into.gateway) return BadValue(txt::kBadGateway, {label, v});
            return Ok();
        case Field::Mode:
            return FromList(ModeList(edition), v, label, false, into.mode);
        case Field::Port: {
            const auto port = ParseNumber(v, 0, 65535);
            if (!port) return BadValue(txt::kBadPort, {label, v});
            into.port = *port;
            return Ok();
        }
        case Field::RemoteIp:
            return address(into.remote);
        case Field::AllowedMask:
            return address(into.allowedMask);
        case Field::Baud: {
            // Any rate the record carries, where the list does not hold it.
            const auto rate = BaudRate(v);
            const ValueList list = BaudList();
            if (rate &&
                std::find(list.entries.begin(), list.entries.end(), v) == list.entries.end() &&
                (byValueOnly || !list.Find(v))) {
                into.baud.reset();
                into.ownBaud = static_cast<int32_t>(*rate);
                return Ok();
            }
            into.ownBaud.reset();
            return FromList(list, v, label, byValueOnly, into.baud);
        }
        case Field::DataBits:
            return FromList(DataBitsList(), v, label, byValueOnly, into.dataBits);
        case Field::StopBits:
            return FromList(StopBitsList(), v, label, byValueOnly, into.stopBits);
        case Field::Parity:
            return FromList(ParityList(), v, label, false, into.parity);
        case Field::Flow:
            return FromList(FlowList(), v, label, false, into.flow);
        case Field::Oem: {
            const auto type = ParseOemType(v);
            if (!type) return BadValue(txt::kBadOemType, {label, v});
            into.oemType = *type;
            return Ok();
        }
    }
    return Ok();
}

// A scan for the language alone, which reports nothing: a bad or missing value is passed over and
// left to ParseInvocation. The last valid --lang wins, and the result is unset when there is none.
std::optional<Language> LanguageOption(const std::vector<std::string>& args) {
    std::optional<Language> language;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        // Everything after "--" is an operand, as in ParseInvocation.
        if (args[i] == "--") break;
        if (args[i] == "--lang" && i + 1 < args.size()) {
            value = args[i + 1];
        } else if (args[i].starts_with("--lang=")) {
            // Seven is the length of "--lang=".
            value = args[i].substr(7);
        } else {
            continue;
        }
        if (value == "de") language = Language::German;
        if (value == "en") language = Language::English;
    }
    return language;
}

Result<void> ParseInvocation(const std::vector<std::string>& args, Invocation& out) {
    // Split into options with their values and operands; the first operand is the
    // command. Unknown options are reported once the command is known, so that
    // --help still wins.
    std::vector<Token> tokens;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            continue;
        }
        if (arg == "--version") {
            out.version = true;
            continue;
        }
        Token token;
        token.text = arg;
        const std::size_t equals = arg.find('=');
        token.name = arg.substr(0, equals);
        if (equals != std::string::npos) token.value = arg.substr(equals + 1);
        // Never from the command line, where every user of the machine can read it.
        if (token.name == "--password" || token.name == "-p")
            return BadCommandLine(txt::kNoPasswordOnCommandLine, {});
        token.spec = FindOption(token.name);
        if (token.spec && token.spec->takesValue && !token.value) {
            if (i + 1 >= args.size()) return BadCommandLine(txt::kNeedsValue, {token.name});
            token.value = args[++i];
        }
        tokens.push_back(std::move(token));
    }

    const CommandRow* row = nullptr;
    if (!operands.empty()) {
        row = FindCommand(operands.front());
        if (!row) return BadCommandLine(txt::kUnknownCommand, {operands.front()});
        out.command = row->command;
        operands.erase(operands.begin());
    }
    if (out.help || out.version) return Ok();

    const std::string command(CommandName(out.command));
    std::vector<std::pair<Field, Token>> fields;
    std::vector<std::string> seen;
    for (const Token& t : tokens) {
        const OptionSpec* spec = t.spec;
        if (!spec || (!spec->takesValue && t.value))
            return BadCommandLine(txt::kUnknownOption, {t.text});
        if (!row) continue;
        if (!Takes(*row, *spec)) return BadCommandLine(txt::kNotForCommand, {t.name, command});
        if (std::find(seen.begin(), seen.end(), t.name) != seen.end())
            return BadCommandLine(txt::kGiveOnce, {t.name});
        seen.push_back(t.name);
        if (spec->field) {
            fields.emplace_back(*spec->field, t);  // checked once the edition is known
        } else if (auto error = SetCommon(spec->common, t.value.value_or(""), out); !error) {
            return error;
        }
    }
    if (!row) return BadCommandLine(txt::kNoCommand, {});
    for (const auto& [field, t] : fields) {
        if (auto error = SetField(field, *t.value, t.name, out.edition, out.set); !error)
            return error;
    }

    auto want = [&](std::size_t count, const char* names) -> Result<void> {
        if (operands.size() < count) return BadCommandLine(txt::kMissingOperand, {command, names});
        if (operands.size() > count) return BadCommandLine(txt::kExtraOperand, {operands[count]});
        return Ok();
    };
    switch (row->operands) {
        case Operands::None:
            if (auto e = want(0, ""); !e) return e;
            break;
        case Operands::Target:
            if (auto e = want(1, "TARGET"); !e) return e;
            out.target = ParseTarget(operands[0]);
            if (!out.target) return BadCommandLine(txt::kBadTarget, {operands[0]});
            break;
        case Operands::MacAndAddress: {
            if (auto e = want(2, "MAC ADDR|dhcp"); !e) return e;
            out.resetMac = ParseMac(operands[0]);
            if (!out.resetMac) return BadCommandLine(txt::kBadMac, {operands[0]});
            SetRequest address;
            if (auto e = SetField(Field::Ip, operands[1], command, out.edition, address); !e) {
                return BadCommandLine(txt::kBadResetAddress, {operands[1]});
            }
            out.resetAddress = *address.ip;
            break;
        }
        case Operands::File:
            if (auto e = want(1, "FILE"); !e) return e;
            out.file = operands[0];
            break;
    }
    if (auto e = CheckReach(out); !e) return e;

    if (row->check) {
        if (auto e = row->check(out); !e) return e;
    }
    if (out.format == Format::Default) {
        // The first of the row's formats; a command without --format has tables.
        out.format =
            FormatNamed(row->formats.substr(0, row->formats.find('|'))).value_or(Format::Table);
    }
    return Ok();
}

std::string Msg(int stringId, const std::vector<std::string>& args) {
    return FillNumbered(Str(stringId), args);
}

std::string WrapList(const std::string& list, const std::string& separator, std::size_t indent) {
    constexpr std::size_t kWidth = 80;
    std::string out;
    std::size_t column = indent;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(separator, start);
        end = end == std::string::npos ? list.size() : end + separator.size();
        std::string item = list.substr(start, end - start);
        if (column + item.size() > kWidth && column > indent) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out.append(1, '\n').append(indent, ' ');
            column = indent;
        }
        out += item;
        column += item.size();
        start = end;
    }
    return out;
}

std::string OverviewHelp() {
    std::string commands;
    for (const CommandRow& row : CommandTable()) commands += Msg(row.summary);
    return Msg(txt::kHelpOverview) + commands +
           Msg(txt::kHelpOverviewTail, {WrapList(EditionNames(), ", ", 26)}) +
           Msg(txt::kHelpReadingAndSetting);
}

std::string CommandHelp(Command command) {
    const CommandRow* row = FindCommand(command.name);
    return row ? row->help() : OverviewHelp();
}

}  // namespace lanvero::cli
