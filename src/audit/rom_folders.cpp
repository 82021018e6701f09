/*
 * Builds the picture of the rom folders and keeps it current. scanAll lists each folder and reads
 * every zip, 7z and set folder into a Source, on up to four threads. It then inserts the sources
 * one by one on the calling thread, numbering each at a place and adding its files to the CRC,
 * name and disk counters. refresh and rescanFolder later remove a changed source and insert it
 * again, using a path map built on the first change. Sources live in one vector whose freed slots
 * are reused, chained per place in rom-folder order.
 */
#include "audit/rom_folders.h"

#include "audit/dir_cache.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace audit {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    // The size test is strict, so a name that is only the tail, such as ".zip", does not count as
    // ending with it.
    return s.size() > tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string joined(const std::string& dir, std::string_view name) {
    std::string out = dir;
    // A separator is added only when missing, so "roms/" and "roms" both give "roms/galaga.zip".
    if (out.empty() || out.back() != '/') out += '/';
    out.append(name);
    return out;
}

std::string problemText(const std::string& path, const std::string& why) { return printable(path) + ": " + why; }

// What a folder named after a set holds: its files by name and size, its disks.
void readSetFolder(Source& s) {
    // Subfolders and other non-file entries are skipped. read is set only after a listing that
    // worked, so an unreadable folder adds nothing to the indexes but its problem.
    const platform::DirListing listing = platform::listEntries(s.path);
    if (!listing.result.ok()) {
        s.problem = "the folder cannot be read: " + listing.result.reason;
        return;
    }
    for (const platform::DirEntry& e : listing.entries) {
        if (e.kind != platform::EntryKind::File) continue;
        if (endsWith(e.name, ".chd")) s.disks.push_back(e.name.substr(0, e.name.size() - 4));
        else s.files.push_back({e.name, e.stamp.size, 0, false});
    }
    s.read = true;
}

}  // namespace

std::uint32_t nameTag(std::string_view name) {
    const std::uint64_t h = std::hash<std::string_view>{}(name);
    // Folds the 64-bit hash into 32 bits by xoring its halves, so both halves still affect the
    // tag; equal names always give equal tags, while different names may share one.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool sourceName(const platform::DirEntry& entry, std::string& name, SourceKind& kind) {
    // Hidden entries are never sources. A folder of any name is taken as a set folder, while a
    // file counts only with a .zip or .7z extension, which is cut off.
    if (entry.name.empty() || entry.name[0] == '.') return false;
    if (entry.kind == platform::EntryKind::Folder) {
        name = entry.name;
        kind = SourceKind::Folder;
        return true;
    }
    if (endsWith(entry.name, ".zip")) {
        name = entry.name.substr(0, entry.name.size() - 4);
        kind = SourceKind::Zip;
        return true;
    }
    if (endsWith(entry.name, ".7z")) {
        name = entry.name.substr(0, entry.name.size() - 3);
        kind = SourceKind::SevenZip;
        return true;
    }
    return false;
}

RomFolders::RomFolders(const SetTable& facts, std::vector<std::string> folders)
    : facts_(facts), folders_(std::move(folders)), folderProblems_(folders_.size()) {
    // Sizes the per-place arrays to one past the last set number, so every set id indexes them
    // before any extra name is numbered.
    ensurePlace(static_cast<std::uint32_t>(facts_.size()));
}

void RomFolders::ensurePlace(std::uint32_t place) {
    if (place < placeHead_.size()) return;
    // Grows by at least half again, so growing one place at a time stays cheap: with 100 slots,
    // place 100 gives 150 and place 400 gives 401.
    const std::size_t n = std::max<std::size_t>(place + 1, placeHead_.size() * 3 / 2);
    placeHead_.resize(n, kNoSource);
    placeCount_.resize(n, 0);
    placeNoCrc_.resize(n, 0);
}

