/*
 * Builds the test LAN with an external script, puts the calling thread into its "pc" network
 * namespace, reads back what the gateway simulators logged, and takes it all down again. Up()
 * writes descriptions and extra files into a fresh state directory, runs the script, collects
 * simulator pids and then calls setns(2); Down() undoes this in reverse. The state directory is
 * the link between the parts: Received() and Report() read its logs, so they must be called before
 * Down() deletes it. Down() must run on the thread that called Up(), since setns(2) acts on the
 * calling thread alone.
 */
#include "NetLab.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sim/LanJson.h"

#ifndef LANVERO_E2E_NETLAB
#error "LANVERO_E2E_NETLAB must name netlab.sh"
#endif
#ifndef LANVERO_E2E_GWSIM
#error "LANVERO_E2E_GWSIM must name lanvero-gwsim"
#endif

namespace lanvero::e2e {

namespace {

constexpr int kIpCommandTimeoutMs = 5000;
// Upper bound for each simulator, not for the whole lab.
constexpr int kReapWaitMs = 3000;

using Steady = std::chrono::steady_clock;

int64_t MsSince(Steady::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
}

// The namespace this process started in, kept open to come back to.
int OriginalNamespace() {
    // Opened once, on the first call, so that call must come before any setns(2); Up() sees to it
    // through LabAvailable(). A later first call would record the lab's namespace as the original
    // one.
    static const int fd = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    return fd;
}

// ip(8) from PATH or sbin (which a plain user PATH may lack); empty when absent.
std::string IpCommand() {
    const char* path = std::getenv("PATH");
    // An unset PATH leaves an empty first entry, which the loop skips; otherwise it would be tried
    // as "/ip".
    std::stringstream dirs(std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/ip";
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// A file that is missing or cannot be opened reads as empty, which the callers take as "nothing
// written".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Children of the lab script (the simulators) that were handed to this process.
bool ReapChild(pid_t pid, int timeoutMs, int& status) {
    const auto start = Steady::now();
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        // waitpid gives 0 while the child still runs and -1 when pid is no child of this process,
        // so a foreign pid returns false at once instead of using up the timeout.
        if (r < 0 || MsSince(start) >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

// Runs the program with stdout and stderr in one pipe and drains it while waiting, as a full pipe
// would block the program. The wait is for the program's own exit, not for the end of its output:
// simulators left in the background may hold the pipe open long after the script is done.
int RunProgram(const std::vector<std::string>& argv, int timeoutMs, std::string* output) {
    if (argv.empty()) return -1;
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the new program; the dup2 copies on 1
    // and 2 lack the flag and survive.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    // Filled before the fork, so the child allocates nothing: another thread could have held the
    // heap lock at that moment. The pointers refer to argv's strings, which outlive the call.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    // The child reads end-of-file on stdin rather than the test's input. If exec fails it leaves
    // by _exit, without flushing stdio buffers inherited from the test, and the caller sees status
    // 127.
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) ::dup2(devNull, 0);
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);

    std::string text;
    int status = 0;
    bool exited = false;
    const auto start = Steady::now();
    char chunk[4096];
    bool open = true;
    while (!exited) {
        if (open) {
            pollfd p{pipeFds[0], POLLIN, 0};
            // The short poll lets the loop get round to the exit and timeout checks even while the
            // program prints nothing.
            if (::poll(&p, 1, 20) > 0) {
                const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
                if (n > 0) {
                    text.append(chunk, static_cast<std::size_t>(n));
                } else {
                    open = false;  // EOF: the program and its children closed their output
                }
            }
        } else {
            // With the output closed there is nothing to poll, and without this pause the loop
            // would spin until the program exits.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (::waitpid(pid, &status, WNOHANG) == pid) exited = true;
        // Checked after waitpid, so a program that has just finished is not reported as timed out.
        // After SIGKILL the blocking waitpid collects the child, leaving no zombie.
        if (!exited && MsSince(start) > timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(pipeFds[0]);
            if (output) *output = text + "\n(killed after " + std::to_string(timeoutMs) + " ms)";
            return -1;
        }
    }
    // What is left in the pipe; a background child may keep it open, so no blocking read.
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    for (ssize_t n; open && (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (output) *output = text;
    // A program ended by a signal has no exit status and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Result<void> LabAvailable() {
    const auto unavailable = [](const std::string& why) {
        return Error(LabProblem::Unavailable, 0, "needs root and iproute2: " + why);
    };
    if (::geteuid() != 0)
        return unavailable("not running as root (uid " + std::to_string(::geteuid()) + ")");
    if (IpCommand().empty()) return unavailable("no ip command found");
    // Besides the check, this call opens the descriptor while the thread is still outside the lab.
    if (OriginalNamespace() < 0) return unavailable("no /proc/thread-self/ns/net");
    return Ok();
}

int64_t MonotonicUs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    // For example 5183 s and 920441000 ns give 5183920441.
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

std::string HexText(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        // Room for a space, two digits and the terminating zero; the first byte goes without the
        // space.
        char h[4];
        std::snprintf(h, sizeof h, out.empty() ? "%02X" : " %02X", b);
        out += h;
    }
    return out;
}

NetLab::NetLab() : NetLab(LANVERO_E2E_NETLAB, "lve2e", {std::begin(kHosts), std::end(kHosts)}) {}

NetLab::NetLab(std::string script, const std::string& prefix, std::vector<std::string> hosts)
    : script_(std::move(script)), hosts_(std::move(hosts)) {
    // Shared by the labs of this process whatever their prefix, so with the pid no two of them get
    // the same name: the first in process 1234 is "lve2e-1234-1" by default.
    static std::atomic<int> counter{0};
    name_ = prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

int NetLab::RunScript(const std::vector<std::string>& args, std::string* output) const {
    // Started through bash, so the script file needs no execute permission.
    std::vector<std::string> argv = {"bash", script_};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, scriptTimeoutMs_, output);
}

NetLab::~NetLab() {
    // Problems found here are dropped; a test that wants them calls Down() itself.
    if (up_ || entered_) Down();
}

Result<void> NetLab::Up(const std::map<std::string, sim::LanDescription>& gateways) {
    if (Result<void> available = LabAvailable(); !available) return available;
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, hence the writable string. dir_ is set only once the
    // directory exists, so Down() never removes a path that was not created here.
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name_ + "-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr)
        return Error(LabProblem::Failed, 0,
                     "cannot make a state directory: " + std::string(std::strerror(errno)));
    dir_ = templ;
    for (const auto& [host, lan] : gateways) {
        if (const Result<void> saved = sim::SaveLanJson(dir_ + "/" + host + ".json", lan); !saved)
            return Error(LabProblem::Failed, 0, saved.error().text);
    }
    for (const auto& [file, text] : stateFiles_) {
        std::ofstream out(dir_ + "/" + file, std::ios::binary);
        out << text;
        // The flush brings out write errors, such as a full disk, that buffering would hide until
        // the stream closes.
        if (!out.flush()) return Error(LabProblem::Failed, 0, "cannot write " + dir_ + "/" + file);
    }

    std::string output;
    up_ = true;  // from here on Down() cleans up, whatever the script managed
    const int rc = RunScript({"up", name_, dir_, LANVERO_E2E_GWSIM}, &output);
    // Status 77 is kept apart from other failures because the fixtures skip a test on Unavailable
    // but fail it on Failed.
    if (rc == 77) return Error(LabProblem::Unavailable, 0, "needs root and iproute2: " + output);
    if (rc != 0)
        return Error(LabProblem::Failed, 0,
                     "lab script up failed (" + std::to_string(rc) + "): " + output);
    for (const std::string& host : hosts_) {
        const std::string text = ReadFile(dir_ + "/" + host + ".pid");
        // A host without a pid file gets no entry, and Down() then expects no simulator exit from
        // it.
        if (!text.empty()) pids_[host] = std::atoi(text.c_str());
    }

    const std::string path = "/run/netns/" + Namespace("pc");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Error(LabProblem::Failed, 0, "cannot open " + path + ": " + std::strerror(errno));
    const int r = ::setns(fd, CLONE_NEWNET);
    // Saved first, because close may overwrite errno.
    const int setnsErrno = errno;
    ::close(fd);
    if (r != 0)
        return Error(LabProblem::Failed, 0,
                     "setns into " + path + " failed: " + std::strerror(setnsErrno));
    // Set only after setns succeeded. When it fails, up_ alone still makes Down() run the script.
    entered_ = true;
    return Ok();
}

std::string NetLab::Down() {
    std::string problems;
    if (entered_) {
        // Leaving comes first: the script is forked from this thread and inherits its network
        // namespace, which would otherwise be the one being removed.
        if (::setns(OriginalNamespace(), CLONE_NEWNET) != 0) {
            problems +=
                "cannot return to the original namespace: " + std::string(std::strerror(errno)) +
                "\n";
        }
        entered_ = false;
    }
    if (up_) {
        std::string output;
        const int rc = RunScript({"down", name_, dir_}, &output);
        if (rc != 0)
            problems += "lab script down failed (" + std::to_string(rc) + "): " + output + "\n";
        if (!output.empty() && rc == 0)
            problems += output;  // e.g. a simulator that had to be killed
        for (const auto& [host, pid] : pids_) {
            int status = 0;
            if (!ReapChild(pid, kReapWaitMs, status)) continue;  // not ours to reap
            // The status printed is the raw wait status: exit code 1 shows as 256, death by
            // SIGKILL as 9.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                problems += "lanvero-gwsim on " + host +
                            " did not end cleanly on SIGTERM (status " + std::to_string(status) +
                            ")\n";
            }
        }
        pids_.clear();
        up_ = false;
    }
    // Removed last, since the script is given this directory too. Clearing the flags and dir_
    // makes a second Down() do nothing and return an empty string.
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        dir_.clear();
    }
    return problems;
}

std::vector<ReceivedDatagram> NetLab::Received(const std::string& host) const {
    std::vector<ReceivedDatagram> out;
    // Whole lines only: the simulator may be writing the last one right now, and a line
    // cut inside its last byte would still hold as many bytes as its length says.
    std::string text = ReadFile(dir_ + "/" + host + ".log");
    const auto lastNewline = text.rfind('\n');
    // Without any newline there is no finished line and the result is empty.
    text.resize(lastNewline == std::string::npos ? 0 : lastNewline + 1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // "5183920441 192.168.77.10:30718 4 00 00 00 F6"
        std::istringstream in(line);
        int64_t timeUs = -1;
        std::string from;
        std::size_t length = 0;
        if (!(in >> timeUs >> from >> length)) continue;
        const auto colon = from.rfind(':');
        if (colon == std::string::npos) continue;
        ReceivedDatagram d;
        d.timeUs = timeUs;
        d.sender = from.substr(0, colon);
        d.port = static_cast<uint16_t>(std::atoi(from.c_str() + colon + 1));
        std::string byte;
        while (in >> byte)
            d.bytes.push_back(static_cast<uint8_t>(std::strtoul(byte.c_str(), nullptr, 16)));
        // A line whose byte count disagrees with its stated length is dropped, not returned in
        // part.
        if (d.bytes.size() != length) continue;
        out.push_back(std::move(d));
    }
    return out;
}

std::string NetLab::Report() const {
    std::string out;
    for (const std::string& host : hosts_) {
        const std::string err = ReadFile(dir_ + "/" + host + ".err");
        const std::string log = ReadFile(dir_ + "/" + host + ".log");
        if (err.empty() && log.empty()) continue;
        out += "--- " + host + " ---\n" + err;
        // The last lines are the interesting ones.
        constexpr std::size_t kTail = 4000;
        // A 10000-byte log loses its first 6000 bytes, so the text after the dots may start in the
        // middle of a line.
        out += log.size() > kTail ? "...\n" + log.substr(log.size() - kTail) : log;
    }
    return out;
}

std::vector<std::string> NetLab::Addresses(const std::string& host) const {
    std::string output;
    std::vector<std::string> out;
    // With -n, ip enters the host's namespace itself, so the answer does not depend on where the
    // calling thread is. A failed command gives the same empty list as a host with no address.
    if (RunProgram({IpCommand(), "-n", Namespace(host), "-4", "-o", "addr", "show", "dev", "eth0"},
                   kIpCommandTimeoutMs, &output) != 0) {
        return out;
    }
    std::istringstream words(output);
    std::string word;
    while (words >> word) {
        if (word == "inet" && words >> word) out.push_back(word);
    }
    return out;
}

}  // namespace lanvero::e2e
