// lanvero-gwsim on loopback: real sockets on 127.0.0.1, bounded waits.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SimTestUtil.h"
#include "protocol/Telegrams.h"

namespace lanvero::sim {
namespace {

using test::Hex;

constexpr const char* kConfig = R"({
  "gateways": [
    {"name": "zero", "family": 0, "type": "0x00000001", "mac": "02-00-00-00-44-55", "ip": "127.0.0.1"},
    {"name": "one", "family": 1, "type": "0x01100100", "mac": "02-00-00-00-66-77", "ip": "127.0.0.1"}
  ]
})";

// Tries a bind and gives the port back at once, so that the simulator can take it. A failed
// socket() also ends as false, since bind refuses the descriptor -1.
bool PortFree(uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Runs the simulator as a child process for one test. Start() fills pid_ and stdout_, Stop()
// resets them, and log_ gathers all the output read so far.
class Gwsim : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/lanvero-gwsim-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable array and not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        config_ = dir_ + "/lan.json";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Start() runs.
        std::ofstream(config_) << kConfig;
    }
    void TearDown() override {
        // Ends a child left over from a test that stopped early. After an earlier Stop(), pid_ is
        // -1 and this returns at once.
        Stop();
        std::remove(config_.c_str());
        rmdir(dir_.c_str());
    }

    // Starts the simulator; stdout goes to a pipe the test reads.
    void Start(const std::vector<std::string>& args) {
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        // Everything the child needs is prepared before the fork.
        std::string exe = LANVERO_GWSIM_PATH;
        std::vector<std::string> copy = args;
        std::vector<char*> argv{exe.data()};
        // argv points into these copies, which therefore have to live until execv.
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            // The pipe is close-on-exec, but the duplicate made by dup2 is not, so only descriptor
            // 1 survives into the simulator.
            dup2(out[1], 1);
            dup2(devnull, 2);
            execv(argv[0], argv.data());
            // _exit skips the exit handlers and buffered output inherited from the test process.
            // 127 cannot be mistaken for the simulator's own status 2.
            _exit(127);
        }
        close(devnull);
        // Without this the pipe would never report end of file, as the test itself would still
        // hold a writing end.
        close(out[1]);
        stdout_ = out[0];
    }

    // Exit status after SIGTERM (or on its own), -1 when it did not end within 5 s.
    int Stop(bool terminate = true) {
        if (pid_ <= 0) return -1;
        if (terminate) kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the number may be given to another process, so it must not be
                // signalled again.
                pid_ = -1;
                if (stdout_ >= 0) close(stdout_);
                stdout_ = -1;
                // Death by signal is kept apart from a normal exit: an unhandled SIGTERM (15)
                // gives 143, not 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }

    // Sends to 127.0.0.1:port until a reply comes (the simulator may still be starting).
    std::vector<uint8_t> Ask(int fd, const std::vector<uint8_t>& request, uint16_t port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Up to 50 tries of 100 ms, about 5 s. The request may arrive more than once, so only
        // reads go through here; the IP-SETUP below is sent directly, once.
        for (int attempt = 0; attempt < 50; ++attempt) {
            sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof to);
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) == 1) {
                uint8_t buf[2048];
                ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n >= 0) return std::vector<uint8_t>(buf, buf + n);
            }
        }
        return {};
    }

    // Reads stdout until `text` has been seen or 5 s passed.
    bool SawLine(const std::string& text) {
        for (int i = 0; i < 50; ++i) {
            // Searching the whole log finds a text that was split over two reads.
            if (log_.find(text) != std::string::npos) return true;
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, 100) == 1) {
                char buf[4096];
                ssize_t n = read(stdout_, buf, sizeof buf);
                if (n > 0) log_.append(buf, static_cast<std::size_t>(n));
            }
        }
        return log_.find(text) != std::string::npos;
    }

    std::string dir_, config_, log_;
    pid_t pid_ = -1;
    int stdout_ = -1;
};

int ClientSocket(uint16_t* port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname then tells which, as the log lines
    // name the sender's port.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

TEST_F(Gwsim, AnswersBothFamiliesLogsInHexAppliesIpSetupAndEndsOnSigterm) {
    if (!PortFree(30718) || !PortFree(15556))
        GTEST_SKIP() << "ports 30718/15556 on 127.0.0.1 are in use";
    Start({"--config", config_, "--bind", "127.0.0.1"});
    uint16_t port = 0;
    int fd = ClientSocket(&port);

    auto search0 = Ask(fd, Hex("00 00 00 F6"), 30718);
    ASSERT_EQ(search0.size(), 30u);
    EXPECT_EQ(std::vector<uint8_t>(search0.begin(), search0.begin() + 4), Hex("00 00 00 F7"));
    EXPECT_EQ(std::vector<uint8_t>(search0.begin() + 24, search0.end()), Hex("02 00 00 00 44 55"));
    EXPECT_TRUE(SawLine("127.0.0.1:" + std::to_string(port) + " 4 00 00 00 F6\n")) << log_;

    auto search1 = Ask(fd, Hex("00 01 00 BB"), 15556);
    EXPECT_EQ(search1, Hex("00 01 01 BB 02 00 00 00 66 77 01 00"));

    // The simulator applies what it is sent: a new address shows in the network reply.
    auto ipSetup = BuildIpSetup(0, 0x0A090807, 0x4455);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(30718);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, ipSetup.data(), ipSetup.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // The line holds the length 20, the command FC, the text "IP-SETUP", the MAC tail 44 55 and
    // the address 10.9.8.7. Waiting for it also ensures that the telegram was read before the
    // network settings are asked for.
    EXPECT_TRUE(SawLine(" 20 00 00 00 FC 49 50 2D 53 45 54 55 50 00 00 44 55 0A 09 08 07\n"))
        << log_;
    auto net = Ask(fd, Hex("00 00 00 F8"), 30718);
    ASSERT_EQ(net.size(), 124u);
    EXPECT_EQ(std::vector<uint8_t>(net.begin() + 4, net.begin() + 8), Hex("0A 09 08 07"));
    close(fd);

    EXPECT_EQ(Stop(), 0);
}

TEST_F(Gwsim, BadDescriptionEndsWithStatusTwo) {
    std::ofstream(config_) << R"({"gateways": [{"mac": "zz", "ip": "1.2.3.4"}]})";
    Start({"--config", config_});
    // No signal is sent, so the status must be the simulator's own decision to end.
    EXPECT_EQ(Stop(false), 2);
    Start({"--bogus"});
    EXPECT_EQ(Stop(false), 2);
}

}  // namespace
}  // namespace lanvero::sim
