#include "platform/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace platform {

namespace {

const char* const kPseudoRoots[] = {"/proc", "/sys", "/dev", "/run"};
const char* const kPseudoKinds[] = {
    "proc",     "sysfs",      "devtmpfs", "devpts",   "cgroup",    "cgroup2",
    "debugfs",  "tracefs",    "securityfs", "pstore", "bpf",       "configfs",
    "fusectl",  "mqueue",     "hugetlbfs", "binfmt_misc", "autofs", "efivarfs",
    "rpc_pipefs", "nsfs",     "selinuxfs",
};

// mountinfo writes blanks, tabs, newlines and backslashes of a path as \ooo.
std::string unescapeMountPath(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() &&
            std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        s.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool isDots(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

PathKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return PathKind::File;
    if (S_ISDIR(mode)) return PathKind::Folder;
    return PathKind::Other;
}

struct DirEntry {
    std::string name;
    unsigned char type;
};

bool byName(const DirEntry& a, const DirEntry& b) { return a.name < b.name; }

// A folder of a million entries takes a good part of a second to sort: sorted in runs of
// kSortRun, merged pairwise, with the stop looked at between steps, so a stop lands within
// one run's or one merge's time. False when stopped (the entries are then in no order).
constexpr std::size_t kSortRun = 32768;
bool sortStoppable(std::vector<DirEntry>& entries, const std::stop_token& stop) {
    const std::size_t n = entries.size();
    for (std::size_t at = 0; at < n; at += kSortRun) {
        if (stop.stop_requested()) return false;
        const std::size_t end = std::min(n, at + kSortRun);
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(at), entries.begin() + static_cast<std::ptrdiff_t>(end),
                  byName);
    }
    for (std::size_t width = kSortRun; width < n; width *= 2) {
        for (std::size_t at = 0; at + width < n; at += 2 * width) {
            if (stop.stop_requested()) return false;
            const auto first = entries.begin() + static_cast<std::ptrdiff_t>(at);
            std::inplace_merge(first, first + static_cast<std::ptrdiff_t>(width),
                               entries.begin() + static_cast<std::ptrdiff_t>(std::min(n, at + 2 * width)), byName);
        }
    }
    return true;
}

class ProgramWalker {
public:
    ProgramWalker(const ProgramWalkVisitor& v, std::stop_token stop, const std::unordered_set<std::string>& skip)
        : v_(v), stop_(std::move(stop)), skip_(skip) {}

    void walk(const std::string& dir, bool isRoot) {
        if (stop_.stop_requested()) return;
        if (!isRoot && skip_.count(dir)) return;
        std::vector<DirEntry> entries;
        if (!read(dir, isRoot, entries)) return;
        ++stats.folders;
        if (!sortStoppable(entries, stop_)) return;

        const std::string base = dir.back() == '/' ? dir : dir + '/';
        if (v_.folder) v_.folder(base);
        for (auto& e : entries) {
            if (stop_.stop_requested()) return;
            unsigned char type = e.type;
            if (type == DT_UNKNOWN) type = typeOf(base + e.name);
            if (type == DT_DIR) {
                walk(base + e.name, false);
                continue;
            }
            if (type != DT_REG && type != DT_LNK) continue;  // FIFOs, devices, sockets
            if (!v_.wanted || !v_.wanted(e.name) || !isProgram(base + e.name)) continue;
            if (v_.program) v_.program(base, e.name);
        }
    }