std::uint32_t RomFolders::placeOf(std::string_view name) {
    const SetId id = facts_.find(name);
    if (id != kNoSet) return id;
    // Names of no set are numbered after the sets: with 40000 sets, the first such name is place
    // 40000, the next new one 40001, and the same name again gives its earlier number.
    const std::uint32_t place = static_cast<std::uint32_t>(facts_.size()) + extraPlaces_.intern(name);
    ensurePlace(place);
    return place;
}

std::uint32_t RomFolders::findPlace(std::string_view name) const {
    const SetId id = facts_.find(name);
    if (id != kNoSet) return id;
    // Unlike placeOf, this never interns, so a name never seen gives kNone.
    const std::uint32_t extra = extraPlaces_.find(name);
    return extra == NameIndex::kNone ? NameIndex::kNone : static_cast<std::uint32_t>(facts_.size()) + extra;
}

std::string RomFolders::placeName(std::uint32_t place) const {
    if (place < facts_.size()) return std::string(facts_.name(place));
    return std::string(extraPlaces_.name(place - static_cast<std::uint32_t>(facts_.size())));
}

void RomFolders::listFolder(std::uint32_t folder, std::vector<platform::DirEntry>& out, bool stamps) {
    platform::DirListing listing = platform::listEntries(folders_[folder], stamps);
    // The old problem is cleared first, so a folder that can be listed again loses it; on failure
    // the entries, possibly none, are still taken.
    folderProblems_[folder].clear();
    if (!listing.result.ok()) {
        folderProblems_[folder] = problemText(folders_[folder], "the rom folder cannot be read: " + listing.result.reason);
    }
    out = std::move(listing.entries);
}

namespace {

// Reading directories is most of a full audit, and each archive is read on its own: a few
// threads share the work (on a cold disk they also keep its queue busy).
unsigned readerThreads(std::size_t items) {
    // Under 64 entries the work stays on the calling thread. Otherwise hardware_concurrency, which
    // may report 0, is clamped to between one and four threads.
    if (items < 64) return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

}  // namespace

bool RomFolders::scanAll(const ScanProgress& progress, const std::atomic<bool>* cancel, const DirectoryCache* cache) {
    // With a cache, each entry's stamp is needed before deciding to read it.
    cache_ = cache && !cache->empty() ? cache : nullptr;
    // An empty cache is treated as none. cache_ is set only for the scan, since the workers reach
    // it through fromCache.
    std::vector<std::vector<platform::DirEntry>> listed(folders_.size());
    std::vector<std::unique_ptr<platform::OpenFolder>> open;
    struct Item {
        std::uint32_t folder;
        const platform::DirEntry* entry;
    };
    std::vector<Item> items;
    for (std::uint32_t f = 0; f < folders_.size(); ++f) {
        listFolder(f, listed[f], cache_ != nullptr);  // without a cache, each stamp comes with the reading
        // Each folder is opened once here and shared by every worker reading archives in it;
        // readSource passes an open that failed as null.
        open.push_back(std::make_unique<platform::OpenFolder>(folders_[f]));
        // Items point into listed[f], which is not changed after its listing, so the pointers stay
        // valid for the workers.
        for (const platform::DirEntry& e : listed[f]) items.push_back({f, &e});
    }
    std::vector<Source> prepared(items.size());
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    // Thread `first` takes items first, first+step, and so on. Each thread writes only its own
    // slots of prepared. Only the calling thread reports, on every 64th of its own items, with the
    // shared done count: with four threads that is at items 0, 256, 512 and so on.
    auto work = [&](unsigned first, unsigned step, bool reports) {
        for (std::size_t i = first; i < items.size(); i += step) {
            // Cancellation is checked before each item; a stopped worker leaves its remaining
            // slots of prepared empty.
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            prepared[i] = prepareSource(items[i].folder, *items[i].entry, open[items[i].folder].get());
            const std::size_t n = done.fetch_add(1) + 1;
            if (reports && progress && (i / step) % 64 == 0) progress(n, items.size());
        }
    };
    const unsigned threads = readerThreads(items.size());
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work, t, threads, false);
    work(0, threads, true);
    for (std::thread& t : helpers) t.join();
    cache_ = nullptr;
    // A cancelled scan returns here, so nothing it prepared is inserted.
    if (stopped) return false;
    sources_.reserve(items.size());
    byCrc_.reserve(items.size() * 12);  // a rom set holds some ten files
    // Insertion runs on this thread alone, after the joins, because it numbers new places and
    // changes the shared chains and counters; entries that stand for no source are dropped.
    for (Source& s : prepared) {
        if (s.live) insertSource(std::move(s));
    }
    if (progress) progress(items.size(), items.size());
    return true;
}

