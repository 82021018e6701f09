#include "setup/rom_scan.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/catalog.h"
#include "platform/fs.h"
#include "platform/walk.h"
#include "setup/drives.h"
#include "setup/registration.h"

namespace setup {

std::string foundMessage(std::size_t found) { return "  Found " + std::to_string(found) + " Rom Sets"; }

// ---- the rom folder list --------------------------------------------------------------

std::vector<std::string> loadRomFolders(const platform::PathMap& paths) {
    std::vector<std::string> out;
    const std::string file = paths.native(kRomDirsList);
    // The list counts only as an ordinary file of exactly that name.
    auto found = platform::lookupFile(file);
    if (!found || *found != "romdirs.txt") return out;
    core::Catalog::forEachNative(file, 1, [&](const core::Record& r) { out.push_back(r[0]); }, nullptr,
                                 core::kShortListLimit);
    return out;
}

AddRomFolderResult addRomFolder(const platform::PathMap& paths, const std::string& nativeFolder) {
    AddRomFolderResult r;
    std::string stored = storedFolder(paths, nativeFolder);
    if (stored.empty()) return r;
    if (!core::Catalog::appendNative(paths.native(kRomDirsList), {stored})) return r;
    r.added = true;
    r.storedFolder = stored;
    return r;
}

bool clearRomFolders(const platform::PathMap& paths) {
    const std::string file = paths.native(kRomDirsList);
    if (!platform::pathExists(file)) return true;
    return platform::removeFile(file);
}

RomDirsDriveChange chooseRomDirsDrive(const platform::DriveTable& drives, const std::string& driveText) {
    RomDirsDriveChange r;
    DriveChange c = chooseDrive(drives, driveText, Picker::RomFolder);
    r.ok = c.ok;
    if (c.ok) r.folder = c.folder;
    else r.message = kDeviceNotAvailable;
    return r;
}

// ---- the scan -----------------------------------------------------------------------

ScanRequest requestScan(bool merged) {
    ScanRequest r;
    r.merged = merged;
    return r;
}

namespace {

bool isHidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

std::uint64_t nameHash(std::string_view s) { return std::hash<std::string_view>{}(s); }
// The high half of a hash, kept in a table's slot beside the row: a probe compares it before
// it reads the row, whose key lies elsewhere in memory.
std::uint32_t tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

// What one rom folder holds, listed once: the set names of its non-hidden zip files and the
// names of its non-hidden sub-folders. A full scan tests every set of the game list in every
// folder; it goes the other way round, from each name the folder holds to the game-list rows
// of that set, so a folder costs its own names, not the whole list, and a set's sub-folder
// is looked into only when no zip of it was found.
//
// When the folder can be entered but not listed (search permission without read
// permission), each set is looked up by name instead, which is what such a folder allows.
class RomFolder {
public:
    explicit RomFolder(std::string native) : native_(std::move(native)) {
        listed_ = platform::listFolder(native_, [this](std::string_view name, platform::PathKind kind) {
            if (kind == platform::PathKind::File && !isHidden(name) && name.size() > 4 &&
                name.substr(name.size() - 4) == ".zip")
                add(zips_, name.substr(0, name.size() - 4));
            else if (kind == platform::PathKind::Folder && !isHidden(name))  // hidden, as a file is
                add(dirs_, name);
        });
    }

    bool listed() const { return listed_; }

    // Calls `fn(name, hash)` for every set name it holds: first its zips, then the
    // sub-folders that hold a file and whose name `wanted(name, hash)` still asks for. A name
    // with a control character is not taken, as a lookup by that name would not be made.
    // `ahead(hash)` is told the hash of the zip a few names on, for the caller to fetch its
    // slot while this one is looked up: a folder of thousands of zips then waits on memory
    // once per few names, not once per name.
    template <class Ahead, class Wanted, class Fn>
    void forEachSet(Ahead&& ahead, Wanted&& wanted, Fn&& fn) const {
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0; i < zips_.size(); ++i) {
            if (i + kAhead < zips_.size()) ahead(zips_[i + kAhead].hash);
            if (const std::string_view name = view(zips_[i]); platform::isSafeFileComponent(std::string(name)))
                fn(name, zips_[i].hash);
        }
        for (const Span& d : dirs_) {
            const std::string_view name = view(d);
            if (wanted(name, d.hash) && platform::isSafeFileComponent(std::string(name)) && subFolderHoldsFile(name))
                fn(name, d.hash);
        }
    }

