#pragma once
// The program's own files, every one through here: the export, the profile, the key
// file, the write journal, password files and apply files. A file is written whole
// or not at all (a new file beside it, synced, renamed over it); a final symbolic
// link is never written through; what is read is a regular file of bounded size,
// opened without blocking, so a FIFO or a device is never waited on. Failures come
// back as an Error with a FileProblem and errno; the words are the caller's.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace lanvero {

enum class FileProblem {
    Missing,     // nothing has that name (sysError ENOENT)
    Link,        // the final name is a symbolic link
    NotRegular,  // a FIFO, device or socket; a folder has sysError EISDIR
    NotOwned,    // another user's file, or one in a sticky folder that is not to be written
    TooLarge,
    Unreadable,  // opening or reading failed; sysError says why
    Create,      // no file could be made; a folder where the file would go has EISDIR
    Write,       // writing or syncing failed; a short write is EIO unless the system says more
    Replace,     // the new file could not take the old one's name
    Exists,      // a file that was to be made only when missing is there already
};

// Owns a file descriptor; closed when it goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// --- reading

struct ReadRules {
    std::size_t maxBytes = 0;
    // A link given by the user (an apply file) is followed; a secret's never is.
    bool followLink = false;
    bool ownedOnly = true;     // another user's file is NotOwned
    bool makePrivate = false;  // a file others may read is made 0600 once it passed
};

// The whole file. Nothing that is not a regular file is opened at all when its name
// already shows it (opening a device can do something), and what was opened is
// checked again. A file larger than maxBytes, or one that grew past it, is TooLarge.
Result<std::string> ReadBoundedFile(const std::string& path, const ReadRules& rules);

// --- writing whole

enum class NewFileMode {
    // 0666 less the umask; an earlier file of the user's own keeps its mode exactly, a
    // file someone else put there never lends its mode.
    UsersDefault,
    Private,  // 0600, whatever the umask
};

struct ReplaceRules {
    NewFileMode mode = NewFileMode::UsersDefault;
    // Where no file can be made beside it but the file itself can be written, it is
    // written in place: not atomic, a failure may leave it cut and is reported.
    bool inPlaceFallback = false;
    // The first writer wins: an existing file is left alone and Exists returned.
    bool onlyWhenMissing = false;
};

// Writes `bytes` to a file made exclusively beside `path` (a random name in the same
// folder, never through a link), syncs it and renames it over `path`, so a failed
// write leaves an earlier file whole and nothing of the new one behind. A path that
// names a folder (Create, EISDIR), a link, FIFO, device or socket (NotRegular), or
// another user's file in a sticky folder (NotOwned) is refused and left as it is.
Result<void> WriteFileWhole(const std::string& path, std::string_view bytes,
                            const ReplaceRules& rules = {});

// Every byte, or Write with errno (EIO for a write that put nothing and said nothing).
Result<void> WriteAll(int fd, std::string_view bytes);

// --- private folders and files

// mkdir -p: the folders that are not there yet are made 0700.
Result<void> MakeFolders(const std::string& path);

// `name` in the folder `parent`, made 0700 when missing: a folder of the user's own,
// never through a link (Link), tightened to at most 0700 when others may enter it.
// Another user's folder or anything else is NotOwned.
Result<FileHandle> OpenPrivateFolder(const std::string& parent, const std::string& name);

// `name` in an open private folder, for appending: made 0600 when missing, never
// through a link, never waited on; a regular file of the user's own (NotRegular,
// NotOwned), tightened to at most 0600 when others may read it.
Result<FileHandle> OpenPrivateFileForAppend(const FileHandle& folder, const std::string& name);

}  // namespace lanvero
