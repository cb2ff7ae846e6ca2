#include "app/Settings.h"

#include <gtest/gtest.h>

#include "AppTestEnv.h"

namespace lanvero {
namespace {
namespace fs = std::filesystem;

class SettingsTest : public test::AppTest {
 protected:
  static fs::path ProfileFile(const char* organisation, const char* application) {
    return test::UserConfigDir() / organisation / (std::string(application) + ".ini");
  }
};

TEST_F(SettingsTest, DefaultsWhenAbsentAndNothingWrittenByReading) {
  Settings profile(2, "tavrixgwconfig");
  EXPECT_EQ(profile.FileName(), ProfileFile("TVXCNFG0002", "tavrixgwconfig").string());
  ProfileValues v = profile.Read();
  EXPECT_EQ(v.usePw, 0);
  EXPECT_EQ(v.password, "");
  EXPECT_EQ(v.broadcast, "255.255.255.255");
  EXPECT_FALSE(fs::exists(profile.FileName()));
}

TEST_F(SettingsTest, StoredValuesReadAsTheyAre) {
  std::string longBroadcast(10000, '9');
  test::WriteFile(ProfileFile("TVXCNFG0007", "garnoconfig"),
                  "[Settings]\nUsePW=7\nBroadcast=\nPW=plain password\n");
  ProfileValues v = Settings(7, "garnoconfig").Read();
  EXPECT_EQ(v.usePw, 7);
  EXPECT_EQ(v.broadcast, "");  // exists and empty: no default
  EXPECT_EQ(v.password, "plain password");  // does not open: plain text

  ASSERT_TRUE(Settings(7, "garnoconfig").WriteBroadcast(longBroadcast));
  EXPECT_EQ(Settings(7, "garnoconfig").Read().broadcast, longBroadcast);
}

TEST_F(SettingsTest, PasswordIsStoredProtected) {
  Settings profile(3, "brisaconfig");
  ASSERT_TRUE(profile.WriteUsePw(1));
  ASSERT_TRUE(profile.WritePassword("Sehr=geheim,1"));
  std::string onDisk = test::ReadFile(profile.FileName());
  EXPECT_EQ(onDisk.find("geheim"), std::string::npos) << onDisk;
  EXPECT_NE(onDisk.find("v1:"), std::string::npos) << onDisk;

  ProfileValues v = Settings(3, "brisaconfig").Read();
  EXPECT_EQ(v.usePw, 1);
  EXPECT_EQ(v.password, "Sehr=geheim,1");
  EXPECT_EQ(v.broadcast, "255.255.255.255");
}

TEST_F(SettingsTest, EachEditionHasItsOwnProfile) {
  ASSERT_TRUE(Settings(3, "brisaconfig").WriteBroadcast("10.1.255.255"));
  EXPECT_EQ(Settings(2, "brisaconfig").Read().broadcast, "255.255.255.255");
  EXPECT_EQ(Settings(3, "brisaconfig").Read().broadcast, "10.1.255.255");
  EXPECT_TRUE(fs::exists(ProfileFile("TVXCNFG0003", "brisaconfig")));
}

}  // namespace
}  // namespace lanvero
