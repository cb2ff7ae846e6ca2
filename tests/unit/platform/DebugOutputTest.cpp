/*
 * Checks that debug texts go to a Qt logging category that stays silent until a rule enables it,
 * and that tracing a password digest shows the record's bytes but not the password. The fixture
 * swaps in a message handler that collects category and text in g_lines, which the tests then
 * compare. Handler and filter rules are process-wide, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "protocol/ConfigRecord.h"

namespace lanvero {
namespace {

std::vector<std::pair<std::string, std::string>> g_lines;

// Qt takes a plain function pointer here, so the handler cannot carry state and writes to a
// global. A null category becomes an empty text.
void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    g_lines.emplace_back(context.category ? context.category : "", message.toStdString());
}

class DebugChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        previous_ = qInstallMessageHandler(Capture);
    }
    void TearDown() override {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(DebugChannelTest, SilentByDefault) {
    // Qt reads its own rules from these variables, and they could enable the channel before the
    // test starts.
    if (std::getenv("QT_LOGGING_RULES") || std::getenv("QT_LOGGING_CONF"))
        GTEST_SKIP() << "logging rules come from the environment";
    EXPECT_FALSE(DebugChannel().isDebugEnabled());
    DebugOutput("0x12");
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(DebugChannelTest, RuleSwitchesItOn) {
    QLoggingCategory::setFilterRules(QStringLiteral("lanvero.debug.debug=true"));
    EXPECT_STREQ(DebugChannel().categoryName(), "lanvero.debug");
    DebugOutput("0x00");
    DebugOutput("0xFF");
    const std::vector<std::pair<std::string, std::string>> expected{{"lanvero.debug", "0x00"},
                                                                    {"lanvero.debug", "0xFF"}};
    EXPECT_EQ(g_lines, expected);
}

TEST_F(DebugChannelTest, DigestTracesTheRecordBytesButNotThePassword) {
    QLoggingCategory::setFilterRules(QStringLiteral("lanvero.debug.debug=true"));
    TraceRecordsToDebugChannel();
    ConfigRecord record;
    record.Bytes()[0] = 0xAB;
    record.Bytes()[129] = 0x07;
    PasswordDigest(record.Bytes().data(), "PW");
    // Unhooked before the assertions, because a failing ASSERT_EQ returns at once and would leave
    // the trace running for later tests.
    SetRecordTraceHook({});

    ASSERT_EQ(g_lines.size(), kRecordSize);
    EXPECT_EQ(g_lines.front().second, "0xAB");
    EXPECT_EQ(g_lines[1].second, "0x00");
    EXPECT_EQ(g_lines.back().second, "0x07");
    // 'P' and 'W' would show as 0x50 / 0x57 where the password is laid over the copy.
    EXPECT_EQ(g_lines[rec::kPasswordArea].second, "0x00");
}

}  // namespace
}  // namespace lanvero
