// lanvero-gwsim: serves the gateways of a LAN description on real UDP ports 30718
// and 15556, logs every datagram it receives as one line on stdout and answers the
// sender. Usage: lanvero-gwsim --config FILE [--bind ADDR] [--apply-address IFNAME]
// [--log-time]; lanvero-gwsim --help | --version.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"
#include "sim/GwsimServer.h"
#include "sim/LanJson.h"

using lanvero::sim::SimGateway;

namespace {

// The write end is used by OnSignal, the read end is polled by main, so a signal becomes an event
// of the poll loop. It is global because a signal handler gets no context argument.
int g_signalPipe[2] = {-1, -1};

// Does only what a signal handler may do: write() is async-signal-safe, and errno is put back
// because the interrupted code may be about to read it. A failed write on a full pipe loses
// nothing, as the pipe is readable already.
void OnSignal(int) {
    int saved = errno;
    char c = 1;
    [[maybe_unused]] auto n = write(g_signalPipe[1], &c, 1);
    errno = saved;
}

void Usage() {
    std::fprintf(
        stderr,
        "usage: lanvero-gwsim --config FILE [--bind ADDR] [--apply-address IFNAME] [--log-time]\n"
        "       lanvero-gwsim --help | --version\n"
        "  --config FILE           LAN description (JSON); all its gateways answer\n"
        "  --bind ADDR             local IPv4 address to bind (default 0.0.0.0; a specific\n"
        "                          address receives no broadcasts)\n"
        "  --apply-address IFNAME  on an IP-SETUP that changes a gateway's address, move\n"
        "                          the interface's address with ip(8)\n"
        "  --log-time              start each log line with the receive time, microseconds\n"
        "                          of CLOCK_MONOTONIC (comparable across processes)\n");
}

std::string Dotted(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF,
                  v & 0xFF);
    return buf;
}

// The monotonic clock is one for the whole machine, so logs of several simulators
// can be merged in time order.
int64_t MonotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The cast comes before the multiplication so that it is done in 64 bits. 2 s and 1500000 ns
    // give 2001500.
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs a program with an argument vector (no shell); true when it exits with 0.
bool Run(const std::vector<std::string>& args) {
    // The pointers borrow from args, which outlives the exec; execvp needs the null pointer at the
    // end.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child inherits stdout, so log lines still buffered here have to go out before anything
    // it prints.
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "lanvero-gwsim: fork failed: %s\n", std::strerror(errno));
        return false;
    }
    if (pid == 0) {
        execvp(argv[0], argv.data());
        // Reached only when execvp failed. _exit leaves the stdio buffers and exit handlers copied
        // from the parent alone, and the nonzero status makes Run return false.
        _exit(127);
    }
    int status = 0;
    // A SIGTERM or SIGINT can interrupt the wait. The child is still waited for, and the byte in
    // the signal pipe stops the program at a later poll.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int PrefixOf(uint32_t mask) {
    int n = 0;
    while (n < 32 && (mask & (0x80000000u >> n)) != 0) ++n;
    return n;
}

// Prefix length of `address` on interface `ifname`, -1 when it is not there.
int InterfacePrefix(const std::string& ifname, uint32_t address) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return -1;
    int prefix = -1;
    for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        // The list has one entry per address, so an interface can appear several times, and an
        // entry may carry no address at all.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || ifname != i->ifa_name)
            continue;
        auto* a = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
        if (ntohl(a->sin_addr.s_addr) != address) continue;
        uint32_t mask = i->ifa_netmask
                            ? ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr)
                            : 0;
        prefix = PrefixOf(mask);
        break;
    }
    freeifaddrs(list);
    return prefix;
}

// Moves the interface from the old to the new address. The old one goes first, so
// that the kernel does not drop the new one with it when both share a subnet.
void ApplyAddress(const std::string& ifname, uint32_t oldIp, uint32_t newIp, uint32_t mask) {
    // The prefix is read from the interface because the deletion has to name the address as it is
    // configured there, whatever mask the gateway now has. If the old address is absent, the
    // deletion is skipped and the new one is still set.
    int oldPrefix = InterfacePrefix(ifname, oldIp);
    if (oldPrefix >= 0) {
        Run({"ip", "addr", "del", Dotted(oldIp) + "/" + std::to_string(oldPrefix), "dev", ifname});
    }
    std::string next = Dotted(newIp) + "/" + std::to_string(PrefixOf(mask));
    // With "replace" an address that is already there is no error, as it would be with "add".
    if (!Run({"ip", "addr", "replace", next, "dev", ifname})) {
        std::fprintf(stderr, "lanvero-gwsim: could not set %s on %s\n", next.c_str(),
                     ifname.c_str());
    }
}

