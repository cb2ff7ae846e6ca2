#include "cli/Journal.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "cli/Options.h"
#include "cli/TextIds.h"

namespace lanvero::cli {

namespace {

std::string UtcTime(std::chrono::system_clock::time_point time) {
    // Seconds and milliseconds are split from one count, so they belong to the same instant:
    // 1234567 ms gives second 1234 and ".567".
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[64];  // room for any int the format may meet
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

}  // namespace

const char* JournalStepName(SetConfigStep step) {
    switch (step) {
        case SetConfigStep::IpSetup:
            return "ip-setup";
        case SetConfigStep::OemWrite:
            return "oem-write";
        case SetConfigStep::NetworkUpdate:
            return "network-update";
        case SetConfigStep::ConfigWrite:
            return "config-write";
        case SetConfigStep::Refresh:
        case SetConfigStep::Reread:
            break;
    }
    return "";
}

std::string JournalLine(const JournalRecord& record, std::chrono::system_clock::time_point time) {
    std::string sent = "[";
    for (const std::string& step : record.sent)
        sent.append(sent.size() > 1 ? "," : "").append(JsonQuote(step));
    sent += "]";
    auto fields = [](const std::optional<JsonObject>& object) {
        return object ? WriteJsonLine(*object) : std::string("null");
    };
    return "{\"time\":" + JsonQuote(UtcTime(time)) + ",\"command\":" + JsonQuote(record.command) +
           ",\"edition\":" + JsonQuote(record.edition) + ",\"mac\":" + JsonQuote(record.mac) +
           ",\"address\":" + JsonQuote(record.address) + ",\"sent\":" + sent +
           ",\"outcome\":" + JsonQuote(record.outcome) +
           ",\"detail\":" + (record.detail.empty() ? "null" : JsonQuote(record.detail)) +
           ",\"before\":" + fields(record.before) + ",\"after\":" + fields(record.after) + "}";
}

std::string Journal::StateHome(
    const std::function<std::optional<std::string>(const std::string&)>& getenv) {
    if (!getenv) return "";
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    if (auto state = getenv("XDG_STATE_HOME"); state && state->starts_with('/')) return *state;
    if (auto home = getenv("HOME"); home && home->starts_with('/')) return *home + "/.local/state";
    return "";
}

Result<void> Journal::Open(const std::string& stateHome) {
    if (stateHome.empty()) return Error(FileProblem::Missing, 0, Msg(txt::kJournalNoStateFolder));
    const std::string folder = stateHome + "/" + kFolder;
    path_ = folder + "/" + kFileName;
    auto unusable = [&](const Error& error) {
        const int why = error.Is(FileProblem::Link) ? ENOTDIR : error.sysError;
        return Error(error.As<FileProblem>(), why,
                     Msg(txt::kJournalUnusable, {path_, std::strerror(why)}));
    };
    if (const Result<void> made = MakeFolders(stateHome); !made) return unusable(made.error());
    Result<FileHandle> dir = OpenPrivateFolder(stateHome, kFolder);
    if (!dir) {
        if (dir.error().Is(FileProblem::NotOwned))
            return Error(FileProblem::NotOwned, 0, Msg(txt::kJournalNotOwn, {folder}));
        return unusable(dir.error());
    }
    Result<FileHandle> file = OpenPrivateFileForAppend(*dir, kFileName);
    if (!file) {
        if (file.error().Is(FileProblem::NotOwned) || file.error().Is(FileProblem::NotRegular))
            return Error(file.error().As<FileProblem>(), 0, Msg(txt::kJournalNotOwn, {path_}));
        return unusable(file.error());
    }
    file_ = std::move(*file);
    return Ok();
}

Result<void> Journal::Append(const JournalRecord& record) {
    if (!file_.IsOpen()) return Error(FileProblem::Missing, EBADF);
    // One write for the line, so runs side by side do not mix theirs; what the system
    // did not take is written after it, so a full disk says why.
    const std::string line = JournalLine(record, std::chrono::system_clock::now()) + "\n";
    Result<void> written = WriteAll(file_.Fd(), line);
    if (!written)
        written.error().text =
            Msg(txt::kJournalWriteFailed, {path_, std::strerror(written.error().sysError)});
    return written;
}

}  // namespace lanvero::cli
