#pragma once
// The per-user profile of one edition: organisation "TVXCNFG%04d", application
// the program's file name, group "Settings".
#include <cstdint>
#include <string>
#include <vector>

#include "app/SecretStore.h"
#include "platform/Result.h"

namespace lanvero {

inline constexpr const char* kDefaultBroadcast = "255.255.255.255";

// What start-up reads into the main window.
// The base directory rule for the per-user profiles: a relative XDG_CONFIG_HOME is no
// folder and is ignored, so the profile and the language switch stay in the folder
// the key file uses (UserConfigHome) instead of moving with the current folder.
// Called before a per-user QSettings is opened.
void IgnoreRelativeConfigHome();

struct ProfileValues {
    int usePw = 0;         // password protection flag as stored; non-zero counts as on
    std::string password;  // the configuration password, opened
    std::string broadcast = kDefaultBroadcast;
    // "Targets": addresses and ranges the command line asks by unicast; empty when absent.
    std::string targets;
    // "PW" held a protected value that does not open here (key lost, another
    // machine): there is no password, and the user is to be told once.
    bool passwordUnavailable = false;
    std::string passwordProblem;  // why, in the user's language; may be empty
    std::string keyFile;          // the key file it was tried with
};

// Why a write of the profile stored nothing.
enum class ProfileProblem {
    NotWritable,  // the file or its folder could not be written; errno where known
    NotReadable,  // the file is there but is no profile the INI reader takes
    NoKey,        // the password could not be protected: no key to be had
};

class Settings {
public:
    // appName: the profile's application name (EditionProfileName).
    Settings(std::int32_t edition, std::string appName,
             SecretStore secrets = SecretStore::ForCurrentUser());

    // "TVXCNFG%04d".
    static std::string ProfileKey(std::int32_t edition);

    // The profile of a run on a simulated LAN: the same values in a folder of its
    // own, organisation "TVXCNFG%04d-simlan", so a password or broadcast address
    // tried on the demo never reaches the edition's real profile.
    static Settings ForSimulatedLan(std::int32_t edition, std::string appName,
                                    SecretStore secrets = SecretStore::ForCurrentUser());

    // The three values; defaults only where a value is absent, a value that
    // exists is read as it stands (also with commas in it). A "PW" without the
    // protected form is plain password text; one in that form that does not open
    // is no password (passwordUnavailable).
    ProfileValues Read() const;

    // For the dialogs, written at once. An error when the profile could not be
    // written or the password could not be protected: then nothing of it is
    // stored, the profile stays as it was, and the error's text says why in the
    // user's language.
    Result<void> WriteUsePw(int flag) const;
    Result<void> WritePassword(const std::string& password) const;
    // "UsePW" and "PW" together, so that neither is stored without the other.
    Result<void> WritePasswordSettings(int flag, const std::string& password) const;
    Result<void> WriteBroadcast(const std::string& broadcast) const;

    // "Targets": the LIST (core/TargetList.h) the refresh asks by unicast beside
    // the broadcast; empty when absent. Written as typed, from the window.
    std::string Targets() const;
    Result<void> WriteTargets(const std::string& targets) const;

    // "Columns": the table's columns hidden at first that the user has shown, by
    // number, comma-separated; numbers that are no column are the caller's to drop.
    std::vector<int> ShownColumns() const;
    Result<void> WriteShownColumns(const std::vector<int>& columns) const;

    // "FastRefresh": when non-zero, the window's refresh is the fast read. Off when
    // absent; only ever set by hand.
    bool FastRefreshEnabled() const;

    // The INI file behind the profile.
    std::string FileName() const;

private:
    std::string organisation_;
    std::string application_;
    SecretStore secrets_;
};

}  // namespace lanvero
