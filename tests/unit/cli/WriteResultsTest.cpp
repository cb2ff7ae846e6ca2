// The JSON result of the commands that write (--format json): one document per run
// that the project's reader parses, one object per gateway with its outcome, and a
// summary whose counts and exit status agree with the run.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Json.h"
#include "tests/unit/cli/CliFixture.h"

namespace lanvero::test {
namespace {

class WriteResults : public CliTest {
protected:
    // The run's standard output as one document; fails the test when it is not one.
    cli::JsonValue Document(const CliRun& run) {
        cli::JsonError error;
        const auto doc = cli::ParseJson(run.out, error);
        EXPECT_TRUE(doc) << "line " << error.line << ": " << error.what << "\n" << run.out;
        if (!doc) return {};
        EXPECT_EQ(doc->type, cli::JsonValue::Type::Object);
        return *doc;
    }
    static std::string Text(const cli::JsonValue* v) {
        if (!v) return "<missing>";
        return v->type == cli::JsonValue::Type::Null ? "null" : v->text;
    }
    // Raises SIGTERM once, at the first sleep after a gateway received an IP-SETUP.
    void RaiseAfterIpSetup() {
        const std::size_t from = lan.GatewayLog().size();
        clock.AddSleepListener([this, from] {
            if (raised_) return;
            for (std::size_t i = from; i < lan.GatewayLog().size(); ++i) {
                const auto& d = lan.GatewayLog()[i];
                if (sim::Classify(d.bytes.data(), d.bytes.size(), Gw(d.gateway).Family()) ==
                    sim::Telegram::IpSetup) {
                    raised_ = true;
                    std::raise(SIGTERM);
                    return;
                }
            }
        });
    }
    bool raised_ = false;
};

// Every outcome of one gateway, each with what the object must say of it.
TEST_F(WriteResults, EveryOutcomeIsOneObjectInADocumentThatParses) {
    const struct Case {
        const char* name;
        std::vector<std::string> args;
        int rc;
        const char* outcome;
        const char* mac;  // "null" for none listed
        const char* addressAfter;
        std::vector<std::string> sent;
        bool interrupt = false;
        bool ignoreWrites = false;
    } cases[] = {
        {"verified",
         {"set", kMacs[kArvel], "--port", "5001"},
         0,
         "verified",
         kMacs[kArvel],
         kIps[kArvel],
         {"config-write"}},
        {"moved",
         {"set", kMacs[kArvel], "--ip", "192.168.1.40"},
         0,
         "verified",
         kMacs[kArvel],
         "192.168.1.40",
         {"ip-setup", "config-write"}},
        {"not verified",
         {"set", kMacs[kArvel], "--port", "4003"},
         1,
         "not-verified",
         kMacs[kArvel],
         kIps[kArvel],
         {"config-write", "config-write", "config-write"},
         false,
         true},
        {"not listed", {"set", kMacs[kOutside], "--port", "5001"}, 1, "failed", "null", "null", {}},
        {"address taken",
         {"set", kMacs[kArvel], "--ip", kIps[kFeldo]},
         2,
         "refused",
         kMacs[kArvel],
         "null",
         {}},
        {"dry run",
         {"set", kMacs[kArvel], "--port", "5001", "--dry-run"},
         0,
         "dry-run",
         kMacs[kArvel],
         "null",
         {}},
        {"interrupted",
         {"set", kMacs[kArvel], "--ip", "192.168.1.41", "--port", "5002"},
         143,
         "interrupted",
         kMacs[kArvel],
         "null",
         {"ip-setup"},
         true},
        {"reset",
         {"reset-ip", kMacs[kArvel], "192.168.1.42"},
         0,
         "verified",
         kMacs[kArvel],
         "192.168.1.42",
         {"ip-setup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lan.Gateway(kArvel).Faults().ignoreWrites = c.ignoreWrites;
        raised_ = !c.interrupt;
        if (c.interrupt) RaiseAfterIpSetup();
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json"});
        const CliRun run = Cli(args);
        raised_ = true;
        EXPECT_EQ(run.rc, c.rc) << run.err;
        const cli::JsonValue doc = Document(run);
        EXPECT_EQ(Text(doc.Find("command")), c.args.front());
        const cli::JsonValue* gateways = doc.Find("gateways");
        ASSERT_TRUE(gateways && gateways->items.size() == 1) << run.out;
        const cli::JsonValue& g = gateways->items.front();
        EXPECT_EQ(Text(g.Find("outcome")), c.outcome) << run.out;
        EXPECT_EQ(Text(g.Find("mac")), c.mac);
        EXPECT_EQ(Text(g.Find("addressAfter")), c.addressAfter) << run.out;
        std::vector<std::string> sent;
        for (const cli::JsonValue& s : g.Find("sent")->items) sent.push_back(s.text);
        EXPECT_EQ(sent, c.sent) << run.out;
        // What went to standard error is the object's reason, and a success has none.
        const bool ok = c.rc == 0;
        EXPECT_EQ(g.Find("reason")->type == cli::JsonValue::Type::Null, ok) << run.out;
        if (!ok) {
            EXPECT_NE(run.err.find(Text(g.Find("reason")).substr(0, 20)), std::string::npos)
                << run.err;
        }
        const cli::JsonValue* summary = doc.Find("summary");
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->Find("gateways")->Integer(), 1);
        EXPECT_EQ(summary->Find("exitStatus")->Integer(), c.rc);
        // Back where it was for the next case.
        lan.Gateway(kArvel).Faults().ignoreWrites = false;
        if (c.rc != 2 && std::string(c.outcome) != "dry-run" &&
            std::string(c.outcome) != "not-verified")
            Cli({"set", kMacs[kArvel], "--ip", kIps[kArvel], "--port", "10001"});
    }
}

// What a write changed and what it would send are in the object, typed.
TEST_F(WriteResults, SaysTheFieldsThatChangedAndADryRunsTelegrams) {
    const CliRun set = Cli({"set", kMacs[kArvel], "--port", "5001", "--format", "json"});
    ASSERT_EQ(set.rc, 0) << set.err;
    const cli::JsonValue setDoc = Document(set);
    const cli::JsonValue& g = setDoc.Find("gateways")->items.front();
    ASSERT_EQ(g.Find("changed")->items.size(), 1u) << set.out;
    const cli::JsonValue& changed = g.Find("changed")->items.front();
    EXPECT_EQ(Text(changed.Find("field")), "port");
    EXPECT_EQ(changed.Find("before")->Integer(), 10001);
    EXPECT_EQ(changed.Find("after")->Integer(), 5001);
    EXPECT_EQ(Text(g.Find("addressBefore")), kIps[kArvel]);
    ASSERT_EQ(g.Find("asked")->items.size(), 1u);
    EXPECT_EQ(g.Find("asked")->items.front().text, "port");

    const CliRun dry =
        Cli({"set", kMacs[kArvel], "--port", "5002", "--dry-run", "--format", "json"});
    ASSERT_EQ(dry.rc, 0) << dry.err;
    const cli::JsonValue doc = Document(dry);
    EXPECT_TRUE(doc.Find("dryRun")->boolean);
    const cli::JsonValue& t = doc.Find("gateways")->items.front().Find("telegrams")->items.at(0);
    EXPECT_EQ(Text(t.Find("step")), "config-write");
    EXPECT_EQ(Text(t.Find("to")), kIps[kArvel]);
    EXPECT_EQ(t.Find("port")->Integer(), 30718);
    EXPECT_FALSE(Text(t.Find("bytes")).empty());
    EXPECT_TRUE(Writes(kArvel).size() == 1) << "the dry run sent nothing";
}

// apply: one object per gateway of the file, in its order, a line skipped among
// them, the summary counting gateways; nothing else on standard output.
TEST_F(WriteResults, ApplyGivesEveryGatewayOfTheFileAndItsSummary) {
    const std::string file =
        File("plant.csv", "mac,port,read\r\n" + std::string(kMacs[kArvel]) + ",5001,\r\n" +
                              kMacs[kOutside] + ",5002,\r\n" + kMacs[kFeldo] + ",,false\r\n");
    const CliRun run = Cli({"apply", file, "--format", "json"});
    EXPECT_EQ(run.rc, 1) << run.err;
    const cli::JsonValue doc = Document(run);
    const auto& gateways = doc.Find("gateways")->items;
    ASSERT_EQ(gateways.size(), 3u) << run.out;
    const char* outcomes[] = {"verified", "failed", "skipped"};
    const int lines[] = {2, 3, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(gateways[i].Find("outcome")), outcomes[i]);
        EXPECT_EQ(gateways[i].Find("line")->Integer(), lines[i]);
    }
    const cli::JsonValue* summary = doc.Find("summary");
    EXPECT_EQ(summary->Find("gateways")->Integer(), 3);
    EXPECT_EQ(summary->Find("verified")->Integer(), 1);
    EXPECT_EQ(summary->Find("failed")->Integer(), 1);
    EXPECT_EQ(summary->Find("skipped")->Integer(), 1);
    EXPECT_EQ(summary->Find("exitStatus")->Integer(), 1);
    // The text summary is not printed beside the document.
    EXPECT_EQ(run.out.find("applied"), std::string::npos) << run.out;
}

// Every key a gateway's object has is in the README's table of them, in its order,
// and every key of the summary is named there.
TEST_F(WriteResults, TheReadmeListsEveryKey) {
    std::ifstream file(LANVERO_README);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    const std::size_t section = readme.find("### Results of the writes");
    ASSERT_NE(section, std::string::npos);
    const CliRun run = Cli({"set", kMacs[kArvel], "--port", "5001", "--format", "json"});
    const cli::JsonValue doc = Document(run);
    std::size_t previous = section;
    for (const cli::JsonMember& m : doc.Find("gateways")->items.at(0).members) {
        const std::size_t at = readme.find("| `" + m.first + "` |", section);
        ASSERT_NE(at, std::string::npos) << m.first;
        EXPECT_GT(at, previous) << m.first;
        previous = at;
    }
    for (const cli::JsonMember& m : doc.Find("summary")->members)
        EXPECT_NE(readme.find("`" + m.first + "`", section), std::string::npos) << m.first;
}

// The texts stay the default: without --format json nothing changes.
TEST_F(WriteResults, TextStaysTheDefault) {
    const CliRun text = Cli({"set", kMacs[kArvel], "--port", "5001"});
    const CliRun named = Cli({"set", kMacs[kArvel], "--port", "5001", "--format", "text"});
    EXPECT_EQ(text.out, named.out);
    EXPECT_EQ(text.out.find('{'), std::string::npos) << text.out;
}

}  // namespace
}  // namespace lanvero::test
