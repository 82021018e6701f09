#pragma once
// Folders listed with what each entry is, and files read at any offset without ever
// blocking: what the rom folder audit needs to look into a user's rom folders, which may
// hold anything (FIFOs, links that loop, folders it may not read, files replaced meanwhile).
//
// Every entry carries a stamp (size, modification time, inode): when a stamp is unchanged,
// the file is taken to hold what it held, so an archive is read again only when it changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace platform {

enum class EntryKind : std::uint8_t {
    File,    // an ordinary file (a link to one included)
    Folder,  // a folder (a link to one included)
    Other,   // a FIFO, socket or device
    Broken,  // a link that leads nowhere or loops, or an entry that cannot be looked at
};

struct EntryStamp {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const EntryStamp&) const = default;
};

struct DirEntry {
    std::string name;  // bytes as the folder gives them
    EntryKind kind = EntryKind::Broken;
    EntryStamp stamp;
    FileResult problem;  // for Broken: why
};

struct DirListing {
    FileResult result;             // why the folder could not be listed
    std::vector<DirEntry> entries;  // in the folder's own order; hidden names left out
};

// Lists `dir` once. Names beginning with a dot are hidden and left out.
// With `stamps` false, files and folders are told apart from the listing alone (no look at
// each entry) and their stamps stay empty; links and entries of unknown kind are still
// looked at. A folder of 100,000 zips lists several times faster.
DirListing listEntries(const std::string& dir, bool stamps = true);

// What `path` is now (links followed). `kind` Broken with `error` Missing when it is gone.
DirEntry statEntry(const std::string& path);

// A folder kept open while many files in it are opened by name: the path is not walked
// again for each file.
class OpenFolder {
public:
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    bool isOpen() const { return fd_ >= 0; }

private:
    friend class ReadAtFile;
    int fd_ = -1;
};

// A file opened for reading at any offset. Only ordinary files open: a FIFO, device or
// folder is refused without blocking, a link that loops is told as such.
class ReadAtFile {
public:
    ReadAtFile() = default;
    ~ReadAtFile();
    ReadAtFile(ReadAtFile&& other) noexcept;
    ReadAtFile& operator=(ReadAtFile&& other) noexcept;
    ReadAtFile(const ReadAtFile&) = delete;
    ReadAtFile& operator=(const ReadAtFile&) = delete;

    FileResult open(const std::string& path);
    // The file `name` of an open folder (a plain name, no separator).
    FileResult open(const OpenFolder& folder, const std::string& name);
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // The stamp taken when the file was opened.
    const EntryStamp& stamp() const { return stamp_; }
    std::uint64_t size() const { return stamp_.size; }
    // Reads exactly `n` bytes at `offset`; false (and `error()` set) on a short read or a
    // failure, which is what a file truncated meanwhile gives.
    bool readAt(std::uint64_t offset, std::size_t n, char* out);
    const FileResult& error() const { return error_; }
    // True while the open file is as it was when opened: false when it was written (or cut
    // short) meanwhile. A file put in its place under the same name leaves the open one
    // whole, and is a change of its own for whoever watches the folder.
    bool unchanged() const;

private:
    FileResult openAt(int dirFd, const char* path);
    int fd_ = -1;
    EntryStamp stamp_;
    FileResult error_;
};

}  // namespace platform
