/*
 * Works out which edition to run from the name the program was started by. The start name becomes
 * an absolute path, directly or through a PATH search, and the last part of that path is looked up
 * in kEditionTable, whose row supplies the number and type filter. Links must stay unresolved
 * along the way, because following one would replace the name being matched. The last two
 * functions derive profile names, one from a path and one from an edition number.
 */
#include "app/Editions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace lanvero {
namespace {

// stat follows links, so a link to a program passes. The regular-file test is needed because
// folders usually have the execute bit too.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A relative path is taken from the current working directory, so the result depends on when this
// is called. If that lookup fails, the path stays relative and is only tidied.
std::string MakeAbsolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (!p.is_absolute()) {
        auto abs = std::filesystem::absolute(p, ec);
        if (!ec) p = abs;
    }
    // Lexical only: "./" and ".." go, links stay as they are.
    return p.lexically_normal().string();
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string StartedProgramPath(std::string_view argv0, std::string_view pathList) {
    std::string name(argv0);
    if (name.empty()) return name;
    if (name.find('/') != std::string::npos) return MakeAbsolute(name);

    std::size_t start = 0;
    // "<=" gives a trailing colon its empty entry: for "/bin:" the second round has start 5, equal
    // to the size, and searches ".". An empty list is searched the same way, once.
    while (start <= pathList.size()) {
        std::size_t end = pathList.find(':', start);
        if (end == std::string_view::npos) end = pathList.size();
        // An empty PATH entry is the working directory.
        const std::string dir(end > start ? pathList.substr(start, end - start) : ".");
        std::string candidate = dir + "/" + name;
        if (IsExecutableFile(candidate)) return MakeAbsolute(candidate);
        start = end + 1;
    }
    return name;
}

std::string StartedProgramPath(std::string_view argv0) {
    const char* path = std::getenv("PATH");
    return StartedProgramPath(argv0, path ? std::string_view(path) : std::string_view());
}

EditionMatch DetectEditionFromPath(std::string_view programPath) {
    EditionMatch result;
    // The whole path, however long: a link deep in a folder tree names its edition too.
    std::size_t slash = programPath.rfind('/');
    if (slash == std::string_view::npos) return result;
    std::string fileName(programPath.substr(slash + 1));
    for (char& c : fileName) c = AsciiUpper(c);
    std::string withExe;
    // "/opt/brisaconfig" is tried as "BRISACONFIG" and "BRISACONFIG.EXE". Only the started name is
    // upper-cased, so a table name has to be in capitals to match.
    if (fileName.find('.') == std::string::npos) withExe = fileName + ".EXE";

    // If several rows match, the last one wins.
    for (const EditionRow& row : kEditionTable) {  // every row, no early exit
        std::string_view tableName(row.fileName);
        if (tableName == fileName || (!withExe.empty() && tableName == withExe)) {
            result.matched = true;
            result.edition = row.number;
            result.typeFilter = row.typeFilter;
        }
    }
    return result;
}

EditionMatch DetectEdition(std::string_view argv0) {
    std::string path = StartedProgramPath(argv0);
    // A bare name found on no PATH entry still names the edition.
    if (!path.empty() && path.find('/') == std::string::npos) path = "/" + path;
    return DetectEditionFromPath(path);
}

std::string ProgramBaseName(std::string_view programPath) {
    std::size_t slash = programPath.rfind('/');
    std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    // A dot in first place is no extension, so ".tool" stays whole, while "a.b.exe" becomes "a.b".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::string EditionProfileName(std::int32_t edition) {
    for (const EditionRow& row : kEditionTable) {
        if (row.number != edition) continue;
        std::string name = ProgramBaseName(row.fileName);
        for (char& c : name) c = AsciiLower(c);
        return name;
    }
    return {};
}

}  // namespace lanvero
