#pragma once
// The debugger output channel: the Qt logging category "lanvero.debug", silent
// unless switched on, e.g. QT_LOGGING_RULES="lanvero.debug.debug=true".
#include <string_view>

class QLoggingCategory;

namespace lanvero {

const QLoggingCategory& DebugChannel();

// One line on the channel; nothing happens while the channel is off.
void DebugOutput(std::string_view text);

// Sends the configuration record behind every password digest to the channel,
// one "0x%02X" line per byte (the record only, never the password).
void TraceRecordsToDebugChannel();

}  // namespace lanvero
