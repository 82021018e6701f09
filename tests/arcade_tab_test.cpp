#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "arcade/arcade_tab.h"
#include "core/catalog.h"
#include "core/settings_store.h"
#include "platform/paths.h"
#include "testutil.h"

namespace {

using Entries = std::vector<std::string>;

struct Install {
    testutil::TempDir dir;
    platform::PathMap paths{dir.path()};
    core::SettingsStore store{paths};

    Install() {
        dir.mkdir("cfg");
        dir.writeAll({
            {"cfg/multiarc/multigames.txt",
             "\"pacman\",\"Pac-Man\",\"MAME\"\n"
             "\"galaga\",\"galaga\",\"MAME\"\n"
             "\"dkong\",\"Donkey Kong\",\"MAME\"\n"
             "\"pacman\",\"Pac-Man\",\"Raine\"\n"
             "\"sf2\",\"Street Fighter II\",\"Raine\"\n"
             "\"pacman\",\"Pac-Man\",\"FBA\"\n"},
            {"cfg/multiarc/cat/Maze.txt", "pacman\ndkong\n"},
            {"cfg/multiarc/clones.txt", "\"puckman\",\"pacman\"\n"},
        });
        EXPECT_TRUE(store.write("Emu_Con", "MAME", "cmd", core::kMainIni).ok());
        EXPECT_TRUE(store.write("Emu_Dirs", "MAME", "C:\\emus\\mame\\", core::kRegistry).ok());
        EXPECT_TRUE(store.write("Emu_Exes", "MAME", "mame.exe", core::kRegistry).ok());
    }
    void available(const std::string& text) const { dir.writeCrlf("cfg/multiarc/available.txt", text); }
};

TEST(ArcadeTab, EmptyEmulatorTextOnlyClearsThePictures) {
    Install in;
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);
    const Entries before = tab.state().entries.toStrings();
    auto fx = tab.emulatorChosen("", false);
    EXPECT_TRUE(fx.clearPictures);
    EXPECT_FALSE(fx.closeOtherEmus);
    EXPECT_FALSE(fx.closeDocuments);
    EXPECT_FALSE(fx.listChanged);
    EXPECT_FALSE(fx.setupComboText);
    EXPECT_TRUE(fx.messages.empty());
    EXPECT_EQ(tab.state().entries, before);
    EXPECT_EQ(tab.state().count, "3");
}

TEST(ArcadeTab, ChoosingAnEmulatorListsItsGamesSortedWithItsRegistration) {
    Install in;
    arcade::ArcadeTab tab(in.paths);
    auto fx = tab.emulatorChosen("MAME", false);
    const auto& s = tab.state();
    EXPECT_EQ(s.entries, (Entries{"Donkey Kong", "galaga", "Pac-Man"}));
    EXPECT_EQ(s.count, "3");
    EXPECT_EQ(s.optionsMode, "cmd");
    EXPECT_TRUE(s.configEnabled);
    EXPECT_EQ(s.exeText, "C:\\emus\\mame\\mame.exe");
    EXPECT_FALSE(s.runEnabled);  // choosing never enables Run
    EXPECT_FALSE(s.otherEmusEnabled);
    EXPECT_TRUE(fx.clearPictures && fx.closeOtherEmus && fx.closeDocuments && fx.listChanged);
    EXPECT_EQ(fx.setupComboText, "MAME");
    EXPECT_TRUE(fx.messages.empty());
}

TEST(ArcadeTab, EmulatorWithoutRegistrationStillListsGamesButDisablesRun) {
    Install in;
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);
    tab.gameSelected("Pac-Man", false, "");
    ASSERT_TRUE(tab.state().runEnabled);
    tab.emulatorChosen("Raine", false);
    const auto& s = tab.state();
    EXPECT_EQ(s.exeText, "Please Use Setup to Find");
    EXPECT_FALSE(s.runEnabled);
    EXPECT_EQ(s.optionsMode, "none");
    EXPECT_FALSE(s.configEnabled);
    EXPECT_EQ(s.entries, (Entries{"Pac-Man", "Street Fighter II"}));
}

