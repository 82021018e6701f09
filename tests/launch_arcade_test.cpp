#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "launch/arcade_launch.h"
#include "launch/gameini.h"
#include "launch_support.h"

using launch::ArcadeRoute;
using launchtest::Install;
using launchtest::RecorderLog;

namespace {

using Names = std::vector<std::string>;

// Registers the arcade emulator `emu` in emus/<emu>/ with the recorder as its executable
// "mame", and (unless told otherwise) the default rom folder roms/.
void registerArcade(const Install& in, const std::string& emu, bool romDir = true,
                    const std::string& romDirRel = "roms") {
    launchtest::installRecorder(in.dir.native("emus/" + emu), "mame");
    in.set(core::kRegistry, "Emu_Dirs", emu, in.storedDir("emus/" + emu));
    in.set(core::kRegistry, "Emu_Exes", emu, "mame");
    if (romDir) {
        in.dir.mkdir(romDirRel);
        in.set(core::kRegistry, "Emu_romdir", emu, in.stored(romDirRel));
    }
    in.set(core::kMainIni, "QUIRN", "DefaultDir", in.paths.stored(in.dir.path()));
}

// The available-games list and the clone list, one record per line ("" gives an empty file).
void writeLists(const Install& in, const std::string& available, const std::string& clones) {
    in.dir.writeCrlf("cfg/multiarc/available.txt", available);
    in.dir.writeCrlf("cfg/multiarc/clones.txt", clones);
}

std::string availableRecord(const Install& in, const std::string& set, const std::string& emu,
                            const std::string& folder) {
    return "\"" + set + "\",\"A Game\",\"" + emu + "\",\"" + in.storedDir(folder) + "\"\n";
}

struct Launched {
    launch::ArcadeLaunchResult result;
    std::optional<launchtest::Recorded> record;
    Names shown;  // messages shown through the prompter during the launch
};

Launched runLaunch(const Install& in, const launch::ArcadeLaunchRequest& request) {
    static int n = 0;
    const RecorderLog log(in.dir.native("rec-" + std::to_string(++n) + ".log"));
    launchtest::RecordingPrompter prompter;
    Launched run;
    run.result = launch::launchArcade(request, in.store, in.catalog, prompter);
    run.shown = prompter.shown;
    if (run.result.route == ArcadeRoute::Started) run.record = log.wait();
    else EXPECT_TRUE(log.staysAbsent(0.2)) << "a failed launch started a program";
    return run;
}

}  // namespace