    // The unlisted folder's test of one set.
    bool holdsByLookup(std::string_view set) const {
        if (set.empty() || !platform::isSafeFileComponent(std::string(set))) return false;
        if (platform::lookupFile(platform::joinPath(native_, std::string(set) + ".zip"))) return true;
        return !isHidden(set) && subFolderHoldsFile(set);
    }

private:
    struct Span {
        std::uint32_t at, len;
        std::uint64_t hash;
    };
    void add(std::vector<Span>& to, std::string_view name) {
        to.push_back({static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()), nameHash(name)});
        names_ += name;
    }
    std::string_view view(const Span& s) const { return std::string_view(names_).substr(s.at, s.len); }

    // A sub-folder counts when it holds a non-hidden ordinary file (a link to one included).
    bool subFolderHoldsFile(std::string_view set) const {
        return platform::hasOrdinaryFile(platform::joinPath(native_, std::string(set)));
    }

    std::string native_;
    bool listed_ = false;
    std::string names_;
    std::vector<Span> zips_, dirs_;
};

// A catalog list read once: every field in one buffer, so that a list of 45,294 records
// costs no allocation per record. `keyField` is hashed once per record.
class ListTable {
public:
    ListTable(std::size_t fields, std::size_t keyField) : fields_(fields), key_(keyField) {}

    bool read(const std::string& file) {
        if (auto stamp = platform::fileStamp(file); stamp && stamp->size > 0) {
            const auto size = static_cast<std::size_t>(stamp->size);
            text_.reserve(size);
            hashes_.reserve(size / 24);
            spans_.reserve(size / 24 * fields_);
        }
        return core::Catalog::forEachViewNative(file, fields_, [&](const core::RecordView& r) {
            for (std::size_t i = 0; i < fields_; ++i) {
                spans_.push_back({static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(r[i].size())});
                text_ += r[i];
            }
            hashes_.push_back(nameHash(r[key_]));
        });
    }
    std::size_t size() const { return hashes_.size(); }
    bool empty() const { return hashes_.empty(); }
    std::string_view field(std::size_t row, std::size_t i) const {
        const Span& sp = spans_[row * fields_ + i];
        return std::string_view(text_).substr(sp.at, sp.len);
    }
    std::string_view key(std::size_t row) const { return field(row, key_); }
    std::uint64_t keyHash(std::size_t row) const { return hashes_[row]; }

private:
    struct Span {
        std::uint32_t at, len;
    };
    std::size_t fields_, key_;
    std::string text_;
    std::vector<Span> spans_;
    std::vector<std::uint64_t> hashes_;
};

// The rows of a table by their key, each key's rows in table order (a chain through `next_`).
class RowsByKey {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    explicit RowsByKey(const ListTable& t) : table_(t), next_(t.size(), kNone) {
        // Two thirds full at most: slots of eight bytes, so that the table of a full game
        // list stays in the cache the scan's probes go through.
        std::size_t cap = 16;
        while (cap * 2 < t.size() * 3) cap <<= 1;
        mask_ = cap - 1;
        slots_.assign(cap, Slot{kNone, 0});
        // From the last row back, each row put before its key's chain: the chain ends up in
        // table order without keeping its last row.
        for (std::uint32_t row = static_cast<std::uint32_t>(t.size()); row-- > 0;) {
            const std::uint64_t hash = t.keyHash(row);
            std::size_t at = hash & mask_;
            for (; slots_[at].head != kNone; at = (at + 1) & mask_) {
                const std::uint32_t head = slots_[at].head;
                if (slots_[at].tag == tag(hash) && t.keyHash(head) == hash && t.key(head) == t.key(row)) break;
            }
            Slot& slot = slots_[at];
            next_[row] = slot.head;  // kNone for the key's first row met
            slot = {row, tag(hash)};
        }
    }

