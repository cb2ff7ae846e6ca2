#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"

namespace lanvero {
namespace {

std::vector<std::pair<std::string, std::string>> g_lines;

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
    const std::vector<std::pair<std::string, std::string>> expected{
        {"lanvero.debug", "0x00"}, {"lanvero.debug", "0xFF"}};
    EXPECT_EQ(g_lines, expected);
}

}  // namespace
}  // namespace lanvero