void RomFolders::readSource(Source& s, const platform::DirEntry& entry, const platform::OpenFolder* in) const {
    s.stamp = entry.stamp;
    if (s.kind == SourceKind::Folder) {
        // A listing made without stamps leaves the stamp empty, so the folder is looked up itself.
        // Folders are handled before the no-set test below, so a set folder is read whatever its
        // name.
        if (s.stamp == platform::EntryStamp{}) s.stamp = platform::statEntry(s.path).stamp;
        readSetFolder(s);
        return;
    }
    if (entry.kind == platform::EntryKind::Broken) {
        s.problem = entry.problem.reason.empty() ? "it cannot be looked at" : entry.problem.reason;
        return;
    }
    if (entry.kind != platform::EntryKind::File) {
        s.problem = "it is not an ordinary file (a FIFO, device or folder)";
        return;
    }
    if (s.place == kNoSet) return;  // named after no set: never read
    // The cache is consulted only for archives named after a set, keyed by path and the listed
    // stamp.
    if (fromCache(s, entry)) return;
    ArchiveDir dir = readArchiveFile(s.path, s.kind == SourceKind::Zip ? ArchiveKind::Zip : ArchiveKind::SevenZip,
                                     in && in->isOpen() ? in : nullptr);
    s.problem = std::move(dir.problem);
    s.files = std::move(dir.entries);
    // An archive that gave a problem stays unread, so index counts it as present but adds none of
    // its files.
    s.read = s.problem.empty();
    // A stamp from the reading replaces the listed one, which is empty when the scan listed
    // without stamps.
    if (!(dir.stamp == platform::EntryStamp{})) s.stamp = dir.stamp;
}

bool RomFolders::fromCache(Source& s, const platform::DirEntry& entry) const {
    const ArchiveDir* known = cache_ ? cache_->find(s.path, entry.stamp) : nullptr;
    if (!known) return false;
    s.files = known->entries;
    s.problem = known->problem;
    s.read = s.problem.empty();
    s.stamp = known->stamp;
    return true;
}

// What `entry` of `folder` holds, read without touching anything shared: `place` is the set's
// number, or kNoSet for a name of no set (numbered when the source is inserted). Not `live`
// when the entry stands for no source.
Source RomFolders::prepareSource(std::uint32_t folder, const platform::DirEntry& entry, const platform::OpenFolder* in) const {
    Source s;
    std::string name;
    // An entry that stands for no source leaves live false, which scanAll and addSource use to
    // drop it.
    if (!sourceName(entry, name, s.kind)) return s;
    s.path = joined(folders_[folder], entry.name);
    s.folder = folder;
    // Only the set table is searched here. A name of no set stays kNoSet until insertSource
    // numbers it, since extraPlaces_ is shared between threads.
    s.place = facts_.find(name);
    s.live = true;
    readSource(s, entry, in);
    return s;
}

