#include "platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/walk.h"

namespace platform {

namespace {

FileResult failedAt(FileError error, const std::string& path) {
    return FileResult{error, path + ": " + describe(error)};
}

// The names in `dir` but "." and "..", or nothing when it cannot be listed.
bool namesIn(const std::string& dir, std::vector<std::string>& names) {
    return listFolder(dir, [&](std::string_view name, PathKind) { names.emplace_back(name); });
}

// Sorted (byte order), so that a copy always goes the same way, whatever the disk's order.
std::vector<std::string> sortedNamesIn(const std::string& dir, bool& listed) {
    std::vector<std::string> names;
    listed = namesIn(dir, names);
    std::sort(names.begin(), names.end());
    return names;
}

class TreeCopier {
public:
    FileResult copy(const std::string& from, const std::string& to, bool top = true) {
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0) return failedAt(errorFromErrno(errno), from);
        // The target side is never gone through a link below its top: a link the user keeps
        // in the folder leads anywhere (another folder of theirs, a read-only file), and a
        // copy through it would write, or change permissions, outside the folder. It is the
        // user's entry, left as it is, as an existing file is.
        struct stat there {};
        const bool exists = ::lstat(to.c_str(), &there) == 0;
        if (exists && S_ISLNK(there.st_mode) && !top) return {};
        if (S_ISREG(st.st_mode)) {
            if (exists) return {};  // never replaced: the user's own stays
            FileResult r = copyFile(from, to);
            return r ? r : failedAt(r.error, to);
        }
        if (!S_ISDIR(st.st_mode)) return failedAt(FileError::NotOrdinary, from);
        if (!visited_.insert({st.st_dev, st.st_ino}).second) return {};  // a link loop
        if (FileResult r = folder(to, st.st_mode); !r) return r;
        // A copy made inside its own source (an install folder named inside the shipped one)
        // must not be copied into itself again and again.
        struct stat made {};
        if (::stat(to.c_str(), &made) == 0) visited_.insert({made.st_dev, made.st_ino});
        bool listed = false;
        const std::vector<std::string> names = sortedNamesIn(from, listed);
        if (!listed) return failedAt(FileError::NoPermission, from);
        for (const std::string& name : names) {
            if (FileResult r = copy(joinPath(from, name), joinPath(to, name), false); !r) return r;
        }
        return {};
    }

private:
    // `to` as a folder the user may write in: made with the source's permission bits plus the
    // owner's, or an existing folder left as it is.
    static FileResult folder(const std::string& to, mode_t mode) {
        if (isDirectory(to)) return {};
        if (pathExists(to)) return failedAt(FileError::NotOrdinary, to);
        const mode_t wanted = (mode & 07777) | S_IRWXU;
        if (::mkdir(to.c_str(), wanted) != 0) return failedAt(errorFromErrno(errno), to);
        // mkdir leaves out what the umask forbids; the owner's own bits must stay. Only the
        // folder just made is opened up, never what a link put in its place leads to.
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_IRWXU) != S_IRWXU)
            ::chmod(to.c_str(), (st.st_mode & 07777) | S_IRWXU);
        return {};
    }

    std::set<std::pair<dev_t, ino_t>> visited_;
};

// Opens up a folder of ours that a script left closed, so that what is in it can go.
void openUp(const std::string& dir, const struct stat& st) {
    if ((st.st_mode & S_IRWXU) != S_IRWXU) ::chmod(dir.c_str(), (st.st_mode & 07777) | S_IRWXU);
}

}  // namespace

std::string tempFolder() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        return isDirectory(value) ? std::string(value) : std::string("/tmp");
    }
    return "/tmp";
}

FileResult makeFolders(const std::string& dir) {
    if (dir.empty()) return fileResult(FileError::Missing);
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = dir.find('/', at + 1);
        const std::string part = dir.substr(0, at);
        if (part.empty() || part.back() == '/' || isDirectory(part)) continue;
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return failedAt(errorFromErrno(errno), part);
    }
    if (isDirectory(dir)) return {};
    return failedAt(pathExists(dir) ? FileError::NotOrdinary : FileError::Missing, dir);
}

std::string makePrivateFolder(const std::string& parent, const std::string& prefix) {
    std::string tmpl = joinPath(parent, prefix + "XXXXXX");
    if (!::mkdtemp(tmpl.data())) return {};  // mkdtemp makes it 0700
    return tmpl;
}

std::string makeOwnedFolder(const std::string& parent, const std::string& prefix) {
    return makePrivateFolder(parent, prefix + processTag() + "-");
}

int removeStaleFolders(const std::string& parent, const std::string& prefix) {
    DIR* d = ::opendir(parent.c_str());
    if (!d) return 0;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (prefix.empty() || name.rfind(prefix, 0) != 0) continue;
        // "<prefix><pid>-<start>-XXXXXX": the tag is what lies between the prefix and the
        // last '-'.
        const std::size_t last = name.rfind('-');
        if (last == std::string_view::npos || last <= prefix.size()) continue;
        if (!tagProcessGone(name.substr(prefix.size(), last - prefix.size()))) continue;
        stale.emplace_back(name);
    }
    ::closedir(d);
    int removed = 0;
    const uid_t self = ::geteuid();
    for (const std::string& name : stale) {
        const std::string path = joinPath(parent, name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != self) continue;
        if (removeTree(path)) ++removed;
    }
    return removed;
}

FileResult copyTree(const std::string& from, const std::string& to) {
    if (!isDirectory(from)) return failedAt(FileError::Missing, from);
    TreeCopier copier;
    return copier.copy(from, to);
}

FileResult renameFolder(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return failedAt(errorFromErrno(errno), from);
    if (!S_ISDIR(st.st_mode)) return failedAt(FileError::NotOrdinary, from);
    if (::rename(from.c_str(), to.c_str()) != 0) return failedAt(errorFromErrno(errno), to);
    return {};
}

bool removeTree(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    openUp(path, st);
    std::vector<std::string> names;
    namesIn(path, names);
    for (const std::string& name : names) removeTree(joinPath(path, name));
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace platform
