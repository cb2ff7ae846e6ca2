#pragma once
// Every test of the application shell runs with its own configuration folders:
// XDG_CONFIG_HOME (per-user profile, key file, per-user language switch) and
// the machine-wide settings folder, both emptied before each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/FifoRelease.h"
#include "tests/support/ReadOnlyFolder.h"

namespace lanvero::test {

// Root of this process's folders, fixed for the whole run.
const std::filesystem::path& TestRoot();
std::filesystem::path UserConfigDir();    // XDG_CONFIG_HOME
std::filesystem::path SystemConfigDir();  // QSettings system scope

void WriteFile(const std::filesystem::path& path, const std::string& text);
std::string ReadFile(const std::filesystem::path& path);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// A FIFO at `path` for the scope, with its release (tests/support/FifoRelease.h):
// should anything block opening it for reading, the test fails instead of hanging,
// and Released() says so. A guard against a hang, not a measure of time.
class FifoGuard {
public:
    explicit FifoGuard(const std::filesystem::path& path);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;
    bool Released() const { return release_->Released(); }

private:
    std::filesystem::path path_;
    std::unique_ptr<FifoRelease> release_;  // made once the FIFO is there
};

}  // namespace lanvero::test
