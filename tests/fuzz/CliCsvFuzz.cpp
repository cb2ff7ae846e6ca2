// The command line's CSV reader (apply files): any text is its records or an error on
// a line of the text; records written back line by line are read to the same fields.
#include <algorithm>
#include <string>

#include "FuzzInput.h"
#include "cli/Csv.h"

using namespace lanvero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    cli::CsvError error;
    const auto records = cli::ParseCsv(text, error);
    if (!records) {
        FUZZ_CHECK(error.line >= 1 && error.line <= lines);
        FUZZ_CHECK(!error.what.empty());
        return 0;
    }
    int previous = 0;
    std::string written;
    for (const cli::CsvRecord& record : *records) {
        FUZZ_CHECK(record.line > previous && record.line <= lines);
        FUZZ_CHECK(!record.fields.empty());
        previous = record.line;
        written += cli::CsvLine(record.fields);
    }

    cli::CsvError againError;
    const auto again = cli::ParseCsv(written, againError);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->size() == records->size());
    for (std::size_t i = 0; i < records->size(); ++i) {
        FUZZ_CHECK((*again)[i].fields == (*records)[i].fields);
    }
    std::string rewritten;
    for (const cli::CsvRecord& record : *again) rewritten += cli::CsvLine(record.fields);
    FUZZ_CHECK(rewritten == written);
    return 0;
}
