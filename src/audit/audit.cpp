/*
 * Judges every set of a table against the scanned contents of the rom folders. `run` scans all
 * folders, evaluates each set once into `results_`, then builds an inverted index from each place
 * to the sets that draw on it (`users_`, sliced by `userBegin_`). `update` rescans a folder or one
 * entry in it and re-evaluates only the sets that use the touched places. A set is evaluated by
 * counting its counted roms over its own chain and each device's chain, and its disks over its
 * chain, into a `Tally` that decides the status. `buildUsers` must have run before `reaudit` or
 * `usersOf` is used.
 */
#include "audit/audit.h"

#include <algorithm>

namespace audit {

// A value outside the enum gives an empty string.
const char* statusWord(Status s) {
    switch (s) {
        case Status::Unknown: return "unknown";
        case Status::NothingNeeded: return "needs no files";
        case Status::Complete: return "complete";
        case Status::Incomplete: return "incomplete";
        case Status::NotFound: return "not found";
    }
    return "";
}

// `self` is the set being judged; `ownNeeded` and `ownFound` track only files whose owner is that
// set, which separates its own files from those it shares up its chain.
struct Audit::Tally {
    SetId self = kNoSet;
    std::uint32_t needed = 0, found = 0, missing = 0;
    bool ownNeeded = false, ownFound = false;
};

Audit::Audit(std::shared_ptr<const SetTable> facts, std::vector<std::string> folders)
    : facts_(std::move(facts)), content_(*facts_, std::move(folders)) {}

std::unique_ptr<Audit> Audit::run(std::shared_ptr<const SetTable> facts, std::vector<std::string> folders,
                                  const ScanProgress& progress, const std::atomic<bool>* cancel,
                                  const DirectoryCache* cache) {
    // Trailing slashes are dropped so that `update` can compare paths with these folders; a lone
    // "/" is kept.
    for (std::string& f : folders) {
        while (f.size() > 1 && f.back() == '/') f.pop_back();
    }
    std::unique_ptr<Audit> a(new Audit(std::move(facts), std::move(folders)));
    if (!a->content_.scanAll(progress, cancel, cache)) return nullptr;
    const std::size_t n = a->facts_->size();
    a->results_.resize(n);
    for (SetId id = 0; id < n; ++id) {
        // Cancellation is checked once every 4096 sets, and a cancelled run gives no audit at all
        // rather than a partial one.
        if ((id & 4095) == 0 && cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
        a->results_[id] = a->evaluate(id, nullptr);
    }
    a->buildUsers();
    return a;
}

SetResult Audit::result(std::string_view set) const {
    const SetId id = facts_->find(set);
    return id == kNoSet ? SetResult{} : results_[id];
}

// Counts the roms of `from` into `t`: each is looked for in `places` first, then in `extra`. For a
// device, `extra` is the judged set's own chain, so a device rom found in the set's zip counts as
// found.
void Audit::evaluateRoms(SetId from, const SetId* places, std::size_t n, const SetId* extra, std::size_t nExtra,
                         Tally& t, std::vector<NeedRef>* missing) const {
    // Most sets of a full list are nowhere in the rom folders: when none of the places holds
    // anything, every file is missing without a look at each.
    bool anyPlace = false;
    for (std::size_t k = 0; k < n && !anyPlace; ++k) anyPlace = content_.presentAt(places[k]) > 0;
    for (std::size_t k = 0; k < nExtra && !anyPlace; ++k) anyPlace = content_.presentAt(extra[k]) > 0;
    for (const RomNeed& rom : facts_->roms(from)) {
        if (!rom.counted) continue;
        ++t.needed;
        const bool own = rom.owner == t.self;
        t.ownNeeded |= own;
        bool found = false;
        for (std::size_t k = 0; anyPlace && k < n && !found; ++k) found = content_.hasFile(places[k], rom);
        for (std::size_t k = 0; anyPlace && k < nExtra && !found; ++k) found = content_.hasFile(extra[k], rom);
        if (found) {
            ++t.found;
            t.ownFound |= own;
        } else {
            ++t.missing;
            if (missing) missing->push_back({&rom, nullptr, from});
        }
    }
}

SetResult Audit::evaluate(SetId id, std::vector<NeedRef>* missing) const {
    const SetFacts& f = facts_->set(id);
    if (f.isDevice) return {};
    SetId chain[SetTable::kMaxChain];
    const std::size_t n = facts_->chain(id, chain);
    Tally t;
    t.self = id;
    evaluateRoms(id, chain, n, nullptr, 0, t, missing);
    for (SetId dev : facts_->devices(id)) {
        SetId devChain[SetTable::kMaxChain];
        const std::size_t dn = facts_->chain(dev, devChain);
        evaluateRoms(dev, devChain, dn, chain, n, t, missing);
    }
    for (const DiskNeed& disk : facts_->disks(id)) {
        if (!disk.counted) continue;
        ++t.needed;
        const bool own = disk.owner == id;
        t.ownNeeded |= own;
        bool found = false;
        for (std::size_t k = 0; k < n && !found; ++k) {
            found = content_.hasDisk(chain[k], facts_->text(disk.name)) ||
                    (disk.merge.len != 0 && content_.hasDisk(chain[k], facts_->text(disk.merge)));
        }
        if (found) {
            ++t.found;
            t.ownFound |= own;
        } else {
            ++t.missing;
            if (missing) missing->push_back({nullptr, &disk, id});
        }
    }
    SetResult r;
    // The count is capped to fit 16 bits: 70,000 missing files are stored as 65,535.
    r.missing = static_cast<std::uint16_t>(std::min<std::uint32_t>(t.missing, 0xffff));
    if (t.needed == 0) r.status = Status::NothingNeeded;
    else if (t.missing == 0) r.status = Status::Complete;
    else if (content_.presentAt(id) == 0 && !t.ownFound && (t.ownNeeded || t.found == 0)) r.status = Status::NotFound;
    else r.status = Status::Incomplete;
    // A set that needs nothing takes its folder from a place of its own name; a set not found
    // keeps the default folder.
    if (r.status == Status::NothingNeeded) r.folder = presentByName(facts_->name(id));
    else if (r.status != Status::NotFound) r.folder = foundFolder(id);
    return r;
}

// The rom folder of the set's own zip or folder; failing that, of the nearest place up its
// chain that has one (a merged clone lives in its parent's zip).
std::uint16_t Audit::foundFolder(SetId id) const {
    SetId chain[SetTable::kMaxChain];
    const std::size_t n = facts_->chain(id, chain);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::uint32_t s = content_.firstSource(chain[k]); s != kNoSource; s = content_.source(s).nextAtPlace) {
            if (content_.source(s).holdsSomething()) return static_cast<std::uint16_t>(content_.source(s).folder);
        }
    }
    return kNoFolder;
}

