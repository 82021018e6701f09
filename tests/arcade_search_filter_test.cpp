// The search box's filter: case-blind contains over the description or the rom set name of
// the entries of the current view.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "arcade/search_filter.h"

using arcade::SearchIndex;
using Hits = std::vector<std::uint32_t>;

namespace {

const std::vector<std::string> kEntries = {
    "1942 (Revision B)", "Donkey Kong (US set 1)", "Galaga '88", "Ms. Pac-Man", "PAC-LAND",
    "Pac-Man (Midway)", "Puck Man (Japan set 1)", "Caf\xe9 Racer", "Stra\xc3\x9f" "e",
};
const std::vector<std::string> kSets = {
    "1942", "dkong", "galaga88", "mspacman", "pacland", "pacman", "puckman", "cafe", "strasse",
};

}  // namespace

TEST(ArcadeSearchFilter, MatchesDescriptionOrRomSetWithoutCase) {
    const SearchIndex ix(kEntries, kSets, false);
    ASSERT_EQ(ix.size(), kEntries.size());
    const struct {
        const char* text;
        Hits hits;
    } rows[] = {
        {"pac", {3, 4, 5}},            // descriptions, any case
        {"PAC-", {3, 4, 5}},
        {"man", {3, 5, 6}},
        {"puckman", {6}},              // only the rom set name holds it
        {"DKONG", {1}},
        {"88", {2}},                   // "Galaga '88" and "galaga88": one entry, once
        {"'88", {2}},
        {"set 1", {1, 6}},             // blanks inside the text count
        {"(midway)", {5}},
        {"kong (us", {1}},
        {"zzz", {}},
        {"pacmanx", {}},
        {"1)", {1, 6}},                // the end of a description
        {"way)", {5}},
        {"1)\x01", {}},                // the buffer's separators never match
        {"guy\nman", {}},
        {"e racer", {}},               // no match across description and rom set name
        {"caf\xe9", {7}},              // other bytes compare exactly
        {"CAF\xc9", {}},               // ... so no case folding outside ASCII letters
        {"stra\xc3\x9f", {8}},
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}},      // empty: the whole view
        {"   ", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& r : rows) EXPECT_EQ(ix.match(r.text), r.hits) << "text: " << r.text;
}

TEST(ArcadeSearchFilter, CombinedEntriesSearchTheDescriptionNotTheEmulator) {
    const std::vector<std::string> entries = {"Pac-Man (Midway) (Mame)", "Galaga (Raine)",
                                              "Mame Test (Raine)", "No Emulator Part"};
    const std::vector<std::string> sets = {"pacman", "galaga", "mametest", "noemu"};
    const SearchIndex ix(entries, sets, true);
    const struct {
        const char* text;
        Hits hits;
    } rows[] = {
        {"mame", {2}},        // the emulator's name in brackets is not searched
        {"raine", {}},
        {"midway", {0}},      // the description's own brackets are
        {"(midway)", {0}},
        {"galaga", {1}},
        {"part", {3}},        // no " (": the whole entry is the description
    };
    for (const auto& r : rows) EXPECT_EQ(ix.match(r.text), r.hits) << "text: " << r.text;
    EXPECT_EQ(arcade::descriptionOf("Pac-Man (Midway) (Mame)", true), "Pac-Man (Midway)");
    EXPECT_EQ(arcade::descriptionOf("Pac-Man (Midway) (Mame)", false), "Pac-Man (Midway) (Mame)");
}

TEST(ArcadeSearchFilter, IndexOverAViewsColumnsIsBuiltAtTheFirstSearch) {
    // Over the tab's own columns nothing is copied until the user searches; the first search
    // indexes what the columns hold then, as the arcade page makes an index per list.
    arcade::TextColumn entries, sets;
    const SearchIndex ix(entries, sets, false);
    EXPECT_EQ(ix.size(), 0u);
    entries = arcade::TextColumn(kEntries);
    sets = arcade::TextColumn(kSets);
    EXPECT_EQ(ix.size(), kEntries.size());
    const SearchIndex plain(kEntries, kSets, false);
    for (const char* text : {"pac", "puckman", "1)", "caf\xe9", "e racer", "", "zzz"})
        EXPECT_EQ(ix.match(text), plain.match(text)) << text;
    // Built once: what the columns hold later is not searched.
    entries.clear();
    EXPECT_EQ(ix.match("pac"), (Hits{3, 4, 5}));
    // Combined entries search their description only, as with plain texts.
    arcade::TextColumn combined(std::vector<std::string>{"Pac-Man (Midway) (Mame)", "Galaga (Raine)"});
    arcade::TextColumn names(std::vector<std::string>{"pacman", "galaga"});
    EXPECT_EQ(SearchIndex(combined, names, true).match("mame"), Hits{});
    EXPECT_EQ(SearchIndex(combined, names, true).match("midway"), Hits{0});
}

TEST(ArcadeSearchFilter, EmptyViewsAndMissingRomSetNames) {
    EXPECT_EQ(SearchIndex().match("a"), Hits{});
    EXPECT_EQ(SearchIndex().match(""), Hits{});
    EXPECT_EQ(SearchIndex().size(), 0u);
    // Fewer names than entries: the rest have an empty name.
    const SearchIndex ix({"Alpha", "Beta"}, {"aaa"}, false);
    EXPECT_EQ(ix.match("aa"), Hits{0});
    EXPECT_EQ(ix.match("b"), Hits{1});
}

// The whole real list, against the plain method: fold each entry and look for the text.
TEST(ArcadeSearchFilter, RealListAgreesWithThePlainMethod) {
    std::ifstream in(std::string(QUIRN_TEST_DATA) + "/arcade-listfull-0.251.lst", std::ios::binary);
    ASSERT_TRUE(in);
    std::vector<std::string> entries, sets;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        auto first = line.find('"'), last = line.rfind('"');
        if (first == std::string::npos || last <= first) continue;
        sets.push_back(line.substr(0, line.find(' ')));
        entries.push_back(line.substr(first + 1, last - first - 1));
    }
    ASSERT_EQ(entries.size(), 45294u);
    const SearchIndex ix(entries, sets, false);
    auto lower = [](std::string s) {
        for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        return s;
    };
    for (const char* text : {"a", "Pac", "street fighter", "(bootleg)", "sf2", "xyzzy", "set 2", "Mah"}) {
        Hits plain;
        const std::string t = lower(text);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (lower(entries[i]).find(t) != std::string::npos || lower(sets[i]).find(t) != std::string::npos)
                plain.push_back(static_cast<std::uint32_t>(i));
        EXPECT_EQ(ix.match(text), plain) << text;
    }
    EXPECT_GT(ix.match("street fighter").size(), 100u);
}
