/*
 * Gathers the file system calls that everything else goes through: path text helpers, kind checks,
 * size-limited reads that refuse FIFOs and devices, and replacing a file by writing a temp file
 * beside it and renaming it over the target. AtomicFile carries that replacement: its constructor
 * checks the target and makes the temp file, append writes to it, and commit flushes, sets the
 * mode and renames. The first failure is kept in status_ and turns every later step into a no-op
 * that reports it. Temp files and owned folders carry a "<pid>-<start>" tag, so removeStaleTemps
 * and tagProcessGone can tell which writer no longer runs.
 */
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Every temp file name begins with this prefix; isTempName and removeStaleTemps recognise ours by
// it, and its leading dot hides it from listings that skip hidden names.
constexpr const char* kTempPrefix = ".quirn-tmp.";

bool hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// write may take only part of the buffer, so this loops until all of it has gone out; EINTR
// retries.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of zero bytes sets errno to EIO, so callers that map errno still get a real
            // failure.
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// stat follows links, so a link counts as what it leads to, and a broken link (stat fails) is left
// out. The result is sorted in byte order, whatever order the disk gives.
template <typename Keep>
std::vector<std::string> listEntries(const std::string& dir, bool withHidden, Keep keep) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!withHidden && hidden(name)) continue;
        struct stat st {};
        if (::stat(joinPath(dir, name).c_str(), &st) != 0) continue;
        if (keep(st)) out.push_back(std::move(name));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// Field 22 of /proc/<pid>/stat: when the process started, in clock ticks since boot. With
// the pid it names one process for good, even after the pid is reused.
bool processStartTime(long pid, unsigned long long& ticks) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[1024];
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = '\0';
    // The name field is wrapped in parentheses and may itself hold ')', so the last ')' marks
    // where field 3 begins.
    const char* p = std::strrchr(buf, ')');  // the command name may hold blanks and parens
    if (!p) return false;
    ++p;
    // Each pass skips blanks and then one field; after 19 passes p stands before field 22. For "1
    // (a b) S 0 …" the scan starts at " S 0 …".
    for (int field = 3; field < 22; ++field) {  // skip fields 3..21
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
        // A line that ends before field 22 gives no start time.
        if (!*p) return false;
    }
    while (*p == ' ') ++p;
    char* end = nullptr;
    ticks = std::strtoull(p, &end, 10);
    // Success only when strtoull consumed at least one digit.
    return end != p;
}

