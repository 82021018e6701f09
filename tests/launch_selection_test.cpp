/*
 * Exercises the choice handlers behind the system tabs. chooseSystem turns combo text into a
 * sorted emulator list from the tab's catalog. chooseEmulator and chooseSingleArcade read
 * registration from the settings store and report, per control, whether to enable, disable or keep
 * it, and what to display. Each test builds a fresh Install, writes catalog files and registry or
 * main-ini values into it, calls a handler and compares fields of the result. The browse test also
 * checks that a folder saved through setup::registerFolder is read back by the next
 * chooseEmulator.
 */
#include <gtest/gtest.h>

#include "launch/selection.h"
#include "launch_support.h"
#include "setup/registration.h"

using launch::SystemTab;
using launchtest::Install;
using setup::ControlChange;

namespace {

using Names = std::vector<std::string>;

// Lines are "system,emulator", optionally quoted. The console file repeats "NES,nestopia" and adds
// a lowercase "nes", so the rows below can show duplicates kept and system names compared with
// case.
void writeCatalogs(const Install& in) {
    in.dir.writeAll({
        {"cfg/console/consoleemus.txt",
         "NES,nestopia\n\"NES\",\"FCEUltra\"\nSNES,zsnes\nnes,lowercase\nNES,nestopia\n"},
        {"cfg/handheld/handheldemus.txt", "Game Boy,VBA\n"},
        {"cfg/computer/computeremus.txt", "Amiga,WinUAE\nAmiga,Fellow\n"},
    });
}

}  // namespace

// Per tab, the rows expect different button changes. Console disables Configure and keeps Run,
// Handhelds keeps Configure and disables Run, and Computers keeps both. Only Console treats an
// empty combo as no change. The quoted "FCEUltra" comes back without its quotes and sorts before
// "nestopia".
TEST(ChooseSystem, ListsTheSystemsEmulatorsWithTheTabsButtonChanges) {
    Install in;
    writeCatalogs(in);
    struct Row {
        SystemTab tab;
        std::string system;
        bool changed;
        ControlChange configEmu, run;
        Names emulators;
    } rows[] = {
        // Exact system names; a name listed twice is listed twice; sorted without case.
        {SystemTab::Console, "NES", true, ControlChange::Disable, ControlChange::Keep,
         {"FCEUltra", "nestopia", "nestopia"}},
        {SystemTab::Console, "nes", true, ControlChange::Disable, ControlChange::Keep, {"lowercase"}},
        {SystemTab::Console, "Atari", true, ControlChange::Disable, ControlChange::Keep, {}},
        // An empty console combo changes nothing at all.
        {SystemTab::Console, "", false, ControlChange::Keep, ControlChange::Keep, {}},
        {SystemTab::Handhelds, "Game Boy", true, ControlChange::Keep, ControlChange::Disable, {"VBA"}},
        {SystemTab::Handhelds, "", true, ControlChange::Keep, ControlChange::Disable, {}},
        {SystemTab::Computers, "Amiga", true, ControlChange::Keep, ControlChange::Keep,
         {"Fellow", "WinUAE"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.system);
        const auto r = launch::chooseSystem(row.tab, row.system, in.catalog);
        EXPECT_EQ(r.changed, row.changed);
        EXPECT_EQ(r.configEmu, row.configEmu);
        EXPECT_EQ(r.run, row.run);
        EXPECT_EQ(r.emulators, row.emulators);
    }
}

// No catalog file was written, yet the choice still counts as a change; it simply lists no
// emulators.
TEST(ChooseSystem, MissingCatalogListsNothing) {
    const Install in;
    const auto r = launch::chooseSystem(SystemTab::Computers, "Amiga", in.catalog);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.emulators.empty());
}

// Empty emulator text on each of the four tabs tried only hides the documents. Nothing is chosen,
// Run is kept, and neither the display line nor the setup combo text is set.
TEST(ChooseEmulator, EmptyListTextOnlyHidesTheDocuments) {
    const Install in;
    for (SystemTab tab : {SystemTab::Console, SystemTab::Handhelds, SystemTab::Computers,
                          SystemTab::Simulators}) {
        const auto r = launch::chooseEmulator(tab, "", true, "", in.store);
        EXPECT_TRUE(r.hideDocuments);
        EXPECT_FALSE(r.chosen);
        EXPECT_EQ(r.run, ControlChange::Keep);
        EXPECT_FALSE(r.displayLine.has_value());
        EXPECT_FALSE(r.setupComboText.has_value());
    }
}

