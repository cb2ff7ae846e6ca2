#include "app/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "app/SecretFiles.h"
#include "platform/Files.h"
#include "resources/Strings.h"

namespace lanvero {
namespace {

constexpr const char* kGroup = "Settings";
constexpr const char* kUsePw = "UsePW";
constexpr const char* kPw = "PW";
constexpr const char* kBroadcast = "Broadcast";
constexpr const char* kTargets = "Targets";
constexpr const char* kColumns = "Columns";
constexpr const char* kOurKeys[] = {kUsePw, kPw, kBroadcast, kTargets, kColumns};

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
constexpr int kKeyNotOwned = 3613;

std::string WithPath(int id, const std::string& path) {
    return QString::fromStdString(Str(id)).arg(QString::fromStdString(path)).toStdString();
}

std::string WithSystemReason(std::string text, int error) {
    if (error != 0) text.append("\n").append(std::strerror(error));
    return text;
}

// Why Protect or Unprotect failed, from its error.
std::string KeyProblemText(const Error& status, const std::string& keyFile) {
    using P = SecretStore::KeyProblem;
    switch (status.As<P>()) {
        case P::None:
            return Str(kKeyDoesNotMatch);
        case P::Missing:
            return WithPath(kKeyMissing, keyFile);
        case P::WrongSize:
            return WithPath(kKeyDamaged, keyFile);
        case P::NotRegular:
            return WithPath(kKeyNotRegular, keyFile);
        case P::NotOwned:
            return WithPath(kKeyNotOwned, keyFile);
        case P::Unreadable:
            return WithSystemReason(WithPath(kKeyUnreadable, keyFile), status.sysError);
        case P::CannotCreate:
            return WithSystemReason(WithPath(kKeyNotCreated, keyFile), status.sysError);
        case P::NoCrypto:
            return Str(kNoEncryption);
    }
    return {};
}

// The password as "PW" stores it, or why it cannot be protected.
Result<QString> Sealed(const SecretStore& secrets, const std::string& password) {
    const Result<std::string> sealed = secrets.Protect(password);
    if (!sealed)
        return Error(ProfileProblem::NoKey, sealed.error().sysError,
                     KeyProblemText(sealed.error(), secrets.KeyFile()));
    return QString::fromStdString(*sealed);
}

// What the system says about writing into the profile's folder, when it says
// anything: a folder that cannot be made, no new file in it, or no room for one
// the size of the profile (a full disk, a quota).
int FolderWriteError(const QString& fileName) {
    const std::string folder = QFileInfo(fileName).absolutePath().toStdString();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    std::string probe = folder + "/.lanvero-XXXXXX";
    int fd = ::mkstemp(probe.data());
    if (fd < 0) return errno;
    const std::size_t size =
        static_cast<std::size_t>(std::max<qint64>(QFileInfo(fileName).size(), 0)) + 4096;
    const Result<void> put = WriteAll(fd, std::string(size, '\0'));
    int error = put ? 0 : put.error().sysError;
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    return error;
}

// The profile holds the password settings: its folder and file are the user's alone.
// New folders are made 0700, the profile's own folder and file kept so; an empty
// file is made 0600 before the first write, which then keeps its mode. True when
// this made the file.
bool KeepProfilePrivate(const QString& fileName) {
    const std::string file = fileName.toStdString();
    const std::string folder = QFileInfo(fileName).absolutePath().toStdString();
    MakePrivateFolders(folder);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0)
        ::chmod(folder.c_str(), st.st_mode & 0700);
    if (::lstat(file.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
            ::chmod(file.c_str(), st.st_mode & 0600);
        return false;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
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

// The line of `key` in the group as the file holds it, trimmed; the last one counts.
std::optional<QByteArray> RawIniLine(const QString& fileName, const char* key) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<QByteArray> found;
    bool inGroup = false;
    const QByteArray group = QByteArray("[") + kGroup + "]";
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QByteArray line = bytes.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == group;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0 || line.left(equals).trimmed() != key) continue;
        found = line;
    }
    return found;
}

QByteArray ValueOfLine(const QByteArray& line) { return line.mid(line.indexOf('=') + 1).trimmed(); }

bool IsUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

// The text of `key` in the group as the file holds it; the last one counts.
std::optional<QString> RawIniValue(const QString& fileName, const char* key) {
    const std::optional<QByteArray> line = RawIniLine(fileName, key);
    if (!line) return std::nullopt;
    return UnescapeIniValue(QString::fromUtf8(ValueOfLine(*line)));
}

// A value whose bytes are no UTF-8 (a plain-text password written by hand or by
// another program): its bytes as they stand, without quotes around them, so that
// the password is not changed by decoding it.
std::optional<std::string> NonUtf8Value(const QString& fileName, const char* key) {
    const std::optional<QByteArray> line = RawIniLine(fileName, key);
    if (!line) return std::nullopt;
    QByteArray value = ValueOfLine(*line);
    if (IsUtf8(value)) return std::nullopt;
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value.toStdString();
}

// The INI writer stores text as UTF-8, so it would store such a value changed: the
// line is put back as it was, through a file beside the profile renamed over it.
void PutLineBack(const QString& fileName, const char* key, const QByteArray& original) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    bool inGroup = false;
    qsizetype last = -1;
    const QByteArray group = QByteArray("[") + kGroup + "]";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            inGroup = line == group;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inGroup && equals >= 0 && line.left(equals).trimmed() == key) last = i;
    }
    if (last < 0) return;
    lines[last] = original;
    const QByteArray text = lines.join('\n');
    ReplaceRules rules;
    rules.mode = NewFileMode::Private;  // as the profile is kept
    (void)WriteFileWhole(fileName.toStdString(),
                         std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                         rules);
}

