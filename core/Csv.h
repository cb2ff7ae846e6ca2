#pragma once
// CSV as RFC 4180 has it, in UTF-8: records end in CRLF (a bare LF is read as
// well), fields are separated by commas, a field with a comma, quote or line end
// is quoted and its quotes doubled. The reader keeps the line each record starts
// on and never reads past the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanvero {

struct CsvRecord {
    int line = 1;
    std::vector<std::string> fields;
};

struct CsvError {
    int line = 1;
    std::string what;  // English detail
};

// Every record of the text; a UTF-8 byte-order mark at the start is skipped, a
// last record without line end is read, empty lines are skipped.
std::optional<std::vector<CsvRecord>> ParseCsv(std::string_view text, CsvError& error);

// One record with its CRLF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace lanvero
