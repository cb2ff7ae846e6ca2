#include "cli/ApplyFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "cli/TextIds.h"
#include "cli/ValueParsers.h"
#include "core/FormRules.h"
#include "core/GatewayLookup.h"
#include "core/SavedListText.h"
#include "platform/Files.h"

namespace lanvero::cli {

namespace {

// One field of one gateway as the file gives it; null and empty cells are left out.
struct RawField {
    std::string key;
    // The value as text, whatever its type in the file. A JSON empty string is kept here, unlike
    // an empty CSV cell.
    std::string value;
    // The value's own line in JSON, the start of the record in CSV.
    int line = 1;
};
struct RawEntry {
    int line = 1;
    std::vector<RawField> fields;
};

bool KnownKey(const std::string& key) {
    // Built from a gateway object, once: the names are the same in every language.
    static const std::vector<std::string> names = GatewayFieldNames();
    // "lock" is asked for by hand; an export says the state in "state".
    return key == "lock" || std::find(names.begin(), names.end(), key) != names.end();
}

std::string Place(const std::string& name, int line) { return name + ":" + std::to_string(line); }

Error Refused(ApplyFileProblem problem, std::string message) {
    return Error(problem, 0, std::move(message));
}

Result<std::vector<RawEntry>> ReadCsvEntries(std::string_view text, const std::string& name) {
    CsvError csvError;
    const auto records = ParseCsv(text, csvError);
    if (!records) {
        return Refused(ApplyFileProblem::Syntax,
                       Msg(txt::kCsvSyntax, {Place(name, csvError.line), csvError.what}));
    }
    if (records->empty()) {
        return Refused(ApplyFileProblem::Shape, Msg(txt::kFileEmpty, {name}));
    }
    const CsvRecord& header = records->front();
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string& column = header.fields[i];
        const std::string place = Place(name, header.line);
        if (!KnownKey(column)) {
            return Refused(ApplyFileProblem::Shape, Msg(txt::kUnknownField, {place, column}));
        }
        if (std::find(header.fields.begin(), header.fields.begin() + static_cast<long>(i),
                      column) != header.fields.begin() + static_cast<long>(i)) {
            return Refused(ApplyFileProblem::Shape, Msg(txt::kDuplicateColumn, {place, column}));
        }
    }
    std::vector<RawEntry> entries;
    for (std::size_t r = 1; r < records->size(); ++r) {
        const CsvRecord& record = (*records)[r];
        if (record.fields.size() != header.fields.size()) {
            return Refused(ApplyFileProblem::Shape,
                           Msg(txt::kCsvFieldCount,
                               {Place(name, record.line), std::to_string(record.fields.size()),
                                std::to_string(header.fields.size())}));
        }
        RawEntry entry;
        entry.line = record.line;
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            if (!record.fields[i].empty())
                entry.fields.push_back({header.fields[i], record.fields[i], record.line});
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) {
        return Refused(ApplyFileProblem::Shape, Msg(txt::kFileEmpty, {name}));
    }
    return entries;
}

Result<std::vector<RawEntry>> ReadJsonEntries(std::string_view text, const std::string& name) {
    JsonError jsonError;
    const auto document = ParseJson(text, jsonError);
    if (!document) {
        return Refused(ApplyFileProblem::Syntax,
                       Msg(txt::kJsonSyntax, {Place(name, jsonError.line), jsonError.what}));
    }
    if (document->type != JsonValue::Type::Array) {
        return Refused(ApplyFileProblem::Shape,
                       Msg(txt::kJsonNotArray, {Place(name, document->line)}));
    }
    std::vector<RawEntry> entries;
    for (const JsonValue& item : document->items) {
        if (item.type != JsonValue::Type::Object) {
            return Refused(ApplyFileProblem::Shape,
                           Msg(txt::kJsonNotObject, {Place(name, item.line)}));
        }
        RawEntry entry;
        entry.line = item.line;
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < item.members.size(); ++i) {
            const auto& [key, value] = item.members[i];
            const std::string place = Place(name, item.memberLines[i]);
            if (!KnownKey(key)) {
                return Refused(ApplyFileProblem::Shape, Msg(txt::kUnknownField, {place, key}));
            }
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
                return Refused(ApplyFileProblem::Shape, Msg(txt::kDuplicateColumn, {place, key}));
            }
            keys.push_back(key);
            switch (value.type) {
                case JsonValue::Type::Null:
                    break;
                case JsonValue::Type::Bool:
                    entry.fields.push_back({key, value.boolean ? "true" : "false", value.line});
                    break;
                case JsonValue::Type::Number:
                case JsonValue::Type::String:
                    entry.fields.push_back({key, value.text, value.line});
                    break;
                case JsonValue::Type::Array:
                case JsonValue::Type::Object:
                    return Refused(ApplyFileProblem::BadValue,
                                   Msg(txt::kFieldType, {place + ": " + key}));
            }
        }
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) {
        return Refused(ApplyFileProblem::Shape, Msg(txt::kFileEmpty, {name}));
    }
    return entries;
}

}  // namespace

Result<std::string> ReadApplyText(const std::string& path) { return ReadSavedListText(path); }

