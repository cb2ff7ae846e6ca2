#pragma once
// The per-user profile of one edition: organisation "TVXCNFG%04d", application
// the program's file name, group "Settings".
#include <cstdint>
#include <string>

#include "app/SecretStore.h"

namespace lanvero {

inline constexpr const char* kDefaultBroadcast = "255.255.255.255";

// What start-up reads into the main window.
struct ProfileValues {
  int usePw = 0;             // password protection flag as stored; non-zero counts as on
  std::string password;      // the configuration password, opened
  std::string broadcast = kDefaultBroadcast;
};

class Settings {
 public:
  // appName: the program's file name without extension (ProgramBaseName).
  Settings(std::int32_t edition, std::string appName, SecretStore secrets = SecretStore::ForCurrentUser());

  // "TVXCNFG%04d".
  static std::string ProfileKey(std::int32_t edition);

  // The profile of a run on a simulated LAN: the same values in a folder of its
  // own, organisation "TVXCNFG%04d-simlan", so a password or broadcast address
  // tried on the demo never reaches the edition's real profile.
  static Settings ForSimulatedLan(std::int32_t edition, std::string appName,
                                  SecretStore secrets = SecretStore::ForCurrentUser());

  // The three values; defaults only where a value is absent. A "PW" that does
  // not open is taken as plain password text.
  ProfileValues Read() const;

  // For the dialogs, written at once. False when the profile could not be
  // written, or the password could not be protected (then nothing is stored).
  bool WriteUsePw(int flag) const;
  bool WritePassword(const std::string& password) const;
  bool WriteBroadcast(const std::string& broadcast) const;

  // The INI file behind the profile.
  std::string FileName() const;

 private:
  std::string organisation_;
  std::string application_;
  SecretStore secrets_;
};

}  // namespace lanvero