// Folder, exe and rom folder live in the registry file under one section per setting, keyed by
// emulator name. Emu_Con and PATH come from the main ini.
TEST(ChooseEmulator, ConsoleShowsRegistrationAndPointsTheRomList) {
    Install in;
    in.dir.write("roms/nes/b.nes", "x");
    in.dir.write("roms/nes/a.nes", "x");
    // The dotfile and the subfolder show that the rom list holds only visible plain files, sorted:
    // a.nes then b.nes.
    in.dir.write("roms/nes/.hidden", "x");
    in.dir.mkdir("roms/nes/sub");
    // storedDir ends in a backslash, so the display line is simply that folder followed by
    // "nes.exe".
    in.set(core::kRegistry, "Emu_Dirs", "nestopia", in.storedDir("emus/nes"));
    in.set(core::kRegistry, "Emu_Exes", "nestopia", "nes.exe");
    in.set(core::kRegistry, "Emu_romdir", "nestopia", in.stored("roms/nes"));
    in.set(core::kMainIni, "Emu_Con", "nestopia", "cmd");
    in.set(core::kMainIni, "PATH", "nestopia", "yes");

    // The third argument is the readme option; the fourth is the rom folder shown before, empty
    // here.
    const auto r = launch::chooseEmulator(SystemTab::Console, "nestopia", true, "", in.store);
    EXPECT_TRUE(r.chosen);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.run, ControlChange::Enable);
    EXPECT_EQ(r.romList, ControlChange::Enable);
    EXPECT_EQ(r.browse, ControlChange::Enable);
    EXPECT_EQ(r.configEmu, ControlChange::Enable);
    // optionsMode passes Emu_Con "cmd" through, and fullPathSetting passes PATH "yes" through.
    EXPECT_EQ(r.optionsMode, "cmd");
    EXPECT_EQ(r.displayLine, in.storedDir("emus/nes") + "nes.exe");
    EXPECT_EQ(r.readmeFolder, in.storedDir("emus/nes"));
    EXPECT_EQ(r.defaultRomDir, in.stored("roms/nes"));
    ASSERT_TRUE(r.romListContents);
    // The list is read from the native form of the folder, while defaultRomDir keeps the stored
    // form.
    EXPECT_EQ(r.romListContents->folder, in.dir.native("roms/nes"));
    EXPECT_EQ(r.romListContents->files, (Names{"a.nes", "b.nes"}));
    EXPECT_EQ(r.fullPathSetting, "yes");
    EXPECT_EQ(r.setupComboText, "nestopia");

    // The readme only when the option is on.
    EXPECT_FALSE(launch::chooseEmulator(SystemTab::Console, "nestopia", false, "", in.store)
                     .readmeFolder.has_value());
}

// Three console emulators reach the failure path in different ways. NoRomDir has no romdir
// registered, GoneRomDir's romdir was never created, and NoDrive names Q:\roms, which does not
// exist here.
TEST(ChooseEmulator, ConsoleFailurePathOnMissingOrGoneRomFolder) {
    Install in;
    in.set(core::kRegistry, "Emu_Dirs", "NoRomDir", in.storedDir("emus/a"));
    in.set(core::kRegistry, "Emu_Exes", "NoRomDir", "a.exe");
    in.set(core::kRegistry, "Emu_Dirs", "GoneRomDir", in.storedDir("emus/b"));
    in.set(core::kRegistry, "Emu_romdir", "GoneRomDir", in.stored("roms/gone"));
    in.set(core::kRegistry, "Emu_romdir", "NoDrive", "Q:\\roms");
    for (const char* name : {"NoRomDir", "GoneRomDir", "NoDrive"}) {
        SCOPED_TRACE(name);
        const auto r = launch::chooseEmulator(SystemTab::Console, name, false, "", in.store);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.romList, ControlChange::Disable);
        // "Run" and "Browse" stay usable; the setup combo still takes the name.
        EXPECT_EQ(r.run, ControlChange::Enable);
        EXPECT_EQ(r.browse, ControlChange::Enable);
        EXPECT_EQ(r.setupComboText, name);
        EXPECT_FALSE(r.romListContents.has_value());
        // The full-path setting is not reached: its label keeps the previous value.
        EXPECT_FALSE(r.fullPathSetting.has_value());
    }
    // NoRomDir is checked once more outside the loop. A missing romdir is reported as the text
    // "none", and the display line is still built.
    const auto r = launch::chooseEmulator(SystemTab::Console, "NoRomDir", false, "", in.store);
    EXPECT_EQ(r.displayLine, in.storedDir("emus/a") + "a.exe");
    EXPECT_EQ(r.defaultRomDir, "none");
}