// The profile's format, once the folder it is looked for in follows the base
// directory rule.
QSettings::Format ProfileFormat() {
    IgnoreRelativeConfigHome();
    return QSettings::IniFormat;
}

class ProfileFile {
public:
    ProfileFile(const std::string& organisation, const std::string& application)
        : settings_(ProfileFormat(), QSettings::UserScope, QString::fromStdString(organisation),
                    QString::fromStdString(application)) {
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
        return RawIniValue(settings_.fileName(), key)
            .value_or(value.toStringList().join(QLatin1Char(',')));
    }

    // Sets the values and writes the file. On failure every value is put back as
    // it was, so that neither this run nor a later write stores any of it, and
    // the error says why. Our values that the INI reader would split are set as the
    // text they stand for, so the file keeps meaning what it meant.
    Result<void> Store(std::initializer_list<std::pair<const char*, QVariant>> values) {
        // A password whose bytes are no UTF-8 that this write leaves as it is.
        std::optional<QByteArray> keptPw;
        if (std::none_of(values.begin(), values.end(),
                         [](const auto& value) { return std::strcmp(value.first, kPw) == 0; })) {
            if (NonUtf8Value(settings_.fileName(), kPw))
                keptPw = RawIniLine(settings_.fileName(), kPw);
        }
        std::vector<std::pair<const char*, QVariant>> before;
        for (const char* key : kOurKeys) {
            const QVariant old = settings_.value(key);
            before.emplace_back(key, old);
            if (old.typeId() == QMetaType::QStringList) settings_.setValue(key, *Text(key));
        }
        for (const auto& [key, value] : values) settings_.setValue(key, value);
        const bool made = KeepProfilePrivate(settings_.fileName());
        settings_.sync();
        const QSettings::Status status = settings_.status();
        if (status == QSettings::NoError) {
            if (keptPw) PutLineBack(settings_.fileName(), kPw, *keptPw);
            return Ok();
        }
        if (made) ::unlink(settings_.fileName().toStdString().c_str());
        for (const auto& [key, old] : before) {
            if (old.isValid())
                settings_.setValue(key, old);
            else
                settings_.remove(key);
        }
        const std::string file = settings_.fileName().toStdString();
        if (status == QSettings::FormatError)
            return Error(ProfileProblem::NotReadable, 0, WithPath(kProfileNotReadable, file));
        const int error = FolderWriteError(settings_.fileName());
        return Error(ProfileProblem::NotWritable, error,
                     WithSystemReason(WithPath(kProfileNotWritable, file), error));
    }

private:
    QSettings settings_;
};

}  // namespace

void IgnoreRelativeConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] != '\0' && xdg[0] != '/')
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(UserConfigHome()));
}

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
    KeepSecretsOutOfCoreDumps();
    ProfileFile profile(organisation_, application_);
    ProfileValues values;
    values.usePw = profile.Text(kUsePw).value_or(QStringLiteral("0")).toInt();
    if (std::optional<QString> pw = profile.Text(kPw)) {
        std::string stored = pw->toStdString();
        if (Result<std::string> opened = secrets_.Unprotect(stored)) {
            values.password = std::move(*opened);
        } else if (SecretStore::IsProtectedForm(stored)) {
            // Never the protected text itself: gateways would be locked with its digest.
            values.passwordUnavailable = true;
            values.passwordProblem = KeyProblemText(opened.error(), secrets_.KeyFile());
            values.keyFile = secrets_.KeyFile();
        } else {
            values.password = NonUtf8Value(profile->fileName(), kPw).value_or(std::move(stored));
        }
    }
    values.broadcast =
        profile.Text(kBroadcast).value_or(QString::fromLatin1(kDefaultBroadcast)).toStdString();
    values.targets = profile.Text(kTargets).value_or(QString()).toStdString();
    return values;
}

Result<void> Settings::WriteUsePw(int flag) const {
    return ProfileFile(organisation_, application_).Store({{kUsePw, flag}});
}

Result<void> Settings::WritePassword(const std::string& password) const {
    Result<QString> sealed = Sealed(secrets_, password);
    if (!sealed) return std::move(sealed.error());
    return ProfileFile(organisation_, application_).Store({{kPw, *sealed}});
}

Result<void> Settings::WritePasswordSettings(int flag, const std::string& password) const {
    // Protected first: without a key nothing is written, not even the flag.
    Result<QString> sealed = Sealed(secrets_, password);
    if (!sealed) return std::move(sealed.error());
    return ProfileFile(organisation_, application_).Store({{kUsePw, flag}, {kPw, *sealed}});
}

Result<void> Settings::WriteBroadcast(const std::string& broadcast) const {
    return ProfileFile(organisation_, application_)
        .Store({{kBroadcast, QString::fromStdString(broadcast)}});
}

std::string Settings::Targets() const {
    ProfileFile profile(organisation_, application_);
    return profile.Text(kTargets).value_or(QString()).toStdString();
}

Result<void> Settings::WriteTargets(const std::string& targets) const {
    return ProfileFile(organisation_, application_)
        .Store({{kTargets, QString::fromStdString(targets)}});
}

std::vector<int> Settings::ShownColumns() const {
    ProfileFile profile(organisation_, application_);
    std::vector<int> columns;
    const QString text = profile.Text(kColumns).value_or(QString());
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int column = part.trimmed().toInt(&number);
        if (number && std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
    }
    return columns;
}

Result<void> Settings::WriteShownColumns(const std::vector<int>& columns) const {
    QStringList parts;
    for (int column : columns) parts << QString::number(column);
    return ProfileFile(organisation_, application_)
        .Store({{kColumns, parts.join(QLatin1Char(','))}});
}

bool Settings::FastRefreshEnabled() const {
    ProfileFile profile(organisation_, application_);
    return profile->value("FastRefresh", 0).toInt() != 0;
}

std::string Settings::FileName() const {
    ProfileFile profile(organisation_, application_);
    return profile->fileName().toStdString();
}

}  // namespace lanvero
