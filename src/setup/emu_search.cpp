#include "setup/emu_search.h"

#include <algorithm>
#include <utility>

#include "platform/fs.h"
#include "platform/trust.h"
#include "platform/walk.h"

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

WalkResult walkForEmulators(const std::string& nativeRoot, const EmulatorMatcher& matcher,
                            const WalkCallbacks& callbacks, std::stop_token stop,
                            const std::unordered_set<std::string>* skip) {
    std::unordered_set<std::string> here;
    if (!skip) here = platform::pseudoFoldersHere();
    WalkResult result;
    std::vector<std::size_t> matched;  // the records of the name the walk just asked about
    platform::ProgramWalkVisitor visitor;
    visitor.folder = callbacks.folder;
    visitor.wanted = [&](std::string_view name) {
        matched.clear();
        matcher.match(name, matched);
        return !matched.empty();
    };
    visitor.program = [&](const std::string& folder, std::string_view name) {
        // A program another user placed or could swap would run as this user once registered.
        if (!platform::isOwnedSafely(folder + std::string(name))) return;
        for (std::size_t rec : matched) {
            ++result.hits;
            if (callbacks.hit) callbacks.hit(SearchHit{rec, folder});
        }
    };
    const platform::ProgramWalkStats stats = platform::walkPrograms(nativeRoot, visitor, stop, skip ? *skip : here);
    result.stopped = stats.stopped;
    result.folders = stats.folders;
    result.entries = stats.entries;
    return result;
}

// ---------------------------------------------------------------------------- registry

bool registeredProgramExists(const core::SettingsStore& store, const std::string& emulator) {
    const std::string dirs = store.read(core::settings::kEmuDirsForLaunch, emulator);
    const std::string exe = store.read(core::settings::kEmuExesForListUpdate, emulator);
    if (dirs.empty() || exe.empty()) return false;
    const std::string folder = store.paths().native(dirs);
    return !folder.empty() && platform::lookupFile(platform::joinPath(folder, exe)).has_value();
}

SearchRegistrar::SearchRegistrar(const core::SettingsStore& store, std::vector<KnownEmulator> known)
    : store_(&store), known_(std::move(known)) {
    // Decided once, before the first hit is written: the search's own writes must not turn
    // its later hits of the same emulator away.
    std::unordered_set<std::string> asked;
    for (const KnownEmulator& k : known_)
        if (!k.name.empty() && asked.insert(k.name).second && registeredProgramExists(store, k.name))
            kept_.insert(k.name);
}

bool SearchRegistrar::admit(const SearchHit& hit, std::string& dirs) {
    ++found_;
    if (hit.record >= known_.size()) return false;
    const KnownEmulator& k = known_[hit.record];
    // A registration the user made (or an earlier search) that still starts a program is the
    // user's choice: a copy found elsewhere on the disk never replaces it.
    if (kept_.count(k.name)) return false;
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
