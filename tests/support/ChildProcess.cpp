/*
 * Carries a text from a forked child to its parent through a pipe. The parent gathers chunks until
 * the child closes its end or the rounds run out, then reaps the child, so no zombie is left.
 */
#include "tests/support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lanvero::test {

std::optional<std::string> RunInChild(const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(out[0]);
        const std::string report = body();
        const char* p = report.data();
        std::size_t left = report.size();
        // A pipe may take only part of the text at once, so the rest is offered again.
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
    // A round is either a 100 ms wait or one read, so at most 300 * 512 = 153600 bytes come back.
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
    return text;
}

}  // namespace lanvero::test
