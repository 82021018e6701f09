#include "arcade/game_list.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "platform/fs.h"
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
    std::unordered_map<std::string_view, std::uint32_t> slot;  // name -> distinct slot
    std::vector<std::uint32_t> slotOf;                          // category position -> slot
};

NameIndex indexNames(const std::vector<std::string>& names) {
    NameIndex ix;
    ix.slot.reserve(names.size() * 2);
    ix.slotOf.reserve(names.size());
    for (const std::string& n : names) {
        auto [it, fresh] = ix.slot.try_emplace(n, static_cast<std::uint32_t>(ix.slot.size()));
        ix.slotOf.push_back(it->second);
    }
    return ix;
}

// The game list records whose rom set is in the category, in file order, with their slot.
struct Found {
    TextColumn entries, romSets;
    std::vector<std::uint32_t> slot;
};

// Emits the found entries of every category position in category order: a name listed
// twice gives its entries twice. A counting sort by slot keeps file order within a slot.
void emit(const NameIndex& ix, const Found& found, const Progress& progress, Entries& out) {
    std::vector<std::uint32_t> first(ix.slot.size() + 1, 0);
    for (std::uint32_t s : found.slot) ++first[s + 1];
    for (std::size_t s = 1; s < first.size(); ++s) first[s] += first[s - 1];
    std::vector<std::uint32_t> bySlot(found.slot.size());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    std::vector<std::size_t> slotBytes(ix.slot.size(), 0);
    for (std::uint32_t i = 0; i < found.slot.size(); ++i) {
        bySlot[next[found.slot[i]]++] = i;
        slotBytes[found.slot[i]] += found.entries[i].size();
    }
    std::size_t total = 0, bytes = 0;
    for (std::uint32_t s : ix.slotOf) {
        total += first[s + 1] - first[s];
        bytes += slotBytes[s];
    }
    out.entries.reserve(total, bytes);
    out.romSets.reserve(total, bytes / 2);
    for (std::uint32_t s : ix.slotOf) {
        for (std::uint32_t k = first[s]; k < first[s + 1]; ++k) {
            out.entries.push_back(found.entries[bySlot[k]]);
            out.romSets.push_back(found.romSets[bySlot[k]]);
            if (progress) progress(out.entries.size());
        }
    }
}

inline unsigned char foldByte(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Eight bytes of `s` from `at`, folded as entryLess folds them, big end first and padded with
// zero bytes: among texts equal in their bytes before `at`, keys in numeric order are texts
// in entryLess order, up to ties.
std::uint64_t foldedChunk(std::string_view s, std::size_t at) {
    std::uint64_t k = 0;
    const std::size_t end = s.size() < at + 8 ? s.size() : at + 8;
    for (std::size_t i = at; i < end; ++i)
        k |= std::uint64_t(foldByte(static_cast<unsigned char>(s[i]))) << (56 - 8 * (i - at));
    return k;
}

struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
};

// Stable LSD radix sort of a[0, n) by key, one byte a pass, through `tmp`; a pass whose byte
// is the same everywhere is skipped.
void radixSort(Keyed* a, Keyed* tmp, std::size_t n) {
    std::array<std::array<std::uint32_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < n; ++i)
        for (int d = 0; d < 8; ++d) ++counts[d][(a[i].key >> (8 * d)) & 0xff];
    Keyed* from = a;
    Keyed* to = tmp;
    for (int d = 0; d < 8; ++d) {
        auto& c = counts[d];
        if (c[(from[0].key >> (8 * d)) & 0xff] == n) continue;
        std::uint32_t sum = 0;
        for (auto& x : c) sum += std::exchange(x, sum);
        for (std::size_t i = 0; i < n; ++i) to[c[(from[i].key >> (8 * d)) & 0xff]++] = from[i];
        std::swap(from, to);
    }
    if (from != a) std::copy(from, from + n, a);
}

// Below this many entries, or past this many equal bytes, a comparison sort is cheaper.
constexpr std::size_t kSmallRun = 64;
constexpr std::size_t kDeepest = 64;

