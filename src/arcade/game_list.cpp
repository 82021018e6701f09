#include "arcade/game_list.h"

#include "core/text.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "platform/fs.h"
#include "platform/paths.h"

namespace arcade {

namespace {

std::optional<TextColumn> readCategory(const core::Catalog& catalog, const std::string& category) {
    std::string file = categoryFile(category);
    if (file.empty()) return std::nullopt;
    TextColumn names;
    bool ok = catalog.forEachView(file, 1, [&](const core::RecordView& r) { names.push_back(r[0]); });
    if (!ok) return std::nullopt;
    return names;
}

Entries failed() {
    Entries e;
    e.ok = false;
    return e;
}

// The distinct names of a category's list, each with its slot, in an open-addressing table:
// most game list records are not in the category, and one probe of a flat array tells so,
// where a node-based map costs a chain of scattered reads once the category is large.
class NameIndex {
public:
    static constexpr std::uint32_t kNone = ~0u;

    explicit NameIndex(const TextColumn& names) : names_(&names) {
        std::size_t capacity = 16;
        while (capacity < names.size() * 2) capacity *= 2;
        cells_.assign(capacity, Cell{0, 0});
        mask_ = capacity - 1;
        slotOf_.reserve(names.size());
        for (std::uint32_t p = 0; p < names.size(); ++p) slotOf_.push_back(insert(names[p], p));
    }
    // The slot of `name`, or kNone.
    std::uint32_t find(std::string_view name) const {
        const std::size_t h = std::hash<std::string_view>{}(name);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Cell& c = cells_[i];
            if (c.slot == 0) return kNone;
            if (c.tag == tagOf(h) && (*names_)[firstOf_[c.slot - 1]] == name) return c.slot - 1;
        }
    }
    std::size_t slots() const { return firstOf_.size(); }
    // The slot of each position of the category's list.
    const std::vector<std::uint32_t>& slotOf() const { return slotOf_; }

private:
    struct Cell {
        std::uint32_t tag;   // high bits of the name's hash
        std::uint32_t slot;  // slot + 1; 0 for an empty cell
    };
    static std::uint32_t tagOf(std::size_t h) { return static_cast<std::uint32_t>(h >> 32); }

    std::uint32_t insert(std::string_view name, std::uint32_t position) {
        const std::size_t h = std::hash<std::string_view>{}(name);
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            Cell& c = cells_[i];
            if (c.slot == 0) {
                firstOf_.push_back(position);
                c = Cell{tagOf(h), static_cast<std::uint32_t>(firstOf_.size())};
                return c.slot - 1;
            }
            if (c.tag == tagOf(h) && (*names_)[firstOf_[c.slot - 1]] == name) return c.slot - 1;
        }
    }

    const TextColumn* names_;
    std::vector<Cell> cells_;
    std::size_t mask_ = 0;
    std::vector<std::uint32_t> firstOf_;  // slot -> its first position in the list
    std::vector<std::uint32_t> slotOf_;
};

// The game list records whose rom set is in the category, in file order, with their slot.
struct Found {
    TextColumn entries, romSets;
    std::vector<std::uint32_t> slot;
};

// Gives the found entries of every category position in category order: a name listed
// twice gives its entries twice. A counting sort by slot keeps file order within a slot; the
// entries are put in that order where they lie, not copied.
void emit(const NameIndex& ix, Found& found, const Progress& progress, Entries& out) {
    std::vector<std::uint32_t> first(ix.slots() + 1, 0);
    for (std::uint32_t s : found.slot) ++first[s + 1];
    for (std::size_t s = 1; s < first.size(); ++s) first[s] += first[s - 1];
    std::vector<std::uint32_t> bySlot(found.slot.size());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::uint32_t i = 0; i < found.slot.size(); ++i) bySlot[next[found.slot[i]]++] = i;
    std::size_t total = 0;
    for (std::uint32_t s : ix.slotOf()) total += first[s + 1] - first[s];
    std::vector<std::uint32_t> order;
    order.reserve(total);
    for (std::uint32_t s : ix.slotOf()) {
        for (std::uint32_t k = first[s]; k < first[s + 1]; ++k) {
            order.push_back(bySlot[k]);
            if (progress) progress(order.size());
        }
    }
    found.entries.reorder(order);
    found.romSets.reorder(order);
    out.entries = std::move(found.entries);
    out.romSets = std::move(found.romSets);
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

