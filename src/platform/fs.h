#pragma once
// File system services over native paths. Names beginning with a dot count as hidden.
//
// Reading: only ordinary files are read (a FIFO, a device or a folder is refused without
// blocking), and never more than a limit that fits the kind of file.
//
// Writing: every file the launcher writes is replaced as a whole: the new contents go to a
// hidden sibling temp file named ".quirn-tmp.<pid>.<name>.<random>", which is flushed and
// renamed over the target. A kill at any moment leaves either the old or the new file, and
// the temp files of a process that no longer runs are removed by removeStaleTemps().
// A target that is a link is refused (a link in an install folder could send a settings
// write to any file of the user); a target the process cannot open for writing, or whose
// owner write bit is clear, is read-only; the new file keeps the old one's owner, group and
// permission bits, and when they cannot be kept the old file is left as it is.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// dir + "/" + name, without doubling the separator.
std::string joinPath(const std::string& dir, const std::string& name);
std::string baseName(const std::string& path);  // after the last '/'
std::string dirName(const std::string& path);   // before the last '/'; "." or "/" at the top

// Directory lookup: the ordinary, non-hidden file `path` names, compared exactly.
// Gives back the name as the folder lists it, or nothing.
std::optional<std::string> lookupFile(const std::string& path);
bool isOrdinaryFile(const std::string& path);  // exists, regular (after symlinks), not hidden
bool isDirectory(const std::string& path);
// A program: an ordinary file (links followed) with an execute bit.
bool isProgramFile(const std::string& path);
bool isLink(const std::string& path);      // the name itself is a symbolic link
bool pathExists(const std::string& path);  // anything at all by that name
// A folder that exists and can be searched: what "make it the current folder" needs.
bool canEnter(const std::string& dir);
// True when the folder holds at least one ordinary, non-hidden file.
bool hasOrdinaryFile(const std::string& dir);

// What a path names once links are followed. Missing also covers a dangling link and a
// path that cannot be looked at (a folder on the way without search permission).
enum class PathKind { Missing, File, Folder, Other };
PathKind pathKind(const std::string& path);

// Size and modification time of the ordinary file `path` names (links followed), to learn
// cheaply whether a file changed since it was last read. Nothing for anything else.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const std::string& path);

// The path with every link and "." or ".." resolved, or "" when it cannot be (a part of it
// is missing, or a loop of links).
std::string realPath(const std::string& path);
// The process's working folder and the folder of its own program, as the bytes the system
// gives (a folder name need not be UTF-8); "" when it cannot be learnt.
std::string currentFolder();
std::string programFolder();
// `path` made absolute against the absolute folder `base` when relative, then tidied by its
// text alone (no link is followed): "." parts and doubled '/' dropped, ".." taking away the
// part before it (never above "/"), no trailing '/' except for "/" itself.
std::string absolutePath(const std::string& base, const std::string& path);

// Sorted by name (byte order); ordinary non-hidden files / non-hidden sub-folders. With
// `withHidden` the dot names are listed too (a person's picker may ask for them).
std::vector<std::string> listFiles(const std::string& dir, bool withHidden = false);
std::vector<std::string> listDirs(const std::string& dir, bool withHidden = false);

// Why a file operation failed, in plain words a message can carry ("the disk is full").
enum class FileError {
    None,
    Missing,        // the file or its folder does not exist
    NotOrdinary,    // a folder, FIFO, device or socket where a file belongs
    TooLarge,       // over the limit for its kind
    ReadOnly,       // the file may not be written by this process
    Link,           // a symbolic link where the launcher replaces a file
    OtherOwner,     // replacing it would change its owner or group
    NoPermission,   // the folder may not be written or the file not read
    DiskFull,       // no space (or quota) left
    Io,             // any other read or write error
    Invalid,        // the text to store cannot be stored (a line break in a setting)
};

struct FileResult {
    FileError error = FileError::None;
    std::string reason;  // plain words, empty when ok: "the disk is full"
    bool ok() const { return error == FileError::None; }
    // Only where a condition is tested: a result must never turn silently into a bool that
    // is stored or passed on, losing the reason the user has to be told.
    explicit operator bool() const { return ok(); }
};

// A write the system could not do (no space, no permission, an I/O error), as opposed to a
// refusal of the launcher's own (a link, a read-only file, another owner): the message that
// tells it carries its reason.
inline bool isSystemFailure(FileError e) {
    return e == FileError::DiskFull || e == FileError::NoPermission || e == FileError::Io;
}

// True when the file system that holds `path` has less than `minFree` bytes left for this
// user: a writer there has most likely failed for want of space. False when unknown.
bool fileSystemFull(const std::string& path, std::uint64_t minFree = 64 * 1024);

// The plain-words reason for an error ("" for None).
std::string describe(FileError error);
FileResult fileResult(FileError error);
// The error an errno value stands for (ENOSPC -> DiskFull, EACCES -> NoPermission, ...).
FileError errorFromErrno(int err);

