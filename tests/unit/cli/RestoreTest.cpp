// A backup restores exactly: export, change the plant, apply the export, and every
// field of every gateway the export read fully is back, the mode byte no list holds,
// the lock and a DHCP gateway's stored network settings among them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace lanvero::test {
namespace {

// Drives the command line against a simulated LAN and checks that an export followed by an apply
// brings gateways back to what they held. The main test runs a table of cases in both file
// formats: reset the gateways, prepare the plant, take a Held snapshot of each, export, disturb
// the plant, apply, compare. Snapshots come straight from the simulator, so the comparison does
// not lean on what the commands report. The smaller tests take the edges of the same path: a
// missing password, the lock options, a file without the restore columns, and values that are
// refused.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Everything a restore puts back, of one gateway; the digest only as locked or not
// (its filler bytes differ from write to write).
struct Held {
    // HeldBy zeroes the digest in here, so the defaulted == compares the config without the filler
    // bytes; locked carries the part of it that counts.
    sim::GatewayConfig config;
    bool locked = false;
    uint32_t ip = 0;
    bool dhcp = false;
    uint32_t mask = 0;
    uint32_t defaultGateway = 0;
    bool operator==(const Held&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints both sides with it when an
// EXPECT_EQ on Held fails. The cast makes the mode come out as a number even if its type is a
// character one.
void PrintTo(const Held& h, std::ostream* os) {
    *os << "mode " << int(h.config.mode) << " port " << h.config.port << " remote "
        << FormatDotted(h.config.remoteIp) << " allowed " << FormatDotted(h.config.allowedMask)
        << " baud " << h.config.baud << " locked " << h.locked << " ip " << FormatDotted(h.ip)
        << (h.dhcp ? " dhcp" : "") << " mask " << FormatDotted(h.mask) << " gw "
        << FormatDotted(h.defaultGateway);
}

class Restore : public CliTest {
protected:
    Held HeldBy(int g) const {
        Held h;
        h.config = Gw(g).Config();
        // Has to come before the digest is cleared on the next line; the other way round, a locked
        // gateway would be recorded as unlocked.
        h.locked = h.config.digest != 0;
        h.config.digest = 0;
        h.dhcp = Gw(g).Dhcp();
        // A leased address is the DHCP server's to give.
        h.ip = h.dhcp ? 0 : Gw(g).Ip();
        // Taken for a DHCP gateway as well: its stored values are part of what a backup has to
        // bring back, although its address is left out.
        h.mask = Gw(g).Mask();
        h.defaultGateway = Gw(g).DefaultGateway();
        return h;
    }
    sim::SimGateway& At(int g) { return lan.Gateway(g); }
    // Changes a copy of the current config and puts the whole copy back, so fields the callback
    // leaves alone keep their values. It goes to the simulator directly, not through a command, so
    // a case can set up states without a write by the program.
    void SetConfig(int g, const std::function<void(sim::GatewayConfig&)>& change) {
        sim::GatewayConfig c = Gw(g).Config();
        change(c);
        At(g).SetConfig(c);
    }
};

// The gateways an export reads fully in the fixture's LAN (with the password).
const std::vector<int> kRestored = {kArvel, kFeldo, kLocked, kDhcp};

TEST_F(Restore, AnExportPutsBackEveryFieldItRead) {
    struct Case {
        const char* what;
        std::function<void()> before;  // the plant as the backup finds it
        std::function<void()> change;  // what happens to it afterwards
        const char* said;              // on standard error by the apply, or ""
    };
    // The callbacks only run inside the loop below, once per format, after the gateways have been
    // reset. A case can therefore assume the fixture's fresh plant and need not undo what it does.
    const Case cases[] = {
        {"mode byte 4", [this] { SetConfig(kArvel, [](auto& c) { c.mode = 4; }); },
         [this] { SetConfig(kArvel, [](auto& c) { c.mode = 0; }); },
         "00-11-22-33-44-01 (192.168.1.20): mode byte 4 (udp-passive in the list) is written back "
         "as exported"},
        {"mode byte 5 and a port", [this] { SetConfig(kArvel, [](auto& c) { c.mode = 5; }); },
         [this] {
             // Two fields move at once, so the apply has to bring back the port along with the raw
             // mode byte.
             SetConfig(kArvel, [](auto& c) {
                 c.mode = 3;
                 c.port = 7;
             });
         },
         "mode byte 5 (udp-passive in the list) is written back as exported"},
        {"mode byte 255", [this] { SetConfig(kArvel, [](auto& c) { c.mode = 255; }); },
         [this] { SetConfig(kArvel, [](auto& c) { c.mode = 1; }); },
         "mode byte 255 (udp-passive in the list) is written back as exported"},
        {"a lock lifted", [] {},
         [this] {
             // A failing ASSERT in a callback leaves only the callback: the failure is recorded,
             // but the loop still goes on to the apply.
             ASSERT_EQ(Cli({"set", kMacs[kLocked], "--port", "10003", "--unlock"}).rc, 0);
             ASSERT_EQ(Gw(kLocked).Config().digest, 0u);
         },
         ""},
        {"a lock put on", [] {},
         [this] {
             ASSERT_EQ(Cli({"set", kMacs[kArvel], "--port", "10001", "--lock"}).rc, 0);
             ASSERT_NE(Gw(kArvel).Config().digest, 0u);
         },
         ""},
        {"a DHCP gateway's stored mask and default gateway",
         [this] {
             At(kDhcp).SetMask(0xFFFFFE00u);  // the same broadcast as the adapter's /24
             At(kDhcp).SetDefaultGateway(Ip(192, 168, 1, 1));
         },
         [this] {
             At(kDhcp).SetMask(0xFFFFFF00u);
             At(kDhcp).SetDefaultGateway(Ip(192, 168, 1, 99));
         },
         ""},
        {"a DHCP gateway given a fixed address",
         [this] {
             At(kDhcp).SetMask(0xFFFFFE00u);
             At(kDhcp).SetDefaultGateway(Ip(192, 168, 1, 1));
         },
         [this] {
             // Turns DHCP off through a real write, so the apply must switch it on again and also
             // restore the /23 mask and 192.168.1.1. Were it left fixed, HeldBy would report both
             // dhcp and ip as different.
             ASSERT_EQ(Cli({"set", kMacs[kDhcp], "--ip", "192.168.1.60", "--mask", "255.255.255.0",
                            "--gateway", "192.168.1.99"})
                           .rc,
                       0);
             ASSERT_FALSE(Gw(kDhcp).Dhcp());
         },
         ""},
        {"a TCP-Client gateway's unused mask bytes",
         [this] {
             // Mode 1 puts the mask out of use, and 0xFFFF0000 gives it a value that would show if
             // a write replaced it.
             SetConfig(kArvel, [](auto& c) {
                 c.mode = 1;
                 c.allowedMask = 0xFFFF0000u;
             });
         },
         [this] {
             ASSERT_EQ(Cli({"set", kMacs[kArvel], "--port", "4002"}).rc, 0);
             // Kept as read by the write, not filler.
             ASSERT_EQ(Gw(kArvel).Config().allowedMask, 0xFFFF0000u);
             // Made after the check above, directly in the simulator, so the apply has a remote
             // address to put back as well as port 4002 to undo.
             SetConfig(kArvel, [](auto& c) { c.remoteIp = Ip(10, 0, 0, 1); });
         },
         ""},
        {"every field of every gateway at once",
         [this] {
             SetConfig(kArvel, [](auto& c) {
                 c.mode = 5;
                 c.remoteIp = Ip(192, 168, 1, 5);
                 c.allowedMask = 0xFFFFFF00u;
                 c.baud = 14400;
                 c.parity = 2;
             });
             At(kDhcp).SetDefaultGateway(Ip(192, 168, 1, 1));
         },
         [this] {
             // Between them these changes touch all four gateways of kRestored, so a single apply
             // has to repair every one of them, with a lock to lift here and one to put back on
             // kLocked.
             ASSERT_EQ(Cli({"set", kMacs[kArvel], "--mode", "tcp-server", "--baud", "9600",
                            "--allowed-mask", "0.0.0.0", "--remote", "0.0.0.0", "--gateway",
                            "192.168.1.77", "--lock"})
                           .rc,
                       0);
             ASSERT_EQ(Cli({"set", kMacs[kFeldo], "--port", "1", "--stop-bits", "2"}).rc, 0);
             ASSERT_EQ(Cli({"set", kMacs[kLocked], "--port", "2", "--unlock"}).rc, 0);
             At(kDhcp).SetDefaultGateway(0);
         },
         "mode byte 5 (udp-passive in the list) is written back as exported"},
    };
    // Needed by both commands: the export reads the locked gateway fully with it, and the apply
    // locks with it again.
    variables["LANVERO_PASSWORD"] = kLockPassword;
    for (const char* format : {"json", "csv"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format) + ": " + c.what);
            lan.ClearLogs();
            // The cases share one LAN and leave their traces in it, such as a mode byte of 4 that
            // the apply has faithfully restored. Everything a Held compares is therefore set back
            // first.
            for (int g : kRestored) {
                sim::GatewaySettings fresh = LanGatewaySettings(g);
                At(g).SetConfig(fresh.config);
                At(g).SetIp(fresh.ip);
                At(g).SetDhcp(fresh.dhcp);
                At(g).SetMask(fresh.mask);
                At(g).SetDefaultGateway(fresh.defaultGateway);
            }
            // Must follow the loop: the digest is part of the config, so a SetConfig afterwards
            // would overwrite the lock.
            At(kLocked).LockWithPassword(kLockPassword);
            c.before();
            std::vector<Held> before;
            // Taken after the case's preparation and before the export, so it is the state the
            // file should describe. Its order is that of kRestored, which the comparison below
            // relies on when it pairs them by index.
            for (int g : kRestored) before.push_back(HeldBy(g));

            const std::string backup = (dir / (std::string("backup.") + format)).string();
            ASSERT_EQ(Cli({"export", backup, "--format", format}).rc, 0);
            c.change();

            const CliRun run = Cli({"apply", backup});
            EXPECT_EQ(run.rc, 0) << run.out << run.err;
            for (std::size_t i = 0; i < kRestored.size(); ++i)
                EXPECT_EQ(HeldBy(kRestored[i]), before[i]) << kMacs[kRestored[i]];
            // An empty text means no expectation about standard error, not that it must be empty.
            if (*c.said) {
                EXPECT_TRUE(Contains(run.err, c.said)) << run.err;
            }
            // The 4 is the size of kRestored. Gateways that did not change count too: the mode
            // byte cases disturb kArvel alone and still expect four.
            EXPECT_TRUE(Contains(run.out, "4 applied, 0 failed")) << run.out << run.err;
        }
    }
}

// A backup of a locked gateway asks for the password it was locked with: without
// one the whole file is refused before anything is sent.
TEST_F(Restore, ALockedRowWithoutAPasswordRefusesTheFile) {
    variables["LANVERO_PASSWORD"] = kLockPassword;
    const std::string backup = (dir / "backup.json").string();
    ASSERT_EQ(Cli({"export", backup, "--format", "json"}).rc, 0);
    // Only the apply runs without the password; the export above had it, so the file does record
    // the lock.
    variables.erase("LANVERO_PASSWORD");
    lan.ClearLogs();
    const CliRun run = Cli({"apply", backup});
    EXPECT_EQ(run.rc, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, "lock")) << run.err;
    EXPECT_EQ(AllWrites(), 0u);
    // An empty host log is stricter than no writes: the refusal comes before the computer sends
    // even a search.
    EXPECT_TRUE(lan.HostLog().empty());
}

