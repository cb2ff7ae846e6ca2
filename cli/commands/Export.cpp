// Export: the plant into a file the window's import and `apply` read.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/Csv.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "cli/Session.h"
#include "core/ListExport.h"

namespace lanvero::cli {

namespace {

// Why the export could not be written into the folder of `file`.
enum class ExportProblem {
    Folder,  // the folder is missing, is no folder or cannot be written in; errno
};

// Whether the export can be written into the folder of `file`, found before the plant
// is searched, or the error that says why not.
Result<void> ExportFolderWritable(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : file.substr(0, slash);
    struct stat info {};
    const auto refused = [&](int why) {
        return Error(ExportProblem::Folder, why,
                     Msg(txt::kExportFolder, {file, folder, std::strerror(why)}));
    };
    if (::stat(folder.c_str(), &info) != 0) return refused(errno);
    if (!S_ISDIR(info.st_mode)) return refused(ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return refused(errno);
    return Ok();
}

}  // namespace

int Export(Session& s) {
    if (const Result<void> writable = ExportFolderWritable(s.In().file); !writable) {
        s.Error(writable.error().text);
        return kExitUsage;
    }
    if (const int rc = s.Start()) return rc;
    s.Read();
    const GatewayTable& table = s.Table();
    const std::string& file = s.In().file;
    // An earlier export stays as it is when nothing answered.
    if (table.RowCount() == 0) {
        s.Error(Msg(txt::kExportNothing, {file}));
        return kExitFailed;
    }
    std::string bytes;
    switch (s.In().format) {
        case Format::Csv:
            bytes = GatewaysCsv(table);
            break;
        case Format::Json:
            bytes = GatewaysJson(table);
            break;
        default:
            bytes = ExportFileBytes(table, s.State().passwordProtection != 0);
            break;
    }
    if (const auto written = WriteFileReplacing(file, bytes); !written) {
        s.Error(OneLine(written.error().text));
        return kExitFailed;
    }
    s.Result(Msg(txt::kExported, {std::to_string(table.RowCount()), file}));
    if (const auto met = s.ExpectMet(); !met) {
        s.Error(met.error().text);
        return kExitFailed;
    }
    return s.ListCut() ? kExitListCut : kExitOk;
}

}  // namespace lanvero::cli
