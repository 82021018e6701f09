#include <gtest/gtest.h>

#include "launch_support.h"
#include "setup/drives.h"
#include "setup/registration.h"

using launchtest::Install;
using setup::ControlChange;

namespace {

// Reads a registry key with "<absent>" as the default, so a test can tell a key that was never
// written from one written empty.
std::string reg(const Install& in, const std::string& section, const std::string& key) {
    return in.store.read(section, key, "<absent>", 100, core::kRegistry);
}

}  // namespace

// Names are matched exactly, so case, a leading space or a longer name ("Mame32") all count as
// having no game list command. hasGameListCommand depends on the name alone, while
// chooseSetupEmulator also reads the store. Raine and Nebula have a command yet get Update Games
// disabled, and only they get a non-empty tooltip.
TEST(SetupChoice, UpdateGamesOnlyForTheExactNamesWhoseScriptCanWork) {
    const Install in;
    const std::string raine =
        "Raine has no option on Linux that prints its game list, so its games cannot be updated here.";
    const std::string nebula =
        "Nebula is a Windows program with no Linux build, so its game list cannot be updated here.";
    struct Row {
        const char* name;
        bool hasCommand;
        bool updateGames;
        std::string tip;
    } rows[] = {
        {"Mame", true, true, ""},       {"CPS2Mame", true, true, ""},  {"PinMame", true, true, ""},
        {"MameCPS", true, true, ""},    {"NeoMame", true, true, ""},
        // A script that can never work here: disabled, and the tooltip says why.
        {"Raine", true, false, raine},  {"Nebula", true, false, nebula},
        {"mame", false, false, ""},     {"Mame32", false, false, ""},  {"MAME", false, false, ""},
        {"MameCps", false, false, ""},  {" Mame", false, false, ""},   {"raine", false, false, ""},
        {"Select emu or simulator to setup", false, false, ""},
    };
    for (const Row& row : rows) {
        const setup::SetupChoice c = setup::chooseSetupEmulator(row.name, in.store);
        EXPECT_EQ(setup::hasGameListCommand(row.name), row.hasCommand) << row.name;
        EXPECT_EQ(c.updateGamesEnabled, row.updateGames) << row.name;
        EXPECT_EQ(c.updateGamesTip, row.tip) << row.name;
    }
}

// The placeholder stops the choice even when an Emu_Con entry exists for it. Update Games ends up
// disabled, and every browse control is left as it was rather than enabled.
TEST(SetupChoice, PlaceholderStopsAfterUpdateGames) {
    const Install in;
    in.set(core::kMainIni, "Emu_Con", "Select emu or simulator to setup", "ini");
    const auto c = setup::chooseSetupEmulator(setup::kSetupPlaceholder, in.store);
    EXPECT_TRUE(c.stopped);
    EXPECT_FALSE(c.updateGamesEnabled);
    EXPECT_EQ(c.exeBrowse, ControlChange::Keep);
    EXPECT_EQ(c.romDirBrowse, ControlChange::Keep);
    EXPECT_EQ(c.iniBrowse, ControlChange::Keep);
}

// Only iniBrowse follows the Emu_Con mode. "ini" and "ini2" enable it, and surrounding spaces are
// trimmed first, so "  ini  " reads back as "ini". Case is kept, so "INI" and "cmd" leave it
// unchanged.
TEST(SetupChoice, OptionModeDecidesOnlyTheOptionFileBrowse) {
    const Install in;
    in.set(core::kMainIni, "Emu_Con", "A", "ini");
    in.set(core::kMainIni, "Emu_Con", "B", "ini2");
    in.set(core::kMainIni, "Emu_Con", "C", "cmd");
    in.set(core::kMainIni, "Emu_Con", "D", "  ini  ");
    in.set(core::kMainIni, "Emu_Con", "E", "INI");
    struct Row {
        const char* name;
        const char* mode;
        ControlChange ini;
    } rows[] = {
        {"A", "ini", ControlChange::Enable},  {"B", "ini2", ControlChange::Enable},
        {"C", "cmd", ControlChange::Keep},    {"D", "ini", ControlChange::Enable},
        {"E", "INI", ControlChange::Keep},
        // Without an Emu_Con key the read gives its default, the settings file's name.
        {"Unknown", "cfg\\quirn.ini", ControlChange::Keep},
    };
    // Whatever the mode, no row stops, and the executable and rom folder browses are always
    // enabled.
    for (const Row& row : rows) {
        const auto c = setup::chooseSetupEmulator(row.name, in.store);
        EXPECT_FALSE(c.stopped) << row.name;
        EXPECT_EQ(c.optionsMode, row.mode) << row.name;
        EXPECT_EQ(c.iniBrowse, row.ini) << row.name;
        EXPECT_EQ(c.exeBrowse, ControlChange::Enable) << row.name;
        EXPECT_EQ(c.romDirBrowse, ControlChange::Enable) << row.name;
    }
}