std::uint32_t RomFolders::insertSource(Source&& prepared) {
    if (prepared.place == kNoSet) {  // a name of no set: numbered now, from the entry's name
        // The name is taken back from the path: the part after the last '/', and for archives
        // without the last extension, so "roms/a.b.zip" gives "a.b".
        std::string name = prepared.path.substr(prepared.path.rfind('/') + 1);
        if (prepared.kind != SourceKind::Folder) name.resize(name.rfind('.'));
        prepared.place = placeOf(name);
    }
    std::uint32_t id;
    // A slot freed by removeSource is reused before the vector grows, so the ids of other sources
    // never change.
    if (!freeSlots_.empty()) {
        id = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(sources_.size());
        sources_.emplace_back();
    }
    Source& s = sources_[id];
    s = std::move(prepared);
    // Kept in folder order at its place, so the first source is the first rom folder's.
    std::uint32_t* link = &placeHead_[s.place];
    while (*link != kNoSource && sources_[*link].folder <= s.folder) link = &sources_[*link].nextAtPlace;
    // The walk stops at the first source of a later folder, so a new source goes after all of its
    // own folder: with sources from folders 0 and 2, one from folder 1 goes between them.
    s.nextAtPlace = *link;
    *link = id;
    // The path map is kept up only once refresh has built it.
    if (!byPath_.empty()) byPath_[s.path] = id;
    index(s, +1);
    return s.place;
}

std::uint32_t RomFolders::addSource(std::uint32_t folder, const platform::DirEntry& entry, const platform::OpenFolder* in) {
    Source s = prepareSource(folder, entry, in);
    return s.live ? insertSource(std::move(s)) : NameIndex::kNone;
}

void RomFolders::index(const Source& s, int delta) {
    // Every source holding something counts as present, even an unread archive; only read sources
    // go on to add files.
    if (s.holdsSomething()) placeCount_[s.place] += delta;
    if (!s.read) return;
    const bool byCrc = s.kind == SourceKind::Zip;
    // Counts the read 7z and folder sources, whose files can only be matched by name; a delta of
    // -1 undoes the +1 made on insertion.
    if (!byCrc) placeNoCrc_[s.place] = static_cast<std::uint16_t>(placeNoCrc_[s.place] + delta);
    for (const ArchiveEntry& f : s.files) {
        // A zip entry with a CRC goes by CRC. Every other file goes by name tag, and a file inside
        // a subfolder also by its last path part, so "sub/a.bin" also matches a need for "a.bin".
        if (byCrc && f.hasCrc) {
            byCrc_.add({s.place, f.crc, f.size}, delta);
            continue;
        }
        byName_.add({s.place, nameTag(f.name), f.size}, delta);
        const auto slash = f.name.rfind('/');
        if (slash != std::string::npos) byName_.add({s.place, nameTag(f.name.substr(slash + 1)), f.size}, delta);
    }
    for (const std::string& d : s.disks) disks_.add({s.place, nameTag(d), 0}, delta);
}

void RomFolders::removeSource(std::uint32_t id) {
    Source& s = sources_[id];
    // The counters are undone while the source still holds its files, before it is cleared.
    index(s, -1);
    // The source must be on its place's chain; the walk finds the link that points at it and
    // splices it out.
    std::uint32_t* link = &placeHead_[s.place];
    while (*link != id) link = &sources_[*link].nextAtPlace;
    *link = s.nextAtPlace;
    if (!byPath_.empty()) byPath_.erase(s.path);
    // Clearing sets live to false, so loops over sources_ skip the freed slot until it is reused.
    s = Source{};
    freeSlots_.push_back(id);
}

