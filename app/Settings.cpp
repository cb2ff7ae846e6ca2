#include "app/Settings.h"

#include <QSettings>
#include <QString>

#include <cstdio>

namespace lanvero {
namespace {

constexpr const char* kGroup = "Settings";

class Profile {
 public:
  Profile(const std::string& organisation, const std::string& application)
      : settings_(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(organisation),
                  QString::fromStdString(application)) {
    settings_.setFallbacksEnabled(false);  // this user's profile only
    settings_.beginGroup(kGroup);
  }
  QSettings& operator*() { return settings_; }
  QSettings* operator->() { return &settings_; }

  bool Commit() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
  }

 private:
  QSettings settings_;
};

}  // namespace

Settings::Settings(std::int32_t edition, std::string appName, SecretStore secrets)
    : organisation_(ProfileKey(edition)), application_(std::move(appName)), secrets_(std::move(secrets)) {}

std::string Settings::ProfileKey(std::int32_t edition) {
  char key[32];
  std::snprintf(key, sizeof key, "TVXCNFG%04d", static_cast<int>(edition));
  return key;
}

Settings Settings::ForSimulatedLan(std::int32_t edition, std::string appName, SecretStore secrets) {
  Settings settings(edition, std::move(appName), std::move(secrets));
  settings.organisation_ += "-simlan";
  return settings;
}

ProfileValues Settings::Read() const {
  Profile profile(organisation_, application_);
  ProfileValues values;
  values.usePw = profile->value("UsePW", 0).toInt();
  QVariant pw = profile->value("PW");
  if (pw.isValid()) {
    std::string stored = pw.toString().toStdString();
    std::optional<std::string> opened = secrets_.Unprotect(stored);
    values.password = opened ? std::move(*opened) : std::move(stored);
  }
  values.broadcast = profile->value("Broadcast", QString::fromLatin1(kDefaultBroadcast)).toString().toStdString();
  return values;
}

bool Settings::WriteUsePw(int flag) const {
  Profile profile(organisation_, application_);
  profile->setValue("UsePW", flag);
  return profile.Commit();
}

bool Settings::WritePassword(const std::string& password) const {
  std::optional<std::string> sealed = secrets_.Protect(password);
  if (!sealed) return false;
  Profile profile(organisation_, application_);
  profile->setValue("PW", QString::fromStdString(*sealed));
  return profile.Commit();
}

bool Settings::WriteBroadcast(const std::string& broadcast) const {
  Profile profile(organisation_, application_);
  profile->setValue("Broadcast", QString::fromStdString(broadcast));
  return profile.Commit();
}

std::string Settings::FileName() const {
  Profile profile(organisation_, application_);
  return profile->fileName().toStdString();
}

}  // namespace lanvero
