/*
 * Checks the arcade list code in two parts. The first is the case-blind entry order: entryLess,
 * sortEntries and the radix entryOrder over a TextColumn must all agree with std::stable_sort. The
 * second is the readers that turn the catalog's game list file into parallel entry and rom-set
 * columns, for one emulator, for all emulators, or for the names in a category file. Each reader
 * test builds a fresh Install, writes the game list as formatted records and compares both columns
 * position by position. The category tests also hold the one-pass reader to the file-reading
 * nested reader, on a handmade category and on a large real list from the test data folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "arcade/game_list.h"
#include "core/catalog.h"
#include "platform/paths.h"
#include "testutil.h"

namespace {

// Members are built in declaration order, so the path map is rooted in the temporary folder that
// already exists, and the catalog reads through that map. A fresh Install per test keeps files
// from one test out of the next.
struct Install {
    testutil::TempDir dir;
    platform::PathMap paths{dir.path()};
    core::Catalog catalog{paths};
};

// Concatenates formatRecord of each record in vector order, giving the text the tests write as the
// game list file; no records give an empty text.
std::string records(const std::vector<core::Record>& recs) {
    std::string out;
    for (const auto& r : recs) out += core::formatRecord(r);
    return out;
}

// Each record is rom set, description, emulator, in the order the reader tests read them back. One
// set appears under three emulators and another under two, with other records between them, so
// lookups by set name must collect records that lie apart in the file.
const std::vector<core::Record> kGames = {
    {"pacman", "Pac-Man", "MAME"},
    {"galaga", "Galaga", "MAME"},
    {"pacman", "Pac-Man (Midway)", "Raine"},
    {"dkong", "Donkey Kong", "MAME"},
    {"galaga", "Galaga", "Raine"},
    {"pacman", "Pac-Man", "FBA"},
};

// Taken together the cases show that letters compare with case ignored, texts equal but for case
// are neither less than the other, a text sorts before any longer text it begins, and bytes
// compare unsigned, so a byte above 0x7F sorts after 'z'.
TEST(ArcadeEntryOrder, ComparesLettersWithoutCaseAndBytesUnsigned) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"abc", "ABD", true},  {"ABD", "abc", false}, {"B", "a", false}, {"a", "B", true},
        {"a", "A", false},     {"A", "a", false},     {"ab", "abc", true}, {"abc", "ab", false},
        {"z", "\xe9", true},   {"[x", "ax", true},    // '[' (0x5B) sorts before letters read lower
    };
    for (const auto& c : cases) EXPECT_EQ(arcade::entryLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

// Ties keep their input order: "b" at index 0 stays before "B" at index 4, and the three spellings
// of "pac" come out in the order given, though a byte-wise compare would put upper case first.
TEST(ArcadeEntryOrder, SortIsStableForEntriesEqualButForCase) {
    std::vector<std::string> v = {"b", "A", "Pac", "a", "B", "pac", "PAC"};
    arcade::sortEntries(v);
    EXPECT_EQ(v, (std::vector<std::string>{"A", "a", "b", "B", "Pac", "pac", "PAC"}));
}

// The radix order must be exactly the stable entryLess order: checked against std::stable_sort
// on texts chosen to trip a prefix key (ties in the first eight bytes, texts shorter than
// eight bytes, NUL and high bytes, case differences past the eighth byte).
std::vector<std::uint32_t> referenceOrder(const std::vector<std::string>& texts) {
    // order[k] ends as the index of the text placed k-th. Starting from 0, 1, 2 and sorting stably
    // leaves each run of ties in rising index order, which is the tie rule entryOrder is held to.
    std::vector<std::uint32_t> order(texts.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return arcade::entryLess(texts[a], texts[b]); });
    return order;
}

TEST(ArcadeEntryOrder, RadixOrderIsTheStableCaseBlindOrder) {
    using namespace std::string_literals;
    // The s literals keep embedded NUL bytes, where a plain character literal would end. The empty
    // and one-text tables cover the sizes with nothing to order.
    const std::vector<std::vector<std::string>> tables = {
        {},
        {"only"},
        {"Street Fighter II: The World Warrior", "street fighter ii: the world warrior", "Street Fighter II'",
         "STREET FIGHTER", "Street Fighter II: Champion Edition", "Street Fighter II: the World Warrior"},
        {"ab", "ab\0"s, "ab\0c"s, "AB", "a", "", "ab\0\0\0\0\0\0"s, "ab\0\0\0\0\0\0x"s, "Ab", ""},
        {"z", "\xe9", "[x", "ax", "Ax", "\xff\xff\xff\xff\xff\xff\xff\xff\xff", "\x01", "_", "`", "@"},
        {"12345678", "12345678", "12345678a", "12345678A", "1234567", "123456789", "12345678\0"s, "12345678B"},
        {"Pac-Man (Mame)", "Pac-Man (FBA)", "pac-man (Mame)", "Pac-Man (Midway) (Raine)", "Pac-Land (Mame)"},
    };
    for (const auto& texts : tables) {
        // entryOrder returns a permutation of indices into the column, compared element by element
        // with the reference, so any tie out of index order fails.
        const arcade::TextColumn col(texts);
        EXPECT_EQ(arcade::entryOrder(col), referenceOrder(texts)) << ::testing::PrintToString(texts);
        // Repeated, the table takes the radix path and its ties run deep.
        std::vector<std::string> many;
        // Forty copies give each text 39 equal twins, each one table length apart in index, so a
        // sort that does not keep ties in index order is caught even when the original table has
        // no ties.
        for (int i = 0; i < 40; ++i) many.insert(many.end(), texts.begin(), texts.end());
        EXPECT_EQ(arcade::entryOrder(arcade::TextColumn(many)), referenceOrder(many)) << ::testing::PrintToString(texts);
    }
    // Long shared beginnings, past the depth where the radix passes give way to comparisons.
    std::vector<std::string> deep;
    const std::string stem(70, 'q');
    // Every third text (i divisible by 3) starts with 70 'Q' and the rest with 70 'q'. These
    // compare equal case-blind, so the order is decided only after 70 bytes. For i = 7 the text is
    // 70 'q', no 'x' (7 % 7 is 0), then 'h'.
    for (int i = 0; i < 300; ++i)
        deep.push_back((i % 3 ? stem : std::string(70, 'Q')) + std::string(i % 7, 'x') + static_cast<char>('a' + i % 26));
    EXPECT_EQ(arcade::entryOrder(arcade::TextColumn(deep)), referenceOrder(deep));
    // Many ties: texts of a few bytes from a small alphabet, letters in both cases.
    std::mt19937 rng(42);
    // With the s suffix the string holds all eight symbols, including the NUL and the bytes after
    // it: both cases of two letters, a NUL, a high byte, '[' and a space.
    const std::string alphabet = "aAbB\0\xff[ "s;
    std::vector<std::string> random;
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        // Lengths run from 0 to 12, so empty texts occur, and with only eight symbols most short
        // texts recur many times among the 20000.
        for (int n = rng() % 13; n > 0; --n) t += alphabet[rng() % alphabet.size()];
        random.push_back(t);
    }
    EXPECT_EQ(arcade::entryOrder(arcade::TextColumn(random)), referenceOrder(random));
}

TEST(ArcadeEntryOrder, SortingColumnsKeepsEachRomSetWithItsEntry) {
    // The second column is permuted exactly as the first, so each rom set stays beside its entry
    // after the sort.
    arcade::TextColumn entries(std::vector<std::string>{"b", "A", "Pac", "a", "pac"});
    arcade::TextColumn sets(std::vector<std::string>{"s-b", "s-A", "s-Pac", "s-a", "s-pac"});
    arcade::sortEntries(entries, sets);
    EXPECT_EQ(entries, (std::vector<std::string>{"A", "a", "b", "Pac", "pac"}));
    EXPECT_EQ(sets, (std::vector<std::string>{"s-A", "s-a", "s-b", "s-Pac", "s-pac"}));
    // An empty second column is allowed: the first column is still sorted and the empty one is
    // left empty.
    arcade::TextColumn none;
    arcade::sortEntries(entries = arcade::TextColumn(std::vector<std::string>{"b", "a"}), none);
    EXPECT_EQ(entries, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(none.empty());
}

// The column must give back each text unchanged, including empty texts, an embedded NUL, high
// bytes, commas and quotes, through indexing, comparison with a vector, toStrings and iteration
// alike.
TEST(ArcadeTextColumn, KeepsEveryTextByteForByte) {
    using namespace std::string_literals;
    const std::vector<std::string> texts = {"", "Pac-Man", "with\0nul"s, "\xff\xfe", "", "a, \"quoted\""};
    arcade::TextColumn c;
    for (const auto& t : texts) c.push_back(t);
    ASSERT_EQ(c.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(c[i], texts[i]) << i;
    EXPECT_EQ(c, texts);
    EXPECT_EQ(c.toStrings(), texts);
    EXPECT_EQ(c, arcade::TextColumn(texts));
    // A vector one text shorter does not compare equal, so equality covers the length as well as
    // the texts.
    EXPECT_FALSE(c == std::vector<std::string>(texts.begin(), texts.end() - 1));
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.end()), texts);
    arcade::TextColumn sorted = c;
    // A reversing permutation is its own inverse, so the expected result holds whichever direction
    // reorder reads the indices in.
    sorted.reorder({5, 4, 3, 2, 1, 0});
    EXPECT_EQ(sorted, (std::vector<std::string>(texts.rbegin(), texts.rend())));
    EXPECT_FALSE(sorted == c);
    sorted.push_joined("Pac-Man", " (", "Mame", ")");  // added after a reorder, it comes last
    EXPECT_EQ(sorted.back(), "Pac-Man (Mame)");
    // The text that was last before the reorder is still first: appending did not move the
    // reordered texts.
    EXPECT_EQ(sorted[0], "a, \"quoted\"");
    c.clear();
    EXPECT_TRUE(c.empty());
}

// Only records of the named emulator are kept, in file order. Entries hold descriptions, and
// romSets holds the set names at the same positions.
TEST(ArcadeGameList, EmulatorEntriesTakeTheDescriptionsOfThatEmulatorInFileOrder) {
    Install in;
    in.dir.write("cfg/multiarc/multigames.txt", records(kGames));
    auto mame = arcade::emulatorEntries(in.catalog, arcade::kGameList, "MAME");
    EXPECT_TRUE(mame.ok);
    EXPECT_EQ(mame.entries, (std::vector<std::string>{"Pac-Man", "Galaga", "Donkey Kong"}));
    EXPECT_EQ(mame.romSets, (std::vector<std::string>{"pacman", "galaga", "dkong"}));
    // Emulator names compare exactly.
    auto lower = arcade::emulatorEntries(in.catalog, arcade::kGameList, "mame");
    // A name that matches no record still reads the file, so ok is true with empty columns; only a
    // missing list fails.
    EXPECT_TRUE(lower.ok);
    EXPECT_TRUE(lower.entries.empty());
}

// Without the list file each reader reports failure rather than an empty success.
TEST(ArcadeGameList, MissingListFails) {
    Install in;
    EXPECT_FALSE(arcade::emulatorEntries(in.catalog, arcade::kGameList, "MAME").ok);
    EXPECT_FALSE(arcade::allEntries(in.catalog, arcade::kAvailableList).ok);
}

// Every record gives one entry, the description followed by the emulator in brackets, in file
// order. A description that already ends in brackets gets a second pair, and romSets repeats a set
// once per record.
TEST(ArcadeGameList, AllEntriesCombineDescriptionAndEmulatorOncePerRecord) {
    Install in;
    in.dir.write("cfg/multiarc/multigames.txt", records(kGames));
    auto all = arcade::allEntries(in.catalog, arcade::kGameList);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.entries, (std::vector<std::string>{"Pac-Man (MAME)", "Galaga (MAME)",
                                                     "Pac-Man (Midway) (Raine)", "Donkey Kong (MAME)",
                                                     "Galaga (Raine)", "Pac-Man (FBA)"}));
    EXPECT_EQ(all.romSets, (std::vector<std::string>{"pacman", "galaga", "pacman", "dkong", "galaga", "pacman"}));
}

// The same column pairing as the TextColumn test, here on plain string vectors.
TEST(ArcadeEntryOrder, SortKeepsEachRomSetWithItsEntry) {
    std::vector<std::string> entries = {"b", "A", "Pac", "a", "pac"};
    std::vector<std::string> sets = {"s-b", "s-A", "s-Pac", "s-a", "s-pac"};
    arcade::sortEntries(entries, sets);
    EXPECT_EQ(entries, (std::vector<std::string>{"A", "a", "b", "Pac", "pac"}));
    EXPECT_EQ(sets, (std::vector<std::string>{"s-A", "s-a", "s-b", "s-Pac", "s-pac"}));
    // Without names to keep, the entries are still sorted.
    std::vector<std::string> none;
    arcade::sortEntries(entries = {"b", "a"}, none);
    EXPECT_EQ(entries, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(none.empty());
}

TEST(ArcadeCategory, OnePassGivesTheNestedLoopsEntriesOrderAndCount) {
    Install in;
    in.dir.write("cfg/multiarc/multigames.txt", records(kGames));
    // A name twice (counts twice), a name the game list does not hold, names out of
    // game-list order.
    in.dir.writeCrlf("cfg/multiarc/cat/Maze.txt", "pacman\nnosuch\ndkong\n\"pacman\"\ngalaga\n");
    // The quoted name on the fourth line counts as the bare set name, and the unknown name adds
    // nothing. For each category line, in category order, every record of that set follows in
    // game-list order, so a name listed twice gives its records twice.
    const std::vector<std::string> expected = {
        "Pac-Man (MAME)", "Pac-Man (Midway) (Raine)", "Pac-Man (FBA)",  // pacman
        "Donkey Kong (MAME)",                                           // dkong
        "Pac-Man (MAME)", "Pac-Man (Midway) (Raine)", "Pac-Man (FBA)",  // pacman again
        "Galaga (MAME)",  "Galaga (Raine)",                             // galaga
    };
    std::vector<std::size_t> seen;
    auto one = arcade::categoryEntries(in.catalog, "Maze", [&](std::size_t n) { seen.push_back(n); });
    auto nested = arcade::categoryEntriesNested(in.catalog, "Maze");
    ASSERT_TRUE(one.ok);
    ASSERT_TRUE(nested.ok);
    EXPECT_EQ(one.entries, expected);
    EXPECT_EQ(nested.entries, expected);
    const std::vector<std::string> sets = {"pacman", "pacman", "pacman", "dkong", "pacman",
                                           "pacman", "pacman", "galaga", "galaga"};
    EXPECT_EQ(one.romSets, sets);
    EXPECT_EQ(nested.romSets, sets);
    // The callback runs once per entry added, with the count so far, so after nine entries it has
    // seen 1 through 9.
    std::vector<std::size_t> running;
    for (std::size_t i = 1; i <= expected.size(); ++i) running.push_back(i);
    EXPECT_EQ(seen, running);
}

TEST(ArcadeCategory, FailuresAndEmptyCategory) {
    struct Case {
        const char* name;
        bool gameList;
        bool categoryFile;
        const char* category;
        bool ok;
    } cases[] = {
        {"no category list", true, false, "Maze", false},
        {"no game list", false, true, "Maze", false},
        {"empty category, no game list", false, true, "Empty", true},
        {"separator in the name", true, true, "../Maze", false},
        {"backslash in the name", true, true, "..\\multiarc\\cat\\Maze", false},
        {"empty name", true, true, "", false},
    };
    for (const auto& c : cases) {
        Install in;
        if (c.gameList) in.dir.write("cfg/multiarc/multigames.txt", records(kGames));
        // Decoy files sit where a name with a separator or an empty name would lead, so those
        // cases fail because of the name itself, not because no file is there.
        if (c.categoryFile) {
            in.dir.write("cfg/multiarc/cat/Maze.txt", "pacman\r\n");
            in.dir.write("cfg/multiarc/cat/Empty.txt", "");
            in.dir.write("cfg/multiarc/Maze.txt", "pacman\r\n");  // one folder up
            in.dir.write("cfg/multiarc/cat/.txt", "pacman\r\n");
        }
        // Both readers must give the same outcome, and every case, the empty category among them,
        // ends with no entries.
        for (bool nested : {false, true}) {
            auto r = nested ? arcade::categoryEntriesNested(in.catalog, c.category)
                            : arcade::categoryEntries(in.catalog, c.category);
            EXPECT_EQ(r.ok, c.ok) << c.name << (nested ? " (nested)" : "");
            EXPECT_TRUE(r.entries.empty()) << c.name;
        }
    }
}

// The real game list of today's multi-arcade emulator: set name, then the description in
// double quotes (which may itself hold quotes: it runs from the first quote to the last).
std::vector<std::pair<std::string, std::string>> readListFull() {
    std::ifstream in(std::string(QUIRN_TEST_DATA) + "/arcade-listfull-0.251.lst", std::ios::binary);
    std::vector<std::pair<std::string, std::string>> sets;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        auto first = line.find('"');
        auto last = line.rfind('"');
        // A line with only one quote has first equal to last and is skipped, like the lines that
        // have none; the set name is the text before the first space.
        if (first == std::string::npos || last <= first) continue;
        std::string name = line.substr(0, line.find(' '));
        sets.emplace_back(name, line.substr(first + 1, last - first - 1));
    }
    return sets;
}

std::map<std::string, std::vector<std::string>> readListSource() {
    std::ifstream in(std::string(QUIRN_TEST_DATA) + "/arcade-listsource-0.251.lst", std::ios::binary);
    // Reads whitespace-separated pairs of set name and source path and groups the names by the
    // source path up to its first slash. Each folder keeps its names in file order, and a source
    // without a slash is its own key.
    std::map<std::string, std::vector<std::string>> byFolder;
    std::string name, source;
    while (in >> name >> source) byFolder[source.substr(0, source.find('/'))].push_back(name);
    return byFolder;
}

TEST(ArcadeCategory, RealGameListOnePassEqualsNestedLoop) {
    auto sets = readListFull();
    // The exact count shows every line of the data file was read with this format, so a parsing
    // change shows here before it shows in the comparisons.
    ASSERT_EQ(sets.size(), 45294u);
    auto byFolder = readListSource();
    ASSERT_GT(byFolder["capcom"].size(), 800u);

    // The game list: every set for one emulator, every fifth also for a second one (listed
    // after all the first emulator's records), so a name's records are far apart.
    std::vector<core::Record> games;
    // Every set goes under the first emulator. Then every fifth set (indices 0, 5, 10 and on) goes
    // again under a second one, so those sets have two records far apart.
    for (const auto& [name, desc] : sets) games.push_back({name, desc, "MAME"});
    for (std::size_t i = 0; i < sets.size(); i += 5) games.push_back({sets[i].first, sets[i].second, "MAME Plus"});
    Install in;
    in.dir.write("cfg/multiarc/multigames.txt", records(games));

    // The category: a manufacturer's sets, some twice, and names no game list holds.
    std::vector<std::string> cat = byFolder["capcom"];
    cat.push_back("not_a_set");
    cat.push_back(cat[3]);
    // cat[100] is copied before the insert shifts the vector, so the front gains the original
    // 101st name. The earlier push_back has already repeated cat[3], and not_a_set matches no
    // record.
    cat.insert(cat.begin(), cat[100]);
    std::string catText;
    for (const auto& n : cat) catText += n + "\r\n";
    in.dir.write("cfg/multiarc/cat/Capcom.txt", catText);

    // Expectation by the plain nested loop over the records in memory.
    std::vector<std::string> expected;
    // The reference: for each category name in order, every record with that set, in game-list
    // order, formatted as the description and the bracketed emulator.
    for (const auto& name : cat)
        for (const auto& g : games)
            if (g[0] == name) expected.push_back(g[1] + " (" + g[2] + ")");
    // More entries than names shows that some names drew two records, so the test does reach sets
    // whose records lie far apart.
    ASSERT_GT(expected.size(), cat.size());

    auto one = arcade::categoryEntries(in.catalog, "Capcom");
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.entries.size(), expected.size());
    EXPECT_EQ(one.entries, expected);

    // The file-reading nested loop agrees too, on a small category (it reads the whole list
    // once per name).
    std::vector<std::string> small(byFolder["capcom"].begin(), byFolder["capcom"].begin() + 12);
    small.push_back(small[0]);
    std::string smallText;
    for (const auto& n : small) smallText += n + "\r\n";
    in.dir.write("cfg/multiarc/cat/Small.txt", smallText);
    auto a = arcade::categoryEntries(in.catalog, "Small");
    auto b = arcade::categoryEntriesNested(in.catalog, "Small");
    ASSERT_TRUE(a.ok && b.ok);
    // A non-empty result keeps the comparison from passing on two empty lists.
    EXPECT_FALSE(a.entries.empty());
    EXPECT_EQ(a.entries, b.entries);
}

}  // namespace
