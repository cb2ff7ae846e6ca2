// The language switch: any content of the two switch files gives a decision that
// is consistent (the language its number names, or the platform default when the
// switch did not decide), the per-user switch alone decides where the thread's
// language can be set, and well-formed numbers are taken exactly.
#include <unistd.h>

#include "FuzzInput.h"
#include "ScratchFolder.h"
#include "app/LanguageSwitch.h"

using namespace lanvero;

namespace {

// A switch file: either raw bytes, or two numbers written as a user would.
struct SwitchFile {
    bool exists = false;
    bool wellFormed = false;
    uint32_t language = 0, subLanguage = 0;
    std::string content;

    explicit SwitchFile(fuzz::Reader& in) {
        const uint8_t how = in.Byte();
        exists = (how & 1) != 0;
        wellFormed = (how & 2) != 0;
        if (!wellFormed) {
            content = in.Text();
            return;
        }
        language = in.U16();
        subLanguage = in.Byte() & 0x3F;
        auto number = [hex = (how & 4) != 0](uint32_t v) {
            char buf[16];
            std::snprintf(buf, sizeof buf, hex ? "0x%X" : "%u", v);
            return std::string(buf);
        };
        content = "[General]\nLanguage=" + number(language) +
                  "\nSubLanguage=" + number(subLanguage) + "\n";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::ScratchFolder dir("language");
    static unsigned serial = 0;
    fuzz::Reader in(data, size);
    const bool uiLanguage = in.Flag();
    const SwitchFile user(in);
    const SwitchFile machine(in);

    // Fresh names each time, so no cached copy of an earlier file can answer.
    ++serial;
    LanguageSwitchOptions options;
    options.threadUiLanguageAvailable = uiLanguage;
    options.userFile = dir.Path() + "/user" + std::to_string(serial) + ".ini";
    options.machineFile = dir.Path() + "/machine" + std::to_string(serial) + ".ini";
    if (user.exists) fuzz::ScratchFolder::Write(*options.userFile, user.content);
    if (machine.exists) fuzz::ScratchFolder::Write(*options.machineFile, machine.content);

    const LanguageDecision decision = SelectLanguage(options);
    ::unlink(options.userFile->c_str());
    ::unlink(options.machineFile->c_str());

    if (decision.decided) {
        FUZZ_CHECK(decision.language == LanguageFromId(decision.languageId));
        FUZZ_CHECK(decision.via ==
                   (uiLanguage ? LanguageVia::ThreadUiLanguage : LanguageVia::ThreadLocale));
    } else {
        FUZZ_CHECK(decision.via == LanguageVia::None &&
                   decision.language == PlatformDefaultLanguage());
    }
    // Without the per-user switch nothing is decided.
    if (!user.exists) FUZZ_CHECK(!decision.decided);
    const SwitchFile& used = uiLanguage ? user : machine;
    if (user.exists && used.exists && used.wellFormed) {
        const bool zero = used.language == 0 && used.subLanguage == 0;
        const bool reachable =
            uiLanguage || (user.wellFormed && (user.language != 0 || user.subLanguage != 0));
        if (reachable) {
            FUZZ_CHECK(decision.decided == !zero);
            if (!zero)
                FUZZ_CHECK(decision.languageId ==
                           static_cast<uint16_t>((used.subLanguage << 10) | used.language));
        }
    }
    return 0;
}
