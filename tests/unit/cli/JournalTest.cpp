// The write journal: one JSON line per gateway and command that wrote, appended to
// the user's state folder; no password in it; never through a link.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include "cli/Journal.h"
#include "cli/Json.h"
#include "tests/unit/cli/CliFixture.h"

namespace lanvero::test {
namespace {

// Runs commands through the fixture's Cli() and then checks what they left on disk under
// dir/state/lanvero. Most tests go through Lines(), which turns the journal into JSON values, and
// read single members with Text() and Field(). The password test searches the raw text instead,
// and the tests for no journal or a refused one look at the file system, the gateway's settings or
// the LAN's log. Each test starts with no journal, so the line counts it expects are the lines its
// own commands appended.
class JournalTest : public CliTest {
protected:
    std::filesystem::path Folder() const { return dir / "state" / "lanvero"; }
    std::filesystem::path Path() const { return Folder() / "journal.jsonl"; }

    // The journal's lines as JSON values.
    std::vector<cli::JsonValue> Lines() const {
        std::vector<cli::JsonValue> lines;
        std::istringstream text(Read(Path().string()));
        for (std::string line; std::getline(text, line);) {
            cli::JsonError error;
            auto value = cli::ParseJson(line, error);
            // An EXPECT, since a googletest ASSERT cannot be used in a function that returns a
            // value. A line that does not parse is reported and left out, so the caller's count
            // then falls short too.
            EXPECT_TRUE(value) << line << ": " << error.what;
            if (value) lines.push_back(std::move(*value));
        }
        return lines;
    }
};

// A missing member becomes the text "<missing>", so a comparison fails with a readable value
// instead of following a null pointer.
std::string Text(const cli::JsonValue& object, const char* name) {
    const cli::JsonValue* member = object.Find(name);
    return member ? member->text : "<missing>";
}

// Looks inside "before" or "after" only if that side is an object; a side that is absent or null
// also gives "<missing>".
std::string Field(const cli::JsonValue& object, const char* side, const char* name) {
    const cli::JsonValue* fields = object.Find(side);
    return fields && fields->type == cli::JsonValue::Type::Object ? Text(*fields, name)
                                                                  : "<missing>";
}

TEST_F(JournalTest, EachWriteLeavesOneLineWithTheGatewayBeforeAndAfter) {
    ASSERT_EQ(Cli({"set", kMacs[kArvel], "--port", "5001"}).rc, 0);
    const std::vector<cli::JsonValue> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const cli::JsonValue& line = lines[0];
    EXPECT_EQ(Text(line, "command"), "set");
    EXPECT_EQ(Text(line, "edition"), "tavrixgwadmin");
    EXPECT_EQ(Text(line, "mac"), kMacs[kArvel]);
    EXPECT_EQ(Text(line, "address"), kIps[kArvel]);
    EXPECT_EQ(Text(line, "outcome"), "verified");
    // The member is dereferenced unchecked: "detail" has to be there even when there is nothing to
    // tell, as null.
    EXPECT_EQ(line.Find("detail")->type, cli::JsonValue::Type::Null);
    ASSERT_EQ(line.Find("sent")->items.size(), 1u);
    EXPECT_EQ(line.Find("sent")->items[0].text, "config-write");
    EXPECT_EQ(Field(line, "before", "port"), "10001");
    EXPECT_EQ(Field(line, "after", "port"), "5001");
    // Only the length is compared, 24 characters: a UTC time with milliseconds and a closing Z.
    EXPECT_EQ(Text(line, "time").size(), std::string("2026-01-01T00:00:00.000Z").size());

    // The folder is the user's alone, the file too.
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(::stat(Folder().c_str(), &folder), 0);
    ASSERT_EQ(::stat(Path().c_str(), &file), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);

    // Lines are added, never rewritten; each gateway of an apply has its own, a
    // refusal with nothing sent has none.
    const std::string plant = File("plant.csv",
                                   "mac,port\n00-11-22-33-44-02,5002\n00-11-22-33-44-01,5003\n"
                                   "00-11-22-33-44-0A,1\n");
    // The same file is applied twice, first one gateway after the other, then all at once. Both
    // runs end with 1 because the last row's gateway fails, though the other two are written.
    for (const std::vector<std::string>& read :
         {std::vector<std::string>{"--sequential"}, std::vector<std::string>{}}) {
        std::vector<std::string> args = {"apply", plant};
        args.insert(args.end(), read.begin(), read.end());
        EXPECT_EQ(Cli(args).rc, 1);
    }
    const std::vector<cli::JsonValue> after = Lines();
    // One line from the set, then two from each apply: 1 + 2 + 2 = 5. The second apply asks for
    // the same ports again and is journaled all the same.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(Text(after[1], "command"), "apply");
    std::vector<std::string> macs;
    for (const cli::JsonValue& l : after) macs.push_back(Text(l, "mac"));
    // Within each apply the lines follow the rows of the file, ...02 before ...01, whether
    // sequential or at once.
    EXPECT_EQ(macs, (std::vector<std::string>{kMacs[kArvel], kMacs[kFeldo], kMacs[kArvel],
                                              kMacs[kFeldo], kMacs[kArvel]}));
}

TEST_F(JournalTest, AWriteThatDidNotTakeIsJournaledWithItsOutcome) {
    struct Case {
        std::vector<std::string> args;
        const char* outcome;
    };
    const Case cases[] = {
        {{"set", kMacs[kFeldo], "--port", "4000", "--no-verify"}, "sent"},
        // Gone silent after the search: the write goes out, the read-back finds nothing.
        {{"set", kMacs[kArvel], "--port", "4001"}, "not-verified"},
        {{"reset-ip", kMacs[kOutside], "192.168.1.50"}, "verified"},
    };
    for (const Case& c : cases) {
        // Starts each case without a journal, so that the one line found below is its own.
        std::filesystem::remove(Path());
        // The fault is switched on just before the case that needs it and is not switched off
        // again; the case after it writes to another gateway.
        if (c.outcome == std::string("not-verified"))
            lan.Gateway(kArvel).Faults().ignoreWrites = true;
        Cli(c.args);
        const std::vector<cli::JsonValue> lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(c.args);
        EXPECT_EQ(Text(lines[0], "outcome"), c.outcome);
        EXPECT_EQ(Text(lines[0], "command"), c.args[0]);
    }
}

TEST_F(JournalTest, NoPasswordOrDigestGoesIntoIt) {
    variables["LANVERO_PASSWORD"] = kLockPassword;
    ASSERT_EQ(Cli({"set", kMacs[kLocked], "--port", "7000", "--edition", "eskarconfig"}).rc, 0);
    const std::string text = Read(Path().string());
    // Without this check a journal that was never written would pass both searches below.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find(kLockPassword), std::string::npos) << text;
    EXPECT_EQ(text.find("digest"), std::string::npos) << text;
}

TEST_F(JournalTest, NoJournalDryRunAndReadsLeaveNone) {
    const std::vector<std::vector<std::string>> cases = {
        {"set", kMacs[kArvel], "--port", "5001", "--no-journal"},
        {"set", kMacs[kArvel], "--port", "5002", "--dry-run"},
        {"search"},
    };
    for (const auto& args : cases) EXPECT_EQ(Cli(args).rc, 0) << ::testing::PrintToString(args);
    EXPECT_FALSE(std::filesystem::exists(Folder()));
    // 5001 shows that the write with --no-journal did reach the gateway and that the dry run's
    // 5002 did not.
    EXPECT_EQ(Gw(kArvel).Config().port, 5001);
}

// A journal that cannot be kept safely stops the command before anything is sent.
TEST_F(JournalTest, AFolderOrFileBehindALinkIsRefusedWithStatus2) {
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(dir / "state");
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // The file's link points to a target that does not exist, so writing through it would create
    // one. The case that erases the variable comes last, because nothing in the loop puts it back.
    const Case cases[] = {
        {"folder", [&] { std::filesystem::create_directory_symlink(elsewhere, Folder()); }},
        {"file",
         [&] {
             std::filesystem::create_directories(Folder());
             std::filesystem::create_symlink(elsewhere / "target", Path());
         }},
        {"no state folder", [&] { variables.erase("XDG_STATE_HOME"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself, not the folder it points to, so "elsewhere" outlives the first
        // case and can be checked at the end.
        std::filesystem::remove_all(Folder());
        c.prepare();
        const CliRun run = Cli({"set", kMacs[kArvel], "--port", "5001"});
        EXPECT_EQ(run.rc, 2);
        EXPECT_TRUE(run.err.starts_with("lanvero: ")) << run.err;
        // The message has to name the option that lets the user go on without a journal.
        EXPECT_NE(run.err.find("--no-journal"), std::string::npos) << run.err;
        EXPECT_TRUE(lan.HostLog().empty());
    }
    // Checked after all cases: nothing was created through either link.
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// A folder or journal another user owns is not written into: status 2 before anything
// is sent, naming what is not the user's, and it is left as it was.
TEST_F(JournalTest, AFolderOrFileOfAnotherUserIsRefusedWithStatus2) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* what;
        std::filesystem::path owned;  // given to the other user
    };
    const Case cases[] = {{"folder", Folder()}, {"file", Path()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        std::ofstream(Path()) << "";
        ASSERT_EQ(::chmod(c.owned.c_str(), 0777), 0);
        ASSERT_EQ(::chown(c.owned.c_str(), kOtherUser, kOtherUser), 0);
        const CliRun run = Cli({"set", kMacs[kArvel], "--port", "5001"});
        EXPECT_EQ(run.rc, 2);
        EXPECT_EQ(run.err, "lanvero: " + c.owned.string() +
                               " is not a folder or file of this user: the write journal is not "
                               "kept there\n");
        EXPECT_TRUE(lan.HostLog().empty());
        struct stat st {};
        ASSERT_EQ(::stat(c.owned.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherUser);
        EXPECT_EQ(st.st_mode & 0777, 0777u);
        EXPECT_EQ(Read(Path().string()), "");
    }
}

// A folder or file the user left open to others is closed before a line goes in; one
// the user made narrower stays so.
TEST_F(JournalTest, ALooserFolderOrFileIsTightenedFirst) {
    const struct {
        mode_t folder, file;
        mode_t folderAfter, fileAfter;
    } cases[] = {
        {0777, 0666, 0700, 0600},
        {0755, 0644, 0700, 0600},
        {0700, 0400, 0700, 0400},  // made read-only by the user: not loosened
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        std::ofstream(Path()) << "";
        ::chmod(Folder().c_str(), c.folder);
        ::chmod(Path().c_str(), c.file);
        const CliRun run = Cli({"set", kMacs[kArvel], "--port", "5001", "--no-verify"});
        struct stat folder {};
        struct stat file {};
        ASSERT_EQ(::stat(Folder().c_str(), &folder), 0);
        ASSERT_EQ(::stat(Path().c_str(), &file), 0);
        EXPECT_EQ(folder.st_mode & 0777, c.folderAfter);
        EXPECT_EQ(file.st_mode & 0777, c.fileAfter);
        if (c.fileAfter == 0600) {
            EXPECT_EQ(run.rc, 0) << run.err;
            EXPECT_EQ(Lines().size(), 1u);
        }
    }
}

// The base directory rule: a relative XDG_STATE_HOME is no state folder and is
// ignored; the journal goes to HOME's, never to one below the current folder.
TEST_F(JournalTest, ARelativeStateHomeIsIgnored) {
    variables["XDG_STATE_HOME"] = "relative-state";
    variables["HOME"] = (dir / "home").string();
    ASSERT_EQ(Cli({"set", kMacs[kArvel], "--port", "5001"}).rc, 0);
    EXPECT_FALSE(std::filesystem::exists("relative-state"));
    EXPECT_EQ(Read((dir / "home/.local/state/lanvero/journal.jsonl").string()).empty(), false);
    // Neither set to a usable folder: refused before anything is sent.
    variables["HOME"] = "relative-home";
    const std::size_t sent = lan.HostLog().size();
    const CliRun run = Cli({"set", kMacs[kArvel], "--port", "5002"});
    EXPECT_EQ(run.rc, 2);
    EXPECT_NE(run.err.find("--no-journal"), std::string::npos) << run.err;
    EXPECT_EQ(lan.HostLog().size(), sent);
}

// A line the disk does not take whole is said, with the system's reason.
TEST_F(JournalTest, AShortWriteIsReportedWithItsReason) {
    std::filesystem::create_directories(Folder());
    std::ofstream(Path()) << "";
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;  // far less than a line
    ::setrlimit(RLIMIT_FSIZE, &small);
    const CliRun run = Cli({"set", kMacs[kArvel], "--port", "5001"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_NE(run.err.find("lanvero: the write journal " + Path().string() +
                           " could not be written: " + std::strerror(EFBIG) + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Gw(kArvel).Config().port, 5001);  // the write itself went out
}

}  // namespace
}  // namespace lanvero::test