TEST(RegisterExecutable, WritesFolderWithBackslashAndBareFileName) {
    const Install in;
    in.dir.mkdir("emus/nes");
    const auto r = setup::registerExecutable(in.store, in.paths, "Nestopia",
                                             in.dir.native("emus/nes"), "nestopia.exe");
    // ASSERT ends the test here, so the reads below never run against a store that was not
    // written.
    ASSERT_TRUE(r.written);
    EXPECT_TRUE(r.refreshTabs);
    const std::string expected = in.stored("emus/nes") + "\\";
    // The stored form puts the install's folders on drive C, so the folder is written with its
    // drive letter.
    EXPECT_EQ(expected.substr(0, 3), "C:\\");
    EXPECT_EQ(reg(in, "Emu_Dirs", "Nestopia"), expected);
    EXPECT_EQ(reg(in, "Emu_Exes", "Nestopia"), "nestopia.exe");
    // Written in that order: the folder's key line comes first in the file.
    const std::string text = in.dir.read("cfg/quirn2.ini");
    EXPECT_LT(text.find("[Emu_Dirs]"), text.find("[Emu_Exes]"));
}

// Maps drive C to "/" and drive D to mnt/d, and builds a store on that map. A folder's drive
// letter then comes from the longest matching mount: mnt/d/emus gives "D:\emus".
TEST(RegisterExecutable, FolderFormsAsTheFolderListShowsThem) {
    const Install in;
    in.dir.mkdir("mnt/d/emus");
    const platform::PathMap twoDrives(in.dir.path(),
                                      platform::DriveTable({{'C', "/"}, {'D', in.dir.native("mnt/d")}}));
    const core::SettingsStore store(twoDrives);
    struct Row {
        std::string folder;
        std::string file;
        std::string dirs;
    } rows[] = {
        // A drive root already ends with a backslash and gets a second one.
        {"/", "x.exe", "C:\\\\"},
        {in.dir.native("mnt/d"), "x.exe", "D:\\\\"},
        {in.dir.native("mnt/d/emus"), "x.exe", "D:\\emus\\"},
        // A trailing slash is not part of what a folder list shows.
        {in.dir.native("mnt/d/emus") + "/", "x.exe", "D:\\emus\\"},
        // No file selected: the executable is written empty.
        {in.dir.native("mnt/d/emus"), "", "D:\\emus\\"},
    };
    // Every row writes the same "Emu" key, so each read sees only that row's write.
    for (const Row& row : rows) {
        const auto r = setup::registerExecutable(store, twoDrives, "Emu", row.folder, row.file);
        ASSERT_TRUE(r.written) << row.folder;
        EXPECT_EQ(store.read("Emu_Dirs", "Emu", "<absent>", 100, core::kRegistry), row.dirs);
        EXPECT_EQ(store.read("Emu_Exes", "Emu", "<absent>", 100, core::kRegistry), row.file);
    }
}

// An empty emulator name, an empty folder and a relative folder are each refused. Because none of
// them writes, the settings file is never even created.
TEST(RegisterExecutable, NothingWrittenWithoutAnEmulatorOrFolder) {
    const Install in;
    EXPECT_FALSE(setup::registerExecutable(in.store, in.paths, "", "/", "x").written);
    EXPECT_FALSE(setup::registerExecutable(in.store, in.paths, "Emu", "", "x").written);
    EXPECT_FALSE(setup::registerExecutable(in.store, in.paths, "Emu", "relative/dir", "x").written);
    EXPECT_FALSE(in.dir.exists("cfg/quirn2.ini"));
}

TEST(RegisterOptionFile, FolderBackslashAndFileName) {
    const Install in;
    struct Row {
        std::string folder;
        std::string file;
        std::string value;
    } rows[] = {
        {in.dir.native("emus/mame"), "mame.ini", in.stored("emus/mame") + "\\mame.ini"},
        {"/", "mame.ini", "C:\\\\mame.ini"},
        // No file selected: the folder and the backslash alone.
        {in.dir.native("emus/mame"), "", in.stored("emus/mame") + "\\"},
    };
    for (const Row& row : rows) {
        const auto r = setup::registerOptionFile(in.store, in.paths, "Mame", row.folder, row.file);
        ASSERT_TRUE(r.written);
        EXPECT_EQ(r.value, row.value);
        EXPECT_EQ(reg(in, "Emu_INI", "Mame"), row.value);
    }
}