TEST(ArcadeTab, LongEmulatorFolderIsCutToFortyNineCharacters) {
    Install in;
    const std::string folder = "C:\\" + std::string(56, 'f') + "\\";  // 60 characters
    EXPECT_TRUE(in.store.write("Emu_Dirs", "MAME", folder, core::kRegistry).ok());
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);
    EXPECT_EQ(tab.state().exeText, folder.substr(0, 49) + "mame.exe");
}

TEST(ArcadeTab, AvailableWithoutItsListShowsTheMessageOnceAndFallsBackToAllGames) {
    Install in;
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);
    auto fx = tab.availableClicked(true, false);
    EXPECT_EQ(fx.messages, (Entries{"Available.txt Not found Goto Setup"}));
    const auto& s = tab.state();
    EXPECT_FALSE(s.available);
    EXPECT_FALSE(s.updateVisible);
    EXPECT_EQ(s.entries, (Entries{"Donkey Kong", "galaga", "Pac-Man"}));
    EXPECT_EQ(s.count, "3");
    EXPECT_EQ(fx.setupComboText, "MAME");
}

TEST(ArcadeTab, AvailableListsGamesFoundTwiceTwice) {
    Install in;
    in.available("\"pacman\",\"Pac-Man\",\"MAME\",\"C:\\roms\\\"\n"
                 "\"sf2\",\"Street Fighter II\",\"Raine\",\"C:\\roms\\\"\n"
                 "\"pacman\",\"Pac-Man\",\"MAME\",\"D:\\more\\\"\n");
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);
    auto fx = tab.availableClicked(true, false);
    EXPECT_TRUE(fx.messages.empty());
    EXPECT_TRUE(tab.state().updateVisible);
    EXPECT_EQ(tab.state().entries, (Entries{"Pac-Man", "Pac-Man"}));
    EXPECT_EQ(tab.state().count, "2");

    tab.availableClicked(false, false);
    EXPECT_FALSE(tab.state().updateVisible);
    EXPECT_EQ(tab.state().count, "3");
}

TEST(ArcadeTab, MissingGameListReportsAndLeavesAnEmptyCountedList) {
    Install in;
    in.dir.write("cfg/multiarc/multigames.txt", "");
    std::remove(in.dir.native("cfg/multiarc/multigames.txt").c_str());
    arcade::ArcadeTab tab(in.paths);
    auto fx = tab.emulatorChosen("MAME", false);
    EXPECT_EQ(fx.messages, (Entries{"Available.txt Not found Goto Setup"}));
    EXPECT_TRUE(tab.state().entries.empty());
    EXPECT_EQ(tab.state().count, "0");
    EXPECT_EQ(fx.setupComboText, "MAME");

    // Both lists missing with Available ticked: each failing build reports once, then the
    // tab settles with Available unticked.
    auto fx2 = tab.availableClicked(true, false);
    EXPECT_EQ(fx2.messages.size(), 2u);
    EXPECT_FALSE(tab.state().available);
}

TEST(ArcadeTab, AllEmusListsCombinedEntriesAndUntickingRebuildsTheEmulatorsList) {
    Install in;
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);
    tab.allEmusClicked(true, false);
    const auto& s = tab.state();
    EXPECT_FALSE(s.emulatorEnabled);
    EXPECT_EQ(s.category, "Category");
    EXPECT_EQ(s.entries, (Entries{"Donkey Kong (MAME)", "galaga (MAME)", "Pac-Man (FBA)",
                                  "Pac-Man (MAME)", "Pac-Man (Raine)", "Street Fighter II (Raine)"}));
    EXPECT_EQ(s.romSets, (Entries{"dkong", "galaga", "pacman", "pacman", "pacman", "sf2"}));
    EXPECT_EQ(s.count, "6");

    tab.allEmusClicked(false, false);
    EXPECT_TRUE(tab.state().emulatorEnabled);
    EXPECT_EQ(tab.state().entries, (Entries{"Donkey Kong", "galaga", "Pac-Man"}));
    EXPECT_EQ(tab.state().romSets, (Entries{"dkong", "galaga", "pacman"}));
}

