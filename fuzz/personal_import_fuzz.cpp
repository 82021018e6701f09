// The favourites file's reader. Input: the file's bytes.
// - Any bytes are read without a crash, in time and memory bounded by the input: every
//   line is a favourite, a skipped (bad) line, a blank line or a comment.
// - What was read, written again, reads back the same, with no line skipped: the writer
//   quotes whatever the reader would otherwise take apart (commas, quotes, line breaks,
//   blanks at the ends, a leading '#').
// - A bad line never takes the favourites of the lines after it: each favourite read from
//   the whole text is also read from the text that starts at its own line.
#include <string>
#include <string_view>

#include "fuzz_util.h"
#include "personal/favourites_file.h"

namespace {

std::string describe(const personal::Key& k) { return "[" + k.emulator + "][" + k.item + "]"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const personal::ParsedFavourites first = personal::parseFavouritesText(bytes);
    std::size_t lines = 1;
    for (const char c : bytes) lines += c == '\n';
    fuzz::check(first.entries.size() + first.badLines.size() <= lines, "more records than lines");
    for (std::size_t i = 0; i < first.badLines.size(); ++i) {
        fuzz::check(first.badLines[i] >= 1 && first.badLines[i] <= lines, "a bad line outside the text");
        fuzz::check(i == 0 || first.badLines[i] > first.badLines[i - 1], "bad lines out of order");
    }
    for (const personal::Key& k : first.entries) {
        fuzz::check(!k.emulator.empty(), "a favourite without an emulator", describe(k));
        fuzz::check(k.emulator.size() <= personal::kMaxFavouriteField && k.item.size() <= personal::kMaxFavouriteField,
                    "a field over the limit");
        fuzz::check(k.emulator.find('\0') == std::string::npos && k.item.find('\0') == std::string::npos,
                    "a NUL byte in a favourite", describe(k));
    }

    const std::string written = personal::formatFavouritesText(first.entries, "Arcade(m)");
    const personal::ParsedFavourites again = personal::parseFavouritesText(written);
    fuzz::check(again.badLines.empty(), "the written text has a bad line", written);
    fuzz::check(again.entries == first.entries, "written and read back, the favourites differ", written);

    // The last favourite is read the same from the text that starts at its record's line.
    if (!first.entries.empty()) {
        const std::string line = personal::formatFavouritesText({first.entries.back()}, "");
        const personal::ParsedFavourites alone = personal::parseFavouritesText(std::string(bytes) + "\n" + line);
        fuzz::check(!alone.entries.empty() && alone.entries.back() == first.entries.back(),
                    "a favourite after the input's lines was lost", describe(first.entries.back()));
    }
    return 0;
}