    // First row with this key, or kNone; then next(row) until kNone.
    std::uint32_t first(std::string_view key, std::uint64_t hash) const {
        const std::uint32_t t = tag(hash);
        for (std::size_t at = hash & mask_; slots_[at].head != kNone; at = (at + 1) & mask_) {
            if (slots_[at].tag != t) continue;
            const std::uint32_t head = slots_[at].head;
            if (table_.key(head) == key) return head;
        }
        return kNone;
    }
    // Asks for the slot a lookup of `hash` starts at, ahead of the lookup.
    void fetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
    std::uint32_t next(std::uint32_t row) const { return next_[row]; }
    // For every row, the first row of its key.
    std::vector<std::uint32_t> heads() const {
        std::vector<std::uint32_t> out(next_.size(), kNone);
        for (const Slot& s : slots_)
            for (std::uint32_t row = s.head; row != kNone; row = next_[row]) out[row] = s.head;
        return out;
    }

private:
    struct Slot {
        std::uint32_t head;  // the key's first row
        std::uint32_t tag;
    };
    const ListTable& table_;
    std::vector<std::uint32_t> next_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

using Emit = std::function<void(std::string_view set, std::string_view description,
                                std::string_view emulator, std::string_view folder)>;

// The scan's order of work, shared by the writer and by scanRecords. False on a failure.
bool scan(const platform::PathMap& paths, bool merged, const ScanProgress& progress, const Emit& emit,
          std::size_t& found) {
    found = 0;
    std::optional<std::vector<core::Record>> folders;
    {
        const std::string file = paths.native(kRomDirsList);
        folders = core::Catalog::readNative(file, 1, nullptr, core::kShortListLimit);
        if (!folders) return false;
    }
    if (folders->empty()) return true;  // nothing to search: no other list is needed

    ListTable games(3, 0);  // keyed by set name
    if (!games.read(paths.native(kGameList))) return false;

    // The game list's rows by set name: what a folder's names are looked up in.
    const RowsByKey gamesBySet(games);
    // Under "Merged Sets": each parent's clones in clone-list order, chained from the
    // parent's first game-list row, so that a parent found costs no search for its clones.
    // A missing clone list only matters once a parent is found.
    bool clonesMissing = false;
    ListTable clones(2, 1);  // keyed by parent
    std::vector<std::uint32_t> firstOfSet, firstClone, nextClone, cloneRows;
    if (merged) {
        clonesMissing = !clones.read(paths.native(kCloneList));
        firstOfSet = gamesBySet.heads();
        firstClone.assign(games.size(), RowsByKey::kNone);
        nextClone.assign(clones.size(), RowsByKey::kNone);
        // Each clone's own game-list rows too, looked up here in one pipelined pass (the slot
        // of a lookup a few clones on already asked for) rather than one cold lookup at a
        // time while the list is written.
        std::vector<std::uint64_t> cloneHash(clones.size());
        for (std::size_t c = 0; c < clones.size(); ++c) cloneHash[c] = nameHash(clones.field(c, 0));
        cloneRows.assign(clones.size(), RowsByKey::kNone);
        constexpr std::uint32_t kAhead = 8;
        for (auto c = static_cast<std::uint32_t>(clones.size()); c-- > 0;) {
            if (c >= kAhead) {
                gamesBySet.fetch(clones.keyHash(c - kAhead));
                gamesBySet.fetch(cloneHash[c - kAhead]);
            }
            const auto parent = gamesBySet.first(clones.key(c), clones.keyHash(c));
            if (parent == RowsByKey::kNone) continue;  // never found, so never asked for
            nextClone[c] = firstClone[parent];
            firstClone[parent] = c;
            cloneRows[c] = gamesBySet.first(clones.field(c, 0), cloneHash[c]);
        }
    }

    std::vector<std::uint8_t> held(games.size());
    for (const core::Record& folderRecord : *folders) {
        const std::string& stored = folderRecord[0];
        if (games.empty()) continue;  // no set is tested, so the folder is never entered
        const std::string native = paths.native(stored);
        if (native.empty() || !platform::canEnter(native)) return false;
        const RomFolder folder(native);
        std::fill(held.begin(), held.end(), std::uint8_t{0});
        if (folder.listed()) {
            folder.forEachSet(
                [&](std::uint64_t hash) { gamesBySet.fetch(hash); },
                [&](std::string_view name, std::uint64_t hash) {
                    const auto row = gamesBySet.first(name, hash);
                    return row != RowsByKey::kNone && !held[row];
                },
                [&](std::string_view name, std::uint64_t hash) {
                    for (auto row = gamesBySet.first(name, hash); row != RowsByKey::kNone; row = gamesBySet.next(row))
                        held[row] = 1;
                });
        }
        const std::string folderField = stored + "\\";
        for (std::size_t row = 0; row < games.size(); ++row) {
            const std::string_view set = games.key(row);
            const std::string_view emulator = games.field(row, 2);
            if (progress) progress(set);
            if (folder.listed() ? !held[row] : !folder.holdsByLookup(set)) continue;
            if (merged) {
                if (clonesMissing) return false;
                for (auto c = firstClone[firstOfSet[row]]; c != RowsByKey::kNone; c = nextClone[c]) {
                    const std::string_view clone = clones.field(c, 0);
                    for (auto g = cloneRows[c]; g != RowsByKey::kNone; g = gamesBySet.next(g))
                        if (games.field(g, 2) == emulator) emit(clone, games.field(g, 1), emulator, folderField);
                }
            }
            emit(set, games.field(row, 1), emulator, folderField);
            ++found;
        }
    }
    return true;
}

}  // namespace

