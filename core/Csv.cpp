#include "core/Csv.h"

namespace lanvero {

std::optional<std::vector<CsvRecord>> ParseCsv(std::string_view text, CsvError& error) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<CsvRecord> records;
    std::size_t pos = 0;
    int line = 1;
    auto fail = [&](const char* what) {
        error.line = line;
        error.what = what;
        return std::nullopt;
    };

    while (pos < text.size()) {
        CsvRecord record;
        record.line = line;
        // An empty line holds no record.
        if (text[pos] == '\n' ||
            (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')) {
            pos += text[pos] == '\r' ? 2 : 1;
            ++line;
            continue;
        }
        for (;;) {
            std::string field;
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                const int opened = line;
                for (;;) {
                    if (pos >= text.size()) {
                        line = opened;  // where the field began
                        return fail("unterminated quoted field");
                    }
                    const char c = text[pos++];
                    if (c == '"') {
                        if (pos < text.size() && text[pos] == '"') {
                            field.push_back('"');
                            ++pos;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    field.push_back(c);
                }
                if (pos < text.size() && text[pos] != ',' && text[pos] != '\r' && text[pos] != '\n')
                    return fail("text after a closing quote");
            } else {
                while (pos < text.size() && text[pos] != ',' && text[pos] != '\r' &&
                       text[pos] != '\n') {
                    if (text[pos] == '"') return fail("quote inside an unquoted field");
                    field.push_back(text[pos++]);
                }
            }
            record.fields.push_back(std::move(field));
            if (pos >= text.size()) break;
            if (text[pos] == ',') {
                ++pos;
                continue;
            }
            if (text[pos] == '\r') {
                if (pos + 1 >= text.size() || text[pos + 1] != '\n')
                    return fail("carriage return without line feed");
                ++pos;
            }
            ++pos;  // the line feed
            ++line;
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        const std::string& f = fields[i];
        // Quoted too: a record of one empty field (else an empty line, which holds no
        // record) and a first field that starts like a byte-order mark.
        const bool lone = fields.size() == 1 && f.empty();
        const bool markLike = i == 0 && f.starts_with("\xEF\xBB\xBF");
        if (!lone && !markLike && f.find_first_of(",\"\r\n") == std::string::npos) {
            out += f;
            continue;
        }
        out += '"';
        for (char c : f) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
    return out;
}

}  // namespace lanvero