// Returns a socket the caller has to close, or -1. bindAddress is in host byte order.
// SocketIo::Receive relies on the socket being non-blocking, and close-on-exec keeps it out of the
// ip processes that Run starts.
int OpenSocket(uint32_t bindAddress, uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int one = 1;
    // IP_PKTINFO makes the kernel attach the destination address to each received datagram;
    // without it Receive would leave dst and localDst at 0.
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one) != 0) {
        close(fd);
        return -1;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(bindAddress);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The two gateway sockets and the monotonic clock.
class SocketIo final : public lanvero::sim::GwsimIo {
public:
    // Copies the two descriptors but does not own them: main opens and closes them. The index in
    // the array is the gateway family.
    explicit SocketIo(const int (&fds)[2]) : fds_{fds[0], fds[1]} {}

    // Takes at most one datagram off the family's socket and fills d with addresses and ports in
    // host byte order. An empty datagram still returns true, with no bytes.
    bool Receive(int family, lanvero::sim::GwsimDatagram& d) override {
        sockaddr_in src{};
        iovec iov{buffer_.data(), buffer_.size()};
        // The CMSG macros read cmsghdr structures straight from this buffer, so it needs their
        // alignment.
        alignas(cmsghdr) char control[256];
        msghdr msg{};
        msg.msg_name = &src;
        msg.msg_namelen = sizeof src;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        ssize_t n = recvmsg(fds_[family], &msg, 0);
        if (n < 0) return false;  // EAGAIN: nothing waiting
        d.family = family;
        // Taken after recvmsg returns, so the time a datagram spent queued in the socket comes
        // before this stamp.
        d.receivedUs = MonotonicUs();
        d.dst = 0;
        d.localDst = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                d.dst = ntohl(info.ipi_addr.s_addr);
                d.localDst = ntohl(info.ipi_spec_dst.s_addr);
            }
        }
        d.from = ntohl(src.sin_addr.s_addr);
        d.fromPort = ntohs(src.sin_port);
        d.bytes.assign(buffer_.begin(), buffer_.begin() + n);
        return true;
    }

    void Send(const lanvero::sim::GwsimReply& r) override {
        // The log lines of what is answered are out before the answer.
        std::fflush(stdout);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(r.toPort);
        to.sin_addr.s_addr = htonl(r.to);
        iovec iov{const_cast<uint8_t*>(r.bytes.data()), r.bytes.size()};
        msghdr msg{};
        msg.msg_name = &to;
        msg.msg_namelen = sizeof to;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        if (r.from != 0) {
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = IPPROTO_IP;
            c->cmsg_type = IP_PKTINFO;
            // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counts for the buffer. The
            // interface index in info stays 0, so routing still picks the interface.
            c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo info{};
            info.ipi_spec_dst.s_addr = htonl(r.from);
            std::memcpy(CMSG_DATA(c), &info, sizeof info);
        }
        // Sending from the family's own socket makes the reply's source port the port that family
        // listens on. A failure is only reported, and serving goes on.
        if (sendmsg(fds_[r.family], &msg, 0) < 0) {
            std::fprintf(stderr, "lanvero-gwsim: reply to %s:%u failed: %s\n", Dotted(r.to).c_str(),
                         r.toPort, std::strerror(errno));
        }
    }

    // The :: is needed: without it the method would call itself without end.
    int64_t NowMs() override { return ::NowMs(); }

private:
    int fds_[2];
    // Larger than the biggest UDP payload over IPv4, 65507 bytes, so no datagram is cut. It is
    // reused for every receive, and d gets a copy.
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(65536);
};

}  // namespace