std::string availableNotWrittenMessage(const std::string& reason) {
    return "The list of available games could not be written: " + reason + ". It was left as it was.";
}

ScanRecords scanRecords(const platform::PathMap& paths, bool merged, const ScanProgress& progress) {
    ScanRecords r;
    r.ok = scan(paths, merged, progress,
                [&](std::string_view s, std::string_view d, std::string_view e, std::string_view f) {
                    r.records.push_back({std::string(s), std::string(d), std::string(e), std::string(f)});
                },
                r.found);
    if (!r.ok) r.records.clear();
    return r;
}

ScanResult runScan(const platform::PathMap& paths, const ScanRequest& request, bool yes,
                   const ScanProgress& progress) {
    ScanResult r;
    if (!yes) return r;
    r.ran = true;
    std::string bytes;
    // The list written is at most about the game list's size (its found records and their
    // folder): room for it at once, not grown by copies while it fills.
    if (auto stamp = platform::fileStamp(paths.native(kGameList)))
        bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(stamp->size, 256u << 20)));
    std::size_t found = 0;
    bool ok = scan(paths, request.merged, progress,
                   [&](std::string_view s, std::string_view d, std::string_view e, std::string_view f) {
                       core::appendRecord(bytes, {s, d, e, f});
                       ++r.records;
                   },
                   found);
    // Written whole and renamed over the old list, so that a failure keeps the list the user had.
    platform::FileResult written;
    if (ok) {
        written = platform::atomicWrite(paths.native(kAvailableList), bytes);
        ok = written.ok();
    }
    r.ok = ok;
    if (ok) {
        r.found = found;
        r.message = foundMessage(found);
    } else {
        r.records = 0;
        // The folders are not at fault when the system could not write the list.
        r.message = platform::isSystemFailure(written.error) ? availableNotWrittenMessage(written.reason)
                                                              : kReconfigureRomDirs;
    }
    return r;
}

}  // namespace setup
