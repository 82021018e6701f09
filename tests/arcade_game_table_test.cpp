// The Arcade(m) game list as a table: which entries show for a view, filters, search and
// order, and what their cells say.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "arcade/game_table.h"
#include "facts/summary.h"
#include "personal_support.h"

using arcade::GameColumn;
using arcade::GameTable;
using arcade::GameView;
using arcade::TableQuery;

namespace {

// The description is the name plus " game", so name is copied rather than moved; year and maker
// are moved in, and status defaults to good.
facts::Machine machine(std::string name, std::string year, std::string maker,
                       facts::DriverStatus status = facts::DriverStatus::Good) {
    facts::Machine m;
    m.name = name;
    m.description = name + " game";
    m.year = std::move(year);
    m.manufacturer = std::move(maker);
    m.status = status;
    return m;
}

// Mame's facts: a parent and its clone, a device, a BIOS, a mechanical set, one that does
// not work and one of unknown year.
facts::Summary mameFacts() {
    std::vector<facts::Machine> ms = {
        machine("pacman", "1980", "Namco (Midway license)"),
        machine("puckman", "1980", "Namco"),
        machine("z80", "", ""),
        machine("neogeo", "1990", "SNK"),
        machine("pinbot", "1986", "Williams"),
        machine("brokn", "1984", "Sega", facts::DriverStatus::Preliminary),
        machine("mystery", "198?", "Sega", facts::DriverStatus::Imperfect),
    };
    // Indices follow the vector above: the second machine becomes a clone of the first, the third
    // a device that cannot run, the fourth a BIOS and the fifth mechanical.
    ms[1].cloneOf = "pacman";
    ms[2].isDevice = true;
    ms[2].runnable = false;
    ms[3].isBios = true;
    ms[4].isMechanical = true;
    // The builder takes each machine in turn, and finish yields the Summary the fixture hands out.
    facts::SummaryBuilder b;
    for (const auto& m : ms) b.add(m);
    return b.finish();
}

// A tab state as the list builds it: entries sorted, each with its rom set.
arcade::TabState stateOf(const std::string& emulator, bool allEmus,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
    // Entries and romSets are filled in parallel in the order given, so callers must pass the
    // pairs already sorted; count is the number of pairs as decimal text.
    arcade::TabState s;
    s.emulator = emulator;
    s.allEmus = allEmus;
    for (const auto& [entry, set] : entries) {
        s.entries.push_back(entry);
        s.romSets.push_back(set);
    }
    s.count = std::to_string(entries.size());
    return s;
}

struct Fixture {
    facts::Summary mame = mameFacts();
    // Gives a summary only for the one emulator name it compares against, and null for any other.
    // It captures this, so the pointer leads into this Fixture's own summary, and the Fixture is
    // used where it was built.
    arcade::FactsOf factsOf = [this](const std::string& e) { return e == "Mame" ? &mame : nullptr; };
};

// Maps each shown row, an index into the tab's entries, to the item of its key, in row order; the
// tests compare these items with rom-set names.
std::vector<std::string> setsShown(const GameTable& t) {
    std::vector<std::string> out;
    for (std::uint32_t e : t.rows()) out.emplace_back(t.key(e).item);
    return out;
}

// Eight entries already sorted by text. "homebrew" has no facts, and one of the sets is the
// device.
const std::vector<std::pair<std::string, std::string>> kMameList = {
    {"Brokn", "brokn"},   {"Homebrew", "homebrew"}, {"Mystery", "mystery"}, {"Neo Geo", "neogeo"},
    {"Pac-Man", "pacman"}, {"Pin*Bot", "pinbot"},    {"Puck Man", "puckman"}, {"Z80", "z80"},
};

}  // namespace

