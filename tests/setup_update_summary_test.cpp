// What "Update Games" tells after it worked: the games each name has now and had before, the
// records of other emulators kept, and the time the update took.
#include <gtest/gtest.h>

#include "core/catalog.h"
#include "core/settings_store.h"
#include "setup/game_list_update.h"
#include "testutil.h"

namespace {

using setup::ShareCount;

std::string records(const std::vector<std::vector<std::string>>& rs) {
    std::string out;
    for (const auto& r : rs) out += core::formatRecord(r);
    return out;
}

const std::string kOld = records({
    {"dkong", "Donkey Kong", "Mame"},
    {"galaga", "Galaga", "Mame"},
    {"dkong", "Donkey Kong", "Mame32"},
    {"blank", "No emulator", ""},
    {"rain", "Rainbow", "Raine"},
    {"pin", "Pin", "PinMame"},
    {"pin", "Pin", "PinMame32"},
    {"mamey", "Lower case", "mame"},
});

const char* kTwoGames = "dkong             \"Donkey Kong\"\nzed               \"Zed Blade\"\n";

}  // namespace

TEST(UpdateSummary, SharesBeforeAndAfterPerName) {
    struct Row {
        const char* emulator;
        std::vector<ShareCount> shares;
        std::size_t kept;
        std::size_t droppedUnnamed;
    } rows[] = {
        // Two siblings: the empty name is nobody's, so the blank record stays.
        {"Mame", {{"Mame", 2, 2}, {"Mame32", 1, 2}, {"StretchMame32", 0, 2}}, 5, 0},
        // One sibling: the absent second one is the empty name and takes the blank record.
        {"PinMame", {{"PinMame", 1, 2}, {"PinMame32", 1, 2}}, 5, 1},
        {"Raine", {{"Raine", 1, 2}}, 6, 1},
        // Names compare exactly: "mame" is not Mame's.
        {"NeoMame", {{"NeoMame", 0, 2}}, 7, 1},
    };
    for (const Row& row : rows) {
        setup::RebuildResult counts;
        setup::rebuiltGameList(kOld, row.emulator, kTwoGames, counts);
        EXPECT_EQ(counts.shares, row.shares) << row.emulator;
        EXPECT_EQ(counts.kept, row.kept) << row.emulator;
        EXPECT_EQ(counts.droppedUnnamed, row.droppedUnnamed) << row.emulator;
    }
}

TEST(UpdateSummary, DurationText) {
    struct Row {
        double seconds;
        const char* text;
    } rows[] = {
        {0, "0.0 seconds"},     {0.44, "0.4 seconds"},  {2.45001, "2.5 seconds"}, {59.94, "59.9 seconds"},
        {59.96, "1 min 0 s"},   {125.4, "2 min 5 s"},   {299.6, "5 min 0 s"},     {-3, "0.0 seconds"},
    };
    for (const Row& row : rows) EXPECT_EQ(setup::durationText(row.seconds), row.text) << row.seconds;
}

TEST(UpdateSummary, MessageTable) {
    struct Row {
        setup::UpdateSummary summary;
        const char* text;
    } rows[] = {
        {{{{"Mame", 2, 3}, {"Mame32", 1, 3}, {"StretchMame32", 0, 3}}, 5, 0, 2.44},
         "Games List Updated in 2.4 seconds.\nMame: 3 games, 2 before\nMame32: 3 games, 1 before\n"
         "StretchMame32: 3 games, 0 before\n5 games of other emulators kept."},
        {{{{"Raine", 1, 1}}, 1, 1, 0.05},
         "Games List Updated in 0.1 seconds.\nRaine: 1 game, 1 before\n1 game of other emulators kept.\n"
         "1 game with no emulator name dropped."},
        {{{{"NeoMame", 4, 0}}, 0, 2, 75},
         "Games List Updated in 1 min 15 s.\nNeoMame: 0 games, 4 before\n0 games of other emulators kept.\n"
         "2 games with no emulator name dropped."},
    };
    for (const Row& row : rows) EXPECT_EQ(setup::summaryMessage(row.summary), row.text);
}

// A real update through its script: the summary counts what was written and times the whole
// click, script included; the window is told it, after the arcade list follows the new file.
TEST(UpdateSummary, RealUpdateTellsItsCountsAndTime) {
    testutil::TempDir dir;
    platform::PathMap paths(dir.path());
    core::SettingsStore store(paths);
    dir.write("cfg/multiarc/multigames.txt", kOld);
    const std::string emu = dir.mkdir("emu");
    ASSERT_TRUE(store.write("Emu_Dirs", "PinMame", paths.stored(emu) + "\\", core::kRegistry).ok());
    dir.write("cfg/gamelistbats/PinMame.bat",
              std::string("#!/bin/sh\nsleep 0.3\ncat > GameList.lst <<'EOF'\n") + kTwoGames + "EOF\n");
    setup::UpdateOptions options;
    options.timeLimitSeconds = 20;
    const setup::UpdateResult r = setup::updateGameList(store, "PinMame", options);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.summary.shares, (std::vector<ShareCount>{{"PinMame", 1, 2}, {"PinMame32", 1, 2}}));
    EXPECT_EQ(r.summary.kept, 5u);
    EXPECT_EQ(r.summary.droppedUnnamed, 1u);
    EXPECT_GE(r.summary.seconds, 0.3);
    EXPECT_LT(r.summary.seconds, 20.0);

    const core::Outcome o = setup::outcome(r);
    EXPECT_TRUE(o.has(core::Act::RefreshArcade));
    EXPECT_EQ(o.messages, std::vector<std::string>{setup::summaryMessage(r.summary)});

    // A failed update tells only its one message and leaves the arcade list alone.
    dir.write("cfg/gamelistbats/PinMame.bat", "#!/bin/sh\nexit 3\n");
    const setup::UpdateResult failed = setup::updateGameList(store, "PinMame", options);
    ASSERT_FALSE(failed.ok);
    const core::Outcome f = setup::outcome(failed);
    EXPECT_FALSE(f.has(core::Act::RefreshArcade));
    EXPECT_EQ(f.messages, std::vector<std::string>{"Emu Not Found/Supported By this function."});
}