TEST(ArcadeLaunch, CommandLineForEverySwitchNameTestAndPrefix) {
    struct Row {
        const char* what;
        std::string emu, gameSwitch, options;
        bool available;
        bool zipInRomDir;   // roms/pacman.zip already there
        std::string scanDir;  // where the scan found pacman
        Names args;         // "<scan>" stands for the scan folder's native path
        bool copied;
    } rows[] = {
        {"default switch", "Other", "", "", false, true, "scan", {"pacman"}, false},
        {"-game", "Other", "-game", "-x", false, true, "scan", {"-game", "pacman", "-x"}, false},
        {"-g", "Other", "-g", "", false, true, "scan", {"-g", "pacman"}, false},
        {"space written out", "Other", "space", "", false, true, "scan", {"pacman"}, false},
        {"other switch: no blank after it", "Other", "-rompath=", "", false, true, "scan",
         {"-rompath=pacman"}, false},
        {"Mame with Available: found folder, no staging", "Mame", "", "", true, false, "scan",
         {"<scan>/pacman"}, false},
        {"Kem with Available", "Kem", "", "", true, false, "scan", {"<scan>/pacman"}, false},
        {"CPS2Mame with Available", "CPS2Mame", "-game", "", true, false, "scan",
         {"-game", "<scan>/pacman"}, false},
        {"MameCPS is not MameCps: staged, so no prefix", "MameCPS", "", "", true, false, "scan",
         {"pacman"}, true},
        {"already in the rom folder: prefix kept", "MameCPS", "", "", true, true, "scan",
         {"<scan>/pacman"}, false},
        {"Nebula never has a prefix", "Nebula", "", "", true, true, "scan", {"pacman"}, false},
        {"Mame32 never has a prefix", "Mame32", "", "", true, true, "scan", {"pacman"}, false},
        {"MameCPS32 never has a prefix", "MameCPS32", "", "", true, true, "scan", {"pacman"}, false},
        {"StretchMame32 never has a prefix", "StretchMame32", "", "", true, true, "scan",
         {"pacman"}, false},
        {"Mame without Available is staged", "Mame", "", "", false, false, "scan", {"pacman"}, true},
        {"a scan folder with blanks stays one argument", "Mame", "", "-v", true, false, "my scan",
         {"<scan>/pacman", "-v"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, row.emu);
        if (!row.gameSwitch.empty()) in.set(core::kMainIni, "Emu_Ext", row.emu, row.gameSwitch);
        if (!row.options.empty()) in.set(core::kRegistry, "Emu_Cmd", row.emu, row.options);
        in.dir.write(row.scanDir + "/pacman.zip", "scanned");
        if (row.zipInRomDir) in.dir.write("roms/pacman.zip", "mine");
        writeLists(in, availableRecord(in, "pacman", row.emu, row.scanDir), "");

        const Launched run = runLaunch(in, {row.emu, "pacman", "Pac-Man", row.available});
        ASSERT_EQ(run.result.route, ArcadeRoute::Started) << run.result.startError;
        EXPECT_EQ(run.result.message, "");
        EXPECT_TRUE(run.shown.empty());
        ASSERT_TRUE(run.record);
        Names expected;
        for (std::string a : row.args) {
            if (a.rfind("<scan>", 0) == 0) a = in.dir.native(row.scanDir) + a.substr(6);
            expected.push_back(a);
        }
        EXPECT_EQ(run.record->args, expected);
        EXPECT_EQ(run.record->cwd, in.dir.native("emus/" + row.emu));
        EXPECT_EQ(run.result.pending.deleteTempRom, row.copied);
        EXPECT_EQ(in.dir.read("roms/pacman.zip"),
                  row.copied ? "scanned" : row.zipInRomDir ? "mine" : "");
        EXPECT_TRUE(run.result.minimizeMain && run.result.hideHistory && run.result.hideDocuments);
    }
}

TEST(ArcadeLaunch, CommandLineTextKeepsTheStoredPrefixAndTrailingBlank) {
    Install in;
    registerArcade(in, "Mame");
    in.dir.write("scan/pacman.zip", "z");
    writeLists(in, availableRecord(in, "pacman", "Mame", "scan"), "");
    Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", true});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    // Options empty: the line ends with one blank.
    EXPECT_EQ(run.result.process.commandLine, "mame " + in.storedDir("scan") + "pacman ");
    EXPECT_EQ(run.result.process.workingDir, in.dir.native("emus/Mame"));
    EXPECT_EQ(run.result.process.windowState, platform::WindowState::Normal);
    EXPECT_EQ(run.result.labels.folder, in.storedDir("emus/Mame"));
    EXPECT_EQ(run.result.labels.executable, "mame");
    EXPECT_EQ(run.result.labels.gameSwitch, "space");
    EXPECT_EQ(run.result.labels.options, "");
    EXPECT_EQ(run.result.labels.romDir, in.stored("roms"));

    // No game selected yet: executable, switch and options only; staging looks for "".
    run = runLaunch(in, {"Mame", "", "", false});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    EXPECT_EQ(run.result.process.commandLine, "mame  ");
    EXPECT_EQ(run.record->args, Names{});
}

TEST(ArcadeLaunch, CloneIsStagedByItsParentsZipAndDeletedAfterTheAnswer) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", "parent zip");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"),
               "mspacman,puckman\nmspacman,pacman\n");
    const Launched run = runLaunch(in, {"Other", "mspacman", "Ms. Pac-Man", false});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    EXPECT_EQ(run.record->args, Names{"mspacman"});
    EXPECT_EQ(in.dir.read("roms/pacman.zip"), "parent zip");
    ASSERT_TRUE(run.result.pending.deleteTempRom);
    EXPECT_FALSE(run.result.pending.restoreOptionFile);

    launchtest::RecordingPrompter prompter;
    launch::runArcadeCleanups(run.result.pending, prompter);
    EXPECT_EQ(prompter.shown, Names{"Click OK To Delete Temp Rom"});
    EXPECT_FALSE(in.dir.exists("roms/pacman.zip"));
    EXPECT_EQ(in.dir.read("scan/pacman.zip"), "parent zip");
}

