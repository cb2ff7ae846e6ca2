#pragma once
// Every test of the application shell runs with its own configuration folders:
// XDG_CONFIG_HOME (per-user profile, key file, per-user language switch) and
// the machine-wide settings folder, both emptied before each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace lanvero::test
