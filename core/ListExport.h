#pragma once
// The list export without widgets: the export file's bytes for a gateway table,
// and writing a file so that a failure never leaves a cut one. The window asks
// for the path and shows the messages; the command line names the file itself.
#include <optional>
#include <string>
#include <string_view>

#include "core/GatewayTable.h"
#include "platform/Result.h"

namespace lanvero {

// The visible columns 0..6 of every row, each cell followed by a tab, CRLF line
// ends, under the string table's header line, in the single-byte code page
// (characters it lacks become '?'). With password protection on, a first line
// says so; the password itself never leaves the program.
std::string ExportFileBytes(const GatewayTable& table, bool passwordProtection);

// The step of a file write that failed; the values are the string numbers of
// the failure texts. NotRegular: the path names a FIFO, a device, a socket or a
// symbolic link. NotOwned: another user's file in a folder where anyone may make
// files (sticky, as /tmp).
enum class FileWriteStep {
    Create = 230,
    Write = 231,
    Replace = 232,
    NotRegular = 3620,
    NotOwned = 3623
};

// Writes a new file in the folder `path` names and renames it over `path`, so a
// failed write leaves an earlier file whole and no part of a new one behind, and a
// symbolic link is never followed. An error when the file is not in place: its code
// the step that failed, errno where the system gave one, its text the failure with the
// path, then the system's words on a line of their own. The new file
// keeps the mode of an earlier file of the user's own; otherwise it gets the user's
// mode (0666 less the umask). Where no file can be made beside it but the file itself
// can be written, it is written in place (a failure then may leave it cut, and is
// reported). A path that names a FIFO, a device, a socket or a link, or another
// user's file in a sticky folder, is refused and left as it is.
Result<void> WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace lanvero