TEST(ArcadeLaunch, SetListedTwiceIsCopiedOnceFromTheFirstFolder) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan1/pacman.zip", "first");
    in.dir.write("scan2/pacman.zip", "second");
    writeLists(in,
               availableRecord(in, "pacman", "Other", "scan1") +
                   availableRecord(in, "pacman", "Other", "scan2"),
               "");
    const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    EXPECT_EQ(in.dir.read("roms/pacman.zip"), "first");
    EXPECT_TRUE(run.result.pending.deleteTempRom);
    EXPECT_EQ(launch::deleteTempRom(run.result.pending).message, "");
    EXPECT_FALSE(in.dir.exists("roms/pacman.zip"));
}

TEST(ArcadeLaunch, NothingStagedWhenTheSetIsAlreadyThere) {
    struct Row {
        const char* what;
        std::string file;  // placed under roms/
        bool copied;
    } rows[] = {
        {"as a zip", "pacman.zip", false},
        {"as a folder with a file", "pacman/pacman.6e", false},
        {"a folder with only a hidden file does not count", "pacman/.keep", true},
        {"another set's zip does not count", "puckman.zip", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Other");
        in.dir.write("scan/pacman.zip", "scanned");
        in.dir.write("roms/" + row.file, "mine");
        writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
        const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
        ASSERT_EQ(run.result.route, ArcadeRoute::Started);
        EXPECT_EQ(run.result.pending.deleteTempRom, row.copied);
        EXPECT_EQ(in.dir.exists("roms/pacman.zip"), row.copied || row.file == "pacman.zip");
    }
}

TEST(ArcadeLaunch, NoDefaultRomFolderIsToldAndTheLaunchGoesOn) {
    Install in;
    registerArcade(in, "Other", /*romDir=*/false);
    in.dir.write("scan/pacman.zip", "scanned");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", true});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    EXPECT_EQ(run.shown, Names{"No Default Rom Dir Will Not Copy Rom"});
    EXPECT_FALSE(run.result.pending.deleteTempRom);
    // Nothing was staged, so the scanned folder is the prefix.
    EXPECT_EQ(run.record->args, Names{in.dir.native("scan") + "/pacman"});

    // The four plain emulators with "Available" never need the rom folder: no message.
    registerArcade(in, "Mame", false);
    run = runLaunch(in, {"Mame", "pacman", "Pac-Man", true});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    EXPECT_TRUE(run.shown.empty());
}

TEST(ArcadeLaunch, PerGameOptionFileSwappedInAndRestoredAfterTheAnswer) {
    const std::string descriptions[] = {"Pac-Man", "Pac-Man / Puck Man"};
    for (const std::string& desc : descriptions) {
        SCOPED_TRACE(desc);
        Install in;
        registerArcade(in, "Mame");
        in.dir.write("roms/pacman.zip", "mine");
        writeLists(in, availableRecord(in, "pacman", "Mame", "roms"), "");
        in.dir.write("emus/Mame/mame.ini", "defaults");
        in.set(core::kRegistry, "Emu_INI", "Mame", in.stored("emus/Mame") + "\\mame.ini");
        in.dir.write(in.paths.native(launch::gameIniFile("Mame", desc)).substr(in.dir.path().size() + 1),
                     "per game");
        in.dir.write("cfg/gameini/Mame.bak", "defaults");

        const Launched run = runLaunch(in, {"Mame", "pacman", desc, false});
        ASSERT_EQ(run.result.route, ArcadeRoute::Started) << run.result.startError;
        EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), "per game");
        ASSERT_TRUE(run.result.pending.restoreOptionFile);
        EXPECT_FALSE(run.result.pending.deleteTempRom);

        launchtest::RecordingPrompter prompter;
        launch::runArcadeCleanups(run.result.pending, prompter);
        EXPECT_EQ(prompter.shown, Names{"Click OK To Restore Emu Defaults"});
        EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), "defaults");
    }
}

