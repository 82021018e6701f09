/*
 * Turns the current list's rows into the row indices shown by the Favourites and Recent views and
 * by a play-column sort. Each function asks `keyOf` for every row's key and looks it up in the
 * favourites or plays, so the results are indices into the caller's list. rowsOf trims a sorted
 * value/row vector down to its rows.
 */
#include "personal/views.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace personal {

namespace {

// Null totals give 0, so unplayed rows sort as the lowest value in every column.
std::int64_t columnValue(const PlayTotals* t, PlayColumn column) {
    if (!t) return 0;
    switch (column) {
        case PlayColumn::Plays: return t->plays;
        case PlayColumn::Time: return t->totalMs;
        case PlayColumn::LastPlayed: return t->lastMs;
    }
    return 0;
}

using Valued = std::vector<std::pair<std::int64_t, std::size_t>>;  // value, row

// Keeps the row part of the first `limit` entries. The reserve is capped at v's size, so the
// default maximum limit does not over-allocate.
std::vector<std::size_t> rowsOf(const Valued& v, std::size_t limit) {
    std::vector<std::size_t> out;
    out.reserve(std::min(limit, v.size()));
    for (std::size_t i = 0; i < v.size() && i < limit; ++i) out.push_back(v[i].second);
    return out;
}

}  // namespace

std::vector<std::size_t> favouriteRows(const Favourites& favourites, std::size_t rows, const RowKeys& keyOf) {
    std::vector<std::size_t> out;
    // An empty set skips calling keyOf for every row.
    if (favourites.size() == 0) return out;
    for (std::size_t row = 0; row < rows; ++row)
        if (favourites.contains(keyOf(row))) out.push_back(row);
    return out;
}

std::vector<std::size_t> recentRows(const Plays& plays, std::size_t rows, const RowKeys& keyOf, std::size_t limit) {
    Valued played;
    if (plays.size() == 0) return {};
    for (std::size_t row = 0; row < rows; ++row)
        if (const PlayTotals* t = plays.totals(keyOf(row))) played.emplace_back(t->lastMs, row);
    // A stable sort with a strict greater-than, so rows with the same last time keep list order.
    std::stable_sort(played.begin(), played.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return rowsOf(played, limit);
}

std::vector<std::size_t> rowsByPlayColumn(const Plays& plays, std::size_t rows, const RowKeys& keyOf,
                                          PlayColumn column, bool descending) {
    Valued all;
    all.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) all.emplace_back(columnValue(plays.totals(keyOf(row)), column), row);
    // Two comparators are used instead of reversing one result, so ties keep list order in both
    // directions. Values 3, 0, 3 for rows 0, 1, 2 give 0, 2, 1 descending and 1, 0, 2 ascending.
    if (descending)
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    else
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return rowsOf(all, rows);
}

}  // namespace personal