// Display line: folder and exe are joined, either alone is shown as is, and neither gives "Please
// Use Setup to Find". Configure is enabled only when Emu_Con is present and not "none". Run stays
// enabled when unregistered except on Simulators.
TEST(ChooseEmulator, DisplayLineAndConfigEmuTable) {
    Install in;
    // The folder is 3 + 57 + 1 = 61 characters, so the 49-character cut in the last row really
    // truncates it.
    const std::string longFolder = "C:\\" + std::string(57, 'f') + "\\";  // 61 characters
    in.set(core::kRegistry, "Emu_Dirs", "Both", "C:\\emu\\");
    in.set(core::kRegistry, "Emu_Exes", "Both", "e.exe");
    in.set(core::kRegistry, "Emu_Dirs", "FolderOnly", "C:\\emu\\");
    in.set(core::kRegistry, "Emu_Exes", "ExeOnly", "e.exe");
    in.set(core::kRegistry, "Emu_Dirs", "Long", longFolder);
    in.set(core::kMainIni, "Emu_Con", "Both", "ini");
    in.set(core::kMainIni, "Emu_Con", "FolderOnly", "none");
    in.set(core::kMainIni, "Emu_Con", "ExeOnly", "");

    struct Row {
        SystemTab tab;
        const char* name;
        std::string line;
        ControlChange configEmu, run;
    } rows[] = {
        {SystemTab::Computers, "Both", "C:\\emu\\e.exe", ControlChange::Enable, ControlChange::Enable},
        {SystemTab::Computers, "FolderOnly", "C:\\emu\\", ControlChange::Disable, ControlChange::Enable},
        // An empty options mode is not "none".
        {SystemTab::Computers, "ExeOnly", "e.exe", ControlChange::Enable, ControlChange::Enable},
        {SystemTab::Computers, "Nothing", "Please Use Setup to Find", ControlChange::Disable,
         ControlChange::Enable},
        {SystemTab::Handhelds, "Nothing", "Please Use Setup to Find", ControlChange::Disable,
         ControlChange::Enable},
        // Simulators have no options mode; without registration "Run Sim" goes out of use.
        {SystemTab::Simulators, "Nothing", "Please Use Setup to Find", ControlChange::Keep,
         ControlChange::Disable},
        {SystemTab::Simulators, "Both", "C:\\emu\\e.exe", ControlChange::Keep, ControlChange::Enable},
        // Read with size 50: 49 characters survive.
        {SystemTab::Computers, "Long", longFolder.substr(0, 49), ControlChange::Disable,
         ControlChange::Enable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = launch::chooseEmulator(row.tab, row.name, false, "", in.store);
        EXPECT_EQ(r.displayLine, row.line);
        EXPECT_EQ(r.configEmu, row.configEmu);
        EXPECT_EQ(r.run, row.run);
        // The setup combo echoes the emulator name in every row, registered or not.
        EXPECT_EQ(r.setupComboText, row.name);
    }
}

// Contrasts Handhelds, Computers and Simulators with the Console behaviour tested above.
TEST(ChooseEmulator, TabDifferences) {
    Install in;
    in.dir.write("roms/gb/tetris.gb", "x");
    in.dir.write("previous/old.gb", "x");
    in.set(core::kRegistry, "Emu_romdir", "VBA", in.stored("roms/gb"));
    in.set(core::kRegistry, "Emu_romdir", "Gone", in.stored("roms/gone"));
    in.set(core::kMainIni, "PATH", "VBA", "");
    // The previous folder holds old.gb, so a fallback to it can be told apart from an emulator's
    // own rom folder.
    const std::string previous = in.dir.native("previous");

    // Handhelds: no failure path; pointed at its folder when there is one...
    auto r = launch::chooseEmulator(SystemTab::Handhelds, "VBA", false, previous, in.store);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.romList, ControlChange::Enable);
    ASSERT_TRUE(r.romListContents);
    EXPECT_EQ(r.romListContents->files, Names{"tetris.gb"});
    // VBA has PATH present but empty, which comes back as "". Unset and Gone have no PATH key and
    // report "none".
    EXPECT_EQ(r.fullPathSetting, "");  // present and empty: asks for the full path later
    // ...and otherwise left on the folder it showed, re-read from disk and enabled.
    for (const char* name : {"Unset", "Gone"}) {
        SCOPED_TRACE(name);
        r = launch::chooseEmulator(SystemTab::Handhelds, name, false, previous, in.store);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.romList, ControlChange::Enable);
        ASSERT_TRUE(r.romListContents);
        // Where Console takes its failure path, Handhelds falls back to the previously shown
        // folder and lists it afresh.
        EXPECT_EQ(r.romListContents->folder, previous);
        EXPECT_EQ(r.romListContents->files, Names{"old.gb"});
        EXPECT_EQ(r.fullPathSetting, "none");
    }

    // Computers and Simulators have no rom file list, no default rom folder, no PATH.
    for (SystemTab tab : {SystemTab::Computers, SystemTab::Simulators}) {
        // VBA's romdir is registered, yet these two tabs read none of the rom settings.
        r = launch::chooseEmulator(tab, "VBA", false, previous, in.store);
        EXPECT_EQ(r.romList, ControlChange::Keep);
        EXPECT_FALSE(r.romListContents.has_value());
        EXPECT_FALSE(r.defaultRomDir.has_value());
        EXPECT_FALSE(r.fullPathSetting.has_value());
        // Only Simulators enable the manual control, and only Computers report an options mode.
        EXPECT_EQ(r.manual, tab == SystemTab::Simulators ? ControlChange::Enable : ControlChange::Keep);
        EXPECT_EQ(r.optionsMode.has_value(), tab == SystemTab::Computers);
    }
}

