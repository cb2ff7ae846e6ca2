#include "app/LanguageSwitch.h"

#include <QFileInfo>
#include <QSettings>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/Settings.h"

namespace lanvero {
namespace {

// This platform counts as a system of major version 6 or later.
constexpr int kOsMajorVersion = 6;

struct SwitchValues {
    std::uint32_t language = 0;
    std::uint32_t subLanguage = 0;
};

// Opens one switch location; nullptr when it does not exist.
std::unique_ptr<QSettings> OpenSwitch(const std::optional<std::string>& file,
                                      QSettings::Scope scope, const char* organisation,
                                      const char* application) {
    std::unique_ptr<QSettings> settings;
    if (file) {
        settings = std::make_unique<QSettings>(QString::fromStdString(*file), QSettings::IniFormat);
    } else {
        IgnoreRelativeConfigHome();
        settings =
            std::make_unique<QSettings>(QSettings::IniFormat, scope, organisation, application);
    }
    settings->setFallbacksEnabled(false);
    if (!QFileInfo::exists(settings->fileName())) return nullptr;
    return settings;
}

// A value read as a 4-byte number, whatever was stored.
std::optional<std::uint32_t> ReadNumber(const QSettings& settings, const char* name) {
    QVariant value = settings.value(name);
    if (!value.isValid()) return std::nullopt;
    QString text = value.toString().trimmed();
    bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    qlonglong number = hex ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (!ok || number < INT32_MIN || number > static_cast<qlonglong>(UINT32_MAX))
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

// Both numbers, or nullopt when the location is missing, a read fails or both are 0.
std::optional<SwitchValues> ReadSwitch(const std::optional<std::string>& file,
                                       QSettings::Scope scope, const char* organisation,
                                       const char* application) {
    std::unique_ptr<QSettings> settings = OpenSwitch(file, scope, organisation, application);
    if (!settings) return std::nullopt;
    std::optional<std::uint32_t> language = ReadNumber(*settings, "Language");
    if (!language) return std::nullopt;
    std::optional<std::uint32_t> subLanguage = ReadNumber(*settings, "SubLanguage");
    if (!subLanguage) return std::nullopt;
    if (*language == 0 && *subLanguage == 0) return std::nullopt;
    return SwitchValues{*language, *subLanguage};
}

LanguageDecision Decide(const SwitchValues& values, LanguageVia via) {
    LanguageDecision decision;
    decision.decided = true;
    decision.via = via;
    decision.languageId = static_cast<std::uint16_t>((values.subLanguage << 10) | values.language);
    decision.language = LanguageFromId(decision.languageId);
    return decision;
}

LanguageDecision PlatformDefault() {
    LanguageDecision decision;
    decision.language = PlatformDefaultLanguage();
    return decision;
}

}  // namespace

Language LanguageFromId(std::uint16_t languageId) {
    // The program exists in German and English only; English stands in for
    // every language it does not have.
    return (languageId & 0x3FF) == 0x07 ? Language::German : Language::English;
}

Language PlatformDefaultLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).substr(0, 2) == "de" ? Language::German
                                                                : Language::English;
    }
    return Language::English;
}

LanguageDecision SelectLanguage(const LanguageSwitchOptions& options) {
    if (kOsMajorVersion >= 6) {
        // A missing or unusable per-user switch ends the choice here; the
        // machine-wide one is only for systems that cannot set the UI language.
        std::optional<SwitchValues> user = ReadSwitch(options.userFile, QSettings::UserScope,
                                                      "Tavrix GmbH", "TavrixLanguageSwitch");
        if (!user) return PlatformDefault();
        if (options.threadUiLanguageAvailable) return Decide(*user, LanguageVia::ThreadUiLanguage);
    }
    std::optional<SwitchValues> machine = ReadSwitch(options.machineFile, QSettings::SystemScope,
                                                     "Quillan GmbH", "QlnLanguageSwitch");
    if (!machine) return PlatformDefault();
    return Decide(*machine, LanguageVia::ThreadLocale);
}

}  // namespace lanvero
