/*
 * Write access is taken away inside a forked child, by mounts for root and by mode bits for
 * others; both callbacks run there, and only their text returns to the caller.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ChildProcess.h"

namespace lanvero::test {
namespace fs = std::filesystem;

std::optional<std::string> InReadOnlyFolder(const fs::path& folder,
                                            const std::vector<fs::path>& writableFiles,
                                            const std::function<std::string()>& whileReadOnly,
                                            const std::function<std::string()>& afterwards) {
    const std::string dir = folder.string();
    std::optional<std::string> text = RunInChild([&]() -> std::string {
        std::string report = "SKIP";
        bool readOnly = false;
        const bool root = ::geteuid() == 0;
        // Root passes over mode bits, so it needs a read-only mount; the private namespace keeps
        // that mount out of the parent's view.
        if (root) {
            // The files stay writable as bind mounts of their own over the folder's.
            readOnly = ::unshare(CLONE_NEWNS) == 0 &&
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
            for (const fs::path& f : writableFiles)
                readOnly =
                    readOnly && ::mount(f.c_str(), f.c_str(), nullptr, MS_BIND, nullptr) == 0;
            // MS_REC carries the file mounts along and the remount changes the folder's own mount
            // alone, so the files stay writable.
            readOnly = readOnly &&
                       ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
                       ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                               nullptr) == 0;
        } else {
            readOnly = ::chmod(dir.c_str(), 0555) == 0;
        }
        if (readOnly) {
            report = whileReadOnly();
            if (root)
                ::umount2(dir.c_str(), MNT_DETACH);  // the folder's own mount, files and all
            else
                ::chmod(dir.c_str(), 0755);
            report.append("\n").append(afterwards());
        }
        return report;
    });
    // A completed run holds a newline, so it never equals "SKIP", even if a callback returns that
    // word.
    if (!text || *text == "SKIP") return std::nullopt;
    return text;
}

}  // namespace lanvero::test