std::uint32_t RomFolders::refresh(std::uint32_t folder, const std::string& entryName) {
    // Hidden names and folder numbers out of range are of no interest.
    if (folder >= folders_.size() || entryName.empty() || entryName[0] == '.') return NameIndex::kNone;
    platform::DirEntry now = platform::statEntry(joined(folders_[folder], entryName));
    now.name = entryName;
    // Only a missing entry counts as gone. A .zip or .7z that exists but cannot be looked at is
    // kept as a source with its problem.
    const bool gone = now.kind == platform::EntryKind::Broken && now.problem.error == platform::FileError::Missing;
    std::string name;
    SourceKind kind;
    platform::DirEntry asNamed = now;
    // A name that is gone is known by its extension; one without is a set folder.
    if (gone) asNamed.kind = endsWith(entryName, ".zip") || endsWith(entryName, ".7z") ? platform::EntryKind::File
                                                                                       : platform::EntryKind::Folder;
    if (!sourceName(asNamed, name, kind)) return NameIndex::kNone;
    const std::string path = joined(folders_[folder], entryName);
    if (byPath_.empty()) {  // made on the first change: a full scan never needs it
        for (std::uint32_t id = 0; id < sources_.size(); ++id) {
            if (sources_[id].live) byPath_[sources_[id].path] = id;
        }
        byPath_[std::string()] = kNoSource;  // never empty again
    }
    auto old = byPath_.find(path);
    // The old source at this path is removed first, so a changed entry is never counted twice.
    if (old != byPath_.end()) removeSource(old->second);
    if (!gone) return addSource(folder, now);
    // A gone entry still gives its place, numbering a name of no set, since that place lost a
    // source.
    return placeOf(name);
}

std::vector<std::uint32_t> RomFolders::rescanFolder(std::uint32_t folder) {
    std::vector<platform::DirEntry> listed;
    listFolder(folder, listed, true);
    std::unordered_map<std::string, const platform::DirEntry*> byName;
    for (const platform::DirEntry& e : listed) byName[e.name] = &e;
    // Names are collected before any refresh, since refresh inserts into sources_ and may grow it
    // while this loop walks it.
    std::vector<std::string> stale;
    for (const Source& s : sources_) {
        if (!s.live || s.folder != folder) continue;
        const std::string entry = s.path.substr(s.path.rfind('/') + 1);
        auto it = byName.find(entry);
        // A source whose entry went, or whose stamp differs, is refreshed. Matched entries are
        // taken out of byName, so what is left there is new.
        if (it == byName.end() || !(it->second->stamp == s.stamp)) stale.push_back(entry);
        if (it != byName.end()) byName.erase(it);
    }
    for (const auto& [name, e] : byName) stale.push_back(name);
    std::vector<std::uint32_t> touched;
    for (const std::string& name : stale) {
        // A place can be returned twice, for instance when both galaga.zip and the galaga folder
        // changed.
        const std::uint32_t place = refresh(folder, name);
        if (place != NameIndex::kNone) touched.push_back(place);
    }
    return touched;
}

bool RomFolders::hasFile(std::uint32_t place, const RomNeed& rom) const {
    // A place with no present source is answered at once; otherwise a CRC and size match is tried
    // first.
    if (presentAt(place) == 0) return false;
    if (byCrc_.has({place, rom.crc, rom.size})) return true;
    // Names are tried only when some read 7z or folder source is at the place: first the rom's own
    // name, then its merge name if it has one.
    if (placeNoCrc_[place] == 0) return false;
    if (byName_.has({place, nameTag(facts_.text(rom.name)), rom.size})) return true;
    return rom.merge.len != 0 && byName_.has({place, nameTag(facts_.text(rom.merge)), rom.size});
}

bool RomFolders::hasDisk(std::uint32_t place, std::string_view disk) const {
    // Disks are keyed by name tag with size 0, the same way index adds them.
    return presentAt(place) != 0 && disks_.has({place, nameTag(disk), 0});
}

std::vector<Problem> RomFolders::problems() const {
    std::vector<Problem> out;
    // Folder problems come first, in folder order, then those of live sources in slot order.
    for (std::size_t f = 0; f < folders_.size(); ++f) {
        if (!folderProblems_[f].empty()) out.push_back({folders_[f], folderProblems_[f]});
    }
    for (const Source& s : sources_) {
        if (s.live && !s.problem.empty()) out.push_back({s.path, problemText(s.path, s.problem)});
    }
    return out;
}

}  // namespace audit