// single.txt maps a rom set to its emulator, and clones.txt maps a clone to its parent.
TEST(ChooseSingleArcade, FindsTheGameItsParentAndRegistration) {
    Install in;
    in.dir.writeAll({
        {"cfg/singlearc/single.txt", "dkong,DKEmu\npacman,PacEmu\nmspacman,PacEmu\nsf2,Unregistered\n"},
        {"cfg/multiarc/clones.txt", "mspacman,pacman\nmspacman,puckman\ndkongjr,dkong\n"},
    });
    // DKEmu has only a folder, so its line is that folder alone. Unregistered has no registry
    // entries at all.
    in.set(core::kRegistry, "Emu_Dirs", "PacEmu", "C:\\pac\\");
    in.set(core::kRegistry, "Emu_Exes", "PacEmu", "pac.exe");
    in.set(core::kRegistry, "Emu_Dirs", "DKEmu", "C:\\dk\\");

    struct Row {
        const char* name;
        std::string romSet, parent, line;
        ControlChange run;
    } rows[] = {
        // Last record wins, for the game and for its parent.
        {"PacEmu", "mspacman", "puckman", "C:\\pac\\pac.exe", ControlChange::Enable},
        {"DKEmu", "dkong", " ", "C:\\dk\\", ControlChange::Enable},
        {"Unregistered", "sf2", " ", "Please Use Setup to Find", ControlChange::Disable},
        {"NotListed", "", " ", "Please Use Setup to Find", ControlChange::Disable},
        // The catalog compares exactly, the registry's keys without case.
        {"pacemu", "", " ", "C:\\pac\\pac.exe", ControlChange::Enable},
    };
    // Whatever is found, each row selects and runs the in-game option, and the combo echoes the
    // name. PacEmu ends up with mspacman/puckman because later records replace earlier ones.
    // dkong, with no parent record, gets a single space.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = launch::chooseSingleArcade(row.name, in.store, in.catalog);
        EXPECT_TRUE(r.selectIngame);
        EXPECT_TRUE(r.chosen);
        EXPECT_EQ(r.romSet, row.romSet);
        EXPECT_EQ(r.parentRomSet, row.parent);
        EXPECT_EQ(r.displayLine, row.line);
        EXPECT_EQ(r.run, row.run);
        EXPECT_EQ(r.setupComboText, row.name);
        EXPECT_TRUE(r.runIngame);
    }
    // An empty name still selects the in-game option but chooses nothing, keeps Run and does not
    // run it.
    const auto none = launch::chooseSingleArcade("", in.store, in.catalog);
    EXPECT_TRUE(none.selectIngame);
    EXPECT_FALSE(none.chosen);
    EXPECT_FALSE(none.runIngame);
    EXPECT_EQ(none.run, ControlChange::Keep);
}

