#pragma once
// The floor of each step: the fastest plain way to do the same work on the same data, in the
// same process, defined once here and used by every benchmark that quotes the step. A
// benchmark names its floor in its label ("floor=BM_Floor_..."), and scripts/bench.sh prints
// each step beside it as a ratio.
//
// Plain means: one read of each file, lines split where the fields meet (`","`) with no
// unquoting, views into the bytes instead of copies, std::sort with the list box's own
// comparison (core::lessNoCase), one readdir pass per folder.
#include <cstddef>
#include <string>
#include <string_view>

#include "arcade/text_column.h"

namespace benchmark {
class State;
}

namespace floors {

// The game list read once, each record split into set, description and emulator; the
// descriptions of `emulator`'s records (of every record for an empty name) sorted as the
// list box sorts. Gives how many.
std::size_t gameListSorted(const std::string& gameListFile, std::string_view emulator);
// The category's list and the game list read once each, split into records; the descriptions
// of the records whose set the category names, sorted as the list box sorts.
std::size_t categorySorted(const std::string& categoryFile, const std::string& gameListFile);
// The list read once and split into records of `fields` fields; gives the number of fields.
std::size_t splitRecords(const std::string& file);
// One pass over a view's texts that reads every byte of each once (a search for a byte none
// of them holds): the floor of a keystroke in the search box.
std::size_t onePass(const arcade::TextColumn& entries, const arcade::TextColumn& romSets);
// One plain read of the whole file, a megabyte at a time; gives its size.
std::size_t readWhole(const std::string& file);
// The same read, finding every line that starts a history entry ("$icon="); gives their
// number. The history steps do more per byte: they split every line into items by the
// lists' quoting rules, which is the format's, not a choice.
std::size_t historyHeaders(const std::string& file);
// The entries of one folder, one readdir pass; of a whole tree, recursively (no sort, no stat).
std::size_t listFolder(const std::string& dir);
std::size_t listTree(const std::string& dir);

// Marks a benchmark as a step measured against `floorName`, with what it does in words.
void step(benchmark::State& state, const char* floorName, const char* what);
// Marks a benchmark as a floor, with what it does in words.
void floor(benchmark::State& state, const char* what);

}  // namespace floors