TEST(ArcadeLaunch, MissingBackupIsTakenBeforeTheSwap) {
    Install in;
    registerArcade(in, "Mame");
    in.dir.write("roms/pacman.zip", "mine");
    writeLists(in, "", "");
    in.dir.write("emus/Mame/mame.ini", "my own settings");
    in.set(core::kRegistry, "Emu_INI", "Mame", in.stored("emus/Mame") + "\\mame.ini");
    in.dir.write("cfg/gameini/MamePac-Man.ini", "per game");

    const Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    EXPECT_EQ(in.dir.read("cfg/gameini/Mame.bak"), "my own settings");
    EXPECT_EQ(launch::restoreOptionFile(run.result.pending).message, "");
    EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), "my own settings");
}

TEST(ArcadeLaunch, CleanUpsAreIndependentAndReportFailures) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", "scanned");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    in.dir.write("emus/Other/other.ini", "defaults");
    in.set(core::kRegistry, "Emu_INI", "Other", in.stored("emus/Other") + "\\other.ini");
    in.dir.write("cfg/gameini/OtherPac-Man.ini", "per game");
    in.dir.write("cfg/gameini/Other.bak", "defaults");
    const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    ASSERT_TRUE(run.result.pending.deleteTempRom && run.result.pending.restoreOptionFile);

    // The user removed the copy already: the delete fails, the options are still restored.
    std::filesystem::remove(in.dir.native("roms/pacman.zip"));
    launchtest::RecordingPrompter prompter;
    launch::runArcadeCleanups(run.result.pending, prompter);
    EXPECT_EQ(prompter.shown, (Names{"Click OK To Delete Temp Rom", "Not Found Please Goto Setup",
                                     "Click OK To Restore Emu Defaults"}));
    EXPECT_EQ(in.dir.read("emus/Other/other.ini"), "defaults");

    // A backup that vanished fails the restore with the same message.
    std::filesystem::remove(in.dir.native("cfg/gameini/Other.bak"));
    EXPECT_EQ(launch::restoreOptionFile(run.result.pending).message, "Not Found Please Goto Setup");
}

