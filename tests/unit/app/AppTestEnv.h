#pragma once
// Every test of the application shell runs with its own configuration folders:
// XDG_CONFIG_HOME (per-user profile, key file, per-user language switch) and
// the machine-wide settings folder, both emptied before each test.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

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

// A FIFO at `path` for the scope. Should anything block opening it for reading,
// the guard opens its writing end after a while, so the test fails instead of
// hanging; Released() then says so. A guard against a hang, not a measure of time.
class FifoGuard {
public:
    explicit FifoGuard(const std::filesystem::path& path);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;
    bool Released() const { return released_; }

private:
    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::atomic<bool> released_{false};
    std::thread thread_;
};

}  // namespace lanvero::test