// Limits for reading, by kind of file. A real profile file is a few kilobytes, the largest
// real list (every set of a multi-arcade emulator, for three emulators) some ten megabytes.
inline constexpr std::uint64_t kProfileLimit = 16ull << 20;
inline constexpr std::uint64_t kListLimit = 128ull << 20;
inline constexpr std::uint64_t kDocumentLimit = 64ull << 20;
inline constexpr std::uint64_t kDefaultReadLimit = kListLimit;

// The whole file into `bytes` (emptied first). Only ordinary files (links followed); never
// blocks on a FIFO; a file over `limit` bytes is refused with TooLarge.
FileResult readFileChecked(const std::string& path, std::string& bytes,
                           std::uint64_t limit = kDefaultReadLimit);
// The same file read piece by piece into `buffer` (of its current size, at least 4 KB),
// each piece handed to `fn`: a big list is gone through without being held whole. The same
// refusals come before the first piece; a failure later (a read error, the file growing
// past `limit`) is returned after the pieces before it were handed over.
// `size`, when given, is set to the file's size once it is open, before the first piece.
FileResult readPieces(const std::string& path, std::uint64_t limit, std::string& buffer,
                      const std::function<void(std::string_view)>& fn, std::uint64_t* size = nullptr);
// What readFileChecked would refuse before reading a byte (missing, not an ordinary file,
// over `limit`, not readable), without reading the file.
FileResult checkReadable(const std::string& path, std::uint64_t limit = kDefaultReadLimit);
inline bool readFile(const std::string& path, std::string& bytes,
                     std::uint64_t limit = kDefaultReadLimit) {
    return readFileChecked(path, bytes, limit).ok();
}

// Replaces or creates `path` with `bytes` at once (temp file, flush, rename). On any
// failure `path` is left as it was and no temp file stays.
[[nodiscard]] FileResult atomicWrite(const std::string& path, const std::string& bytes);

// Adds `bytes` at the end of the ordinary file `path` in place, so the cost is that of the
// bytes, not of the file: for adding one record to a list. A last line left without its end
// is ended first (CR LF, or the LF after a lone CR), so the bytes start a line of their own.
// They go out in one write and are flushed; a write that fails (the disk is full) is cut back,
// leaving the file byte for byte as it was. A crash in the middle of the write can leave only
// the new line cut short, never an older one. A missing file is created as atomicWrite
// creates one. Refused like atomicWrite: a link, a non-file, a read-only file; and TooLarge
// when the file would grow over `limit`. The owner and permissions stay as they are.
FileResult appendText(const std::string& path, const std::string& bytes, std::uint64_t limit);

// A new file built piece by piece and put in place at once: for rebuilding a list record by
// record. Nothing is visible under `path` until commit() succeeds; a writer destroyed
// without commit() removes its temp file. The checks of atomicWrite apply to `path`.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const FileResult& status() const { return status_; }  // the first failure, if any
    bool append(const char* data, std::size_t size);
    bool append(const std::string& bytes) { return append(bytes.data(), bytes.size()); }
    // Flushes, keeps the old file's owner and permissions, renames into place.
    [[nodiscard]] FileResult commit();
    void discard();  // removes the temp file; `path` stays as it was
    // Permission bits for a file that did not exist before (an existing one keeps its own).
    void setNewMode(std::uint32_t mode) {
        if (!haveOld_) mode_ = mode & 07777;
    }

private:
    void fail(FileError e);
    std::string path_;
    std::string tmp_;
    int fd_ = -1;
    bool haveOld_ = false;
    std::uint32_t mode_ = 0644, uid_ = 0, gid_ = 0;
    FileResult status_;
};

// Why `path` could not be replaced by the launcher (a link, a non-file, read-only, another
// owner), or None when it may (also when it does not exist yet).
FileResult checkReplaceable(const std::string& path);
// Read-only: the owner write bit is clear (also for root), or the process cannot open the
// file for writing. A missing file is not read-only.
bool isReadOnly(const std::string& path);

// Copies `from` over `to` (through a temp file beside `to`, so a half copy is never seen
// under the target's name). The copy stays writable, so a later copy back over it works.
[[nodiscard]] FileResult copyFile(const std::string& from, const std::string& to);
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);  // replaces `to`

// "<pid>-<start>" of this process: with the start time, the pid names this process for good,
// never a later one that gets the same pid. Put in the names of work files and folders, so
// that what a killed launcher left can be told from what a running one still uses.
std::string processTag();
// True when `tag` is a process tag (as processTag gives) of a process that no longer runs.
// False for a live process and for text that is not a tag.
bool tagProcessGone(std::string_view tag);

// True for the name of a temp file of ours (see above).
bool isTempName(const std::string& name);
// Removes the temp files of ours in `dir` whose process no longer runs. Gives their count.
int removeStaleTemps(const std::string& dir);

}  // namespace platform
