#include "arcade/game_list.h"

#include "core/text.h"

#include <algorithm>
#include <unordered_map>

#include "platform/paths.h"

namespace arcade {

namespace {

std::optional<std::vector<std::string>> readCategory(const core::Catalog& catalog,
                                                     const std::string& category) {
    std::string file = categoryFile(category);
    if (file.empty()) return std::nullopt;
    std::vector<std::string> names;
    bool ok = catalog.forEach(file, 1, [&](const core::Record& r) { names.push_back(r[0]); });
    if (!ok) return std::nullopt;
    return names;
}

Entries failed() {
    Entries e;
    e.ok = false;
    return e;
}

// Positions of each distinct name in the category's list, and the distinct names' slots.
struct NameIndex {
    std::unordered_map<std::string_view, std::size_t> slot;  // name -> distinct slot
    std::vector<std::size_t> slotOf;                          // category position -> slot
};

// A game list record whose rom set is in the category joins its name's matches, in file order.
void collectMatch(const NameIndex& ix, const core::Record& r, std::vector<std::vector<std::string>>& matches) {
    auto it = ix.slot.find(r[0]);
    if (it != ix.slot.end()) matches[it->second].push_back(combinedEntry(r[1], r[2]));
}

NameIndex indexNames(const std::vector<std::string>& names) {
    NameIndex ix;
    ix.slot.reserve(names.size() * 2);
    ix.slotOf.reserve(names.size());
    for (const std::string& n : names) {
        auto [it, fresh] = ix.slot.try_emplace(n, ix.slot.size());
        ix.slotOf.push_back(it->second);
    }
    return ix;
}

// Emits the matches of every slot in category order.
std::vector<std::string> emit(const NameIndex& ix, std::vector<std::vector<std::string>>& matches,
                              const Progress& progress) {
    std::size_t total = 0;
    for (std::size_t s : ix.slotOf) total += matches[s].size();
    std::vector<std::string> out;
    out.reserve(total);
    // Each slot's entries are copied for every position but its last, which takes them over.
    std::vector<std::size_t> remaining(matches.size(), 0);
    for (std::size_t s : ix.slotOf) ++remaining[s];
    for (std::size_t s : ix.slotOf) {
        bool last = --remaining[s] == 0;
        for (auto& e : matches[s]) {
            if (last) out.push_back(std::move(e));
            else out.push_back(e);
            if (progress) progress(out.size());
        }
    }
    return out;
}

}  // namespace

std::string combinedEntry(std::string_view description, std::string_view emulator) {
    std::string e;
    e.reserve(description.size() + emulator.size() + 3);
    e.append(description);
    e.append(" (");
    e.append(emulator);
    e.append(")");
    return e;
}

bool entryLess(std::string_view a, std::string_view b) { return core::lessNoCase(a, b); }

void sortEntries(std::vector<std::string>& entries) { core::sortNoCase(entries); }

Entries emulatorEntries(const core::Catalog& catalog, const std::string& list,
                        const std::string& emulator) {
    Entries out;
    out.ok = catalog.forEach(list, 3, [&](const core::Record& r) {
        if (r[2] == emulator) out.entries.push_back(r[1]);
    });
    return out;
}

Entries allEntries(const core::Catalog& catalog, const std::string& list) {
    Entries out;
    out.ok = catalog.forEach(list, 3, [&](const core::Record& r) {
        out.entries.push_back(combinedEntry(r[1], r[2]));
    });
    return out;
}

std::string categoryFile(const std::string& category) {
    if (category.empty() || !platform::isSafeFileComponent(category)) return {};
    return std::string(kCategoryFolder) + category + ".txt";
}

std::vector<std::string> categoryEntriesFrom(const std::vector<std::string>& names,
                                             const std::vector<core::Record>& games,
                                             const Progress& progress) {
    NameIndex ix = indexNames(names);
    std::vector<std::vector<std::string>> matches(ix.slot.size());
    for (const core::Record& r : games) collectMatch(ix, r, matches);
    return emit(ix, matches, progress);
}

Entries categoryEntries(const core::Catalog& catalog, const std::string& category,
                        const Progress& progress) {
    Entries out;
    auto names = readCategory(catalog, category);
    if (!names) return failed();
    // An empty category never needs the game list, as with the plain method.
    if (names->empty()) return out;
    NameIndex ix = indexNames(*names);
    std::vector<std::vector<std::string>> matches(ix.slot.size());
    out.ok = catalog.forEach(kGameList, 3, [&](const core::Record& r) { collectMatch(ix, r, matches); });
    if (!out.ok) return out;
    out.entries = emit(ix, matches, progress);
    return out;
}

Entries categoryEntriesNested(const core::Catalog& catalog, const std::string& category,
                              const Progress& progress) {
    Entries out;
    auto names = readCategory(catalog, category);
    if (!names) return failed();
    for (const std::string& name : *names) {
        bool ok = catalog.forEach(kGameList, 3, [&](const core::Record& r) {
            if (r[0] == name) {
                out.entries.push_back(combinedEntry(r[1], r[2]));
                if (progress) progress(out.entries.size());
            }
        });
        if (!ok) {
            out.ok = false;
            return out;
        }
    }
    return out;
}

}  // namespace arcade
