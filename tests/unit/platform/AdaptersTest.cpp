#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RealNetwork.h"

namespace lanvero {
namespace {

bool ParseDotted(const std::string& text, uint32_t& value) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    value = ntohl(a.s_addr);
    return true;
}

TEST(Adapters, ThisHostListsNoLoopbackAndOnlyDottedTexts) {
    RealNetwork network;
    for (const AdapterAddress& a : network.Adapters()) {
        uint32_t address = 0;
        uint32_t mask = 0;
        ASSERT_TRUE(ParseDotted(a.address, address)) << a.address;
        ASSERT_TRUE(ParseDotted(a.mask, mask)) << a.mask;
        EXPECT_NE(address >> 24, 127u) << a.address;
        // One bits in one run from the top: the inverse is 0...01...1.
        const uint32_t host = ~mask;
        EXPECT_EQ(host & (host + 1), 0u) << a.mask;
    }
}

// Runs Adapters() in a fresh network namespace holding three bridges: one without
// IPv4, one with two addresses, one with one. Needs the right to make namespaces.
TEST(Adapters, FreshNamespaceGivesEachInterfaceItsFirstAddressInSystemOrder) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        std::string report = "SKIP\n";
        if (::unshare(CLONE_NEWNET) == 0 &&
            std::system("{ ip link add lvtb0 type bridge && ip link add lvtb1 type bridge &&"
                        "  ip link add lvtb2 type bridge && ip link set lo up &&"
                        "  ip addr add 10.1.2.3/24 dev lvtb1 && ip addr add 10.9.9.9/8 dev lvtb1 &&"
                        "  ip addr add 192.168.7.1/16 dev lvtb2; } >/dev/null 2>&1") == 0) {
            RealNetwork network;
            report.clear();
            for (const AdapterAddress& a : network.Adapters())
                report += a.address + " " + a.mask + "\n";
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
    char chunk[256];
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
    if (text == "SKIP\n") GTEST_SKIP() << "cannot make a network namespace with bridges here";

    EXPECT_EQ(text,
              "0.0.0.0 0.0.0.0\n"
              "10.1.2.3 255.255.255.0\n"
              "192.168.7.1 255.255.0.0\n");
}

}  // namespace
}  // namespace lanvero