TEST(ArcadeTab, CategoryTicksAllEmusAndListsTheCategorysGamesOfEveryEmulator) {
    Install in;
    // Available is ticked with a list: the category view ignores it.
    in.available("\"sf2\",\"Street Fighter II\",\"Raine\",\"C:\\roms\\\"\n");
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);
    tab.availableClicked(true, false);
    const std::string countBefore = tab.state().count;
    std::vector<std::size_t> progress;
    auto fx = tab.categoryChosen("Maze", false, [&](std::size_t n) { progress.push_back(n); });
    const auto& s = tab.state();
    EXPECT_TRUE(s.allEmus);
    EXPECT_FALSE(s.emulatorEnabled);
    EXPECT_EQ(s.category, "Maze");  // the combo shows the category chosen
    EXPECT_EQ(s.entries, (Entries{"Donkey Kong (MAME)", "Pac-Man (FBA)", "Pac-Man (MAME)", "Pac-Man (Raine)"}));
    EXPECT_EQ(s.count, "4");
    EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_TRUE(fx.messages.empty());

    // Another category from there, then out of it in one step: the list it replaced, with
    // "All Emus" as it was before the first category.
    tab.categoryChosen("Empty", false);
    EXPECT_EQ(tab.state().category, "Empty");
    tab.categoryChosen(arcade::kAllCategories, false);
    EXPECT_FALSE(tab.state().allEmus);
    EXPECT_TRUE(tab.state().emulatorEnabled);
    EXPECT_EQ(tab.state().category, "Category");
    EXPECT_TRUE(tab.state().available);
    EXPECT_EQ(tab.state().count, countBefore);  // MAME's available games: none here

    // With All Emus ticked first, leaving the category keeps it ticked.
    tab.allEmusClicked(true, false);
    tab.categoryChosen("Maze", false);
    EXPECT_EQ(tab.state().category, "Maze");
    EXPECT_EQ(tab.state().count, "4");
    tab.categoryChosen(arcade::kAllCategories, false);
    EXPECT_TRUE(tab.state().allEmus);
    EXPECT_EQ(tab.state().category, "Category");
}

TEST(ArcadeTab, CategoryTellsOnceWhenTheListOfEveryGameCannotBeRead) {
    // The category step does not build the list of every game that its own list replaces,
    // but an unreadable list still gives the message and unticks Available, as that step does.
    for (const char* how : {"missing", "fifo", "folder"}) {
        SCOPED_TRACE(how);
        Install in;
        in.available("\"sf2\",\"Street Fighter II\",\"Raine\",\"C:\\roms\\\"\n");
        arcade::ArcadeTab tab(in.paths);
        tab.emulatorChosen("MAME", false);
        tab.availableClicked(true, false);
        ASSERT_TRUE(tab.state().available);
        const std::string list = in.dir.native("cfg/multiarc/available.txt");
        std::remove(list.c_str());
        if (std::string(how) == "fifo") ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0);
        if (std::string(how) == "folder") in.dir.mkdir("cfg/multiarc/available.txt");
        auto fx = tab.categoryChosen("Maze", false);
        EXPECT_EQ(fx.messages, (Entries{"Available.txt Not found Goto Setup"}));
        EXPECT_FALSE(tab.state().available);
        EXPECT_TRUE(tab.state().allEmus);
        EXPECT_EQ(tab.state().entries, (Entries{"Donkey Kong (MAME)", "Pac-Man (FBA)", "Pac-Man (MAME)", "Pac-Man (Raine)"}));
        EXPECT_EQ(tab.state().count, "4");
    }
}