// Arguments and the LAN description are checked before any socket is opened. The exit status is 2
// for bad arguments or an unusable description, 1 when a system call fails, and 0 after a stop
// signal, --help or --version.
int main(int argc, char** argv) {
    std::string config;
    std::string bindText = "0.0.0.0";
    std::string applyIf;
    bool logTime = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that is the last argument has no value, fails this test and ends in the
        // "unknown or incomplete" branch. When an option is repeated, the last value counts.
        if ((a == "--config" || a == "--bind" || a == "--apply-address") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "--config") config = v;
            if (a == "--bind") bindText = v;
            if (a == "--apply-address") applyIf = v;
        } else if (a == "--log-time") {
            logTime = true;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--version") {
            std::printf("lanvero-gwsim %s\n", LANVERO_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "lanvero-gwsim: unknown or incomplete argument \"%s\"\n",
                         a.c_str());
            Usage();
            return 2;
        }
    }
    if (config.empty()) {
        Usage();
        return 2;
    }
    in_addr bindAddr{};
    if (inet_pton(AF_INET, bindText.c_str(), &bindAddr) != 1) {
        std::fprintf(stderr, "lanvero-gwsim: --bind: not an IPv4 address: %s\n", bindText.c_str());
        return 2;
    }
    // The name becomes an argument of ip, where a leading dash would be read as an option.
    // IFNAMSIZ counts the terminator, so 15 characters are the longest name.
    if (!applyIf.empty() && (applyIf.size() >= IFNAMSIZ || applyIf[0] == '-' ||
                             applyIf.find('/') != std::string::npos)) {
        std::fprintf(stderr, "lanvero-gwsim: --apply-address: not an interface name: %s\n",
                     applyIf.c_str());
        return 2;
    }

    lanvero::Result<lanvero::sim::LanDescription> loaded = lanvero::sim::LoadLanJson(config);
    if (!loaded) {
        std::fprintf(stderr, "lanvero-gwsim: %s\n", loaded.error().text.c_str());
        return 2;
    }
    const lanvero::sim::LanDescription lan = std::move(*loaded);
    if (lan.gateways.empty()) {
        std::fprintf(stderr, "lanvero-gwsim: %s: no gateways\n", config.c_str());
        return 2;
    }
    std::vector<SimGateway> gateways;
    for (const auto& d : lan.gateways) gateways.push_back(d.Running());

    // Has to come before the handlers are installed, because OnSignal writes to this pipe.
    // Non-blocking, so that the handler cannot hang on a full pipe.
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "lanvero-gwsim: pipe: %s\n", std::strerror(errno));
        return 1;
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // When the reader of the log goes away, writes to stdout fail instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    // The position is the family number, and fds, SocketIo and the readable flags below keep the
    // same order.
    const uint16_t ports[2] = {lanvero::kPortFamily0, lanvero::kPortFamily1};
    int fds[2];
    for (int f = 0; f < 2; ++f) {
        fds[f] = OpenSocket(ntohl(bindAddr.s_addr), ports[f]);
        if (fds[f] < 0) {
            std::fprintf(stderr, "lanvero-gwsim: cannot bind %s:%u: %s\n", bindText.c_str(),
                         ports[f], std::strerror(errno));
            return 1;
        }
    }
    // Goes to stderr so that stdout carries datagram lines only. Both sockets are bound by now, so
    // datagrams that arrive from here on are queued.
    std::fprintf(stderr, "lanvero-gwsim: %zu gateway(s) on %s, ports %u and %u\n", gateways.size(),
                 bindText.c_str(), ports[0], ports[1]);

    SocketIo io(fds);
    lanvero::sim::GwsimServer server(gateways, io);
    server.SetReceivedObserver([logTime](const lanvero::sim::GwsimDatagram& d) {
        std::string line = logTime ? std::to_string(d.receivedUs) + " " : std::string();
        line += Dotted(d.from) + ":" + std::to_string(d.fromPort) + " " +
                std::to_string(d.bytes.size());
        for (uint8_t b : d.bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", b);
            line += hex;
        }
        // Flushed once per round (or before a reply), not once per line.
        std::printf("%s\n", line.c_str());
    });
    if (!applyIf.empty()) {
        // Without --apply-address an address change leaves the interface alone. ApplyAddress waits
        // for the ip commands, so nothing is served meanwhile and new datagrams wait in the
        // sockets.
        server.SetAddressObserver([&applyIf](const SimGateway& g, uint32_t oldIp) {
            ApplyAddress(applyIf, oldIp, g.Ip(), g.Mask());
        });
    }
    for (;;) {
        pollfd pfd[3] = {{g_signalPipe[0], POLLIN, 0}, {fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        int r = poll(pfd, 3, server.PollTimeoutMs());
        // An interrupted poll is not an error: the round goes on with neither socket readable, and
        // the next poll finds the byte in the signal pipe.
        if (r < 0 && errno != EINTR) {
            std::fprintf(stderr, "lanvero-gwsim: poll: %s\n", std::strerror(errno));
            return 1;
        }
        // Checked before the sockets, so a stop signal wins over datagrams that are waiting.
        if (r > 0 && (pfd[0].revents & POLLIN)) break;
        // revents counts only when poll returned a positive number, hence the test of r in both
        // flags.
        const bool readable[2] = {r > 0 && (pfd[1].revents & POLLIN) != 0,
                                  r > 0 && (pfd[2].revents & POLLIN) != 0};
        // Called after a timeout too, with both flags false, so the server gets control at the
        // time its PollTimeoutMs asked for.
        server.Serve(readable);
        std::fflush(stdout);
    }
    close(fds[0]);
    close(fds[1]);
    return 0;
}
