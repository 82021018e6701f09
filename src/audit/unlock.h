#pragma once
// "What would unlock the most": the missing zips and files ranked by the number of sets each
// would make complete on its own. A set is made complete by an item when everything it
// misses belongs to that item's set (a BIOS zip missing from 150 neogeo games completes all
// 150; a single wrong file in a parent's zip completes the parent and every clone that
// needed only it). Items also count the sets they would only help (those missing more).
//
// Only incomplete sets count: a set not found at all needs its own zip first.
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "audit/audit.h"

namespace audit {

struct UnlockItem {
    SetId owner = kNoSet;  // the set whose zip (or, for a disk, folder) it is
    bool disk = false;     // a disk of that set, in its folder
    Belongs role = Belongs::Own;  // BIOS, device, parent (wanted by other sets) or own
    bool present = false;  // a zip or folder of that name is in a rom folder: files are missing from it
    std::vector<std::string> files;  // the files missing from it, each once, sorted
    std::vector<SetId> completes;    // the sets it alone would complete, in set-name order
    std::size_t helps = 0;           // the incomplete sets that miss something of it
};

// Ranked: most sets completed first, then most helped, then by name. Nothing when
// `cancel` was set meanwhile.
std::vector<UnlockItem> rankUnlocks(const Audit& audit, const std::atomic<bool>* cancel = nullptr);

// "neogeo.zip", "cliffhgr/cliffhgr.chd": what the user would add.
std::string unlockName(const Audit& audit, const UnlockItem& item);

// One line of the ranking as a window shows it: words only.
struct UnlockRow {
    std::string add;      // "namco51.zip"
    std::string kind;     // "device", "BIOS", "parent", "own", "disk"
    std::string missing;  // "not in any rom folder" or "2 files missing: a.bin, b.bin"
    std::size_t completes = 0;
    std::size_t helps = 0;
    std::vector<std::string> sets;  // the sets it would complete
};
std::vector<UnlockRow> unlockRows(const Audit& audit, const std::vector<UnlockItem>& items);

}  // namespace audit
