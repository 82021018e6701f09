#pragma once
// Lines of an emulator's full game list (`GameList.lst`), as the list scripts leave it.
//
// Today's multi-arcade emulator prints a header "Name:" ... "Description:", then per set the
// name padded to the description column (names run up to 32 characters, and a name as wide
// as the column is followed by a single blank) and the description in double quotes, which
// may hold double quotes of its own:
//
//     chessc2           "Chess Challenger "10" (model CCX)"
//
// The set name is the line's first blank-delimited word; the description is the rest of the
// line, trimmed, with one pair of surrounding double quotes removed (what stands between the
// quotes is kept as it is, blanks included: the emulator's own text). On the older layout
// (names of at most 8 characters, the description from column 12 between quotes) this gives
// what cutting at those columns gives, without cutting a long name short.
//
// Nebula's own list has another layout: its description is everything from column 20.
//
// Lines end with LF (a CR before it is dropped with the line end). A list without a single
// LF ends its lines with a lone CR, as some old tools write them: such a list is read line by
// line too, never as one long line that would make one game of the whole file.
#include <optional>
#include <string>
#include <string_view>

namespace setup {

struct ListEntry {
    std::string name;
    std::string description;
};

enum class ListLayout { Words, Column20 };

ListLayout listLayoutFor(const std::string& emulator);  // Column20 for "Nebula" only

// The entry of one line (without its line end; a trailing CR is ignored), or nothing for a
// line that yields no game: an empty line, a header line (starting with "Name:" or whose name
// is "Name"), a line without a description.
std::optional<ListEntry> parseListLine(std::string_view line, ListLayout layout);

// The line end of a whole list: '\n', or '\r' for a list that holds no LF at all.
char listLineEnd(std::string_view list);
// The next line of `rest` (without its end) and `rest` moved past it; `rest` must not be
// empty.
std::string_view nextListLine(std::string_view& rest, char lineEnd);

}  // namespace setup