// browseRomFolder only describes the dialog: the key to save under, its caption, and that the main
// window stays enabled. The test plays the user's pick by calling registerFolder with that key.
TEST(BrowseRomFolder, SaveRegistersTheListsEmulatorAndTheNextChoiceUsesIt) {
    Install in;
    in.dir.write("roms/snes/mario.smc", "x");
    const auto browse = launch::browseRomFolder("zsnes");
    EXPECT_EQ(browse.folderKey, "zsnes");
    EXPECT_EQ(browse.caption, "Rom Directory");
    EXPECT_FALSE(browse.disableMainWindow);

    // registerFolder reports the rom files it found. Its write goes to the same store the next
    // chooseEmulator reads.
    const auto saved =
        setup::registerFolder(in.store, in.paths, browse.folderKey, in.dir.native("roms/snes"));
    EXPECT_EQ(saved.romFiles, Names{"mario.smc"});
    const auto r = launch::chooseEmulator(SystemTab::Console, "zsnes", false, "", in.store);
    EXPECT_FALSE(r.failed);
    ASSERT_TRUE(r.romListContents);
    EXPECT_EQ(r.romListContents->folder, in.dir.native("roms/snes"));
}

// Equal letters keep their input order: "b" precedes "B" in the input and in the output, and the
// same holds for "a" before "A".
TEST(SortedForList, CaseBlindAndStable) {
    EXPECT_EQ(launch::sortedForList({"b", "B", "a", "C", "A"}), (Names{"a", "A", "b", "B", "C"}));
}

// A readme comes back only with the option on and readme.txt present, on every tab tried including
// Simulators. Its text and file name arrive in the result itself.
TEST(ChooseEmulator, ReadmeIsReadByTheChoiceItself) {
    struct Row {
        SystemTab tab;
        bool option;
        bool file;
        bool shown;
    } rows[] = {
        {SystemTab::Console, true, true, true},     {SystemTab::Console, true, false, false},
        {SystemTab::Console, false, true, false},   {SystemTab::Handhelds, true, true, true},
        {SystemTab::Computers, true, true, true},   {SystemTab::Simulators, true, true, true},
        {SystemTab::Simulators, false, true, false},
    };
    for (const Row& row : rows) {
        // The trace label packs a row as the tab's value times four, plus 2 for the option and 1
        // for the file.
        SCOPED_TRACE(static_cast<int>(row.tab) * 4 + row.option * 2 + row.file);
        // A fresh Install per row keeps one row's readme from lingering into the next.
        Install in;
        in.dir.mkdir("emus/e");
        if (row.file) in.dir.write("emus/e/readme.txt", "Read me first.\n");
        in.dir.write("roms/e/a.rom", "x");
        in.set(core::kRegistry, "Emu_Dirs", "E", in.storedDir("emus/e"));
        // A bare "e" suffices as the exe; these rows need registration and a rom folder, not a
        // runnable program.
        in.set(core::kRegistry, "Emu_Exes", "E", "e");
        in.set(core::kRegistry, "Emu_romdir", "E", in.stored("roms/e"));
        const auto r = launch::chooseEmulator(row.tab, "E", row.option, "", in.store);
        EXPECT_FALSE(r.failed);
        ASSERT_EQ(r.readme.has_value(), row.shown);
        if (row.shown) {
            EXPECT_NE(r.readme->text.find("Read me first."), std::string::npos);
            EXPECT_EQ(r.readme->name, "readme.txt");
        }
    }
}
