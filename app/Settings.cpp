#include "app/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "resources/Strings.h"

namespace lanvero {
namespace {

constexpr const char* kGroup = "Settings";
constexpr const char* kUsePw = "UsePW";
constexpr const char* kPw = "PW";
constexpr const char* kBroadcast = "Broadcast";
constexpr const char* kOurKeys[] = {kUsePw, kPw, kBroadcast};

// Strings: what was not saved is the caller's, why is ours.
constexpr int kProfileNotWritable = 3602;
constexpr int kProfileNotReadable = 3603;
constexpr int kKeyMissing = 3604;
constexpr int kKeyDamaged = 3605;
constexpr int kKeyNotRegular = 3606;
constexpr int kKeyUnreadable = 3607;
constexpr int kKeyNotCreated = 3608;
constexpr int kNoEncryption = 3609;
constexpr int kKeyDoesNotMatch = 3612;

std::string WithPath(int id, const std::string& path) {
    return QString::fromStdString(Str(id)).arg(QString::fromStdString(path)).toStdString();
}

std::string WithSystemReason(std::string text, int error) {
    if (error != 0) text += "\n" + std::string(std::strerror(error));
    return text;
}

std::string KeyProblemText(const SecretStore::KeyStatus& status, const std::string& keyFile) {
    using P = SecretStore::KeyProblem;
    switch (status.problem) {
        case P::None:
            return Str(kKeyDoesNotMatch);
        case P::Missing:
            return WithPath(kKeyMissing, keyFile);
        case P::WrongSize:
            return WithPath(kKeyDamaged, keyFile);
        case P::NotRegular:
            return WithPath(kKeyNotRegular, keyFile);
        case P::Unreadable:
            return WithSystemReason(WithPath(kKeyUnreadable, keyFile), status.error);
        case P::CannotCreate:
            return WithSystemReason(WithPath(kKeyNotCreated, keyFile), status.error);
        case P::NoCrypto:
            return Str(kNoEncryption);
    }
    return {};
}

// The password as "PW" stores it; nullopt when it cannot be protected, and `why`.
std::optional<QString> Sealed(const SecretStore& secrets, const std::string& password,
                              std::string* why) {
    SecretStore::KeyStatus key;
    std::optional<std::string> sealed = secrets.Protect(password, &key);
    if (!sealed) {
        if (why) *why = KeyProblemText(key, secrets.KeyFile());
        return std::nullopt;
    }
    return QString::fromStdString(*sealed);
}

// What the system says about writing into the profile's folder, when it says
// anything: a folder that cannot be made, or no new file in it.
int FolderWriteError(const QString& fileName) {
    const std::string folder = QFileInfo(fileName).absolutePath().toStdString();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    std::string probe = folder + "/.lanvero-XXXXXX";
    int fd = ::mkstemp(probe.data());
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}

// One value of an INI line as it stands: quotes and escapes as the INI reader
// takes them, but a comma is part of the text, not a list separator.
QString UnescapeIniValue(const QString& raw) {
    QString out;
    bool quoted = false;
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = raw[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u';' && !quoted) {
            break;  // the rest of the line is a comment
        } else if (c == u'\\' && i + 1 < n) {
            const QChar e = raw[++i];
            switch (e.unicode()) {
                case 'a':
                    out += QChar(0x07);
                    break;
                case 'b':
                    out += QChar(0x08);
                    break;
                case 'f':
                    out += QChar(0x0C);
                    break;
                case 'n':
                    out += QChar(0x0A);
                    break;
                case 'r':
                    out += QChar(0x0D);
                    break;
                case 't':
                    out += QChar(0x09);
                    break;
                case 'v':
                    out += QChar(0x0B);
                    break;
                case '"':
                case '\'':
                case '\\':
                case '?':
                    out += e;
                    break;
                case 'x': {
                    char16_t value = 0;
                    while (i + 1 < n && QStringView(u"0123456789abcdefABCDEF").contains(raw[i + 1]))
                        value = static_cast<char16_t>(value * 16 +
                                                      QString(raw[++i]).toUInt(nullptr, 16));
                    out += QChar(value);
                    break;
                }
                default:
                    if (e >= u'0' && e <= u'7') {
                        char16_t value = static_cast<char16_t>(e.unicode() - '0');
                        while (i + 1 < n && raw[i + 1] >= u'0' && raw[i + 1] <= u'7')
                            value = static_cast<char16_t>(value * 8 + (raw[++i].unicode() - '0'));
                        out += QChar(value);
                    }
                    break;  // an unknown escape stands for nothing
            }
        } else {
            out += c;
        }
    }
    return out;
}

// The text of `key` in the group as the file holds it; the last one counts.
std::optional<QString> RawIniValue(const QString& fileName, const QString& key) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<QString> value;
    bool inGroup = false;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QStringLiteral("[%1]").arg(QLatin1String(kGroup));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0 || line.left(equals).trimmed() != key) continue;
        value = UnescapeIniValue(line.mid(equals + 1).trimmed());
    }
    return value;
}