std::uint16_t Audit::presentByName(std::string_view set) const {
    const std::uint32_t place = content_.findPlace(set);
    if (place == NameIndex::kNone) return kNoFolder;
    for (std::uint32_t s = content_.firstSource(place); s != kNoSource; s = content_.source(s).nextAtPlace) {
        const Source& src = content_.source(s);
        // A folder source counts only when it holds files; a source of any other kind counts as
        // soon as it exists.
        if (src.kind != SourceKind::Folder || !src.files.empty()) return static_cast<std::uint16_t>(src.folder);
    }
    return kNoFolder;
}

std::vector<SetId> Audit::placesOf(SetId set) const {
    std::vector<SetId> out;
    SetId chain[SetTable::kMaxChain];
    std::size_t n = facts_->chain(set, chain);
    out.assign(chain, chain + n);
    for (SetId dev : facts_->devices(set)) {
        n = facts_->chain(dev, chain);
        for (std::size_t k = 0; k < n; ++k) {
            if (std::find(out.begin(), out.end(), chain[k]) == out.end()) out.push_back(chain[k]);
        }
    }
    return out;
}

void Audit::buildUsers() {
    const std::size_t n = facts_->size();
    // A counting sort. The first pass tallies each place's users at `count[p + 1]`; prefix sums
    // turn `count[p]` into the start of place p's slice. That is copied to `userBegin_` before the
    // second pass advances `count[p]` while filling `users_`.
    std::vector<std::uint32_t> count(n + 1, 0);
    // Each set's places without a list of its own: its chain, then each device's.
    auto forEachPlace = [&](SetId id, auto&& fn) {
        SetId chain[SetTable::kMaxChain], dev[SetTable::kMaxChain];
        const std::size_t cn = facts_->chain(id, chain);
        for (std::size_t k = 0; k < cn; ++k) fn(chain[k]);
        for (SetId d : facts_->devices(id)) {
            const std::size_t dn = facts_->chain(d, dev);
            for (std::size_t k = 0; k < dn; ++k) {
                if (std::find(chain, chain + cn, dev[k]) == chain + cn) fn(dev[k]);
            }
        }
    };
    for (SetId id = 0; id < n; ++id) {
        // Devices are never users of a place: only the sets that include them are.
        if (!facts_->set(id).isDevice) forEachPlace(id, [&](SetId p) { ++count[p + 1]; });
    }
    // Counts of [0, 2, 1, 3] become [0, 2, 3, 6]: place 1's users start at 2 and end at 3.
    for (std::size_t p = 0; p < n; ++p) count[p + 1] += count[p];
    userBegin_ = count;
    users_.assign(count[n], kNoSet);
    for (SetId id = 0; id < n; ++id) {
        if (!facts_->set(id).isDevice) forEachPlace(id, [&](SetId p) { users_[count[p]++] = id; });
    }
}

