#include "setup/rom_scan.h"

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
// names of its sub-folders, in an open-addressing table probed with the set's hash, which
// the game list computes once for all folders. A full scan tests every set in every folder,
// so the test must cost little more than one probe.
//
// When the folder can be entered but not listed (search permission without read
// permission), each set is looked up by name instead, which is what such a folder allows.
class RomFolder {
public:
    explicit RomFolder(std::string native) : native_(std::move(native)) {
        listed_ = platform::listFolder(native_, [this](std::string_view name, platform::PathKind kind) {
            if (kind == platform::PathKind::File && !isHidden(name) && name.size() > 4 &&
                name.substr(name.size() - 4) == ".zip")
                add(name.substr(0, name.size() - 4), kZip);
            else if (kind == platform::PathKind::Folder && !isHidden(name))  // hidden, as a file is
                add(name, kDir);
        });
    }

    bool holds(std::string_view set, std::uint64_t hash) {
        if (set.empty()) return false;
        if (!listed_) {
            if (!platform::isSafeFileComponent(std::string(set))) return false;
            if (platform::lookupFile(platform::joinPath(native_, std::string(set) + ".zip"))) return true;
            return !isHidden(set) && subFolderHoldsFile(set);
        }
        Entry* e = find(set, hash);
        // A name of the folder cannot hold a separator, but may hold a control character;
        // such a set is not taken, as a lookup by that name would not be made.
        if (!e || !platform::isSafeFileComponent(e->name)) return false;
        if (e->kinds & kZip) return true;
        if (!(e->kinds & kDirKnown)) {  // known only once asked: most sub-folders never are
            if (subFolderHoldsFile(set)) e->kinds |= kDirHoldsFile;
            e->kinds |= kDirKnown;
        }
        return (e->kinds & kDirHoldsFile) != 0;
    }

private:
    enum : unsigned { kZip = 1, kDir = 2, kDirKnown = 4, kDirHoldsFile = 8 };
    struct Entry {
        std::string name;
        std::uint64_t hash;
        unsigned kinds;
    };

    void add(std::string_view name, unsigned kind) {
        const std::uint64_t h = nameHash(name);
        if (Entry* e = find(name, h)) {  // a zip and a sub-folder of the same set share one entry
            e->kinds |= kind;
            return;
        }
        entries_.push_back({std::string(name), h, kind});
        if (entries_.size() * 2 > slots_.size()) {
            slots_.assign(slots_.size() * 2, Slot{0, 0});
            mask_ = slots_.size() - 1;
            for (std::uint32_t i = 0; i < entries_.size(); ++i) place(i);
        } else {
            place(static_cast<std::uint32_t>(entries_.size() - 1));
        }
    }

    void place(std::uint32_t i) {
        std::size_t at = entries_[i].hash & mask_;
        while (slots_[at].entry) at = (at + 1) & mask_;
        slots_[at] = {i + 1, tag(entries_[i].hash)};
    }

    Entry* find(std::string_view name, std::uint64_t hash) {
        const std::uint32_t t = tag(hash);
        for (std::size_t at = hash & mask_; slots_[at].entry; at = (at + 1) & mask_) {
            if (slots_[at].tag != t) continue;  // most misses end here, without touching the entry
            Entry& e = entries_[slots_[at].entry - 1];
            if (e.hash == hash && e.name == name) return &e;
        }
        return nullptr;
    }

    // A sub-folder counts when it holds a non-hidden ordinary file (a link to one included).
    bool subFolderHoldsFile(std::string_view set) const {
        return platform::hasOrdinaryFile(platform::joinPath(native_, std::string(set)));
    }

    std::string native_;
    bool listed_ = false;
    struct Slot {
        std::uint32_t entry;  // 1 + its index in entries_; 0 for an empty slot
        std::uint32_t tag;
    };
    std::vector<Entry> entries_;
    std::vector<Slot> slots_ = std::vector<Slot>(1024, Slot{0, 0});
    std::size_t mask_ = 1023;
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
        std::size_t cap = 16;
        while (cap < t.size() * 2) cap <<= 1;
        mask_ = cap - 1;
        slots_.assign(cap, Slot{kNone, 0, 0});
        for (std::uint32_t row = 0; row < t.size(); ++row) {
            const std::uint64_t hash = t.keyHash(row);
            std::size_t at = hash & mask_;
            for (; slots_[at].head != kNone; at = (at + 1) & mask_) {
                const std::uint32_t head = slots_[at].head;
                if (slots_[at].tag == tag(hash) && t.keyHash(head) == hash && t.key(head) == t.key(row)) break;
            }
            Slot& slot = slots_[at];
            if (slot.head == kNone) {
                slot = {row, row, tag(hash)};
                continue;
            }
            next_[slot.last] = row;  // appended to the chain of the head found in this slot
            slot.last = row;
        }
    }

    // First row with this key, or kNone; then next(row) until kNone.
    std::uint32_t first(std::string_view key, std::uint64_t hash) const {
        const std::uint32_t t = tag(hash);
        for (std::size_t at = hash & mask_; slots_[at].head != kNone; at = (at + 1) & mask_) {
            if (slots_[at].tag != t) continue;
            const std::uint32_t head = slots_[at].head;
            if (table_.keyHash(head) == hash && table_.key(head) == key) return head;
        }
        return kNone;
    }
    std::uint32_t next(std::uint32_t row) const { return next_[row]; }

private:
    struct Slot {
        std::uint32_t head, last;  // the key's first and last rows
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

    // Under "Merged Sets": a parent's clones in clone-list order, and where each clone stands
    // in the game list. A missing clone list only matters once a parent is found.
    bool clonesMissing = false;
    ListTable clones(2, 1);  // keyed by parent
    std::optional<RowsByKey> clonesOf, gamesBySet;
    if (merged) {
        clonesMissing = !clones.read(paths.native(kCloneList));
        clonesOf.emplace(clones);
        gamesBySet.emplace(games);
    }

    for (const core::Record& folderRecord : *folders) {
        const std::string& stored = folderRecord[0];
        if (games.empty()) continue;  // no set is tested, so the folder is never entered
        const std::string native = paths.native(stored);
        if (native.empty() || !platform::canEnter(native)) return false;
        RomFolder folder(native);
        const std::string folderField = stored + "\\";
        for (std::size_t row = 0; row < games.size(); ++row) {
            const std::string_view set = games.key(row);
            const std::string_view emulator = games.field(row, 2);
            if (progress) progress(set);
            if (!folder.holds(set, games.keyHash(row))) continue;
            if (merged) {
                if (clonesMissing) return false;
                for (auto c = clonesOf->first(set, games.keyHash(row)); c != RowsByKey::kNone; c = clonesOf->next(c)) {
                    const std::string_view clone = clones.field(c, 0);
                    for (auto g = gamesBySet->first(clone, nameHash(clone)); g != RowsByKey::kNone; g = gamesBySet->next(g))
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
