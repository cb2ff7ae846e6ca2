#include "cli/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "cli/Options.h"
#include "cli/Texts.h"

namespace lanvero::cli {

namespace {

std::string UtcTime(std::chrono::system_clock::time_point time) {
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

// Makes each missing folder of an absolute path, 0700 as the state folder wants.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool OwnedBy(int fd, mode_t type) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid();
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

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);
}

std::string Journal::StateHome(
    const std::function<std::optional<std::string>(const std::string&)>& getenv) {
    if (!getenv) return "";
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    if (auto state = getenv("XDG_STATE_HOME"); state && state->starts_with('/')) return *state;
    if (auto home = getenv("HOME"); home && home->starts_with('/')) return *home + "/.local/state";
    return "";
}

bool Journal::Open(const std::string& stateHome, std::string& error) {
    if (stateHome.empty()) {
        error = Msg(txt::kJournalNoStateFolder);
        return false;
    }
    const std::string folder = stateHome + "/" + kFolder;
    path_ = folder + "/" + kFileName;
    auto fail = [&](int code) {
        error = Msg(txt::kJournalUnusable, {path_, std::strerror(code)});
        return false;
    };
    if (!MakeFolders(stateHome)) return fail(errno);
    const int home = ::open(stateHome.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home < 0) return fail(errno);
    if (::mkdirat(home, kFolder, 0700) != 0 && errno != EEXIST) {
        const int code = errno;
        ::close(home);
        return fail(code);
    }
    const int dir = ::openat(home, kFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int code = errno;
    ::close(home);
    if (dir < 0) return fail(code == ELOOP ? ENOTDIR : code);
    if (!OwnedBy(dir, S_IFDIR)) {
        ::close(dir);
        error = Msg(txt::kJournalNotOwn, {folder});
        return false;
    }
    const int fd = ::openat(
        dir, kFileName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    const int fileCode = errno;
    ::close(dir);
    if (fd < 0) return fail(fileCode);
    if (!OwnedBy(fd, S_IFREG)) {
        ::close(fd);
        error = Msg(txt::kJournalNotOwn, {path_});
        return false;
    }
    fd_ = fd;
    return true;
}

bool Journal::Append(const JournalRecord& record) {
    if (fd_ < 0) return false;
    const std::string line = JournalLine(record, std::chrono::system_clock::now()) + "\n";
    for (;;) {
        const ssize_t written = ::write(fd_, line.data(), line.size());
        if (written < 0 && errno == EINTR) continue;
        return written == static_cast<ssize_t>(line.size());
    }
}

}  // namespace lanvero::cli