// --lock and --unlock ask for every gateway, whatever lock an export recorded; a
// lock written by hand against them stays a mistake.
TEST_F(Restore, TheLockOptionsOutweighAnExportsLock) {
    variables["LANVERO_PASSWORD"] = kLockPassword;
    const std::string backup = (dir / "backup.csv").string();
    ASSERT_EQ(Cli({"export", backup, "--format", "csv"}).rc, 0);
    // The backup holds locked and unlocked rows, so one run with each option shows it winning over
    // both. The second run starts from gateways that are all locked.
    CliRun run = Cli({"apply", backup, "--lock"});
    EXPECT_EQ(run.rc, 0) << run.err;
    for (int g : kRestored) EXPECT_NE(Gw(g).Config().digest, 0u) << kMacs[g];
    run = Cli({"apply", backup, "--unlock"});
    EXPECT_EQ(run.rc, 0) << run.err;
    for (int g : kRestored) EXPECT_EQ(Gw(g).Config().digest, 0u) << kMacs[g];
    // Drops the writes of the two runs above, so the zero at the end speaks for the refused file
    // alone.
    lan.ClearLogs();
    run = Cli(
        {"apply", File("plant.csv", "mac,port,lock\n00-11-22-33-44-01,10001,true\n"), "--unlock"});
    EXPECT_EQ(run.rc, 2);
    EXPECT_EQ(AllWrites(), 0u);
}