TEST(GameTable, FiltersHideWhatTheUserAskedAndDevicesAlwaysWhileUnknownSetsStay) {
    Fixture fx;
    const arcade::TabState s = stateOf("Mame", false, kMameList);
    GameTable t;
    t.reset(s, fx.factsOf);
    EXPECT_EQ(t.known(), 7u);  // every set but the homebrew one

    struct Case {
        const char* what;
        facts::Filter filter;
        std::vector<std::string> shown;
    };
    facts::Filter clones, bios, mech, broken, eighties, sega;
    clones.hideClones = true;
    bios.hideBios = true;
    mech.hideMechanical = true;
    broken.hideNotWorking = true;
    eighties.yearFrom = 1980;
    eighties.yearTo = 1985;
    sega.manufacturer = "Sega";
    // With nothing ticked, seven of eight already show, because the device is hidden without any
    // filter. The set without facts passes every filter, "not working" hides only the preliminary
    // set, and the manufacturer filter keeps the two sets with that maker plus the set without
    // facts.
    const std::vector<Case> cases = {
        {"nothing ticked", {}, {"brokn", "homebrew", "mystery", "neogeo", "pacman", "pinbot", "puckman"}},
        {"clones", clones, {"brokn", "homebrew", "mystery", "neogeo", "pacman", "pinbot"}},
        {"bios", bios, {"brokn", "homebrew", "mystery", "pacman", "pinbot", "puckman"}},
        {"mechanical", mech, {"brokn", "homebrew", "mystery", "neogeo", "pacman", "puckman"}},
        {"not working (imperfect stays)", broken, {"homebrew", "mystery", "neogeo", "pacman", "pinbot", "puckman"}},
        // "198?" may be 1989: outside 1980-1985. The homebrew set has no facts: it stays.
        {"years", eighties, {"brokn", "homebrew", "pacman", "puckman"}},
        {"manufacturer", sega, {"brokn", "homebrew", "mystery"}},
    };
    for (const Case& c : cases) {
        TableQuery q;
        q.filter = c.filter;
        // rows(query, personal) recomputes the shown rows, which the no-argument rows() then
        // returns; null personal data is enough for filters.
        t.rows(q, nullptr);
        EXPECT_EQ(setsShown(t), c.shown) << c.what;
    }
}

// With no facts for this emulator, hideClones has nothing to act on: the device shows, known()
// counts zero sets and fact cells are empty.
TEST(GameTable, WithoutFactsTheListIsWhatItAlwaysWas) {
    const arcade::TabState s = stateOf("Raine", false, kMameList);
    GameTable t;
    t.reset(s, [](const std::string&) { return nullptr; });
    TableQuery q;
    q.filter.hideClones = true;
    t.rows(q, nullptr);
    EXPECT_EQ(t.rows().size(), kMameList.size());  // the device too: nothing says it is one
    EXPECT_EQ(t.known(), 0u);
    EXPECT_EQ(t.cell(0, GameColumn::Year, nullptr), "");
}

TEST(GameTable, CombinedEntriesTakeTheFactsAndKeysOfTheEmulatorTheyName) {
    Fixture fx;
    const arcade::TabState s = stateOf("Mame", true, {{"Pac-Man (Kem)", "pacman"},
                                                      {"Pac-Man (Mame)", "pacman"},
                                                      {"Z80 (Mame)", "z80"},
                                                      {"Z80 (Kem)", "z80"}});
    GameTable t;
    t.reset(s, fx.factsOf);
    t.rows({}, nullptr);
    // Kem has no facts: its entries stay; Mame's device goes.
    EXPECT_EQ(t.rows(), (std::vector<std::uint32_t>{0, 1, 3}));
    // The emulator in a combined entry's brackets, not the tab's, picks the key and the facts.
    // Entry 0 names the emulator without facts, so its year cell is empty, while entry 1 shows
    // 1980.
    EXPECT_EQ(t.key(0).emulator, "Kem");
    EXPECT_EQ(t.key(1).emulator, "Mame");
    EXPECT_EQ(t.cell(1, GameColumn::Year, nullptr), "1980");
    EXPECT_EQ(t.cell(0, GameColumn::Year, nullptr), "");
}

TEST(GameTable, ColumnOrderKeepsUnknownFactsLastAndTiesInListOrder) {
    Fixture fx;
    const arcade::TabState s = stateOf("Mame", false, kMameList);
    GameTable t;
    t.reset(s, fx.factsOf);
    struct Case {
        GameColumn column;
        bool descending;
        std::vector<std::string> shown;
    };
    // Descending by Game reverses the list. By Year, the two 1980 sets stay in list order in both
    // directions, "198?" falls after them going up and before them going down, and the set without
    // facts is last either way. By Status the good sets come first in list order, then the
    // imperfect one, then the preliminary one.
    const std::vector<Case> cases = {
        {GameColumn::Game, true, {"puckman", "pinbot", "pacman", "neogeo", "mystery", "homebrew", "brokn"}},
        // Pac-Man and Puck Man are both 1980: list order. "198?" sorts by its first year.
        {GameColumn::Year, false, {"pacman", "puckman", "mystery", "brokn", "pinbot", "neogeo", "homebrew"}},
        {GameColumn::Year, true, {"neogeo", "pinbot", "brokn", "mystery", "pacman", "puckman", "homebrew"}},
        {GameColumn::Status, false, {"neogeo", "pacman", "pinbot", "puckman", "mystery", "brokn", "homebrew"}},
        {GameColumn::Set, false, {"brokn", "homebrew", "mystery", "neogeo", "pacman", "pinbot", "puckman"}},
    };
    for (const Case& c : cases) {
        TableQuery q;
        q.sort = c.column;
        q.descending = c.descending;
        t.rows(q, nullptr);
        EXPECT_EQ(setsShown(t), c.shown) << arcade::columnCaption(c.column) << (c.descending ? " down" : " up");
    }
}

