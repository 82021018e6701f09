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

// One entry of the list with the rom set it stands for.
struct Match {
    std::string entry;
    std::string romSet;
};
using Matches = std::vector<std::vector<Match>>;

// A game list record whose rom set is in the category joins its name's matches, in file order.
void collectMatch(const NameIndex& ix, const core::Record& r, Matches& matches) {
    auto it = ix.slot.find(r[0]);
    if (it != ix.slot.end()) matches[it->second].push_back({combinedEntry(r[1], r[2]), r[0]});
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
void emit(const NameIndex& ix, Matches& matches, const Progress& progress, Entries& out) {
    std::size_t total = 0;
    for (std::size_t s : ix.slotOf) total += matches[s].size();
    out.entries.reserve(total);
    out.romSets.reserve(total);
    // Each slot's entries are copied for every position but its last, which takes them over.
    std::vector<std::size_t> remaining(matches.size(), 0);
    for (std::size_t s : ix.slotOf) ++remaining[s];
    for (std::size_t s : ix.slotOf) {
        bool last = --remaining[s] == 0;
        for (auto& m : matches[s]) {
            if (last) {
                out.entries.push_back(std::move(m.entry));
                out.romSets.push_back(std::move(m.romSet));
            } else {
                out.entries.push_back(m.entry);
                out.romSets.push_back(m.romSet);
            }
            if (progress) progress(out.entries.size());
        }
    }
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

void sortEntries(std::vector<std::string>& entries, std::vector<std::string>& romSets) {
    if (romSets.size() != entries.size()) {
        romSets.clear();
        sortEntries(entries);
        return;
    }
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return core::lessNoCase(entries[a], entries[b]); });
    std::vector<std::string> e, r;
    e.reserve(order.size());
    r.reserve(order.size());
    for (std::size_t i : order) {
        e.push_back(std::move(entries[i]));
        r.push_back(std::move(romSets[i]));
    }
    entries = std::move(e);
    romSets = std::move(r);
}

Entries emulatorEntries(const core::Catalog& catalog, const std::string& list,
                        const std::string& emulator) {
    Entries out;
    out.ok = catalog.forEach(list, 3, [&](const core::Record& r) {
        if (r[2] == emulator) {
            out.entries.push_back(r[1]);
            out.romSets.push_back(r[0]);
        }
    });
    return out;
}

Entries allEntries(const core::Catalog& catalog, const std::string& list) {
    Entries out;
    out.ok = catalog.forEach(list, 3, [&](const core::Record& r) {
        out.entries.push_back(combinedEntry(r[1], r[2]));
        out.romSets.push_back(r[0]);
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
    Matches matches(ix.slot.size());
    for (const core::Record& r : games) collectMatch(ix, r, matches);
    Entries out;
    emit(ix, matches, progress, out);
    return std::move(out.entries);
}

Entries categoryEntries(const core::Catalog& catalog, const std::string& category,
                        const Progress& progress) {
    Entries out;
    auto names = readCategory(catalog, category);
    if (!names) return failed();
    // An empty category never needs the game list, as with the plain method.
    if (names->empty()) return out;
    NameIndex ix = indexNames(*names);
    Matches matches(ix.slot.size());
    out.ok = catalog.forEach(kGameList, 3, [&](const core::Record& r) { collectMatch(ix, r, matches); });
    if (!out.ok) return out;
    emit(ix, matches, progress, out);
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
                out.romSets.push_back(r[0]);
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