// A process that no longer runs: `start` (ticks since boot, 0 when unknown) tells it from a
// later process with the same pid. Without /proc the pid alone decides.
bool processGone(long pid, unsigned long long start) {
    unsigned long long now = 0;
    // With a readable /proc entry the process is gone only when a known start differs from the
    // current one; an unknown start (0) lets the pid alone count as alive.
    if (processStartTime(pid, now)) return !(start == 0 || now == start);
    // Signal 0 only tests for the process: success or EPERM (it exists but belongs to someone
    // else) means it still runs, anything else means it is gone.
    return !(::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// "<pid>-<start>" of this process. Worked out again after a fork: a child must not write
// temp files under its parent's name, or they would look alive while the parent runs.
std::string selfTag() {
    // The tag is cached per pid; after a fork getpid differs, so the child works out its own tag.
    static long cachedPid = -1;
    static std::string tag;
    const long pid = static_cast<long>(::getpid());
    if (pid != cachedPid) {
        unsigned long long ticks = 0;
        // Without a start time the tag ends in "-0", which processGone treats as "decided by the
        // pid alone".
        if (!processStartTime(pid, ticks)) ticks = 0;
        tag = std::to_string(pid) + "-" + std::to_string(ticks);
        cachedPid = pid;
    }
    return tag;
}

// The temp file name for `target`: hidden, ours by its prefix, with the writing process's
// tag and (a readable part of) the target's name.
std::string tempTemplate(const std::string& target) {
    std::string base = baseName(target);
    // For "/a/b/list.txt" the template is "/a/b/<prefix><pid>-<start>.list.txt.XXXXXX"; the base
    // is cut to 120 bytes first.
    if (base.size() > 120) base.resize(120);  // stays well inside the name length limit
    return joinPath(dirName(target), std::string(kTempPrefix) + selfTag() + "." + base + ".XXXXXX");
}

int makeTemp(const std::string& target, std::string& name) {
    std::string tmpl = tempTemplate(target);
    // mkostemp rewrites the XXXXXX in place, so it needs a mutable NUL-terminated copy; `name` is
    // set only when a file was made.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd >= 0) name.assign(buf.data());
    return fd;
}

// Syncing the folder makes a rename in it durable; failures are ignored, since the rename has
// already happened.
void syncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string joinPath(const std::string& dir, const std::string& name) {
    // An empty folder gives the name alone, and a folder already ending in '/' gets no second one:
    // "/" and "x" give "/x".
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A path ending in '/' gives an empty base name.
std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "file" gives ".", "/x" gives "/", "a/b" gives "a".
std::string dirName(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::optional<std::string> lookupFile(const std::string& path) {
    std::string name = baseName(path);
    // An empty name (a path ending in '/') and a hidden name are refused even when a file is
    // there; stat follows links.
    if (name.empty() || hidden(name)) return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return name;
}

bool isOrdinaryFile(const std::string& path) { return lookupFile(path).has_value(); }

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Any one of the three execute bits is enough.
bool isProgramFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool isLink(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// lstat is used, so a link that leads nowhere still exists.
bool pathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool canEnter(const std::string& dir) { return isDirectory(dir) && ::access(dir.c_str(), X_OK) == 0; }

// The scan stops at the first ordinary file; entries the listing marks as folders or other kinds
// are skipped without a stat.
bool hasOrdinaryFile(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());  // fails for anything but a folder
    if (!d) return false;
    bool found = false;
    while (!found) {
        dirent* e = ::readdir(d);
        if (!e) break;
        if (hidden(e->d_name)) continue;
        // The folder's own word on the kind saves a stat per entry; a link, or a file system
        // that does not say, is asked about what the name leads to.
        if (e->d_type == DT_REG) {
            found = true;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            found = ::stat(joinPath(dir, e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
    }
    ::closedir(d);
    return found;
}

PathKind pathKind(const std::string& path) {
    struct stat st {};
    // stat follows links, so a broken link counts as Missing.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return PathKind::Missing;
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    return PathKind::Other;
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds are folded into one count, as in the entry stamps.
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

std::string currentFolder() {
    std::vector<char> buf(4096);
    for (;;) {
        // getcwd fails with ERANGE when the buffer is too small; the buffer doubles from 4 KB and
        // the search gives up once it has passed 1 MB.
        if (::getcwd(buf.data(), buf.size())) return buf.data();
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}

std::string programFolder() {
    std::vector<char> buf(4096);
    for (;;) {
        // readlink does not NUL-terminate and fills the buffer silently when the path is longer,
        // so a result that fills it is treated as cut off and read again with a bigger buffer.
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buf.size()) return dirName(std::string(buf.data(), static_cast<std::size_t>(n)));
        if (buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}

// Empty on any failure, including a path that does not exist.
std::string realPath(const std::string& path) {
    if (path.empty()) return {};
    // With a null buffer realpath allocates the result, which is freed once copied.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out = real;
    std::free(real);
    return out;
}

std::string absolutePath(const std::string& base, const std::string& path) {
    // The work is lexical and links are never looked at: base "/a/b" with "../c/./d" gives
    // "/a/c/d", and base "x" with "../../y" gives "../y".
    const std::string full = !path.empty() && path[0] == '/' ? path : joinPath(base, path);
    const bool absolute = !full.empty() && full[0] == '/';
    std::vector<std::string> parts;
    std::size_t i = 0;
    // The loop runs to i == size so the part after the last '/' is taken too; j then becomes size
    // and i steps past the end.
    while (i <= full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") parts.push_back(std::move(part));
        else if (!parts.empty() && parts.back() != "..") parts.pop_back();
        else if (!absolute) parts.push_back(std::move(part));  // above "/" there is nothing
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
    // A relative path that cancels out completely, such as "a/..", gives ".".
    return out.empty() ? "." : out;
}

// Ordinary files only, links followed, sorted in byte order.
std::vector<std::string> listFiles(const std::string& dir, bool withHidden) {
    return listEntries(dir, withHidden, [](const struct stat& st) { return S_ISREG(st.st_mode); });
}

std::vector<std::string> listDirs(const std::string& dir, bool withHidden) {
    return listEntries(dir, withHidden, [](const struct stat& st) { return S_ISDIR(st.st_mode); });
}

std::string describe(FileError error) {
    switch (error) {
        case FileError::None: return "";
        case FileError::Missing: return "the file or its folder does not exist";
        case FileError::NotOrdinary: return "it is not an ordinary file";
        case FileError::TooLarge: return "the file is too large";
        case FileError::ReadOnly: return "the file is read-only";
        case FileError::Link: return "the file is a link, which the launcher does not replace";
        case FileError::OtherOwner: return "the file belongs to another user";
        case FileError::NoPermission: return "permission denied";
        case FileError::DiskFull: return "the disk is full";
        case FileError::Io: return "a read or write error occurred";
        case FileError::Invalid: return "the text cannot be stored in the file";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

FileResult fileResult(FileError error) { return FileResult{error, describe(error)}; }

// f_bavail counts blocks free to unprivileged users; times the fragment size it is bytes: 1000
// blocks of 4096 give 4096000, under an 8 MB minimum. A failing statvfs counts as not full.
bool fileSystemFull(const std::string& path, std::uint64_t minFree) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0) return false;
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize < minFree;
}

FileError errorFromErrno(int err) {
    switch (err) {
        case 0: return FileError::Io;  // a failure without a cause still failed
        case ENOENT:
        case ENOTDIR: return FileError::Missing;
        case EACCES:
        case EPERM: return FileError::NoPermission;
        case EROFS:
        case ETXTBSY: return FileError::ReadOnly;
        case ENOSPC:
        case EDQUOT: return FileError::DiskFull;
        case EISDIR:
        case ENXIO:
        case ENODEV: return FileError::NotOrdinary;
        case ELOOP: return FileError::Link;
        case EFBIG: return FileError::TooLarge;
        default: return FileError::Io;
    }
}

namespace {

// Opens an ordinary file of at most `limit` bytes for reading; `fd` is -1 on a refusal.
FileResult openForRead(const std::string& path, std::uint64_t limit, int& fd, struct stat& st) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; for an ordinary file it changes
    // nothing.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fileResult(errorFromErrno(errno));
    FileResult r;
    if (::fstat(fd, &st) != 0) r = fileResult(errorFromErrno(errno));
    else if (!S_ISREG(st.st_mode)) r = fileResult(FileError::NotOrdinary);
    else if (static_cast<std::uint64_t>(st.st_size) > limit) r = fileResult(FileError::TooLarge);
    // On any refusal the descriptor is closed and set to -1, so callers may test either the result
    // or fd.
    if (!r) {
        ::close(fd);
        fd = -1;
    }
    return r;
}

}  // namespace

FileResult readPieces(const std::string& path, std::uint64_t limit, std::string& buffer,
                      const std::function<void(std::string_view)>& fn, std::uint64_t* size) {
    // The caller's buffer is reused across calls and only grown, to at least 4 KB; each read fills
    // at most its size.
    if (buffer.size() < 4096) buffer.resize(4096);
    int fd = -1;
    struct stat st {};
    FileResult r = openForRead(path, limit, fd, st);
    if (!r) return r;
    // The size reported is the one seen at open, before any later growth.
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r = fileResult(errorFromErrno(errno));
            break;
        }
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > limit) {  // it grew over the limit while being read
            r = fileResult(FileError::TooLarge);
            break;
        }
        // Each piece goes to fn as it is read, so on a later failure fn has already seen the
        // pieces before it.
        fn(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return r;
}

// The open runs the same refusals as a read (kind, size, permission) and is closed straight away.
FileResult checkReadable(const std::string& path, std::uint64_t limit) {
    int fd = -1;
    struct stat st {};
    FileResult r = openForRead(path, limit, fd, st);
    if (fd >= 0) ::close(fd);
    return r;
}

FileResult readFileChecked(const std::string& path, std::string& bytes, std::uint64_t limit) {
    bytes.clear();
    int fd = -1;
    struct stat st {};
    FileResult opened = openForRead(path, limit, fd, st);
    if (!opened) return opened;
    // Straight into the string, in reads of up to 1 MB; past the size the file had when
    // opened, it may still grow up to the limit.
    std::size_t got = 0;
    // One byte more than the size lets the read that meets the end happen without a grow; a
    // reported size of 0 (as some special files give) starts at 64 KB.
    std::size_t room = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : (1 << 16);
    for (;;) {
        // When full, room doubles but never past limit + 1. With limit 100 and a file grown to 101
        // bytes, room stays 101 with got 101, which trips the check below.
        if (got == room) room = std::min<std::uint64_t>(room * 2, limit + 1);
        if (bytes.size() < room) bytes.resize(room);
        if (got == room) {  // it grew over the limit while being read
            ::close(fd);
            bytes.clear();
            return fileResult(FileError::TooLarge);
        }
        // Each read is capped at 1 MB.
        ssize_t n = ::read(fd, bytes.data() + got, std::min<std::size_t>(room - got, 1 << 20));
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            bytes.clear();
            return fileResult(errorFromErrno(err));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // The string was grown ahead of the data, so it is cut back to the bytes read.
    bytes.resize(got);
    return {};
}

FileResult checkReplaceable(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself; a name that does not exist yet can be written, so it is
    // accepted.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return fileResult(errorFromErrno(errno));
    }
    if (S_ISLNK(st.st_mode)) return fileResult(FileError::Link);
    if (!S_ISREG(st.st_mode)) return fileResult(FileError::NotOrdinary);
    if ((st.st_mode & S_IWUSR) == 0) return fileResult(FileError::ReadOnly);
    // What the process may write is decided by the system, not by the mode bits alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        FileError e = errorFromErrno(errno);
        // A permission refusal here means the file cannot be written, so it is reported as
        // ReadOnly.
        return fileResult(e == FileError::NoPermission ? FileError::ReadOnly : e);
    }
    ::close(fd);
    // A rename gives the file the process's owner; only root can give it back.
    if (::geteuid() != 0 && st.st_uid != ::geteuid()) return fileResult(FileError::OtherOwner);
    return {};
}

bool isReadOnly(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    // A missing owner write bit counts as read-only for any kind, folders included; for other
    // kinds the test stops here.
    if ((st.st_mode & S_IWUSR) == 0) return true;
    if (!S_ISREG(st.st_mode)) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only refusals that mean "not writable" count; any other failure gives false.
    if (fd < 0) return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
    ::close(fd);
    return false;
}

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    // The temp file goes in the target's folder, so that folder must exist.
    if (!isDirectory(dirName(path_))) {
        fail(FileError::Missing);
        return;
    }
    status_ = checkReplaceable(path_);
    if (!status_) return;
    struct stat st {};
    // With an old file its permission bits, owner and group are kept for the replacement.
    if (::stat(path_.c_str(), &st) == 0) {
        haveOld_ = true;
        mode_ = st.st_mode & 07777;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    }
    // The temp file sits in the same folder, so the rename in commit stays on one file system.
    fd_ = makeTemp(path_, tmp_);
    if (fd_ < 0) {
        FileError e = errorFromErrno(errno);
        tmp_.clear();
        fail(e);
        return;
    }
    // Keep the old file's owner and group; the temp file has the process's own.
    if (haveOld_) {
        struct stat tst {};
        if (::fstat(fd_, &tst) != 0) {
            fail(errorFromErrno(errno));
        } else if ((tst.st_uid != uid_ || tst.st_gid != gid_) && ::fchown(fd_, uid_, gid_) != 0) {
            fail(FileError::OtherOwner);
        }
    }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::fail(FileError e) {
    // Only the first failure is kept; later ones do not overwrite its reason.
    if (status_) status_ = fileResult(e);
    discard();
}

// Unlinking the temp file is what undoes an unfinished write; after a commit tmp_ is empty, so
// nothing is removed.
void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

bool AtomicFile::append(const char* data, std::size_t size) {
    // After any failure, appends do nothing and return false.
    if (!status_ || fd_ < 0) return false;
    if (!writeAll(fd_, data, size)) {
        fail(errorFromErrno(errno));
        return false;
    }
    return true;
}

FileResult AtomicFile::commit() {
    if (!status_) return status_;
    if (fd_ < 0) {
        fail(FileError::Io);
        return status_;
    }
    // The mode is set and the data flushed before the rename, so the target name never points at
    // unflushed data.
    if (::fchmod(fd_, mode_) != 0 || ::fsync(fd_) != 0) {
        fail(errorFromErrno(errno));
        return status_;
    }
    // fd_ is cleared before close, so a failing close is not closed a second time by discard.
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(errorFromErrno(errno));
        return status_;
    }
    // rename replaces the target in one step: a reader sees either the old file or the whole new
    // one.
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
        fail(errorFromErrno(errno));
        return status_;
    }
    // With tmp_ cleared, neither the destructor nor a later fail unlinks anything.
    tmp_.clear();
    syncDir(dirName(path_));
    return status_;
}

FileResult atomicWrite(const std::string& path, const std::string& bytes) {
    AtomicFile f(path);
    // A failed append needs no check here: commit returns the stored failure.
    f.append(bytes);
    return f.commit();
}

namespace {

// Opens an existing list for an in-place append, with the refusals of a replacement.
FileResult openForAppend(const std::string& path, int& fd, struct stat& st) {
    // O_RDWR is needed for the pread in lineEndBefore, O_APPEND makes every write land at the end,
    // and O_NOFOLLOW refuses a link.
    fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // isReadOnly tells a file that cannot be written from a folder that cannot be reached.
        if (err == EACCES || err == EPERM) return fileResult(isReadOnly(path) ? FileError::ReadOnly : FileError::NoPermission);
        // Opening a FIFO for writing without blocking fails with ENXIO when nothing reads it.
        if (err == ENXIO) return fileResult(FileError::NotOrdinary);  // a FIFO nobody reads
        return fileResult(errorFromErrno(err));
    }
    FileResult r;
    if (::fstat(fd, &st) != 0) r = fileResult(errorFromErrno(errno));
    else if (!S_ISREG(st.st_mode)) r = fileResult(FileError::NotOrdinary);
    else if ((st.st_mode & S_IWUSR) == 0) r = fileResult(FileError::ReadOnly);
    if (!r) {
        ::close(fd);
        fd = -1;
    }
    return r;
}

// What must come before new lines: nothing after a line feed or in an empty file.
FileResult lineEndBefore(int fd, off_t size, std::string& prefix) {
    prefix.clear();
    if (size == 0) return {};
    char last = 0;
    for (;;) {
        // Only the last byte decides; EINTR retries, and a read that gives nothing is an I/O
        // failure.
        const ssize_t n = ::pread(fd, &last, 1, size - 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        return fileResult(n < 0 ? errorFromErrno(errno) : FileError::Io);
    }
    // "abc" gets "\r\n" before the new lines, "abc\r" gets "\n" to finish its pair, and "abc\n"
    // gets nothing.
    if (last != '\n') prefix = last == '\r' ? "\n" : "\r\n";
    return {};
}

}  // namespace

FileResult appendText(const std::string& path, const std::string& bytes, std::uint64_t limit) {
    struct stat lst {};
    // Only a missing file is written whole; any other lstat failure falls through and the open
    // reports it.
    if (::lstat(path.c_str(), &lst) != 0 && errno == ENOENT) {
        if (bytes.size() > limit) return fileResult(FileError::TooLarge);
        return atomicWrite(path, bytes);
    }
    int fd = -1;
    struct stat st {};
    FileResult r = openForAppend(path, fd, st);
    if (!r) return r;
    std::string out;
    r = lineEndBefore(fd, st.st_size, out);
    out += bytes;
    // The limit counts the line end added before the new bytes as well.
    if (r && static_cast<std::uint64_t>(st.st_size) + out.size() > limit) r = fileResult(FileError::TooLarge);
    // fdatasync makes the appended bytes durable before success is reported.
    if (r && (!writeAll(fd, out.data(), out.size()) || ::fdatasync(fd) != 0)) {
        r = fileResult(errorFromErrno(errno));
        // Back to the old length: the part that went out is taken away again.
        while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
        }
    }
    // A failing close is reported only when nothing failed before it.
    if (::close(fd) != 0 && r) r = fileResult(errorFromErrno(errno));
    return r;
}

FileResult copyFile(const std::string& from, const std::string& to) {
    // O_NONBLOCK keeps a FIFO from waiting for a writer; it is refused just below.
    int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return fileResult(errorFromErrno(errno));
    struct stat src {};
    if (::fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
        ::close(in);
        return fileResult(FileError::NotOrdinary);
    }
    AtomicFile out(to);
    if (!out.status()) {
        ::close(in);
        return out.status();
    }
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(in);
            out.discard();
            return fileResult(errorFromErrno(err));
        }
        if (n == 0) break;
        // A failed append ends the loop; commit then returns that stored failure.
        if (!out.append(buf, static_cast<size_t>(n))) break;
    }
    ::close(in);
    // A new copy stays writable, so a later copy back over it (an option file restored)
    // works; an existing target keeps its own permissions.
    out.setNewMode((src.st_mode & 0777) | S_IWUSR);
    return out.commit();
}

bool removeFile(const std::string& path) {
    struct stat st {};
    // lstat is used, so a link is itself removed, never what it leads to; folders are refused.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
    // isDirectory follows links, so a link to a folder on either side is refused too.
    if (isDirectory(from) || isDirectory(to)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string processTag() { return selfTag(); }

bool tagProcessGone(std::string_view tag) {
    const std::size_t dash = tag.find('-');
    // "123-456" parses; "-5", "12" and "12-" do not, and a tag that does not parse counts as a
    // running process, so its files are kept.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tag.size()) return false;
    long pid = 0;
    unsigned long long start = 0;
    for (char c : tag.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 4194304) return false;  // above any pid the kernel gives
        pid = pid * 10 + (c - '0');
    }
    for (char c : tag.substr(dash + 1)) {
        // Checked before each step, so start * 10 + digit cannot overflow.
        if (c < '0' || c > '9' || start > (~0ull) / 20) return false;
        start = start * 10 + static_cast<unsigned>(c - '0');
    }
    // A pid of 0 is never a process of ours, so that tag counts as running.
    return pid > 0 && processGone(pid, start);
}

bool isTempName(const std::string& name) { return name.rfind(kTempPrefix, 0) == 0; }

int removeStaleTemps(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    std::vector<std::string> stale;
    const size_t prefix = std::strlen(kTempPrefix);
    // Names are gathered first and removed only after closedir, so the listing is not changed
    // while it is read.
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (!isTempName(name)) continue;
        // ".quirn-tmp.<pid>-<start>.<name>.XXXXXX"
        const char* p = name.c_str() + prefix;
        char* end = nullptr;
        long pid = std::strtol(p, &end, 10);
        // The pid must be positive and directly followed by '-', or the name is skipped.
        if (end == p || *end != '-' || pid <= 0) continue;  // not one of ours after all
        p = end + 1;
        unsigned long long start = std::strtoull(p, &end, 10);
        // The start must be digits directly followed by '.', as in the template.
        if (end == p || *end != '.') continue;
        // A live process keeps its temp files.
        if (processGone(pid, start)) stale.push_back(std::move(name));
    }
    ::closedir(d);
    int removed = 0;
    for (const std::string& name : stale) {
        std::string path = joinPath(dir, name);
        struct stat st {};
        // lstat again just before unlinking: only an ordinary file goes, and a link or folder
        // under such a name stays.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace platform