// A place outside the table has no users.
std::vector<SetId> Audit::usersOf(std::uint32_t place) const {
    if (place >= facts_->size()) return {};
    return {users_.begin() + userBegin_[place], users_.begin() + userBegin_[place + 1]};
}

std::vector<NeedRef> Audit::missingOf(SetId set) const {
    std::vector<NeedRef> out;
    evaluate(set, &out);
    return out;
}

// The users of every touched place are merged, sorted and made unique, so a set drawing on several
// of them is evaluated once. Only results that differ are reported, with the old value and the
// new.
void Audit::reaudit(const std::vector<std::uint32_t>& places, UpdateResult& out) {
    std::vector<SetId> sets;
    for (std::uint32_t p : places) {
        if (p >= facts_->size()) continue;
        sets.insert(sets.end(), users_.begin() + userBegin_[p], users_.begin() + userBegin_[p + 1]);
    }
    std::sort(sets.begin(), sets.end());
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    for (SetId id : sets) {
        const SetResult now = evaluate(id, nullptr);
        if (!(now == results_[id])) out.changed.push_back({id, results_[id], now});
        results_[id] = now;
    }
    out.reaudited += sets.size();
}

UpdateResult Audit::update(const std::string& nativePath) {
    UpdateResult out;
    std::string path = nativePath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::vector<std::uint32_t> places;
    const auto& folders = content_.folders();
    for (std::uint32_t f = 0; f < folders.size(); ++f) {
        const std::string& dir = folders[f];
        // The path is a rom folder itself: the whole folder is rescanned.
        if (path == dir) {
            out.handled = true;
            const auto touched = content_.rescanFolder(f);
            places.insert(places.end(), touched.begin(), touched.end());
            continue;
        }
        // The root folder already ends in a slash.
        const std::string prefix = dir == "/" ? dir : dir + "/";
        // Only paths strictly inside the folder go on; the first name below the folder is the
        // entry that is refreshed. Nested rom folders can each match the same path.
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = path.substr(prefix.size());
        const std::uint32_t place = content_.refresh(f, rest.substr(0, rest.find('/')));
        if (place == NameIndex::kNone) continue;
        out.handled = true;
        places.push_back(place);
    }
    reaudit(places, out);
    return out;
}

// The rom folders, then the path of each live folder source that stands for a place in the table,
// so that changes inside set folders are seen too.
std::vector<std::string> Audit::watchFolders() const {
    std::vector<std::string> out = content_.folders();
    for (std::uint32_t s = 0; s < content_.sourceSlots(); ++s) {
        const Source& src = content_.source(s);
        if (src.live && src.kind == SourceKind::Folder && src.place < facts_->size()) out.push_back(src.path);
    }
    return out;
}

}  // namespace audit