// An export made before the restore fields existed still applies, as it did.
TEST_F(Restore, AnOldExportWithoutTheNewColumnsStillApplies) {
    // This header has neither modeByte nor storedHostBits. Port 10011 differs from the fixture's
    // 10001, so the check at the end can only pass if the row was really written.
    const std::string old =
        "mac,ip,dhcp,family,typeCode,typeName,firmware,state,read,duplicateAddress,mode,port,"
        "remoteIp,allowedMask,hostBits,subnetMask,defaultGateway,baud,dataBits,stopBits,parity,"
        "flow\n"
        "00-11-22-33-44-01,192.168.1.20,false,0,0x00000001,Arvel Gateway,1.0,no-password,true,"
        "false,udp-active,10011,0.0.0.0,0.0.0.0,8,255.255.255.0,none,9600,8,1,none,none\n";
    const CliRun run = Cli({"apply", File("old.csv", old)});
    EXPECT_EQ(run.rc, 0) << run.err;
    EXPECT_EQ(Gw(kArvel).Config().port, 10011);
}

// The restore fields refuse what they cannot mean, naming the line.
TEST_F(Restore, BadRestoreFieldsRefuseTheFile) {
    struct Case {
        const char* file;
        const char* said;
    };
    const Case cases[] = {
        {"mac,modeByte\n00-11-22-33-44-01,256\n", "plant.csv:2: modeByte: 256 is not a mode byte"},
        {"mac,modeByte\n00-11-22-33-44-01,x\n", "plant.csv:2: modeByte: x is not a mode byte"},
        {"mac,mode,modeByte\n00-11-22-33-44-01,tcp-server,5\n",
         "plant.csv:2: modeByte: mode byte 5 is udp-passive in the list, not tcp-server"},
        {"mac,storedHostBits\n00-11-22-33-44-04,33\n",
         "plant.csv:2: storedHostBits: 33 is not a number of host bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CliRun run = Cli({"apply", File("plant.csv", c.file)});
        EXPECT_EQ(run.rc, 2);
        EXPECT_TRUE(Contains(run.err, c.said)) << run.err;
    }
    // Stands after the loop, with no clearing of the logs in between, so it covers all the refused
    // files together.
    EXPECT_EQ(AllWrites(), 0u);
}

}  // namespace
}  // namespace lanvero::test
