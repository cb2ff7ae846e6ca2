#pragma once
// The end-to-end LAN of network namespaces (built by netlab.sh) as the tests see it:
// set up, enter the program's host, read what each gateway received, tear down.
// The test process stays in the root namespace except for its UI thread, which
// setns(2)s into the program's host for the test's duration: every socket the
// program opens is then made there, and the lab commands still run from outside.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "sim/LanDescription.h"

namespace lanvero::e2e {

// Why a lab is not up, or a step of it did not go through; the error's text says why.
enum class LabProblem {
    Unavailable,  // the machine cannot make namespaces: the test is skipped
    Failed,
};

// Exit status, or -1 when the program could not run or was killed after timeoutMs.
int RunProgram(const std::vector<std::string>& argv, int timeoutMs, std::string* output = nullptr);

// Whether this machine can run the lab, as far as can be told before trying, or the
// Unavailable error that says why not: "needs root and iproute2: ...".
Result<void> LabAvailable();

// One datagram a gateway host received, from lanvero-gwsim's log.
struct ReceivedDatagram {
    int64_t timeUs = -1;  // receive time, microseconds of CLOCK_MONOTONIC (MonotonicUs)
    std::string sender;   // dotted
    uint16_t port = 0;    // the sender's port
    std::vector<uint8_t> bytes;
};

class NetLab {
public:
    // Gateway hosts of netlab.sh.
    static constexpr const char* kHosts[] = {"g0", "g1", "g2", "gx"};

    NetLab();
    virtual ~NetLab();  // Down() if still up
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;

    // Writes one description per host (hosts without one run no simulator), builds
    // the LAN and moves this thread into the program's host, or the error with the
    // reason: Unavailable when the machine cannot make namespaces.
    Result<void> Up(const std::map<std::string, sim::LanDescription>& gateways);
    // Back to the original namespace, simulators stopped (their exit checked),
    // namespaces removed. Returns the problems found, empty when clean.
    std::string Down();

    const std::string& Name() const { return name_; }
    std::string Namespace(const std::string& host) const { return name_ + "-" + host; }

    // Every datagram the host's simulator has logged so far, in order.
    std::vector<ReceivedDatagram> Received(const std::string& host) const;
    // The host's simulator output (telegram log and messages), for failure reports.
    std::string Report() const;

    // IPv4 addresses with prefix ("192.168.77.50/24") of the host's eth0.
    std::vector<std::string> Addresses(const std::string& host) const;

protected:
    // A lab of another script with netlab.sh's commands (up LAB STATEDIR GWSIM,
    // down LAB STATEDIR), named PREFIX-PID-N, with these gateway hosts.
    NetLab(std::string script, const std::string& prefix, std::vector<std::string> hosts);
    // Files the script reads besides the descriptions, written into the state
    // directory before `up`.
    void AddStateFile(std::string name, std::string text) {
        stateFiles_[std::move(name)] = std::move(text);
    }
    // Runs the lab script with these arguments; its exit status, output in *output.
    int RunScript(const std::vector<std::string>& args, std::string* output) const;
    // How long one run of the script may take (30 s unless set).
    void SetScriptTimeoutMs(int ms) { scriptTimeoutMs_ = ms; }

private:
    std::string script_;
    std::vector<std::string> hosts_;
    std::map<std::string, std::string> stateFiles_;
    int scriptTimeoutMs_ = 30000;
    std::string name_;
    std::string dir_;
    bool up_ = false;
    bool entered_ = false;
    std::map<std::string, int> pids_;
};

// Now on the clock of ReceivedDatagram::timeUs, which is one for every namespace.
int64_t MonotonicUs();

// "00 01 0A" for bytes.
std::string HexText(const std::vector<uint8_t>& bytes);

}  // namespace lanvero::e2e
