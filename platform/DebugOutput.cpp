#include "platform/DebugOutput.h"

#include <QLoggingCategory>
#include <QString>

namespace lanvero {

// Warnings and above only by default: debug lines need an explicit rule.
Q_LOGGING_CATEGORY(lcDebugChannel, "lanvero.debug", QtWarningMsg)

const QLoggingCategory& DebugChannel() {
    return lcDebugChannel();
}

void DebugOutput(std::string_view text) {
    if (!lcDebugChannel().isDebugEnabled()) return;
    qCDebug(lcDebugChannel).noquote()
        << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace lanvero
