#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AppTestEnv.h"
#include "app/Editions.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

// One path and the expected match. A path that names no edition is expected to give edition -1 and
// filter 0, so a caller cannot mistake it for edition 0, whose filter is 0 as well.
struct NameCase {
    const char* path;
    bool matched;
    std::int32_t edition;
    std::uint32_t typeFilter;
};

TEST(EditionDetection, MatchesTheFileNameOfTheProgramPath) {
    const NameCase cases[] = {
        {"/usr/bin/TAVRIXGWADMIN.EXE", true, 0, 0},
        {"/usr/bin/dorvalconfig", true, 1, 0x00010001u},
        {"/usr/bin/tavrixgwconfig", true, 2, 0},
        {"/opt/x/BrisaConfig.exe", true, 3, 0x00020001u},
        {"/cendoconfig", true, 4, 0x00000003u},
        {"/a/b/eskarconfig.EXE", true, 5, 0x00030001u},
        {"/a/feldoconfig", true, 6, 0x00030002u},
        {"/a/garnoconfig", true, 7, 0x01100200u},
        {"/a/garnoconfig2", false, -1, 0},
        {"/a/garnoconfig.sh", false, -1, 0},
        {"/a/garnoconfig.exe.bak", false, -1, 0},
        {"/a/xgarnoconfig", false, -1, 0},
        {"/garnoconfig/", false, -1, 0},
        {"garnoconfig", false, -1, 0},  // no folder: not a program path
        {"", false, -1, 0},
    };
    // The rows show the rule: letter case does not matter and one .exe ending is allowed, but a
    // longer name, another ending or a trailing slash is no match.
    for (const NameCase& c : cases) {
        EditionMatch m = DetectEditionFromPath(c.path);
        EXPECT_EQ(m.matched, c.matched) << c.path;
        EXPECT_EQ(m.edition, c.edition) << c.path;
        EXPECT_EQ(m.typeFilter, c.typeFilter) << c.path;
    }
}

// A link deep in a folder tree names its edition whatever the path's length; a
// 255-character buffer used to cut the name off and end the program silently.
TEST(EditionDetection, PathOfAnyLengthNamesItsEdition) {
    auto pathOfLength = [](std::size_t length) {
        const std::string name = "/garnoconfig";
        return std::string(length - name.size(), 'd') + name;
    };
    for (std::size_t length : {253u, 254u, 255u, 400u, 4096u, 70000u}) {
        const EditionMatch m = DetectEditionFromPath(std::string("/").append(pathOfLength(length)));
        EXPECT_TRUE(m.matched) << length;
        EXPECT_EQ(m.edition, DetectEditionFromPath("/usr/bin/garnoconfig").edition) << length;
    }
}

// Gives each test an empty bin folder with two subfolders to search. It lies beside the
// configuration folders, which are all that the base class empties, so it has to be cleared here.
class StartedPath : public test::AppTest {
protected:
    void SetUp() override {
        test::AppTest::SetUp();
        dir_ = test::TestRoot() / "bin";
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "first");
        fs::create_directories(dir_ / "second");
    }
    void MakeFile(const fs::path& path, bool executable) {
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), executable ? 0755 : 0644);
    }
    fs::path dir_;
};

TEST_F(StartedPath, BareNameIsLookedUpOnPath) {
    MakeFile(dir_ / "first" / "brisaconfig", false);  // not executable: skipped
    MakeFile(dir_ / "second" / "brisaconfig", true);
    // The first entry does not exist and the second holds a file without execute permission, so
    // the search has to pass over both.
    std::string path = "/nowhere:" + (dir_ / "first").string() + ":" + (dir_ / "second").string();

    EXPECT_EQ(StartedProgramPath("brisaconfig", path), (dir_ / "second" / "brisaconfig").string());
    // A name that is not found comes back unchanged. Having no folder, it then matches no edition
    // either.
    EXPECT_EQ(StartedProgramPath("missing", path), "missing");

    const char* saved = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string savedPath = saved ? saved : "";
    ::setenv("PATH", path.c_str(), 1);
    EditionMatch m = DetectEdition("brisaconfig");
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_TRUE(m.matched);
    EXPECT_EQ(m.edition, 3);
}

// The two links are opposites: one has an edition's name and a neutral target, the other a neutral
// name and an edition's program as target.
TEST_F(StartedPath, LinkNameCountsNotItsTarget) {
    MakeFile(dir_ / "lanvero", true);
    fs::create_symlink(dir_ / "lanvero", dir_ / "feldoconfig");
    MakeFile(dir_ / "dorvalconfig", true);
    fs::create_symlink(dir_ / "dorvalconfig", dir_ / "other");

    std::string path = dir_.string();
    EXPECT_EQ(StartedProgramPath("feldoconfig", path), (dir_ / "feldoconfig").string());
    EditionMatch viaLink = DetectEditionFromPath(StartedProgramPath("feldoconfig", path));
    EXPECT_TRUE(viaLink.matched);
    EXPECT_EQ(viaLink.edition, 6);
    EXPECT_FALSE(DetectEditionFromPath(StartedProgramPath("other", path)).matched);
    // A name with a folder in it needs no search, so the empty search path makes no difference.
    EXPECT_FALSE(DetectEditionFromPath(StartedProgramPath((dir_ / "other").string(), "")).matched);
}

TEST_F(StartedPath, RelativeNameIsMadeAbsoluteWithoutResolvingLinks) {
    MakeFile(dir_ / "lanvero", true);
    fs::create_symlink(dir_ / "lanvero", dir_ / "cendoconfig");
    // The working directory belongs to the whole process, so it is put back before the first check
    // can fail.
    fs::path saved = fs::current_path();
    fs::current_path(dir_);
    std::string path = StartedProgramPath("./first/../cendoconfig", "");
    fs::current_path(saved);
    // Just the folder is resolved here, since the working directory may be reported with its links
    // resolved. Resolving the whole path would end in "lanvero" and lose the edition.
    EXPECT_EQ(path, (fs::canonical(dir_) / "cendoconfig").string());
    EXPECT_EQ(DetectEditionFromPath(path).edition, 4);
}

TEST(ProgramBaseName, FileNameWithoutExtensionAsStarted) {
    EXPECT_EQ(ProgramBaseName("/usr/bin/garnoconfig"), "garnoconfig");
    // The ending is dropped whatever its case, while the name keeps the case it was started with.
    EXPECT_EQ(ProgramBaseName("/x/DorvalConfig.EXE"), "DorvalConfig");
    EXPECT_EQ(ProgramBaseName("brisaconfig"), "brisaconfig");
}

TEST(EditionProfileName, OneNamePerEditionAsInstalled) {
    const char* names[] = {"tavrixgwadmin", "dorvalconfig", "tavrixgwconfig", "brisaconfig",
                           "cendoconfig",   "eskarconfig",  "feldoconfig",    "garnoconfig"};
    // The position in the list is the edition number. The values next to the range, -1 and 8, give
    // an empty name, and -1 is also what a failed detection returns.
    for (std::int32_t edition = 0; edition < 8; ++edition)
        EXPECT_EQ(EditionProfileName(edition), names[edition]);
    EXPECT_EQ(EditionProfileName(-1), "");
    EXPECT_EQ(EditionProfileName(8), "");
    // Every way of starting edition 0 leads to that one name.
    for (const char* path : {"/x/TAVRIXGWADMIN", "/x/TavrixGwAdmin.EXE", "/x/tavrixgwadmin.exe"})
        EXPECT_EQ(EditionProfileName(DetectEditionFromPath(path).edition), "tavrixgwadmin") << path;
}

}  // namespace
}  // namespace lanvero
