#pragma once
// The available-games list (cfg\multiarc\available.txt) from the audit, in the list's own
// format: one record per game-list record found, four fields (set, description, emulator,
// the rom folder as the rom folder list stores it + "\").
//
// Which records:
//   - a set with facts is listed when it is complete, and when it is incomplete (the user
//     has it, something is missing: the window marks it from `incomplete`, or from the
//     audit's statuses, and "why not" tells what); a set that needs no file is listed when
//     a zip or folder of its name is there; a set not found is not listed;
//   - a set without facts (another emulator's) follows the plain scan's name rule: a zip or
//     7z of its name, or a folder of its name holding a file, in any rom folder.
// The folder is the first rom folder (in list order) holding the set's own zip or folder,
// else its parent's (a merged clone). Each game-list record gives at most one record, so a
// set found in several rom folders is listed once; records keep the game list's order.
#include <cstddef>
#include <string>
#include <vector>

#include "audit/audit.h"
#include "core/catalog.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace audit {

struct AvailableList {
    std::vector<core::Record> records;
    std::vector<std::string> incomplete;  // sets listed though incomplete, in list order, once each
};

// `gameList`: the records of cfg\multiarc\multigames.txt (set, description, emulator).
// `storedFolders`: the rom folder list's records, in the order the audit was given the
// folders' native paths.
AvailableList availableList(const Audit& audit, const std::vector<core::Record>& gameList,
                            const std::vector<std::string>& storedFolders);

// Replaces the install folder's available-games list at once; on failure the old list is
// left as it was and the result says why.
platform::FileResult writeAvailableList(const platform::PathMap& paths, const AvailableList& list);

}  // namespace audit
