#pragma once
// The command line's JSON is core's (the window reads export files too).
#include "core/Json.h"

namespace lanvero::cli {
using lanvero::JsonError;
using lanvero::JsonField;
using lanvero::JsonMember;
using lanvero::JsonObject;
using lanvero::JsonQuote;
using lanvero::JsonValue;
using lanvero::kMaxJsonDepth;
using lanvero::ParseJson;
using lanvero::WriteJsonArray;
using lanvero::WriteJsonLine;
using lanvero::WriteJsonObject;
}  // namespace lanvero::cli
