/*
 * Writes text to a logging category and hooks the record trace to it, each record byte becoming
 * its own line.
 */
#include "platform/DebugOutput.h"

#include <QLoggingCategory>
#include <QString>
#include <cstdio>

#include "protocol/ConfigRecord.h"

namespace lanvero {

// Warnings and above only by default: debug lines need an explicit rule.
Q_LOGGING_CATEGORY(lcDebugChannel, "lanvero.debug", QtWarningMsg)

const QLoggingCategory& DebugChannel() { return lcDebugChannel(); }

void DebugOutput(std::string_view text) {
    if (!lcDebugChannel().isDebugEnabled()) return;
    qCDebug(lcDebugChannel).noquote()
        << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void TraceRecordsToDebugChannel() {
    SetRecordTraceHook([](const uint8_t* record) {
        // Checked before the loop so that a silent channel costs no formatting of the record.
        if (!lcDebugChannel().isDebugEnabled()) return;
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            // Four characters and the terminator fit: byte 10 becomes 0x0A.
            char line[8];
            std::snprintf(line, sizeof line, "0x%02X", static_cast<unsigned>(record[i]));
            DebugOutput(line);
        }
    });
}

}  // namespace lanvero
