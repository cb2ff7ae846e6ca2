#pragma once
// The command line's CSV is core's (the window reads export files too).
#include "core/Csv.h"

namespace lanvero::cli {
using lanvero::CsvError;
using lanvero::CsvLine;
using lanvero::CsvRecord;
using lanvero::ParseCsv;
}  // namespace lanvero::cli
