// Favourites: the mark per row, kept for good, shared with another launcher on the same
// install folder, and the Favourites view of a list.
#include <gtest/gtest.h>

#include "personal/personal.h"
#include "personal/views.h"
#include "personal_support.h"

namespace {

using personal::Key;
using personal::KeyView;
using personal::Personal;
using personaltest::dbPath;

TEST(PersonalFavourites, ToggleIsKeptAcrossStartsWithEveryKeyShape) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    // One key of each shape, and names with odd bytes: Windows-1252, a line break, a NUL.
    const std::vector<std::pair<Key, std::string>> keys = {
        {{"Mame", "pong"}, "Arcade(m)"},
        {{"FCEUX", "/home/ann/roms/nes/Caf\xe9, \"Le\"\n.nes"}, "Console"},
        {{"SkySim", ""}, "Simulators"},
        {{std::string("Ma\0me", 5), std::string("p\0ng", 4)}, "Arcade(m)"},
        {{"Mame", "PONG"}, "Arcade(m)"},  // exact case: another set
    };
    {
        Personal p(path);
        ASSERT_TRUE(p.keeps()) << p.message();
        for (const auto& [key, tab] : keys) {
            const auto on = p.favourites().toggle(key, tab, 100);
            ASSERT_TRUE(on.saved.ok()) << on.saved.reason;
            EXPECT_TRUE(on.on);
            EXPECT_TRUE(p.favourites().contains(key.view()));
        }
        const auto off = p.favourites().toggle(keys[4].first, "Arcade(m)", 101);
        EXPECT_FALSE(off.on);
        EXPECT_FALSE(p.favourites().contains(keys[4].first.view()));
    }
    Personal p(path);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(p.favourites().contains(keys[i].first.view())) << i;
    EXPECT_FALSE(p.favourites().contains(KeyView{"Mame", "PONG"}));
    EXPECT_FALSE(p.favourites().contains(KeyView{"Mame", "pong "}));
    EXPECT_FALSE(p.favourites().contains(KeyView{"FCEUX", "pong"}));
    EXPECT_EQ(p.favourites().size(), 4u);

    // Each tab sees its own, by emulator then item.
    const auto arcade = p.favourites().ofTab("Arcade(m)");
    ASSERT_EQ(arcade.size(), 2u);
    EXPECT_EQ(arcade[0].key, keys[3].first);  // "Ma\0me" < "Mame"
    EXPECT_EQ(arcade[1].key, keys[0].first);
    EXPECT_EQ(arcade[1].addedMs, 100);
    EXPECT_EQ(p.favourites().ofTab("Console").size(), 1u);
    EXPECT_TRUE(p.favourites().ofTab("Handhelds").empty());
}

TEST(PersonalFavourites, AnotherLaunchersChangesAreSeenAndToggledAsTheFileHasThem) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    Personal a(path);
    Personal b(path);
    const Key pong{"Mame", "pong"};
    ASSERT_TRUE(a.favourites().toggle(pong, "Arcade(m)", 1).on);
    EXPECT_FALSE(b.favourites().contains(pong.view())) << "b has not looked yet";
    EXPECT_TRUE(b.favourites().refresh());
    EXPECT_TRUE(b.favourites().contains(pong.view()));
    EXPECT_FALSE(b.favourites().refresh()) << "nothing changed since";

    // a marks another set and unmarks pong; b, not having looked, still shows pong marked.
    // Its flip goes by the file, where pong is unmarked: it marks it.
    ASSERT_TRUE(a.favourites().toggle({"Mame", "galaga"}, "Arcade(m)", 2).on);
    ASSERT_FALSE(a.favourites().toggle(pong, "Arcade(m)", 3).on);
    ASSERT_TRUE(b.favourites().contains(pong.view()));
    const auto flipped = b.favourites().toggle(pong, "Arcade(m)", 5);
    ASSERT_TRUE(flipped.saved.ok());
    EXPECT_TRUE(flipped.on);
    EXPECT_TRUE(a.favourites().refresh());
    EXPECT_TRUE(a.favourites().contains(pong.view()));
    EXPECT_TRUE(b.favourites().refresh());
    EXPECT_TRUE(b.favourites().contains(KeyView{"Mame", "galaga"}));

    // set() is idempotent and keeps the first time marked.
    ASSERT_TRUE(a.favourites().set({"Mame", "galaga"}, "Arcade(m)", true, 99).saved.ok());
    EXPECT_EQ(a.favourites().ofTab("Arcade(m)").at(0).addedMs, 2);
}

// A list as the Arcade(m) tab holds it in "All Emus": each row's emulator and set.
struct List {
    std::vector<Key> rows;
    personal::RowKeys keys() const {
        return [this](std::size_t r) { return rows[r].view(); };
    }
};

TEST(PersonalFavourites, ViewShowsTheMarkedRowsOfTheListInListOrder) {
    testutil::TempDir dir;
    Personal p(dbPath(dir));
    for (const char* set : {"zaxxon", "pong", "gone"}) ASSERT_TRUE(p.favourites().toggle({"Mame", set}, "Arcade(m)", 1).on);
    ASSERT_TRUE(p.favourites().toggle({"Raine", "pong"}, "Arcade(m)", 1).on);

    const List before{{{"Mame", "1942"}, {"Mame", "pong"}, {"Raine", "pong"}, {"Mame", "zaxxon"}, {"Mame", "gone"}}};
    EXPECT_EQ(personal::favouriteRows(p.favourites(), before.rows.size(), before.keys()),
              (std::vector<std::size_t>{1, 2, 3, 4}));
    // The new version's list dropped "gone": not shown, still kept.
    const List after{{{"Mame", "1942"}, {"Mame", "pong"}, {"Mame", "zaxxon"}}};
    EXPECT_EQ(personal::favouriteRows(p.favourites(), after.rows.size(), after.keys()),
              (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(p.favourites().contains(KeyView{"Mame", "gone"}));
    // It comes back with the set.
    const List back{{{"Mame", "gone"}, {"Mame", "pong"}}};
    EXPECT_EQ(personal::favouriteRows(p.favourites(), back.rows.size(), back.keys()),
              (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(personal::favouriteRows(p.favourites(), 0, back.keys()).empty());
}

}  // namespace
