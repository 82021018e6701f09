#pragma once
// Building the entries of the Arcade(m) game list from the game list, the available-games
// list and the category lists.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arcade/text_column.h"
#include "core/catalog.h"
#include "core/keys.h"

namespace arcade {

inline constexpr const char* kGameList = keys::kGameList;
inline constexpr const char* kAvailableList = keys::kAvailableList;
inline constexpr const char* kCloneList = keys::kCloneList;
inline constexpr const char* kCategoryFolder = keys::kCategoryFolder;
inline constexpr const char* kListError = keys::kListError;
inline constexpr const char* kNotSetUp = keys::kPleaseUseSetup;
inline constexpr const char* kCategoryPrompt = "Category";
// The first choice of the category combo: leave the category, back to the list it replaced.
inline constexpr const char* kAllCategories = "All Categories";

// Called with the running number of entries added, after each one.
using Progress = std::function<void(std::size_t count)>;

// The entries added, in the order they were added, and whether every file could be read.
// On a failure `entries` holds what was added before it.
struct Entries {
    bool ok = true;
    TextColumn entries;
    TextColumn romSets;  // the rom set name (field 1) of each entry, same order
};

// description + " (" + emulator + ")"
std::string combinedEntry(std::string_view description, std::string_view emulator);

// Case-insensitive (ASCII letters), otherwise byte order; entries that compare equal keep
// their order. This is the order of the sorted list box.
bool entryLess(std::string_view a, std::string_view b);
void sortEntries(std::vector<std::string>& entries);
// Sorts the entries as the list box does and keeps each rom set name with its entry
// (`romSets` may be empty: then only the entries are sorted).
void sortEntries(std::vector<std::string>& entries, std::vector<std::string>& romSets);
void sortEntries(TextColumn& entries, TextColumn& romSets);
// The positions of `entries` in the list box's order (entryLess, equal ones in their order).
// A radix sort on the bytes, folded, eight at a time and only as deep as entries tie; short
// runs of ties by comparison: the time grows with the entries, not with n log n.
std::vector<std::uint32_t> entryOrder(const TextColumn& entries);

// The descriptions (field 2) of the records of `list` (the game list or the available-games
// list) whose emulator (field 3) equals `emulator`, in file order.
Entries emulatorEntries(const core::Catalog& catalog, const std::string& list,
                        const std::string& emulator);

// The combined entry of every record of `list`, in file order.
Entries allEntries(const core::Catalog& catalog, const std::string& list);

// The stored name of a category's list: "cfg\multiarc\cat\" + category + ".txt"; empty when
// the name could leave the category folder.
std::string categoryFile(const std::string& category);

// The category view: for each rom set name of the category's list in its order (a name listed
// twice counts twice), the combined entries of the game list records with that rom set name,
// in game-list order. One pass over the game list with an index of the category's names.
// Fails (ok = false) when the category's list or the game list cannot be read.
Entries categoryEntries(const core::Catalog& catalog, const std::string& category,
                        const Progress& progress = {});

// The same result by the plain method: the whole game list is read again for every name of
// the category. Kept as the reference the one-pass build is checked and measured against.
Entries categoryEntriesNested(const core::Catalog& catalog, const std::string& category,
                              const Progress& progress = {});

}  // namespace arcade
