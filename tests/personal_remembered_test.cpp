// The window's remembered state: saved, restored at the next start byte for byte.
#include <gtest/gtest.h>

#include "personal/personal.h"
#include "personal_support.h"

namespace {

using personal::Personal;
using personal::Remembered;
using personal::TabMemory;

// Builds a state that exercises storage: geometry and column blobs with embedded NUL bytes (built
// with explicit lengths so the NULs are kept), a search text with quotes, a comma and a non-ASCII
// byte, two tabs with different fields set, and a filter map with two entries.
Remembered sample() {
    Remembered m;
    m.tab = "Arcade(m)";
    m.geometry = std::string("\x01\xd9\xd0\xcb\0\x03\0\0\xff", 9);  // a toolkit blob with NULs
    m.windowState = "state";
    TabMemory arcade;
    arcade.emulator = "Mame";
    arcade.view = "Favourites";
    arcade.category = "Shooter";
    arcade.allEmus = true;
    arcade.search = "pac \"man\", caf\xe9";
    arcade.selected = "pacman";
    arcade.columns = std::string("\0\0\x01", 3);
    arcade.filters = {{"year", "1981"}, {"working", "1"}};
    m.tabs["Arcade(m)"] = arcade;
    TabMemory console;
    console.system = "Nintendo Entertainment System";
    console.emulator = "FCEUX";
    console.available = true;
    console.selected = "/home/ann/roms/nes/smb.nes";
    m.tabs["Console"] = console;
    return m;
}

// Three Personal objects open the same file in turn. Each one is destroyed at the end of its block
// before the next opens, so every check reads what an earlier instance wrote, not what one
// instance holds in memory.
TEST(PersonalRemembered, SavedStateComesBackAtTheNextStart) {
    testutil::TempDir dir;
    const std::string path = personaltest::dbPath(dir);
    {
        Personal p(path);
        EXPECT_EQ(p.remembered(), Remembered{}) << "a first start has defaults";
        ASSERT_TRUE(p.remember(sample()).ok());
    }
    {
        Personal p(path);
        EXPECT_EQ(p.remembered(), sample());
        // A later save replaces the whole: a tab no longer remembered is gone.
        Remembered fewer = sample();
        fewer.tabs.erase("Console");
        fewer.tabs["Arcade(m)"].filters.erase("year");
        fewer.tabs["Arcade(m)"].allEmus = false;
        ASSERT_TRUE(p.remember(fewer).ok());
    }
    Personal p(path);
    // The expected value is built by the same three edits as fewer, so it differs from sample()
    // only in the dropped Console tab, the erased year filter and allEmus.
    Remembered expected = sample();
    expected.tabs.erase("Console");
    expected.tabs["Arcade(m)"].filters.erase("year");
    expected.tabs["Arcade(m)"].allEmus = false;
    EXPECT_EQ(p.remembered(), expected);
}

// Two rows the store never writes go straight into the remembered table through a raw write
// connection. Loading must skip them, so the result still equals sample() exactly.
TEST(PersonalRemembered, RowsItDoesNotKnowAreLeftOut) {
    testutil::TempDir dir;
    const std::string path = personaltest::dbPath(dir);
    {
        Personal p(path);
        ASSERT_TRUE(p.remember(sample()).ok());
    }
    {
        core::DbResult why;
        // This raw connection is closed at the end of its block, before the final Personal opens
        // the file.
        auto db = core::Database::open(path, core::Database::Access::Write, core::Database::Sync::Durable, why);
        ASSERT_TRUE(db->exec("INSERT INTO remembered VALUES('', 'fromTheFuture', 'x'),"
                             "('Console', 'zoom', '2')")
                        .ok());
    }
    Personal p(path);
    EXPECT_EQ(p.remembered(), sample());
}

}  // namespace
