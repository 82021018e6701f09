// What changed between two builds of the facts: added, removed and renamed sets, and the
// texts the "What Changed" window shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facts/changes.h"

using facts::Changes;
using facts::compareSets;
using facts::Machine;
using facts::SetSig;

namespace {

// Every rom gets its CRC marked as present; with lastNoDump, the final rom loses its CRC and is
// marked as having no dump.
Machine withRoms(std::vector<std::pair<std::string, std::uint32_t>> roms, bool lastNoDump = false) {
    Machine m;
    for (auto& [name, crc] : roms) {
        facts::Rom r;
        r.name = name;
        r.hasCrc = true;
        r.crc = crc;
        m.roms.push_back(r);
    }
    if (lastNoDump) {
        m.roms.back().hasCrc = false;
        m.roms.back().status = facts::DumpStatus::NoDump;
    }
    return m;
}

// Names joined with a space after each, so an empty list gives "" as in the table below.
std::string names(const std::vector<SetSig>& sets) {
    std::string out;
    for (const SetSig& s : sets) out += s.name + " ";
    return out;
}

// Each rename as "from>to " in the order compareSets reported it.
std::string renames(const Changes& c) {
    std::string out;
    for (const facts::Rename& r : c.renamed) out += r.from + ">" + r.to + " ";
    return out;
}

}  // namespace

TEST(FactsChanges, RomSignatureIsTheDumpedCrcsAsAWhole) {
    const std::uint64_t base = facts::romSignature(withRoms({{"a", 1}, {"b", 2}}));
    // Two dumped roms give a nonzero signature.
    EXPECT_NE(base, 0u);
    // Order and names do not count.
    EXPECT_EQ(facts::romSignature(withRoms({{"y", 2}, {"x", 1}})), base);
    // A rom that is not dumped does not count.
    EXPECT_EQ(facts::romSignature(withRoms({{"a", 1}, {"b", 2}, {"c", 0}}, true)), base);
    // Another CRC, one more copy of a CRC, one CRC fewer: another signature.
    EXPECT_NE(facts::romSignature(withRoms({{"a", 1}, {"b", 3}})), base);
    // CRC 2 twice differs from CRC 2 once, so the CRCs count as a multiset, not a set.
    EXPECT_NE(facts::romSignature(withRoms({{"a", 1}, {"b", 2}, {"c", 2}})), base);
    EXPECT_NE(facts::romSignature(withRoms({{"a", 1}})), base);
    // No dumped roms: no signature.
    EXPECT_EQ(facts::romSignature(Machine{}), 0u);
    EXPECT_EQ(facts::romSignature(withRoms({{"a", 0}}, true)), 0u);
}

TEST(FactsChanges, CompareTable) {
    // Each SetSig here is name, description and rom signature. A removed and an added name with
    // one nonzero signature pair up as a rename; when several share a signature, the description
    // decides. For example, old pairs with new1 by "Game", while new2 stays added.
    struct Case {
        const char* what;
        std::vector<SetSig> before, after;
        const char* added;
        const char* removed;
        const char* renamed;
    } cases[] = {
        {"same sets", {{"a", "A", 1}, {"b", "B", 2}}, {{"b", "B", 2}, {"a", "A", 1}}, "", "", ""},
        {"one renamed, one added, one removed",
         {{"a", "A", 1}, {"gone", "G", 5}, {"keep", "K", 9}},
         {{"a2", "A", 1}, {"new", "N", 6}, {"keep", "K", 9}},
         "new ", "gone ", "a>a2 "},
        {"sets without roms are never renamed", {{"pong", "Pong", 0}}, {{"pong2", "Pong", 0}}, "pong2 ", "pong ", ""},
        {"a name kept with other roms is no change", {{"a", "A", 1}}, {{"a", "A", 2}}, "", "", ""},
        {"two of one signature pair by description",
         {{"x1", "Game X", 7}, {"y1", "Game Y", 7}},
         {{"y2", "Game Y", 7}, {"x2", "Game X", 7}},
         "", "", "x1>x2 y1>y2 "},
        {"two of one signature with the same description stay unpaired",
         {{"x1", "Same", 7}, {"y1", "Same", 7}},
         {{"x2", "Same", 7}, {"y2", "Same", 7}},
         "x2 y2 ", "x1 y1 ", ""},
        {"one removed, two added of its signature: paired by description",
         {{"old", "Game", 3}},
         {{"new1", "Game", 3}, {"new2", "Game (alt)", 3}},
         "new2 ", "", "old>new1 "},
        {"first build", {}, {{"a", "A", 1}}, "a ", "", ""},
    };
    for (const Case& c : cases) {
        const Changes ch = compareSets(c.before, c.after);
        // compared is true for every case, even when the sets before are empty.
        EXPECT_TRUE(ch.compared);
        EXPECT_EQ(names(ch.added), c.added) << c.what;
        EXPECT_EQ(names(ch.removed), c.removed) << c.what;
        EXPECT_EQ(renames(ch), c.renamed) << c.what;
    }
}

TEST(FactsChanges, WindowTexts) {
    // a and c keep signatures 1 and 3 under new names, b's signature 2 is gone, and d and e bring
    // new ones: 2 added, 1 removed, 2 renamed.
    Changes c = compareSets({{"a", "Alpha", 1}, {"b", "Beta", 2}, {"c", "", 3}},
                            {{"a2", "Alpha", 1}, {"d", "Delta", 4}, {"e", "", 5}, {"c2", "", 3}});
    EXPECT_EQ(facts::changesSummary("Mame", c), "Mame: 2 added, 1 removed, 2 renamed since the last facts.");
    // A row shows the description after ": " only when it is not empty.
    EXPECT_EQ(facts::addedRows(c), (std::vector<std::string>{"d: Delta", "e"}));
    EXPECT_EQ(facts::removedRows(c), (std::vector<std::string>{"b: Beta"}));
    EXPECT_EQ(facts::renamedRows(c), (std::vector<std::string>{"a -> a2: Alpha", "c -> c2"}));
    EXPECT_EQ(facts::changesSummary("Mame", compareSets({{"a", "A", 1}}, {{"a", "A", 1}})),
              "The facts of Mame list the same sets as before.");
    // A default Changes has compared false, which gives the first-facts text.
    EXPECT_EQ(facts::changesSummary("Mame", Changes{}), "The first facts of Mame: there were none to compare with.");
}

TEST(FactsChanges, GroupedCounts) {
    // Digits grouped in threes from the right and separated by commas: 45294 gives "45,294", while
    // 999 stays ungrouped.
    struct Case {
        std::uint64_t n;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {45294, "45,294"}, {452940, "452,940"},
                 {1234567, "1,234,567"}};
    for (const Case& c : cases) EXPECT_EQ(facts::groupedCount(c.n), c.text);
}
