#pragma once
// The search box of the Arcade(m) tab: as the user types, the game list shows only the
// entries of the current view (emulator, "All Emus", "Available", category) whose
// description or rom set name holds the typed text.
//
// The comparison is on bytes, blind to the case of ASCII letters only, the same folding the
// list's sort uses; other bytes (accented letters of UTF-8 or Windows-1252 descriptions)
// must match exactly. In a combined entry ("Pac-Man (Mame)") the description is the text
// before the last " (": the emulator's name is not searched, it is what "All Emus" adds.
//
// The index holds the folded texts back to back, so one keystroke is one scan of that
// buffer. Over a view's columns it is built at the first search of the view, not when the
// list is filled: a list the user never searches costs no index, in time or in memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arcade/text_column.h"

namespace arcade {

class SearchIndex {
public:
    SearchIndex() = default;
    // `romSets` runs parallel to `entries` (missing names count as empty); `combined`: the
    // entries carry the emulator's name after the description.
    SearchIndex(const std::vector<std::string>& entries, const std::vector<std::string>& romSets,
                bool combined);
    // Over the view's own columns, kept by reference until the first search builds the index:
    // they must outlive it, and a view whose columns are replaced needs a new index (the
    // arcade page makes one whenever its list changes).
    SearchIndex(const TextColumn& entries, const TextColumn& romSets, bool combined);

    std::size_t size() const;

    // The positions, ascending, of the entries that hold `text`. An empty text (or only
    // blanks) matches every entry: clearing the box restores the whole view.
    std::vector<std::uint32_t> match(std::string_view text) const;

private:
    template <typename Column>
    void build(const Column& entries, const Column& romSets, bool combined) const;

    // The columns of a view whose index is not built yet.
    mutable const TextColumn* entries_ = nullptr;
    const TextColumn* romSets_ = nullptr;
    bool combined_ = false;
    // Built once; the index of one view on the window's thread.
    mutable std::string folded_;                 // per entry: description, '\x01', rom set, '\n'
    mutable std::vector<std::uint32_t> starts_;  // where each entry begins; one past the end last
};

// The description part of an entry: for a combined entry, the text before the last " (".
std::string_view descriptionOf(std::string_view entry, bool combined);

}  // namespace arcade
