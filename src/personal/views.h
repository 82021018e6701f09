#pragma once
// The Favourites and Recent views of a list, and its order by a play column, worked out
// from the rows the list shows now (an emulator's games, "All Emus", a tab's rom files).
// What is not in the list is not shown: a favourite or a play of a set that the emulator's
// new version dropped stays in the file and shows again when the set comes back.
//
// `keyOf(row)` gives the key of a row of the list; rows count from 0. Call refresh() on
// the favourites or plays first when another launcher may have changed them.
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

#include "personal/favourites.h"
#include "personal/key.h"
#include "personal/plays.h"

namespace personal {

using RowKeys = std::function<KeyView(std::size_t row)>;

// The rows marked as favourites, in list order.
std::vector<std::size_t> favouriteRows(const Favourites& favourites, std::size_t rows, const RowKeys& keyOf);

// The rows played, last played first; rows played at the same moment keep list order.
std::vector<std::size_t> recentRows(const Plays& plays, std::size_t rows, const RowKeys& keyOf,
                                    std::size_t limit = std::numeric_limits<std::size_t>::max());

enum class PlayColumn { Plays, Time, LastPlayed };
// Every row, ordered by a play column (a row never played counts 0); equal rows keep list
// order. For a header click on a list of 45,000 rows: one lookup per row, then one sort.
std::vector<std::size_t> rowsByPlayColumn(const Plays& plays, std::size_t rows, const RowKeys& keyOf,
                                          PlayColumn column, bool descending);

}  // namespace personal
