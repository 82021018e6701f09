#include "setup/emu_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/fs.h"

namespace setup {

std::optional<std::vector<KnownEmulator>> loadKnownEmulators(const core::Catalog& catalog) {
    auto records = catalog.read(kKnownEmulatorList, 2);
    if (!records) return std::nullopt;
    std::vector<KnownEmulator> known;
    known.reserve(records->size());
    for (auto& r : *records) known.push_back({std::move(r[0]), std::move(r[1])});
    return known;
}

// ---------------------------------------------------------------------------- matcher

EmulatorMatcher::EmulatorMatcher(const std::vector<KnownEmulator>& known) {
    for (std::size_t i = 0; i < known.size(); ++i) {
        const auto& k = known[i];
        if (k.name.empty() || k.pattern.empty()) continue;
        NamePattern p(k.pattern);
        if (p.isLiteral())
            literal_[k.pattern].push_back(i);
        else
            wild_.emplace_back(i, std::move(p));
    }
}

void EmulatorMatcher::match(std::string_view name, std::vector<std::size_t>& out) const {
    const std::size_t first = out.size();
    if (auto it = literal_.find(name); it != literal_.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    bool merged = false;
    for (const auto& [index, pattern] : wild_) {
        if (pattern.matches(name)) {
            out.push_back(index);
            merged = true;
        }
    }
    // Hits of one file come in the list's order, as the walk per record would give them.
    if (merged) std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

// ---------------------------------------------------------------------------- walk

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

struct DirEntry {
    std::string name;
    unsigned char type;
};

class Walker {
public:
    Walker(const EmulatorMatcher& m, const WalkCallbacks& cb, std::stop_token stop,
           std::unordered_set<std::string> skip)
        : matcher_(m), cb_(cb), stop_(std::move(stop)), skip_(std::move(skip)) {}

    void walk(const std::string& dir, bool isRoot) {
        if (stop_.stop_requested()) return;
        if (!isRoot && skip_.count(dir)) return;
        // The root may itself be a link (a drive given as one); below it, links to folders
        // are never entered.
        int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
        int fd = ::open(dir.c_str(), flags);
        if (fd < 0) return;  // unreadable, gone, or not a folder: skipped silently
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !visited_.insert({st.st_dev, st.st_ino}).second) {
            ::close(fd);
            return;  // a folder met twice (a bind mount of a parent) would never end
        }
        // getdents64 straight on the descriptor: fdopendir would cost two more system calls
        // per folder, a good part of the walk on a tree of small folders.
        std::vector<DirEntry> entries;
        for (;;) {
            ssize_t got = ::getdents64(fd, buf_.data(), buf_.size());
            if (got <= 0) break;  // the end, or a folder that fails midway: keep what was read
            for (ssize_t off = 0; off < got;) {
                auto* e = reinterpret_cast<const dirent64*>(buf_.data() + off);
                off += e->d_reclen;
                const char* n = e->d_name;
                if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
                entries.push_back({n, e->d_type});
            }
        }
        ::close(fd);  // closed before going deeper: the depth of a tree costs no handles
        ++result.folders;
        result.entries += entries.size();
        std::sort(entries.begin(), entries.end(),
                  [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });

        const std::string base = dir.back() == '/' ? dir : dir + '/';
        if (cb_.folder) cb_.folder(base);
        for (auto& e : entries) {
            if (stop_.stop_requested()) return;
            unsigned char type = e.type;
            if (type == DT_UNKNOWN) type = typeOf(base + e.name);
            if (type == DT_DIR) {
                walk(base + e.name, false);
                continue;
            }
            if (type != DT_REG && type != DT_LNK) continue;  // FIFOs, devices, sockets
            matched_.clear();
            matcher_.match(e.name, matched_);
            if (matched_.empty() || !isProgram(base + e.name)) continue;
            for (std::size_t rec : matched_) {
                ++result.hits;
                if (cb_.hit) cb_.hit(SearchHit{rec, base});
            }
        }
    }

    WalkResult result;

private:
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

    const EmulatorMatcher& matcher_;
    const WalkCallbacks& cb_;
    std::stop_token stop_;
    std::unordered_set<std::string> skip_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    std::vector<std::size_t> matched_;
    std::vector<char> buf_ = std::vector<char>(32768);
};

}  // namespace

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

WalkResult walkForEmulators(const std::string& nativeRoot, const EmulatorMatcher& matcher,
                            const WalkCallbacks& callbacks, std::stop_token stop,
                            const std::unordered_set<std::string>* skip) {
    std::unordered_set<std::string> skipped;
    if (skip) {
        skipped = *skip;
    } else {
        std::string mountinfo;
        platform::readFile("/proc/self/mountinfo", mountinfo);
        skipped = pseudoFolders(mountinfo);
    }
    Walker w(matcher, callbacks, stop, std::move(skipped));
    if (!nativeRoot.empty()) w.walk(nativeRoot, true);
    w.result.stopped = stop.stop_requested();
    return w.result;
}

// ---------------------------------------------------------------------------- registry

SearchRegistrar::SearchRegistrar(const core::SettingsStore& store, std::vector<KnownEmulator> known)
    : store_(&store), known_(std::move(known)) {}

bool SearchRegistrar::admit(const SearchHit& hit, std::string& dirs) {
    ++found_;
    if (hit.record >= known_.size()) return false;
    const KnownEmulator& k = known_[hit.record];
    auto [it, fresh] = latestRecord_.emplace(k.name, hit.record);
    if (!fresh) {
        if (it->second > hit.record) return false;  // a later record of this name already won
        it->second = hit.record;
    }
    dirs = store_->paths().stored(hit.folder);
    // A folder whose name holds a line break cannot be a profile value: the store would
    // refuse it, and Emu_Exes alone must not change either.
    if (dirs.empty() || dirs.find_first_of("\r\n") != std::string::npos) return false;
    if (dirs.back() != '\\') dirs += '\\';
    return true;
}

core::Saved SearchRegistrar::write(const KnownEmulator& k, const std::string& dirs) {
    // The folder first; without it the program name alone must not change.
    core::Saved saved = store_->write(core::settings::kEmuDirs, k.name, dirs);
    if (saved.ok()) saved = store_->write(core::settings::kEmuExes, k.name, k.pattern);
    if (saved_.ok()) saved_ = saved;  // until a failure, which then stays
    return saved;
}

SearchRegistrar::Applied SearchRegistrar::apply(const SearchHit& hit) {
    Applied a;
    saved_ = {};
    if (!admit(hit, a.dirsValue)) {
        a.dirsValue.clear();
        return a;
    }
    a.saved = write(known_[hit.record], a.dirsValue);
    a.written = a.saved.ok();
    return a;
}

std::size_t SearchRegistrar::applyBatch(const std::vector<SearchHit>& hits) {
    saved_ = {};
    struct Winner {
        std::size_t record;
        std::string dirs;
    };
    std::vector<Winner> winners;
    std::unordered_map<std::string, std::size_t> slot;  // emulator name -> winners index
    for (const SearchHit& h : hits) {
        std::string dirs;
        if (!admit(h, dirs)) continue;
        auto [it, fresh] = slot.emplace(known_[h.record].name, winners.size());
        if (fresh)
            winners.push_back({h.record, std::move(dirs)});
        else
            winners[it->second] = {h.record, std::move(dirs)};
    }
    std::size_t written = 0;
    for (const Winner& w : winners)
        if (write(known_[w.record], w.dirs).ok()) ++written;
    return written;
}

SearchStart startSearch(const core::Catalog& catalog, const platform::PathMap& paths,
                        const std::string& driveEntry) {
    SearchStart s;
    s.driveText = driveEntry.substr(0, 2);
    auto known = loadKnownEmulators(catalog);
    if (!known) {
        s.message = kKnownListMissing;
        return s;
    }
    s.ok = true;
    s.known = std::move(*known);
    if (!s.driveText.empty()) s.root = paths.drives().root(s.driveText[0]);
    return s;
}

// ---------------------------------------------------------------------------- worker

BackgroundSearch::BackgroundSearch(std::string nativeRoot, const std::vector<KnownEmulator>& known,
                                   std::function<void()> wake, std::chrono::milliseconds interval)
    : root_(std::move(nativeRoot)), matcher_(known), wake_(std::move(wake)), interval_(interval) {}

BackgroundSearch::~BackgroundSearch() { stop(); }

void BackgroundSearch::start() {
    worker_ = std::jthread([this](std::stop_token stop) {
        WalkCallbacks cb;
        cb.hit = [this](const SearchHit& h) {
            {
                std::lock_guard lock(mutex_);
                hits_.push_back(h);
            }
            post(true);
        };
        cb.folder = [this](const std::string& f) {
            {
                std::lock_guard lock(mutex_);
                folder_ = f;
            }
            post(false);
        };
        WalkResult r = walkForEmulators(root_, matcher_, cb, stop);
        r.stopped = stop.stop_requested();
        {
            std::lock_guard lock(mutex_);
            result_ = r;
            done_ = true;
        }
        doneCv_.notify_all();
        wakePending_ = false;  // the end is always told
        post(true);
    });
}

void BackgroundSearch::post(bool urgent) {
    auto now = std::chrono::steady_clock::now();
    if (!urgent && now - lastWake_ < interval_) return;
    if (wakePending_.exchange(true)) return;
    lastWake_ = now;
    if (wake_) wake_();
}

void BackgroundSearch::stop() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void BackgroundSearch::wait() {
    std::unique_lock lock(mutex_);
    doneCv_.wait(lock, [this] { return done_ || !worker_.joinable(); });
}

BackgroundSearch::Batch BackgroundSearch::collect() {
    wakePending_ = false;
    Batch b;
    std::lock_guard lock(mutex_);
    b.hits.swap(hits_);
    b.folder = folder_;
    b.done = done_;
    b.result = result_;
    return b;
}

}  // namespace setup
