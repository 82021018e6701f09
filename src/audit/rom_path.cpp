/*
 * Works out which rom folders to give an emulator for one set. The set's audit result decides
 * whether it can start, and every folder with a source holding something at any of the set's
 * places is gathered, each once.
 */
#include "audit/rom_path.h"

#include <algorithm>

namespace audit {

RomPathPlan romPathFor(const Audit& a, std::string_view set) {
    RomPathPlan plan;
    const SetId id = a.facts().find(set);
    if (id == kNoSet) return plan;
    const SetResult& r = a.result(id);
    plan.status = r.status;
    // A set that needs nothing still has to be found in a rom folder to start.
    plan.startable = (r.status == Status::Complete || r.status == Status::NothingNeeded) && r.folder != kNoFolder;
    if (!plan.startable) return plan;
    std::vector<std::uint32_t> used;
    for (SetId place : a.placesOf(id)) {
        for (std::uint32_t s = a.content().firstSource(place); s != kNoSource; s = a.content().source(s).nextAtPlace) {
            const Source& src = a.content().source(s);
            if (src.holdsSomething()) used.push_back(src.folder);
        }
    }
    // Sorting folder numbers gives the rom folder list's order, and unique drops the repeats.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    bool joinable = true;
    for (std::uint32_t f : used) {
        plan.folders.push_back(a.folders()[f]);
        plan.rompath += (plan.rompath.empty() ? "" : ";") + a.folders()[f];
        joinable &= a.folders()[f].find(';') == std::string::npos;
    }
    if (!joinable) plan.rompath.clear();
    return plan;
}

}  // namespace audit