TEST(ArcadeLaunch, FailureRoutesAndWhatTheyLeave) {
    enum Setup {
        NoFolder, NoAvailable, NoClones, ShortRecord, GoneFolder, GoneExe, CopySourceGone, NoOptionFile
    };
    struct Row {
        const char* what;
        Setup setup;
        ArcadeRoute route;
        const char* message;
    } rows[] = {
        {"no folder registered", NoFolder, ArcadeRoute::EmuNotFound, "Emu Not Found Please Goto Setup"},
        {"available list missing", NoAvailable, ArcadeRoute::NotFound, "Not Found Please Goto Setup"},
        {"clone list missing", NoClones, ArcadeRoute::NotFound, "Not Found Please Goto Setup"},
        {"a record short of its fields", ShortRecord, ArcadeRoute::NotFound,
         "Not Found Please Goto Setup"},
        {"emulator folder gone", GoneFolder, ArcadeRoute::NotFound, "Not Found Please Goto Setup"},
        {"executable gone", GoneExe, ArcadeRoute::NotFound, "Not Found Please Goto Setup"},
        {"scanned zip gone", CopySourceGone, ArcadeRoute::CantCopy, "Can't Copy Already Exists"},
        {"per-game file but no option file registered", NoOptionFile, ArcadeRoute::NotFound,
         "Not Found Please Goto Setup"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Other");
        in.dir.write("scan/pacman.zip", "scanned");
        writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
        in.dir.write("emus/Other/other.ini", "defaults");
        in.set(core::kRegistry, "Emu_INI", "Other", in.stored("emus/Other") + "\\other.ini");
        in.dir.write("cfg/gameini/OtherPac-Man.ini", "per game");
        in.dir.write("cfg/gameini/Other.bak", "defaults");
        switch (row.setup) {
            case NoFolder: in.set(core::kRegistry, "Emu_Dirs", "Other", ""); break;
            case NoAvailable: std::filesystem::remove(in.dir.native("cfg/multiarc/available.txt")); break;
            case NoClones: std::filesystem::remove(in.dir.native("cfg/multiarc/clones.txt")); break;
            case ShortRecord:
                writeLists(in, availableRecord(in, "pacman", "Other", "scan") + "\"galaga\",\"Galaga\"\n", "");
                break;
            case GoneFolder:
                in.set(core::kRegistry, "Emu_Dirs", "Other", in.storedDir("emus/gone"));
                break;
            case GoneExe: in.set(core::kRegistry, "Emu_Exes", "Other", "quirn-no-such-emulator"); break;
            case CopySourceGone: std::filesystem::remove(in.dir.native("scan/pacman.zip")); break;
            case NoOptionFile: in.set(core::kRegistry, "Emu_INI", "Other", ""); break;
        }
        const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
        EXPECT_EQ(run.result.route, row.route);
        EXPECT_EQ(run.result.message, row.message);
        EXPECT_FALSE(run.result.minimizeMain);
        EXPECT_FALSE(run.result.pending.deleteTempRom || run.result.pending.restoreOptionFile);
        // The emulator never ran: no temporary copy stays, the option file holds its own.
        EXPECT_FALSE(in.dir.exists("roms/pacman.zip"));
        EXPECT_EQ(in.dir.read("emus/Other/other.ini"), "defaults");
        EXPECT_EQ(in.dir.read("cfg/gameini/Other.bak"), "defaults");
        if (row.setup != CopySourceGone) EXPECT_EQ(in.dir.read("scan/pacman.zip"), "scanned");
    }
}

TEST(ArcadeLaunch, UnsafeSetNamesTouchNothingOutsideTheirFolders) {
    // The rom folder is roms/default and the scan folder scan/deep, so that an unchecked
    // "../evil" would copy the bait scan/evil.zip to roms/evil.zip.
    const std::string names[] = {"../evil", "..", "a/b", "..\\evil", std::string("x\0y", 3), "\x01"};
    for (const std::string& name : names) {
        for (bool asParent : {false, true}) {
            SCOPED_TRACE(name + (asParent ? " as parent" : " as set"));
            Install in;
            registerArcade(in, "Other", true, "roms/default");
            in.dir.write("scan/evil.zip", "bait");
            in.dir.write("scan/deep/a/b.zip", "bait");
            in.dir.mkdir("roms/default/a");
            const std::string set = asParent ? "clone" : name;
            writeLists(in,
                       availableRecord(in, name, "Other", "scan/deep") +
                           availableRecord(in, set, "Other", "scan/deep"),
                       asParent ? "clone," + name + "\n" : "");
            const Launched run = runLaunch(in, {"Other", set, "Game", false});
            EXPECT_EQ(run.result.route, ArcadeRoute::NotFound);
            EXPECT_EQ(run.result.message, "Not Found Please Goto Setup");
            EXPECT_FALSE(in.dir.exists("roms/evil.zip"));
            EXPECT_FALSE(in.dir.exists("roms/default/a/b.zip"));
            EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(in.dir.native("roms")),
                                    std::filesystem::recursive_directory_iterator()),
                      2);  // roms/default and roms/default/a, nothing else
            EXPECT_EQ(in.dir.read("scan/evil.zip"), "bait");
        }
    }
}