// Sorts a[0, n) (entries equal in their first `depth` bytes, folded, and in their own order)
// by the bytes from `depth` on: a radix sort on the next eight, then the same for each run
// that ties on them.
void sortFrom(const TextColumn& e, Keyed* a, Keyed* tmp, std::size_t n, std::size_t depth) {
    if (n < 2) return;
    auto byText = [&](const Keyed& x, const Keyed& y) { return core::lessNoCase(e[x.index], e[y.index]); };
    if (n < kSmallRun || depth >= kDeepest) {
        std::stable_sort(a, a + n, byText);
        return;
    }
    std::size_t longest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view s = e[a[i].index];
        a[i].key = foldedChunk(s, depth);
        longest = std::max(longest, s.size());
    }
    if (longest <= depth) {  // equal but for their lengths: the shorter first
        std::stable_sort(a, a + n, [&](const Keyed& x, const Keyed& y) { return e[x.index].size() < e[y.index].size(); });
        return;
    }
    radixSort(a, tmp, n);
    for (std::size_t lo = 0; lo < n;) {
        std::size_t hi = lo + 1;
        while (hi < n && a[hi].key == a[lo].key) ++hi;
        sortFrom(e, a + lo, tmp + lo, hi - lo, depth + 8);
        lo = hi;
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

std::vector<std::uint32_t> entryOrder(const TextColumn& entries) {
    std::vector<Keyed> keyed(entries.size()), tmp(entries.size());
    for (std::uint32_t i = 0; i < keyed.size(); ++i) keyed[i].index = i;
    sortFrom(entries, keyed.data(), tmp.data(), keyed.size(), 0);
    std::vector<std::uint32_t> order(entries.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].index;
    return order;
}

void sortEntries(TextColumn& entries, TextColumn& romSets) {
    const std::vector<std::uint32_t> order = entryOrder(entries);
    entries = entries.permuted(order);
    if (romSets.size() == order.size()) romSets = romSets.permuted(order);
    else romSets.clear();
}

namespace {

// The bytes of a list read in full, and room in `out` for what they can give: texts are at
// most their bytes, records at most their lines. Pages of the room never touched cost no
// memory, and the sort copies the entries to their exact size.
bool readList(const core::Catalog& catalog, const std::string& list, std::string& bytes, Entries& out) {
    if (!platform::readFileChecked(catalog.paths().native(list), bytes, platform::kListLimit)) return false;
    out.entries.reserve(bytes.size() / 24, bytes.size());
    out.romSets.reserve(bytes.size() / 24, bytes.size() / 2);
    return true;
}

}  // namespace

Entries emulatorEntries(const core::Catalog& catalog, const std::string& list,
                        const std::string& emulator) {
    Entries out;
    std::string bytes;
    if (!(out.ok = readList(catalog, list, bytes, out))) return out;
    core::parseRecordViews(bytes, 3, [&](const core::RecordView& r) {
        if (r[2] == emulator) {
            out.entries.push_back(r[1]);
            out.romSets.push_back(r[0]);
        }
    });
    return out;
}

Entries allEntries(const core::Catalog& catalog, const std::string& list) {
    Entries out;
    std::string bytes;
    if (!(out.ok = readList(catalog, list, bytes, out))) return out;
    core::parseRecordViews(bytes, 3, [&](const core::RecordView& r) {
        out.entries.push_joined(r[1], " (", r[2], ")");
        out.romSets.push_back(r[0]);
    });
    return out;
}

std::string categoryFile(const std::string& category) {
    if (category.empty() || !platform::isSafeFileComponent(category)) return {};
    return std::string(kCategoryFolder) + category + ".txt";
}

Entries categoryEntries(const core::Catalog& catalog, const std::string& category,
                        const Progress& progress) {
    Entries out;
    auto names = readCategory(catalog, category);
    if (!names) return failed();
    // An empty category never needs the game list, as with the plain method.
    if (names->empty()) return out;
    const NameIndex ix = indexNames(*names);
    Found found;
    out.ok = catalog.forEachView(kGameList, 3, [&](const core::RecordView& r) {
        auto it = ix.slot.find(r[0]);
        if (it == ix.slot.end()) return;
        found.entries.push_joined(r[1], " (", r[2], ")");
        found.romSets.push_back(r[0]);
        found.slot.push_back(it->second);
    });
    if (!out.ok) return out;
    emit(ix, found, progress, out);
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
                out.entries.push_joined(r[1], " (", r[2], ")");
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