class Profile {
public:
    Profile(const std::string& organisation, const std::string& application)
        : settings_(QSettings::IniFormat, QSettings::UserScope,
                    QString::fromStdString(organisation), QString::fromStdString(application)) {
        settings_.setFallbacksEnabled(false);  // this user's profile only
        settings_.beginGroup(kGroup);
    }
    QSettings* operator->() { return &settings_; }

    // A value as the file holds it, absent as nullopt. The INI reader splits a
    // text with a comma into a list; such a value is read again as it stands.
    std::optional<QString> Text(const char* key) {
        const QVariant value = settings_.value(key);
        if (!value.isValid()) return std::nullopt;
        if (value.typeId() != QMetaType::QStringList) return value.toString();
        return RawIniValue(settings_.fileName(), QLatin1String(key))
            .value_or(value.toStringList().join(QLatin1Char(',')));
    }

    // Sets the values and writes the file. On failure every value is put back as
    // it was, so that neither this run nor a later write stores any of it, and
    // `why` says why. Our values that the INI reader would split are set as the
    // text they stand for, so the file keeps meaning what it meant.
    bool Store(std::initializer_list<std::pair<const char*, QVariant>> values, std::string* why) {
        std::vector<std::pair<const char*, QVariant>> before;
        for (const char* key : kOurKeys) {
            const QVariant old = settings_.value(key);
            before.emplace_back(key, old);
            if (old.typeId() == QMetaType::QStringList) settings_.setValue(key, *Text(key));
        }
        for (const auto& [key, value] : values) settings_.setValue(key, value);
        settings_.sync();
        const QSettings::Status status = settings_.status();
        if (status == QSettings::NoError) return true;
        for (const auto& [key, old] : before) {
            if (old.isValid())
                settings_.setValue(key, old);
            else
                settings_.remove(key);
        }
        if (why) {
            const std::string file = settings_.fileName().toStdString();
            *why = status == QSettings::FormatError
                       ? WithPath(kProfileNotReadable, file)
                       : WithSystemReason(WithPath(kProfileNotWritable, file),
                                          FolderWriteError(settings_.fileName()));
        }
        return false;
    }

private:
    QSettings settings_;
};

}  // namespace

Settings::Settings(std::int32_t edition, std::string appName, SecretStore secrets)
    : organisation_(ProfileKey(edition)),
      application_(std::move(appName)),
      secrets_(std::move(secrets)) {}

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
    values.usePw = profile.Text(kUsePw).value_or(QStringLiteral("0")).toInt();
    if (std::optional<QString> pw = profile.Text(kPw)) {
        std::string stored = pw->toStdString();
        SecretStore::KeyStatus key;
        if (std::optional<std::string> opened = secrets_.Unprotect(stored, &key)) {
            values.password = std::move(*opened);
        } else if (SecretStore::IsProtectedForm(stored)) {
            // Never the protected text itself: gateways would be locked with its digest.
            values.passwordUnavailable = true;
            values.passwordProblem = KeyProblemText(key, secrets_.KeyFile());
        } else {
            values.password = std::move(stored);
        }
    }
    values.broadcast =
        profile.Text(kBroadcast).value_or(QString::fromLatin1(kDefaultBroadcast)).toStdString();
    values.targets = profile.Text("Targets").value_or(QString()).toStdString();
    return values;
}

bool Settings::WriteUsePw(int flag, std::string* why) const {
    return Profile(organisation_, application_).Store({{kUsePw, flag}}, why);
}

bool Settings::WritePassword(const std::string& password, std::string* why) const {
    std::optional<QString> sealed = Sealed(secrets_, password, why);
    return sealed && Profile(organisation_, application_).Store({{kPw, *sealed}}, why);
}

bool Settings::WritePasswordSettings(int flag, const std::string& password,
                                     std::string* why) const {
    // Protected first: without a key nothing is written, not even the flag.
    std::optional<QString> sealed = Sealed(secrets_, password, why);
    return sealed &&
           Profile(organisation_, application_).Store({{kUsePw, flag}, {kPw, *sealed}}, why);
}

bool Settings::WriteBroadcast(const std::string& broadcast, std::string* why) const {
    return Profile(organisation_, application_)
        .Store({{kBroadcast, QString::fromStdString(broadcast)}}, why);
}

bool Settings::FastRefreshEnabled() const {
    Profile profile(organisation_, application_);
    return profile->value("FastRefresh", 0).toInt() != 0;
}

std::string Settings::FileName() const {
    Profile profile(organisation_, application_);
    return profile->fileName().toStdString();
}

}  // namespace lanvero
