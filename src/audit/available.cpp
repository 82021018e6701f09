/*
 * Turns the audit's statuses into available-games records and writes them: each game-list record
 * is looked up in the facts, a folder index is taken from its status or, for a set without facts,
 * from the plain name rule, and the record is kept only when that index names a stored folder.
 */
#include "audit/available.h"

#include <unordered_set>

#include "core/keys.h"

namespace audit {

AvailableList availableList(const Audit& audit, const std::vector<core::Record>& gameList,
                            const std::vector<std::string>& storedFolders) {
    AvailableList out;
    std::unordered_set<std::string> marked;
    for (const core::Record& rec : gameList) {
        if (rec.empty()) continue;
        const std::string& set = rec[0];
        const SetId id = audit.facts().find(set);
        std::uint16_t folder = kNoFolder;
        bool incomplete = false;
        // A device with facts keeps kNoFolder and is never listed; only a name the facts do not
        // know falls back to presentByName.
        if (id != kNoSet && !audit.facts().set(id).isDevice) {
            const SetResult& r = audit.result(id);
            if (r.status == Status::Complete || r.status == Status::Incomplete || r.status == Status::NothingNeeded)
                folder = r.folder;
            incomplete = r.status == Status::Incomplete;
        } else if (id == kNoSet) {
            folder = audit.presentByName(set);
        }
        // The index must also lie inside storedFolders, so an index past its end drops the record.
        if (folder == kNoFolder || folder >= storedFolders.size()) continue;
        out.records.push_back({set, rec.size() > 1 ? rec[1] : "", rec.size() > 2 ? rec[2] : "",
                               storedFolders[folder] + "\\"});
        // `marked` keeps a set named by several game-list records from entering `incomplete`
        // twice.
        if (incomplete && marked.insert(set).second) out.incomplete.push_back(set);
    }
    return out;
}

platform::FileResult writeAvailableList(const platform::PathMap& paths, const AvailableList& list) {
    core::ListWriter w(paths.native(keys::kAvailableList));
    for (const core::Record& r : list.records) {
        if (!w.add(r)) break;
    }
    if (!w.status().ok()) {
        w.discard();
        return w.status();
    }
    return w.commit();
}

}  // namespace audit
