/*
 * Ranks the items whose addition would complete incomplete sets. Each incomplete set's missing
 * files are grouped by the owner and kind (rom or disk) of each file, so one map entry stands for
 * one zip or one disk folder and gathers its distinct file names, the sets it helps and the sets
 * it alone completes. rankUnlocks builds that map, turns each entry into an UnlockItem with its
 * role and presence, and sorts the items; unlockRows then puts the ranked items into words.
 */
#include "audit/unlock.h"

#include "audit/why_not.h"

#include <algorithm>
#include <map>
#include <set>

namespace audit {

namespace {

// A set's roms and its disks are separate items; for the same owner the rom item sorts before the
// disk item.
struct Key {
    SetId owner;
    bool disk;
    bool operator<(const Key& o) const { return owner != o.owner ? owner < o.owner : disk < o.disk; }
};

struct Gathered {
    std::set<std::string> files;
    std::vector<SetId> completes;
    std::size_t helps = 0;
    // Set when a set other than the owner misses a file of this item; roleOf then calls a plain
    // owner's item a parent.
    bool wantedByOthers = false;
};

// What one incomplete set misses, by the item each file belongs to.
void gather(const Audit& a, SetId id, std::map<Key, Gathered>& items) {
    // Grouped first per set, so each item counts this set once in helps however many of its files
    // the set misses.
    std::map<Key, std::vector<std::string>> mine;
    for (const NeedRef& n : a.missingOf(id)) {
        if (n.disk) mine[{n.disk->owner, true}].push_back(std::string(a.facts().text(n.disk->name)) + ".chd");
        else mine[{n.rom->owner, false}].push_back(std::string(a.facts().text(n.rom->name)));
    }
    for (auto& [key, files] : mine) {
        Gathered& g = items[key];
        g.files.insert(files.begin(), files.end());
        ++g.helps;
        g.wantedByOthers |= key.owner != id;
        // A set is completed by an item only when all it misses falls in that one item: a set
        // missing a parent rom and a device rom is helped by both but completed by neither.
        if (mine.size() == 1) g.completes.push_back(id);
    }
}

// The BIOS and device flags are checked before wantedByOthers, so a BIOS zip missed by its own
// games still reads as BIOS.
Belongs roleOf(const Audit& a, const Key& k, const Gathered& g) {
    if (k.disk) return Belongs::Disk;
    const SetFacts& f = a.facts().set(k.owner);
    if (f.isBios) return Belongs::Bios;
    if (f.isDevice) return Belongs::Device;
    return g.wantedByOthers ? Belongs::Parent : Belongs::Own;
}

}  // namespace

std::vector<UnlockItem> rankUnlocks(const Audit& a, const std::atomic<bool>* cancel) {
    std::map<Key, Gathered> items;
    for (SetId id = 0; id < a.facts().size(); ++id) {
        // Cancel is looked at once every 1024 sets; when set, the ranking is empty.
        if ((id & 1023) == 0 && cancel && cancel->load(std::memory_order_relaxed)) return {};
        if (a.result(id).status == Status::Incomplete) gather(a, id, items);
    }
    std::vector<UnlockItem> out;
    out.reserve(items.size());
    for (auto& [key, g] : items) {
        UnlockItem it;
        it.owner = key.owner;
        it.disk = key.disk;
        it.role = roleOf(a, key, g);
        it.present = a.content().presentAt(key.owner) > 0;
        // The std::set has already made the names unique and sorted.
        it.files.assign(g.files.begin(), g.files.end());
        it.completes = std::move(g.completes);
        std::sort(it.completes.begin(), it.completes.end(),
                  [&](SetId x, SetId y) { return a.facts().name(x) < a.facts().name(y); });
        it.helps = g.helps;
        out.push_back(std::move(it));
    }
    // For example, a BIOS completing 150 sets ranks above a parent completing 3; ties fall to
    // helps, then to unlockName.
    std::sort(out.begin(), out.end(), [&](const UnlockItem& x, const UnlockItem& y) {
        if (x.completes.size() != y.completes.size()) return x.completes.size() > y.completes.size();
        if (x.helps != y.helps) return x.helps > y.helps;
        return unlockName(a, x) < unlockName(a, y);
    });
    return out;
}

std::string unlockName(const Audit& a, const UnlockItem& item) {
    const std::string name = printable(a.facts().name(item.owner));
    // A disk item missing one file names it; several are shown as "*.chd" in the owner's folder.
    if (item.disk) return name + "/" + (item.files.size() == 1 ? item.files[0] : std::string("*.chd"));
    return name + ".zip";
}

std::vector<UnlockRow> unlockRows(const Audit& a, const std::vector<UnlockItem>& items) {
    std::vector<UnlockRow> out;
    out.reserve(items.size());
    for (const UnlockItem& it : items) {
        UnlockRow r;
        r.add = unlockName(a, it);
        r.kind = belongsWord(it.role);
        // Only a rom item whose zip is absent gets these words; a disk item always lists its
        // files.
        if (!it.present && !it.disk) {
            r.missing = "not in any rom folder";
        } else {
            r.missing = std::to_string(it.files.size()) + (it.files.size() == 1 ? " file missing: " : " files missing: ");
            // At most eight names are listed, then ", ..." stands for the rest.
            for (std::size_t i = 0; i < it.files.size() && i < 8; ++i) r.missing += (i ? ", " : "") + printable(it.files[i]);
            if (it.files.size() > 8) r.missing += ", ...";
        }
        r.completes = it.completes.size();
        r.helps = it.helps;
        for (SetId id : it.completes) r.sets.push_back(printable(a.facts().name(id)));
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace audit
