/*
 * Lists folders and opens files for reading without blocking on FIFOs. Each stat result becomes an
 * entry kind and a stamp of size, nanosecond modification time, inode and device. listEntries and
 * statEntry share fillFromStat, which marks an entry Broken with the errno reason when the stat
 * fails. ReadAtFile holds one descriptor and the stamp taken when it opened; readAt reads at any
 * offset with pread, and unchanged compares a fresh fstat with that stamp. OpenFolder keeps a
 * folder descriptor that ReadAtFile::open resolves plain names against.
 */
#include "platform/dir_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

EntryStamp stampOf(const struct stat& st) {
    EntryStamp s;
    // A negative st_size is taken as 0, so the unsigned size never wraps.
    s.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // Seconds and nanoseconds are folded into one count: 2 s and 500 ns give 2000000500.
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = st.st_ino;
    s.device = st.st_dev;
    return s;
}

EntryKind kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    return EntryKind::Other;
}

// ELOOP is a link that loops; ENOENT after a listing named the entry is a link whose target
// is gone. Both say more in plain words than the generic reasons.
FileResult resultFromErrno(int err) {
    if (err == ELOOP) return FileResult{FileError::Link, "the link loops"};
    if (err == ENOENT) return FileResult{FileError::Missing, "it does not exist (or is a link that leads nowhere)"};
    return fileResult(errorFromErrno(err));
}

void fillFromStat(DirEntry& e, int rc, const struct stat& st) {
    // errno is read here, straight after the stat call that set it, before any other call can
    // change it.
    if (rc != 0) {
        e.kind = EntryKind::Broken;
        e.problem = resultFromErrno(errno);
        return;
    }
    e.kind = kindOf(st);
    e.stamp = stampOf(st);
}

}  // namespace

DirListing listEntries(const std::string& dir, bool stamps) {
    DirListing out;
    // The descriptor is kept for fstatat, so each entry is looked up relative to this folder and
    // the path is not walked again.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        out.result = resultFromErrno(errno);
        return out;
    }
    // On success the DIR owns dfd and closedir closes it; on failure dfd must be closed here.
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        out.result = resultFromErrno(errno);
        ::close(dfd);
        return out;
    }
    // readdir gives null both at the end and on an error; resetting errno to 0 before each call
    // tells the two apart.
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;  // ".", ".." and hidden names
        DirEntry entry;
        entry.name = e->d_name;
        // d_type saves a stat only for plain files and folders; DT_LNK and DT_UNKNOWN still go
        // through fstatat, which follows links (flag 0).
        if (!stamps && (e->d_type == DT_REG || e->d_type == DT_DIR)) {
            entry.kind = e->d_type == DT_REG ? EntryKind::File : EntryKind::Folder;
        } else {
            struct stat st {};
            const int rc = ::fstatat(dfd, e->d_name, &st, 0);
            fillFromStat(entry, rc, st);
        }
        out.entries.push_back(std::move(entry));
        errno = 0;
    }
    // A read error partway through keeps the entries already gathered and adds the reason.
    if (errno != 0) out.result = resultFromErrno(errno);
    ::closedir(d);  // closes dfd
    return out;
}

DirEntry statEntry(const std::string& path) {
    DirEntry e;
    const auto slash = path.rfind('/');
    // The name is what follows the last slash, or the whole path; a path ending in '/' gives an
    // empty name.
    e.name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st {};
    const int rc = ::stat(path.c_str(), &st);
    fillFromStat(e, rc, st);
    return e;
}

// ---- ReadAtFile --------------------------------------------------------------------------

ReadAtFile::~ReadAtFile() { close(); }

ReadAtFile::ReadAtFile(ReadAtFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), stamp_(other.stamp_), error_(std::move(other.error_)) {}

ReadAtFile& ReadAtFile::operator=(ReadAtFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        stamp_ = other.stamp_;
        error_ = std::move(other.error_);
    }
    return *this;
}

void ReadAtFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

OpenFolder::OpenFolder(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

OpenFolder::~OpenFolder() {
    if (fd_ >= 0) ::close(fd_);
}

FileResult ReadAtFile::open(const std::string& path) { return openAt(AT_FDCWD, path.c_str()); }

FileResult ReadAtFile::open(const OpenFolder& folder, const std::string& name) {
    // A name holding '/' would reach past the folder's own entries, so it is refused as Missing,
    // as is a folder that failed to open; any file already open is closed either way.
    if (folder.fd_ < 0 || name.find('/') != std::string::npos) {
        close();
        return error_ = fileResult(FileError::Missing);
    }
    return openAt(folder.fd_, name.c_str());
}

FileResult ReadAtFile::openAt(int dirFd, const char* path) {
    // Closing first means a failed open leaves the object closed, not still holding the previous
    // file.
    close();
    error_ = {};
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is then refused.
    int fd = ::openat(dirFd, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return error_ = resultFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = resultFromErrno(errno);
        ::close(fd);
        return error_;
    }
    // Anything but an ordinary file is closed again and refused, so fd_ only ever holds an
    // ordinary file.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return error_ = fileResult(FileError::NotOrdinary);
    }
    fd_ = fd;
    stamp_ = stampOf(st);
    return error_;
}

bool ReadAtFile::readAt(std::uint64_t offset, std::size_t n, char* out) {
    if (fd_ < 0) {
        error_ = fileResult(FileError::Io);
        return false;
    }
    while (n > 0) {
        // pread leaves the descriptor's file offset alone, so reads at different offsets need no
        // seek. A short read advances and asks for the rest; EINTR retries.
        const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            error_ = resultFromErrno(errno);
            return false;
        }
        if (got == 0) {  // the file ends before what its size promised: cut short meanwhile
            error_ = FileResult{FileError::Io, "the file became shorter while it was read"};
            return false;
        }
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool ReadAtFile::unchanged() const {
    if (fd_ < 0) return false;
    struct stat now {};
    // A failed fstat counts as changed; the comparison covers size, modification time, inode and
    // device.
    return ::fstat(fd_, &now) == 0 && stampOf(now) == stamp_;
}

}  // namespace platform