// Only the exact key "Screens" goes to QUIRN/Screens in the main ini; every other key goes to
// Emu_romdir in the registry. Unlike registerExecutable, nothing is appended, so a root stays
// "C:\" with a single backslash.
TEST(RegisterFolder, ScreensKeyWritesTheScreensFolderElseTheRomFolder) {
    struct Row {
        const char* what;
        const char* key;
        std::string folder;  // native
        bool screens;
        std::string value;   // what lands where the key says, no backslash added
    };
    const Install in;
    in.dir.write("roms/a.zip", "x");
    in.dir.write("roms/.hidden", "x");
    in.dir.mkdir("roms/sub");
    in.dir.mkdir("shots");
    const Row rows[] = {
        {"an emulator: its rom folder", "Nestopia", in.dir.native("roms"), false, in.stored("roms")},
        {"the literal key: the screens folder", "Screens", in.dir.native("shots"), true, in.stored("shots")},
        {"\"screens\" in other letters is an emulator", "screens", in.dir.native("roms"), false, in.stored("roms")},
        {"a drive root keeps its one backslash", "Root", "/", false, "C:\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh Install for each row keeps one row's write from showing up as another's. The
        // outer Install is used only for the file-list check after the loop.
        const Install fresh;
        const auto r = setup::registerFolder(fresh.store, fresh.paths, row.key, row.folder);
        ASSERT_TRUE(r.written);
        EXPECT_TRUE(r.saved.ok());
        EXPECT_EQ(r.screens, row.screens);
        EXPECT_EQ(r.value, row.value);
        // Exactly one of the two places holds the value and the other stays absent, which shows
        // the key chose a single destination.
        const std::string screens = fresh.store.read("QUIRN", "Screens", "<absent>", 100, core::kMainIni);
        const std::string romdir = reg(fresh, "Emu_romdir", row.key);
        EXPECT_EQ(screens, row.screens ? row.value : "<absent>");
        EXPECT_EQ(romdir, row.screens ? "<absent>" : row.value);
        // Whatever the key, both rom file lists show the folder and the console one is enabled.
        EXPECT_EQ(r.romListFolder, row.folder);
        EXPECT_EQ(r.romFiles, platform::listFiles(row.folder));
        EXPECT_TRUE(r.enableConsoleRomList);
    }
    // The listing keeps ordinary files only: roms/.hidden and the roms/sub folder are left out.
    const auto r = setup::registerFolder(in.store, in.paths, "Nestopia", in.dir.native("roms"));
    EXPECT_EQ(r.romFiles, std::vector<std::string>{"a.zip"});  // ordinary, not hidden, no folders
}

// An empty key skips the write but still returns the folder's file list, so the lists can be
// repointed without creating the settings file.
TEST(RegisterFolder, EmptyKeyWritesNothingButStillRepointsTheLists) {
    const Install in;
    in.dir.write("roms/a.nes", "x");
    const auto r = setup::registerFolder(in.store, in.paths, "", in.dir.native("roms"));
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.romFiles, std::vector<std::string>{"a.nes"});
    EXPECT_FALSE(in.dir.exists("cfg/quirn2.ini"));
}

// Each entry's text is the lower-case letter, a colon and the mapped path in brackets, while the
// entry's letter stays upper case.
TEST(Drives, EntriesAndReadableDrives) {
    const Install in;
    in.dir.mkdir("d");
    const platform::DriveTable table({{'C', "/"}, {'D', in.dir.native("d")}, {'E', in.dir.native("gone")}});
    const auto entries = setup::driveEntries(table);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "c: [/]");
    EXPECT_EQ(entries[1].text, "d: [" + in.dir.native("d") + "]");
    EXPECT_EQ(entries[1].letter, 'D');

    // chooseDrive reads the letter from the text, with or without the bracketed path. E maps to a
    // folder that does not exist and Q is not in the table, so both fail. The executable and
    // option file pickers report "No Disk In Drive" for this.
    struct Row {
        std::string text;
        setup::Picker picker;
        bool ok;
        std::string folder;
        std::string message;
    } rows[] = {
        {"c: [/]", setup::Picker::Executable, true, "/", ""},
        {"d:", setup::Picker::OptionFile, true, in.dir.native("d"), ""},
        {"e: [" + in.dir.native("gone") + "]", setup::Picker::Executable, false, "", "No Disk In Drive"},
        {"e:", setup::Picker::OptionFile, false, "", "No Disk In Drive"},
        {"q:", setup::Picker::Executable, false, "", "No Disk In Drive"},
        // The rom folder window has no message of its own: it keeps its folder silently.
        {"e:", setup::Picker::RomFolder, false, "", ""},
    };
    for (const Row& row : rows) {
        const auto c = setup::chooseDrive(table, row.text, row.picker);
        EXPECT_EQ(c.ok, row.ok) << row.text;
        EXPECT_EQ(c.folder, row.folder) << row.text;
        EXPECT_EQ(c.message, row.message) << row.text;
    }
}