// entryLess as a three-way comparison: the first folded byte that differs, else the lengths.
int compareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = foldByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldByte(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Below this many entries, or past this many equal bytes, a comparison sort is cheaper.
constexpr std::size_t kSmallRun = 64;
constexpr std::size_t kDeepest = 64;

// Sorts a[0, n) (entries equal in their first `depth` bytes, folded, and in their own order)
// by the bytes from `depth` on: a radix sort on the next eight, then the same for each run
// that ties on them.
void sortFrom(const TextColumn& e, Keyed* a, Keyed* tmp, std::size_t n, std::size_t depth) {
    if (n < 2) return;
    // Equal in their first `depth` bytes, two entries compare by the rest, and when the rest
    // is the same (or both ended), the shorter first.
    auto byText = [&](const Keyed& x, const Keyed& y) {
        const std::string_view u = e[x.index], v = e[y.index];
        const int c = compareFolded(u.substr(std::min(depth, u.size())), v.substr(std::min(depth, v.size())));
        return c != 0 ? c < 0 : u.size() < v.size();
    };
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
    entries.reorder(order);
    if (romSets.size() == order.size()) romSets.reorder(order);
    else romSets.clear();
}

namespace {

// Room in `out` for what a list of `bytes` bytes can give: texts are at most its bytes,
// records at most its lines. Pages of the room never touched cost no memory.
void makeRoom(std::uint64_t bytes, TextColumn& entries, TextColumn& romSets) {
    entries.reserve(bytes / 24, bytes);
    romSets.reserve(bytes / 24, bytes / 2);
}

}  // namespace

Entries emulatorEntries(const core::Catalog& catalog, const std::string& list,
                        const std::string& emulator) {
    Entries out;
    core::CatalogInfo info;
    bool room = false;
    out.ok = catalog.forEachView(list, 3, [&](const core::RecordView& r) {
        if (!room) {
            makeRoom(info.bytes, out.entries, out.romSets);
            room = true;
        }
        if (r[2] == emulator) {
            out.entries.push_back(r[1]);
            out.romSets.push_back(r[0]);
        }
    }, &info);
    return out;
}

Entries allEntries(const core::Catalog& catalog, const std::string& list) {
    Entries out;
    core::CatalogInfo info;
    bool room = false;
    out.ok = catalog.forEachView(list, 3, [&](const core::RecordView& r) {
        if (!room) {
            makeRoom(info.bytes, out.entries, out.romSets);
            room = true;
        }
        out.entries.push_joined(r[1], " (", r[2], ")");
        out.romSets.push_back(r[0]);
    }, &info);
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
    const NameIndex ix(*names);
    Found found;
    core::CatalogInfo info;
    bool room = false;
    out.ok = catalog.forEachView(kGameList, 3, [&](const core::RecordView& r) {
        if (!room) {
            makeRoom(info.bytes, found.entries, found.romSets);
            room = true;
        }
        const std::uint32_t slot = ix.find(r[0]);
        if (slot == NameIndex::kNone) return;
        found.entries.push_joined(r[1], " (", r[2], ")");
        found.romSets.push_back(r[0]);
        found.slot.push_back(slot);
    }, &info);
    if (!out.ok) return out;
    emit(ix, found, progress, out);
    return out;
}

Entries categoryEntriesNested(const core::Catalog& catalog, const std::string& category,
                              const Progress& progress) {
    Entries out;
    auto names = readCategory(catalog, category);
    if (!names) return failed();
    for (std::string_view name : *names) {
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
