#pragma once
// The plain file of favourites that the Favourites view's menu writes and reads, for a
// backup, another install folder, or a list made by hand. One favourite a line:
//
//     # QUIRN favourites (Arcade(m)): emulator,set or emulator,rom file; one a line
//     Mame,pong
//     FCEUX,/home/ann/roms/nes/Super Mario Bros. (World).nes
//     Mednafen,"/home/ann/roms/pce/Bonk, the Caveman.pce"
//     SkySim
//
// The first field is the emulator's name, the second the rom set name or the rom file's
// full path; an emulator alone is a favourite emulator (single-game arcade, simulators).
// The fields are those of a spreadsheet's comma-separated file: a field holding a comma, a
// double quote, or blanks at either end (and a first field starting with '#') is written in
// double quotes, with each double quote inside doubled. Every other byte is written as it
// is: accents in UTF-8 or Windows-1252, any byte a file name may hold but a line break.
// Lines end with CR LF; LF alone is read too.
//
// One favourite is one line, always: a bad line never shifts the lines after it. So a name
// holding a line break (which no list of the launcher gives, but a file name may hold)
// cannot be written; the export leaves it out and says so.
//
// Reading: blank lines and lines whose first non-blank byte is '#' are skipped; unquoted
// fields lose the blanks at their ends. A line that cannot be read (an empty emulator name,
// more than two fields, a NUL byte or a lone CR, a field over 4,096 bytes, text after a
// closing quote, a quote not closed on its line) is skipped and its number told.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "personal/key.h"

namespace personal {

class Favourites;

inline constexpr std::size_t kMaxFavouriteField = 4096;
// The largest file the import reads.
inline constexpr std::uint64_t kFavouritesFileLimit = 16u << 20;

struct ParsedFavourites {
    std::vector<Key> entries;          // in file order, duplicates kept
    std::vector<std::size_t> badLines;  // line numbers (from 1) of the lines skipped
};

ParsedFavourites parseFavouritesText(std::string_view text);
// Whether a key can be written: an emulator name, and no NUL byte, line break or field over
// the limit.
bool writableKey(const Key& key);
// The file's text for `keys`, after a first comment line naming `tab`. Keys that cannot be
// written are left out.
std::string formatFavouritesText(const std::vector<Key>& keys, std::string_view tab);

struct ImportResult {
    bool ok = false;
    std::size_t read = 0;   // favourites read from the file
    std::size_t added = 0;  // of those, new ones
    std::vector<std::size_t> badLines;
    std::string message;    // what to tell the user
};
// Adds the favourites of the file at `nativePath` to `tab`; nothing is removed.
ImportResult importFavourites(Favourites& favourites, const std::string& nativePath, std::string_view tab,
                              std::int64_t nowMs);

struct ExportResult {
    bool ok = false;
    std::size_t written = 0;
    std::size_t leftOut = 0;  // names that cannot be written
    std::string message;
};
// Writes every favourite of `tab` (also those not in the list now) to `nativePath`, as a
// whole (an existing file is replaced at once, a link is refused).
ExportResult exportFavourites(const Favourites& favourites, const std::string& nativePath, std::string_view tab);

}  // namespace personal
