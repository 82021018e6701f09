#include "platform/trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

namespace platform {

namespace {

bool ownedSafely(const struct stat& st, uid_t me) {
    if (st.st_uid != me && st.st_uid != 0) return false;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    // Others may add names to a sticky folder, but only the owners of an entry (and of the
    // folder) may rename or remove it.
    return S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
}

// `dir` and each folder above it, as stat sees them (links followed).
bool foldersOwnedSafely(std::string dir, uid_t me) {
    for (;;) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !ownedSafely(st, me)) return false;
        if (dir == "/") return true;
        dir = dirName(dir);
    }
}

}  // namespace

bool isOwnedSafely(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    const uid_t me = ::geteuid();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !ownedSafely(st, me)) return false;
    // The folders the name lies in decide who could have put it there or could swap it.
    if (!foldersOwnedSafely(dirName(path), me)) return false;
    const std::string real = realPath(path);
    if (real.empty()) return false;
    return real == path || foldersOwnedSafely(dirName(real), me);
}

}  // namespace platform
