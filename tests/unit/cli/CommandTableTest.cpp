// The table of commands as the parser and the help read it: a row that names an
// option the parser does not know, a format it cannot take or a help of another
// command would go unnoticed until a user typed it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "cli/TextIds.h"

namespace lanvero::cli {
namespace {

class CommandTableTest : public ::testing::Test {
protected:
    // The expected texts, such as "Usage: lanvero", are English, so the language is fixed before
    // each test.
    CommandTableTest() { SetUiLanguage(Language::English); }
    // Operands that the row's command accepts.
    static std::vector<std::string> Operands(const CommandRow& row) {
        // There is no default branch, so a compiler that warns about unhandled enumerators can
        // point here when a new kind of operands is added.
        switch (row.operands) {
            case cli::Operands::None:
                return {};
            case cli::Operands::Target:
                return {"02-4C-56-00-01-01"};
            case cli::Operands::MacAndAddress:
                return {"02-4C-56-00-01-01", "192.168.1.40"};
            case cli::Operands::File:
                return {"plant.csv"};
        }
        return {};
    }
};

// The option is passed without a value, so parsing may well fail for one that needs it. Only two
// errors count against the table: the option is unknown, or it does not belong to this command.
TEST_F(CommandTableTest, EveryOptionARowNamesIsOneTheParserKnows) {
    for (const CommandRow& row : CommandTable()) {
        for (std::string_view option : row.options) {
            SCOPED_TRACE(std::string(row.command.name) + " " + std::string(option));
            std::vector<std::string> args = {std::string(row.command.name)};
            const std::vector<std::string> operands = Operands(row);
            args.insert(args.end(), operands.begin(), operands.end());
            args.push_back(std::string(option));
            Invocation in;
            const auto parsed = ParseInvocation(args, in);
            if (!parsed) {
                EXPECT_NE(parsed.error().text, Msg(txt::kUnknownOption, {std::string(option)}));
                EXPECT_NE(
                    parsed.error().text,
                    Msg(txt::kNotForCommand, {std::string(option), std::string(row.command.name)}));
            }
        }
    }
}

TEST_F(CommandTableTest, EveryFormatARowNamesIsTakenAndTheFirstIsTheDefault) {
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(row.command.name);
        std::vector<std::string> base = {std::string(row.command.name)};
        const std::vector<std::string> operands = Operands(row);
        base.insert(base.end(), operands.begin(), operands.end());
        // A command that sets fields gets one change to make, so that the base line parses by
        // itself and the format is the only thing that varies.
        if (row.setFields) base.insert(base.end(), {"--port", "5001"});
        Invocation plain;
        ASSERT_TRUE(ParseInvocation(base, plain));
        std::string formats(row.formats);
        bool first = true;
        // Walks a list split by bars. For "table|json" the first bar is at 5 and gives "table";
        // the next search finds none, is clamped to the length 10 and gives "json", and start
        // becomes 11, which ends the loop. A row without formats skips it.
        for (std::size_t start = 0; !formats.empty() && start <= formats.size();) {
            const std::size_t bar = std::min(formats.find('|', start), formats.size());
            const std::string name = formats.substr(start, bar - start);
            std::vector<std::string> args = base;
            args.insert(args.end(), {"--format", name});
            Invocation in;
            EXPECT_TRUE(ParseInvocation(args, in)) << name;
            // The first name listed must give the same format as no option at all.
            if (first) {
                EXPECT_EQ(in.format, plain.format) << name;
            }
            first = false;
            start = bar + 1;
        }
    }
}

// Comparing addresses, not names, shows that the lookup returns this very row, so two rows with
// one name would fail. The space after the name in the expected texts keeps a longer name with the
// same beginning from passing.
TEST_F(CommandTableTest, EveryRowsHelpIsItsOwnAndItsNameFindsIt) {
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(row.command.name);
        EXPECT_EQ(FindCommand(row.command.name), &row);
        EXPECT_TRUE(CommandHelp(row.command)
                        .starts_with("Usage: lanvero " + std::string(row.command.name) + " "))
            << CommandHelp(row.command);
        EXPECT_TRUE(row.run);
        // Its line in the overview names it.
        EXPECT_TRUE(Msg(row.summary).starts_with("  " + std::string(row.command.name) + " "))
            << Msg(row.summary);
        EXPECT_NE(OverviewHelp().find(Msg(row.summary)), std::string::npos);
    }
    // An empty name matches no row, and asking for help without a command gives the general
    // overview.
    EXPECT_EQ(FindCommand(""), nullptr);
    EXPECT_EQ(CommandHelp(Command::None), OverviewHelp());
}

}  // namespace
}  // namespace lanvero::cli
