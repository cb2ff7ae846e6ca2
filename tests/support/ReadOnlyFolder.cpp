#include "tests/support/ReadOnlyFolder.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lanvero::test {
namespace fs = std::filesystem;

std::optional<std::string> InReadOnlyFolder(const fs::path& folder,
                                            const std::vector<fs::path>& writableFiles,
                                            const std::function<std::string()>& whileReadOnly,
                                            const std::function<std::string()>& afterwards) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const std::string dir = folder.string();
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(out[0]);
        std::string report = "SKIP";
        bool readOnly = false;
        const bool root = ::geteuid() == 0;
        if (root) {
            // The files stay writable as bind mounts of their own over the folder's.
            std::vector<std::string> files;
            for (const fs::path& f : writableFiles) files.push_back(f.string());
            readOnly = ::unshare(CLONE_NEWNS) == 0 &&
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
            for (const std::string& f : files)
                readOnly =
                    readOnly && ::mount(f.c_str(), f.c_str(), nullptr, MS_BIND, nullptr) == 0;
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
            report += "\n" + afterwards();
        }
        const char* p = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            const ssize_t n = ::write(out[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char chunk[512];
    for (int round = 0; round < 300; ++round) {  // at most about 30 s
        pollfd pfd{out[0], POLLIN, 0};
        if (::poll(&pfd, 1, 100) == 0) continue;
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    if (text == "SKIP") return std::nullopt;
    return text;
}

}  // namespace lanvero::test
