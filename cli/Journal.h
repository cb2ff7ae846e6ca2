#pragma once
// The write journal: every write the command line sends leaves one JSON line per
// gateway and command in $XDG_STATE_HOME/lanvero/journal.jsonl (without it,
// ~/.local/state/lanvero/), so that a failed or interrupted run can be looked up
// afterwards. A line holds the time, command, edition, MAC, address, the
// telegrams that went out, the outcome and the gateway's fields as read before
// and after; never a password or a digest (the fields carry none).
//
// The folder is made 0700 and the file 0600, and either is tightened so when it is
// looser; neither is opened through a symbolic link, and both must belong to the
// user. Lines are only ever appended, each with one write, so runs side by side do
// not mix their lines.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/Json.h"
#include "core/SetConfiguration.h"
#include "platform/Files.h"

namespace lanvero::cli {

struct JournalRecord {
    std::string command;  // "set", "apply", "reset-ip"
    std::string edition;  // the edition's name, e.g. "tavrixgwadmin"
    std::string mac;
    std::string address;
    std::vector<std::string> sent;  // the telegrams that went out, in order (JournalStepName)
    // "verified", "sent" (not read back), "not-verified", "failed", "interrupted".
    std::string outcome;
    std::string detail;  // why, when it did not end verified; one line
    std::optional<JsonObject> before;
    std::optional<JsonObject> after;
};

// A write step's language-free name: "ip-setup", "oem-write", "network-update",
// "config-write" ("" for the reads).
const char* JournalStepName(SetConfigStep step);

// The line for a record (without its line end), time in UTC to the millisecond.
std::string JournalLine(const JournalRecord& record, std::chrono::system_clock::time_point time);

class Journal {
public:
    static constexpr const char* kFolder = "lanvero";
    static constexpr const char* kFileName = "journal.jsonl";

    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // The user's state folder: XDG_STATE_HOME when it is an absolute path, else
    // HOME/.local/state; "" when neither is set.
    static std::string StateHome(
        const std::function<std::optional<std::string>(const std::string&)>& getenv);

    // Opens the journal under the state folder for appending, making what is
    // missing and tightening a folder others may enter. The reason, in the chosen
    // language, when it cannot.
    Result<void> Open(const std::string& stateHome);
    bool IsOpen() const { return file_.IsOpen(); }
    const std::string& Path() const { return path_; }

    // Appends the record's line, stamped now; the reason when it was not written whole.
    Result<void> Append(const JournalRecord& record);

private:
    FileHandle file_;
    std::string path_;
};

}  // namespace lanvero::cli