Result<std::vector<ApplyEntry>> ReadApplyFile(std::string_view text, const std::string& name,
                                              int edition, std::optional<bool> lockOption) {
    std::string_view start = text;
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    const bool json = LooksLikeJson(start);
    Result<std::vector<RawEntry>> raw =
        json ? ReadJsonEntries(start, name) : ReadCsvEntries(text, name);
    if (!raw) return std::move(raw.error());

    std::vector<ApplyEntry> entries;
    std::map<std::string, int> lineOfMac;
    for (const RawEntry& r : *raw) {
        ApplyEntry entry;
        entry.line = r.line;
        const RawField* mac = nullptr;
        std::optional<bool> dhcp;
        bool exported = false;  // only an export says whether the row was read
        std::optional<bool> lock;
        std::string lockLabel;
        std::string modeByteLabel;
        std::optional<int> storedHostBits;
        for (const RawField& f : r.fields) {
            const std::string label = Place(name, f.line) + ": " + f.key;
            if (f.key == "modeByte") {
                const auto byte = ParseNumber(f.value, 0, 255);
                if (!byte) {
                    return Refused(ApplyFileProblem::BadValue,
                                   Msg(txt::kBadModeByte, {label, f.value}));
                }
                entry.request.modeByte = static_cast<uint8_t>(*byte);
                modeByteLabel = label;
            } else if (f.key == "storedHostBits") {
                const auto bits = ParseNumber(f.value, 0, 32);
                if (!bits) {
                    return Refused(ApplyFileProblem::BadValue,
                                   Msg(txt::kBadHostBits, {label, f.value}));
                }
                storedHostBits = static_cast<int>(*bits);
            } else if (f.key == "mac") {
                mac = &f;
            } else if (f.key == "dhcp" || f.key == "read" || f.key == "lock") {
                if (f.value != "true" && f.value != "false") {
                    return Refused(ApplyFileProblem::BadValue,
                                   Msg(txt::kBadBool, {label, f.value}));
                }
                if (f.key == "dhcp") dhcp = f.value == "true";
                if (f.key == "read") entry.notRead = f.value == "false";
                exported = exported || f.key == "read";
                if (f.key == "lock") {
                    lock = f.value == "true";
                    lockLabel = label;
                }
            }
            // The fields of `set` by their keys, but for the OEM type (only `set --oem`
            // writes it); every other field an export writes describes the gateway.
            const std::optional<Field> field = FieldOfKey(f.key);
            if (field && *field != Field::Oem) {
                if (auto e = SetField(*field, f.value, label, edition, entry.request, true); !e) {
                    return Refused(ApplyFileProblem::BadValue, std::move(e.error().text));
                }
            }
        }
        if (!mac) {
            return Refused(ApplyFileProblem::BadTarget,
                           Msg(txt::kMissingMac, {Place(name, r.line)}));
        }
        // An export's lock says how the gateway was; --lock or --unlock asks otherwise
        // for every gateway. A lock written by hand against the option is a mistake.
        if (lock && lockOption && *lockOption != *lock) {
            if (!exported) {
                return Refused(ApplyFileProblem::BadValue,
                               Msg(txt::kLockAgainstOption, {lockLabel, *lock ? "true" : "false",
                                                             *lockOption ? "--lock" : "--unlock"}));
            }
            lock.reset();
        }
        entry.lock = lock;
        // A mode byte beside the list's mode for it; alone, it names that mode too.
        if (const auto byte = entry.request.modeByte) {
            const int mode = ModeIndexOf(*byte);
            const std::vector<std::string> modes = ListEntries(FormField::Mode, edition);
            if (entry.request.mode && *entry.request.mode != mode) {
                const std::size_t asked = static_cast<std::size_t>(*entry.request.mode);
                return Refused(
                    ApplyFileProblem::BadValue,
                    Msg(txt::kModeByteAgainstMode,
                        {modeByteLabel, std::to_string(*byte), ModeName(mode),
                         asked < 4 ? ModeName(static_cast<int>(asked)) : std::to_string(asked)}));
            }
            if (mode >= static_cast<int>(modes.size())) {
                return Refused(ApplyFileProblem::BadValue,
                               Msg(txt::kModeByteNotOffered,
                                   {modeByteLabel, std::to_string(*byte), ModeName(mode)}));
            }
            entry.request.mode = mode;
        }
        // A gateway on DHCP keeps host bits for a fixed address; a restore writes them
        // back with the default gateway, unless the line names a mask of its own.
        if (dhcp == true && storedHostBits && !entry.request.mask && *storedHostBits > 0 &&
            *storedHostBits < 32)
            entry.request.mask = SubnetMaskText(*storedHostBits);
        const std::string macLabel = Place(name, mac->line) + ": mac";
        entry.target.mac = CanonicalMac(mac->value);
        if (entry.target.mac.empty()) {
            return Refused(ApplyFileProblem::BadTarget,
                           macLabel + ": " + Msg(txt::kBadMac, {mac->value}));
        }
        const auto [it, added] = lineOfMac.emplace(entry.target.mac, mac->line);
        if (!added) {
            return Refused(ApplyFileProblem::BadTarget,
                           Msg(txt::kDuplicateTarget,
                               {macLabel, entry.target.Text(), std::to_string(it->second)}));
        }
        // An export marks a gateway on DHCP beside the address it had then, which
        // restores DHCP wherever the gateway is now; another line asks for both.
        if (dhcp && *dhcp) {
            if (entry.request.ip != "DHCP" && !exported) entry.addressBesideDhcp = entry.request.ip;
            entry.request.ip = "DHCP";
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace lanvero::cli
