#pragma once
// The list refresh that ends the set-configuration command, shared by the gateways
// of a concurrent apply. A window that asks for it gets the table of the next fast
// read that starts after it asked; windows that ask at about the same time share
// one. The read searches as every refresh does but reads only the rows of the
// gateways whose windows asked, so it never addresses a gateway whose own writes are
// still under way. Runs inside fibers (cli/Fibers.h): a window waiting for its read
// sleeps on the clock, and the other gateways go on meanwhile.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "cli/CliWindow.h"

namespace lanvero::cli {

class SharedRefresh {
public:
    // Edition, type filter, password state and broadcast setting of that window.
    explicit SharedRefresh(const CMainWindowCore& state);

    // Fills the window's table from a read that began after this call, with the
    // row of the gateway `macText` (normalised) read.
    void RefreshInto(CMainWindowCore& window, const std::string& macText);

private:
    // One read and the windows it serves.
    struct Read {
        std::set<std::string> macs;  // normalised MAC texts of the rows it reads
        bool started = false;
        bool done = false;
        GatewayTable table;  // what it found, once done
    };

    CliWindow reader_;
    std::shared_ptr<Read> gathering_;  // the next read, not yet started
    bool running_ = false;
};

}  // namespace lanvero::cli