    ProgramWalkStats stats;

private:
    // The entries of one folder, read straight from its descriptor. False when the folder is
    // skipped: unreadable, gone, not a folder, or already walked.
    bool read(const std::string& dir, bool isRoot, std::vector<DirEntry>& entries) {
        // The root may itself be a link (a drive given as one); below it, links to folders
        // are never entered.
        int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
        int fd = ::open(dir.c_str(), flags);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !visited_.insert({st.st_dev, st.st_ino}).second) {
            ::close(fd);
            return false;  // a folder met twice (a bind mount of a parent) would never end
        }
        // getdents64 straight on the descriptor: fdopendir would cost two more system calls
        // per folder, a good part of the walk on a tree of small folders. A folder of a
        // million entries takes seconds to list: the stop is looked at every kStopCheck.
        bool stopped = false;
        std::size_t nextCheck = stats.entries + kStopCheck;
        while (!stopped) {
            ssize_t got = ::getdents64(fd, buf_.data(), buf_.size());
            if (got <= 0) break;  // the end, or a folder that fails midway: keep what was read
            for (ssize_t off = 0; off < got;) {
                auto* e = reinterpret_cast<const dirent64*>(buf_.data() + off);
                off += e->d_reclen;
                if (isDots(e->d_name)) continue;
                entries.push_back({e->d_name, e->d_type});
                if (++stats.entries < nextCheck) continue;
                nextCheck = stats.entries + kStopCheck;
                if (v_.listed) v_.listed(stats.entries);
                if (stop_.stop_requested()) {
                    stopped = true;
                    break;
                }
            }
        }
        ::close(fd);  // closed before going deeper: the depth of a tree costs no handles
        return !stopped;
    }

    static unsigned char typeOf(const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return DT_UNKNOWN;
        if (S_ISDIR(st.st_mode)) return DT_DIR;
        if (S_ISREG(st.st_mode)) return DT_REG;
        if (S_ISLNK(st.st_mode)) return DT_LNK;
        return DT_UNKNOWN;
    }
    // A regular file, or a link to one, with an execute bit.
    static bool isProgram(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    }

    static constexpr std::size_t kStopCheck = 4096;
    const ProgramWalkVisitor& v_;
    std::stop_token stop_;
    const std::unordered_set<std::string>& skip_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    std::vector<char> buf_ = std::vector<char>(32768);
};

}  // namespace

ProgramWalkStats walkPrograms(const std::string& root, const ProgramWalkVisitor& visitor,
                              std::stop_token stop, const std::unordered_set<std::string>& skip) {
    ProgramWalker w(visitor, stop, skip);
    if (!root.empty()) w.walk(root, true);
    w.stats.stopped = stop.stop_requested();
    return w.stats;
}

std::unordered_set<std::string> pseudoFolders(std::string_view mountinfo) {
    std::unordered_set<std::string> out(std::begin(kPseudoRoots), std::end(kPseudoRoots));
    while (!mountinfo.empty()) {
        std::size_t nl = mountinfo.find('\n');
        std::string_view line = mountinfo.substr(0, nl);
        mountinfo.remove_prefix(nl == std::string_view::npos ? mountinfo.size() : nl + 1);
        // id parent major:minor root mountpoint options [optional...] - fstype source super
        auto f = fields(line);
        auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        if (f.size() < 5 || dash == f.end() || dash + 1 == f.end()) continue;
        std::string_view kind = *(dash + 1);
        bool pseudo = std::any_of(std::begin(kPseudoKinds), std::end(kPseudoKinds),
                                  [&](const char* k) { return kind == k; });
        if (pseudo) {
            std::string mp = unescapeMountPath(f[4]);
            if (mp != "/") out.insert(mp);  // a pseudo root file system is still walked
        }
    }
    return out;
}

std::unordered_set<std::string> pseudoFoldersHere() {
    std::string mountinfo;
    // Without a mount table (no /proc) the fixed pseudo roots are still skipped.
    readFile("/proc/self/mountinfo", mountinfo);
    return pseudoFolders(mountinfo);
}

bool listFolder(const std::string& dir,
                const std::function<void(std::string_view name, PathKind kind)>& visit) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = ::readdir(d)) {
        if (isDots(e->d_name)) continue;
        PathKind kind = PathKind::Other;
        if (e->d_type == DT_REG) {
            kind = PathKind::File;
        } else if (e->d_type == DT_DIR) {
            kind = PathKind::Folder;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // The folder does not say, or it is a link: ask about what the name leads to.
            struct stat st {};
            const std::string full = joinPath(dir, e->d_name);
            kind = ::stat(full.c_str(), &st) == 0 ? kindOfMode(st.st_mode) : PathKind::Missing;
        }
        visit(e->d_name, kind);
    }
    ::closedir(d);
    return true;
}

}  // namespace platform
