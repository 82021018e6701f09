// History text, in memory: the rows the index gives equal the rows of a whole read, for the
// names the text holds and for names it does not, in any order of questions.
#include <string>
#include <vector>

#include "arcade/history.h"
#include "core/catalog.h"
#include "fuzz_util.h"

namespace {
std::string join(const std::vector<std::string>& rows) {
    std::string s;
    for (const auto& r : rows) s += "[" + r + "]";
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    core::forEachItem(bytes, [&](std::string_view item) {
        if (names.size() < 4 && item.substr(0, 6) == "$icon=") names.emplace_back(item.substr(6));
    });
    names.push_back(" ");  // the parent of a game that has none
    names.push_back("no-such-set");
    if (names.size() < 3) names.push_back("");

    arcade::HistoryIndex index;
    // Each name once as the game, with the next one as its parent; the first question
    // builds the index, the later ones are answered from it.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& a = names[i];
        const std::string& b = names[(i + 1) % names.size()];
        const auto whole = arcade::historyRowsOf(bytes, a, b);
        const auto indexed = index.rowsOf(bytes, a, b);
        fuzz::check(whole == indexed, "the index and the whole read differ",
                    "game [" + a + "] parent [" + b + "]\nwhole " + join(whole) + "\nindex " + join(indexed));
    }
    return 0;
}