TEST(ArcadeLaunch, DescriptionsCannotReachOptionFilesOutsideGameini) {
    Install in;
    registerArcade(in, "Mame");
    in.dir.write("roms/pacman.zip", "mine");
    writeLists(in, "", "");
    in.dir.write("emus/Mame/mame.ini", "defaults");
    in.set(core::kRegistry, "Emu_INI", "Mame", in.stored("emus/Mame") + "\\mame.ini");
    // Where "cfg\gameini\" + "Mame" + "/../../evil" + ".ini" would lead without the mapping.
    in.dir.mkdir("cfg/gameini/Mame");
    in.dir.write("cfg/evil.ini", "bait");

    for (const std::string desc : {"/../../evil", "\\..\\..\\evil"}) {
        const Launched run = runLaunch(in, {"Mame", "pacman", desc, false});
        ASSERT_EQ(run.result.route, ArcadeRoute::Started);
        EXPECT_FALSE(run.result.pending.restoreOptionFile);
        EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), "defaults");
        EXPECT_EQ(in.dir.read("cfg/evil.ini"), "bait");
    }
}

// The per-game option swap as the user meets it over time: options changed since the last
// per-game launch must come back after this one, whatever an older backup holds.
TEST(ArcadeLaunch, AnOlderBackupNeverReplacesTheCurrentOptions) {
    Install in;
    registerArcade(in, "Mame");
    in.dir.write("roms/pacman.zip", "mine");
    writeLists(in, "", "");
    in.set(core::kRegistry, "Emu_INI", "Mame", in.stored("emus/Mame") + "\\mame.ini");
    in.dir.write("cfg/gameini/MamePac-Man.ini", "per game");
    in.dir.write("cfg/gameini/Mame.bak", "options of last year");
    in.dir.write("emus/Mame/mame.ini", "options set since");

    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        const Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
        ASSERT_EQ(run.result.route, ArcadeRoute::Started) << run.result.startError;
        EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), "per game");
        EXPECT_EQ(in.dir.read("cfg/gameini/Mame.bak"), play == 0 ? "options set since" : "changed again");
        EXPECT_EQ(launch::restoreOptionFile(run.result.pending).message, "");
        EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), play == 0 ? "options set since" : "changed again");
        in.dir.write("emus/Mame/mame.ini", "changed again");  // the user changes options between plays
    }
}

TEST(ArcadeLaunch, WithoutAnOptionFileTheRestoreRemovesThePerGameCopy) {
    Install in;
    registerArcade(in, "Mame");
    in.dir.write("roms/pacman.zip", "mine");
    writeLists(in, "", "");
    in.set(core::kRegistry, "Emu_INI", "Mame", in.stored("emus/Mame") + "\\mame.ini");
    in.dir.write("cfg/gameini/MamePac-Man.ini", "per game");
    in.dir.write("cfg/gameini/Mame.bak", "a stale backup");
    const Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started) << run.result.startError;
    EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), "per game");
    EXPECT_EQ(launch::restoreOptionFile(run.result.pending).message, "");
    EXPECT_FALSE(in.dir.exists("emus/Mame/mame.ini"));
    EXPECT_EQ(in.dir.read("cfg/gameini/Mame.bak"), "a stale backup");
}