TEST(ArcadeTab, CategoryWithoutListEndsSilentlyWithAnEmptyList) {
    Install in;
    arcade::ArcadeTab tab(in.paths);
    tab.allEmusClicked(true, false);
    auto fx = tab.categoryChosen("Shooter", false);
    EXPECT_TRUE(fx.messages.empty());
    EXPECT_TRUE(tab.state().entries.empty());
    EXPECT_EQ(tab.state().count, "0");
    EXPECT_EQ(tab.state().category, "Shooter");
}

TEST(ArcadeTab, ReadmeIsGivenOnlyWhenWantedAndPresent) {
    Install in;
    in.dir.write("emus/mame/readme.txt", "Read me first\r\n");
    EXPECT_TRUE(in.store.write("Emu_Dirs", "MAME", in.paths.stored(in.dir.native("emus/mame")) + "\\", core::kRegistry).ok());
    EXPECT_TRUE(in.store.write("Emu_Dirs", "FBA", in.paths.stored(in.dir.native("emus/fba")) + "\\", core::kRegistry).ok());
    arcade::ArcadeTab tab(in.paths);

    auto on = tab.emulatorChosen("MAME", true);
    ASSERT_TRUE(on.readme);
    EXPECT_EQ(on.readme->name, "readme.txt");
    EXPECT_EQ(on.readme->text, "Read me first\r\n");
    EXPECT_FALSE(on.readme->rich);
    EXPECT_EQ(tab.state().count, "3");  // the list is still built

    EXPECT_FALSE(tab.emulatorChosen("MAME", false).readme);
    EXPECT_FALSE(tab.emulatorChosen("FBA", true).readme);    // no readme in its folder
    EXPECT_FALSE(tab.emulatorChosen("Raine", true).readme);  // no folder at all
}

TEST(ArcadeTab, SelectingAGameSetsRomSetParentAndButtons) {
    Install in;
    arcade::ArcadeTab tab(in.paths);
    tab.emulatorChosen("MAME", false);

    auto empty = tab.gameSelected("", false, "dkong");
    EXPECT_TRUE(empty.stopped);
    EXPECT_EQ(empty.romSet, "dkong");
    EXPECT_FALSE(tab.state().runEnabled);

    auto g = tab.gameSelected("Pac-Man", true, "");
    EXPECT_FALSE(g.stopped);
    EXPECT_EQ(g.historyTitle, "Pac-Man");
    EXPECT_EQ(g.romSet, "pacman");
    EXPECT_EQ(g.parent, " ");
    EXPECT_TRUE(tab.state().runEnabled);
    EXPECT_FALSE(tab.state().otherEmusEnabled);  // the picture panel is open
    EXPECT_EQ(tab.state().emulator, "MAME");     // own view: no switch
    EXPECT_EQ(tab.gameSelected("Caf\xe9", false, "pacman").historyTitle, "Caf\xc3\xa9");

    tab.gameSelected("Pac-Man", false, "");
    EXPECT_TRUE(tab.state().otherEmusEnabled);
    tab.panelWidened(true);
    EXPECT_FALSE(tab.state().otherEmusEnabled);

    // All Emus view: the combo follows the entry's emulator.
    tab.allEmusClicked(true, false);
    auto r = tab.gameSelected("Street Fighter II (Raine)", false, "pacman");
    EXPECT_EQ(r.romSet, "sf2");
    EXPECT_EQ(tab.state().emulator, "Raine");
    // An entry that matches nothing keeps the previous rom set and the combo.
    auto none = tab.gameSelected("Nothing (X)", false, "sf2");
    EXPECT_EQ(none.romSet, "sf2");
    EXPECT_EQ(tab.state().emulator, "Raine");
}

}  // namespace
