// Each edition has a launcher that starts it by its link name and carries its
// window title in both languages, and the AppStream data lists exactly these
// launchers: a renamed edition or a changed title cannot leave the menu behind.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/Editions.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

constexpr int kFirstTitle = 173;  // window title of edition 0

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (inEntry && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// The link name of an edition: its table name in lower case, without ".EXE".
std::string LinkName(const EditionRow& row) {
    std::string name(row.fileName);
    name = name.substr(0, name.find('.'));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

TEST(Launchers, EveryEditionHasItsTitleInBothLanguages) {
    for (const EditionRow& row : kEditionTable) {
        const std::string link = LinkName(row);
        SCOPED_TRACE(link);
        const std::string path =
            std::string(LANVERO_PACKAGING_DIR) + "/lanvero-" + link + ".desktop";
        const std::string text = ReadFile(path);
        ASSERT_FALSE(text.empty()) << "no launcher " << path;
        auto keys = DesktopEntry(text);
        EXPECT_EQ(keys["Name"], LoadString(kFirstTitle + row.number, Language::English));
        EXPECT_EQ(keys["Name[de]"], LoadString(kFirstTitle + row.number, Language::German));
        EXPECT_EQ(keys["Exec"], link);
        // The window names its launcher as its desktop file (WM_CLASS, app id).
        EXPECT_EQ(keys["StartupWMClass"], "lanvero-" + link);
        EXPECT_EQ(keys["Icon"], "lanvero");
        EXPECT_EQ(keys["Categories"].rfind("Network;", 0), 0u) << keys["Categories"];
    }
}

TEST(Launchers, AppStreamListsEveryLauncherOnce) {
    const std::string metainfo =
        ReadFile(std::string(LANVERO_PACKAGING_DIR) + "/org.lanvero.lanvero.metainfo.xml.in");
    ASSERT_FALSE(metainfo.empty());
    std::size_t listed = 0;
    for (std::size_t at = metainfo.find("<launchable"); at != std::string::npos;
         at = metainfo.find("<launchable", at + 1))
        ++listed;
    EXPECT_EQ(listed, kEditionTable.size());
    for (const EditionRow& row : kEditionTable) {
        const std::string tag =
            "<launchable type=\"desktop-id\">lanvero-" + LinkName(row) + ".desktop</launchable>";
        EXPECT_NE(metainfo.find(tag), std::string::npos) << tag;
        const std::string binary = "<binary>" + LinkName(row) + "</binary>";
        EXPECT_NE(metainfo.find(binary), std::string::npos) << binary;
    }
}

}  // namespace
}  // namespace lanvero