TEST(ArcadeLaunch, LinksUnderGameiniAreRefused) {
    struct Row {
        const char* what;
        const char* link;  // under cfg/gameini, pointing at outside/file
    } rows[] = {
        {"per-game file", "cfg/gameini/MamePac-Man.ini"},
        {"backup", "cfg/gameini/Mame.bak"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Mame");
        in.dir.write("roms/pacman.zip", "mine");
        writeLists(in, "", "");
        in.set(core::kRegistry, "Emu_INI", "Mame", in.stored("emus/Mame") + "\\mame.ini");
        in.dir.write("emus/Mame/mame.ini", "my options");
        in.dir.write("cfg/gameini/MamePac-Man.ini", "per game");
        const std::string outside = in.dir.write("outside/file", "someone else's file");
        std::filesystem::remove(in.dir.native(row.link));
        std::filesystem::create_symlink(outside, in.dir.native(row.link));

        const Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
        EXPECT_EQ(run.result.route, ArcadeRoute::NotFound);
        EXPECT_EQ(run.result.message, "Not Found Please Goto Setup");
        EXPECT_EQ(in.dir.read("emus/Mame/mame.ini"), "my options");
        EXPECT_EQ(in.dir.read("outside/file"), "someone else's file");
        EXPECT_TRUE(std::filesystem::is_symlink(in.dir.native(row.link)));
    }
}

TEST(ArcadeLaunch, SetNamesStartingWithADashNeverReachTheEmulator) {
    for (bool asParent : {false, true}) {
        SCOPED_TRACE(asParent ? "as parent" : "as set");
        Install in;
        registerArcade(in, "Other");
        in.dir.write("scan/-listxml.zip", "bait");
        const std::string set = asParent ? "clone" : "-listxml";
        writeLists(in, availableRecord(in, "-listxml", "Other", "scan") + availableRecord(in, set, "Other", "scan"),
                   asParent ? "clone,-listxml\n" : "");
        const Launched run = runLaunch(in, {"Other", set, "Game", false});
        EXPECT_EQ(run.result.route, ArcadeRoute::NotFound);
        EXPECT_EQ(run.result.message, "Not Found Please Goto Setup");
        EXPECT_FALSE(in.dir.exists("roms/-listxml.zip"));
    }
}

TEST(ArcadeLaunch, StagingRemovesHalfCopiesOfKilledLaunches) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", "scanned");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    const std::string target = in.dir.native("roms/galaga.zip");
    ASSERT_TRUE(testchild::run([&] {
        platform::AtomicFile half(target);  // a copy cut short by kill -9
        half.append(std::string(4096, 'z'));
        ::_exit(0);
        return std::string();
    }).has_value());
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(in.dir.native("roms")),
                            std::filesystem::directory_iterator()),
              1);
    const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
    ASSERT_EQ(run.result.route, ArcadeRoute::Started);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(in.dir.native("roms")))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, Names{"pacman.zip"});
}

TEST(ArcadeLaunch, StagingOnAFullDiskSaysSo) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", std::string(256 * 1024, 'z'));
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    const std::string roms = in.dir.native("roms");
    const auto got = testchild::run([&] {
        if (!testchild::mountSmallDisk(roms, 64 * 1024)) return std::string(testchild::kSkip);
        launchtest::RecordingPrompter prompter;
        const auto r = launch::launchArcade({"Other", "pacman", "Pac-Man", false}, in.store, in.catalog, prompter);
        std::string entries;
        for (const auto& e : std::filesystem::directory_iterator(roms)) entries += e.path().filename().string() + ";";
        return std::to_string(r.route == ArcadeRoute::CantCopy) + "|" + r.message + "|" + entries;
    });
    ASSERT_TRUE(got.has_value());
    if (*got == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    EXPECT_EQ(*got, "1|Can't Copy pacman.zip: the disk is full|");
    // The fixed text stays for what it says: a target that is there and cannot be replaced.
    EXPECT_EQ(launch::cantCopyMessage("pacman", platform::fileResult(platform::FileError::NotOrdinary)),
              "Can't Copy Already Exists");
}