TEST(GameTable, FavouritesAndRecentViewsAndPlayColumnsComeFromTheUsersOwnData) {
    Fixture fx;
    testutil::TempDir dir;
    personal::Personal mine(personaltest::dbPath(dir));
    ASSERT_TRUE(mine.keeps()) << mine.message();
    ASSERT_TRUE(mine.favourites().set({"Mame", "pinbot"}, "Arcade(m)", true, 1000).saved.ok());
    ASSERT_TRUE(mine.favourites().set({"Mame", "brokn"}, "Arcade(m)", true, 1000).saved.ok());
    // This favourite belongs to another emulator and must not appear in this tab.
    ASSERT_TRUE(mine.favourites().set({"Kem", "pacman"}, "Arcade(m)", true, 1000).saved.ok());  // another emulator's
    auto play = [&](const char* set, std::int64_t startMs, std::int64_t runMs, long n) {
        std::int64_t id = 0;
        ASSERT_TRUE(mine.plays().recordStart({"Mame", set}, "Arcade(m)", personaltest::goneProcess(n), startMs, id).ok());
        ASSERT_TRUE(mine.plays().recordEnd(id, startMs + runMs, runMs).ok());
    };
    // Two plays of one set and one of another, started at rising times, so the twice-played set is
    // both the most played and the last started.
    play("pacman", 1'000'000, 3'723'000, 1);  // 1:02:03
    play("neogeo", 2'000'000, 60'000, 2);
    play("pacman", 3'000'000, 1'000, 3);

    const arcade::TabState s = stateOf("Mame", false, kMameList);
    GameTable t;
    t.reset(s, fx.factsOf);
    TableQuery q;
    q.view = GameView::Favourites;
    t.rows(q, &mine);
    EXPECT_EQ(setsShown(t), (std::vector<std::string>{"brokn", "pinbot"}));
    q.view = GameView::Recent;
    t.rows(q, &mine);
    EXPECT_EQ(setsShown(t), (std::vector<std::string>{"pacman", "neogeo"}));  // last played first
    q.view = GameView::All;
    q.sort = GameColumn::Plays;
    t.rows(q, &mine);
    EXPECT_EQ(setsShown(t).front(), "pacman");
    // Cells take the entry's index in the tab, not its row position: index 4 is the twice-played
    // set and index 5 a favourite.
    const std::uint32_t pacman = 4;
    EXPECT_EQ(t.cell(pacman, GameColumn::Plays, &mine), "2");
    // Play time adds the two runs: 3,723,000 + 1,000 ms is 3,724 s, shown as 1:02:04, and the play
    // count is 2.
    EXPECT_EQ(t.cell(pacman, GameColumn::PlayTime, &mine), "1:02:04");
    EXPECT_EQ(t.cell(5, GameColumn::Favourite, &mine), "\u2605");
    EXPECT_EQ(t.cell(pacman, GameColumn::Favourite, &mine), "");
    // Without a database the views are empty, never the whole list.
    q.view = GameView::Favourites;
    t.rows(q, nullptr);
    EXPECT_TRUE(t.rows().empty());
}

TEST(GameTable, SearchAndFiltersNarrowTogether) {
    Fixture fx;
    const arcade::TabState s = stateOf("Mame", false, kMameList);
    GameTable t;
    t.reset(s, fx.factsOf);
    TableQuery q;
    q.search = "man";
    t.rows(q, nullptr);
    // Search alone keeps the two sets that match it; adding the clone filter drops the clone, so
    // search and filters narrow together.
    EXPECT_EQ(setsShown(t), (std::vector<std::string>{"pacman", "puckman"}));
    q.filter.hideClones = true;
    t.rows(q, nullptr);
    EXPECT_EQ(setsShown(t), (std::vector<std::string>{"pacman"}));
}

TEST(GameTable, EmulatorOfACombinedEntry) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Pac-Man (Midway) (Mame)", "Mame"}, {"Pac-Man (Kem)", "Kem"}, {"Pac-Man", ""},
        {"(Mame)", ""},  // nothing before the brackets: not a combined entry
        {"A (B) x", ""},  {"", ""},
    };
    // A combined entry takes the text inside its trailing brackets as the emulator, and only when
    // something comes before them. Brackets with text after them, or no brackets at all, give an
    // empty name.
    for (const auto& [entry, emulator] : cases) EXPECT_EQ(arcade::combinedEmulator(entry), emulator) << entry;
}
