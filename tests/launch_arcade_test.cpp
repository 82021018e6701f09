/*
 * Tests the arcade launch from reading the setup to cleaning up after the game. Each test builds a
 * temporary install with a recorder program registered as the emulator "mame", registry and
 * main-ini entries, the available and clone lists, and option files. It then reads, plans and runs
 * a launch in that order, as runLaunch does. The plan is a variant holding either an
 * ArcadeLaunchPlan or a failure. The run may copy a missing set into the rom folder, swap a
 * per-game option file in, start the program, and return after-game undo steps, which
 * runArcadeCleanups or undo take back. The checks cover arguments, command-line text, messages,
 * notices, files left behind, and restoreUnfinishedSwaps at start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "child_process.h"
#include "launch/arcade_launch.h"
#include "launch/gameini.h"
#include "launch/option_swap.h"
#include "launch_support.h"

using launch::ArcadeLaunchPlan;
using launch::UndoStep;
using launchtest::Install;
using launchtest::RecorderLog;

namespace launch {
// A plan that differs from the expected one is printed readably.
void PrintTo(const ArcadeLaunchPlan& p, std::ostream* os) {
    *os << "{argv:";
    // Each argument is printed inside brackets, so an argument with blanks such as "my roms" or an
    // empty one can be seen in a failed comparison.
    for (const std::string& a : p.argv) *os << " [" << a << "]";
    *os << " line: [" << p.commandLine << "] in: " << p.workingDir << " notices:";
    for (const std::string& n : p.notices) *os << " [" << n << "]";
    // Staging and swap are optional parts of the plan and are printed only when set; a swap whose
    // option file did not exist prints ", none)" after the backup.
    if (p.staging) *os << " stage: " << p.staging->from << " -> " << p.staging->to;
    if (p.swap)
        *os << " swap: " << p.swap->perGameFile << " -> " << p.swap->optionFile << " (backup "
            << p.swap->backup << (p.swap->optionFileExisted ? ")" : ", none)");
    // Each after-game step prints its question, then the file it acts on and its backup, so a step
    // order that differs from the expected one shows in the output.
    for (const UndoStep& u : p.afterGame) *os << " undo: [" << u.question << "] " << u.file << " " << u.backup;
    *os << "}";
}
}  // namespace launch

namespace {

using Names = std::vector<std::string>;
// Short names for the two kinds of after-game step, used by pending and undo in the checks.
constexpr UndoStep::Kind kDeleteTempRom = UndoStep::Kind::DeleteTempRom;
constexpr UndoStep::Kind kRestoreOptionFile = UndoStep::Kind::RestoreOptionFile;

// Registers the arcade emulator `emu` in emus/<emu>/ with the recorder as its executable
// "mame", and (unless told otherwise) the default rom folder roms/.
void registerArcade(const Install& in, const std::string& emu, bool romDir = true,
                    const std::string& romDirRel = "roms") {
    // Every emulator name gets an executable called "mame", so every expected command line starts
    // with "mame" and the working folder is emus/<emu>.
    launchtest::installRecorder(in.dir.native("emus/" + emu), "mame");
    // The folder is stored in storedDir form. The command-line test shows that storedDir("scan")
    // joined directly with "pacman" gives the stored prefix, so that form ends with a separator.
    in.set(core::kRegistry, "Emu_Dirs", emu, in.storedDir("emus/" + emu));
    in.set(core::kRegistry, "Emu_Exes", emu, "mame");
    // With romDir false, Emu_romdir is never written, which is the setup behind the "No Default
    // Rom Dir Will Not Copy Rom" notice.
    if (romDir) {
        in.dir.mkdir(romDirRel);
        in.set(core::kRegistry, "Emu_romdir", emu, in.stored(romDirRel));
    }
    // DefaultDir holds the install folder; the full-plan test expects it back as
    // labels.installDir.
    in.set(core::kMainIni, "QUIRN", "DefaultDir", in.paths.stored(in.dir.path()));
}

// The available-games list and the clone list, one record per line ("" gives an empty file).
void writeLists(const Install& in, const std::string& available, const std::string& clones) {
    // An empty text gives an existing but empty list, which reads as no records. A list file that
    // is missing makes the launch fail with "Not Found Please Goto Setup" (see NoAvailable and
    // NoClones).
    in.dir.writeCrlf("cfg/multiarc/available.txt", available);
    in.dir.writeCrlf("cfg/multiarc/clones.txt", clones);
}

// Builds one four-field available record: quoted set, the description "A Game", the emulator, and
// the folder in storedDir form. For example, ("pacman", "Mame", "scan") gives "pacman","A
// Game","Mame","<stored scan folder>" plus a newline.
std::string availableRecord(const Install& in, const std::string& set, const std::string& emu,
                            const std::string& folder) {
    return "\"" + set + "\",\"A Game\",\"" + emu + "\",\"" + in.storedDir(folder) + "\"\n";
}

// The emulator's own option file, relative to the install.
std::string optionFile(const std::string& emu) { return "emus/" + emu + "/" + emu + ".ini"; }
// The backup lives under cfg/gameini, named after the emulator. The unfinished-swap mark checked
// below is this name with ".pending" added.
std::string backupFile(const std::string& emu) { return "cfg/gameini/" + emu + ".bak"; }

// The per-game option set-up: the emulator's option file registered (holding `own`, or
// absent), the per-game option file of `game`, and the backup when one is given.
struct OptionFiles {
    // With the defaults, the emulator's own file holds "defaults", there is no backup, the game is
    // "Pac-Man" and the per-game file holds "per game". Brace initialisation fills own, backup and
    // game in that order, e.g. {"my options", std::nullopt, "Ms. Pac-Man"}.
    std::optional<std::string> own = "defaults";
    std::optional<std::string> backup;
    std::string game = "Pac-Man";
    std::string perGame = "per game";
};

// Emu_INI is registered even when own is nullopt, so the "no option file" cases have the file
// registered but absent on disk.
void writeOptionFiles(const Install& in, const std::string& emu, const OptionFiles& files) {
    in.set(core::kRegistry, "Emu_INI", emu, in.stored(optionFile(emu)));
    if (files.own) in.dir.write(optionFile(emu), *files.own);
    // gameIniFile maps the emulator and description to the per-game path. For "Other" and "Ms.
    // Pac-Man", the full-plan test expects cfg/gameini/OtherMs. Pac-Man.ini.
    in.dir.write(launch::gameIniFile(emu, files.game), files.perGame);
    if (files.backup) in.dir.write(backupFile(emu), *files.backup);
}

// Everything one runLaunch call yields: the plan, the notices shown before the run, the run's
// report, and the recorder's record.
struct Launched {
    launch::ArcadePlanned planned;
    Names notices;  // told before the run
    launch::LaunchReport report;
    // Stays empty when the run did not start, so tests that dereference it first assert that the
    // launch started.
    std::optional<launchtest::Recorded> record;

    // Returns the first step of that kind, or nullptr. The pointer points into report.afterGame,
    // so it is valid only while this Launched lives.
    const UndoStep* step(UndoStep::Kind kind) const {
        for (const UndoStep& s : report.afterGame) {
            if (s.kind == kind) return &s;
        }
        return nullptr;
    }
    bool pending(UndoStep::Kind kind) const { return step(kind) != nullptr; }
    // Takes the step back as after the user's answer; false when it failed or is not pending.
    bool undo(UndoStep::Kind kind) const { return step(kind) && launch::undo(*step(kind)); }
};

// Read, plan and run, as the window does; the recorder's record when it started.
Launched runLaunch(const Install& in, const launch::ArcadeLaunchRequest& request) {
    // A counter kept across calls gives each launch its own log (rec-1.log, rec-2.log, ...). A
    // second launch in the same install then never reads an earlier launch's record.
    static int n = 0;
    const RecorderLog log(in.dir.native("rec-" + std::to_string(++n) + ".log"));
    Launched run;
    // Reading gathers the setup from the store and catalog, and planning turns it into a plan. The
    // full-plan test checks that neither step changes a file.
    run.planned = launch::planArcadeLaunch(
        request, launch::readArcadeLaunch(request, in.store, in.catalog), in.paths);
    // Notices come from the plan before the run, as the window shows them before anything starts.
    // This is why a failure row can expect both a notice and a message.
    run.notices = launch::notices(run.planned);
    run.report = launch::runArcadeLaunch(run.planned, in.paths);
    // A run that did not start is given 0.2 seconds to show that no program wrote a record. One
    // that did start waits for its record.
    if (run.report.started) run.record = log.wait();
    else EXPECT_TRUE(log.staysAbsent(0.2)) << "a failed launch started a program";
    return run;
}

}  // namespace

// One launch that uses every part of the plan: a clone staged by its parent's zip, a
// per-game option file, a game switch and command options with a quoted word.
TEST(ArcadeLaunch, PlanOfAStagedPerGameLaunchComparedWhole) {
    Install in;
    registerArcade(in, "Other");
    // The game switch is set in the main ini, while the command options come from the registry.
    in.set(core::kMainIni, "Emu_Ext", "Other", "-game");
    in.set(core::kRegistry, "Emu_Cmd", "Other", "-rompath \"my roms\" -v");
    // pacman is listed in two scan folders with different contents. The expected staging source is
    // scan1, the first record.
    in.dir.write("scan1/pacman.zip", "first");
    in.dir.write("scan2/pacman.zip", "second");
    writeLists(in,
               availableRecord(in, "pacman", "Other", "scan1") +
                   availableRecord(in, "pacman", "Other", "scan2"),
               "mspacman,pacman\n");
    // The option file holds "my options" and there is no backup yet. The run must create the
    // backup from "my options" before the per-game text replaces the file.
    writeOptionFiles(in, "Other", {"my options", std::nullopt, "Ms. Pac-Man"});
    const launch::ArcadeLaunchRequest request{"Other", "mspacman", "Ms. Pac-Man", false};

    const launch::ArcadePlanned planned = launch::planArcadeLaunch(
        request, launch::readArcadeLaunch(request, in.store, in.catalog), in.paths);

    ArcadeLaunchPlan expected;
    expected.emulator = "Other";
    // Expected arguments: the executable, the switch, the set, then the option words. The quotes
    // are removed, so "my roms" stays one argument.
    expected.argv = {"mame", "-game", "mspacman", "-rompath", "my roms", "-v"};
    // The command-line text keeps the options exactly as typed, quotes included, unlike argv.
    expected.commandLine = "mame -game mspacman -rompath \"my roms\" -v";
    expected.workingDir = in.dir.native("emus/Other");
    expected.windowState = platform::WindowState::Normal;
    expected.labels.folder = in.storedDir("emus/Other");
    expected.labels.executable = "mame";
    expected.labels.installDir = in.paths.stored(in.dir.path());
    expected.labels.options = "-rompath \"my roms\" -v";
    expected.labels.gameSwitch = "-game";
    expected.labels.romDir = in.stored("roms");
    expected.staging = launch::RomStaging{"pacman", in.dir.native("scan1/pacman.zip"),
                                          in.dir.native("roms/pacman.zip")};
    // The last field is true because the emulator's option file existed when the launch was read.
    expected.swap = launch::OptionFileSwap{in.dir.native("cfg/gameini/OtherMs. Pac-Man.ini"),
                                           in.dir.native(optionFile("Other")),
                                           in.dir.native(backupFile("Other")), true};
    // Two steps, in order: delete the temporary rom, then restore the option file from the backup.
    // The restore names both the option file and the backup.
    expected.afterGame = {
        {kDeleteTempRom, "Click OK To Delete Temp Rom", in.dir.native("roms/pacman.zip"), "", ""},
        {kRestoreOptionFile, "Click OK To Restore Emu Defaults", in.dir.native(optionFile("Other")),
         in.dir.native(backupFile("Other")), ""},
    };
    ASSERT_TRUE(std::holds_alternative<ArcadeLaunchPlan>(planned));
    EXPECT_EQ(std::get<ArcadeLaunchPlan>(planned), expected);
    // Reading and planning change nothing.
    EXPECT_FALSE(in.dir.exists("roms/pacman.zip"));
    EXPECT_EQ(in.dir.read(optionFile("Other")), "my options");
    EXPECT_FALSE(in.dir.exists(backupFile("Other")));

    // The run applies exactly that plan.
    const RecorderLog log(in.dir.native("rec.log"));
    const launch::LaunchReport report = launch::runArcadeLaunch(planned, in.paths);
    ASSERT_TRUE(report.started) << report.startError;
    const auto record = log.wait();
    ASSERT_TRUE(record);
    // The recorder sees only the arguments after the executable, so the expected list drops
    // argv[0].
    EXPECT_EQ(record->args, Names(expected.argv.begin() + 1, expected.argv.end()));
    EXPECT_EQ(record->cwd, expected.workingDir);
    EXPECT_EQ(report.process.argv, expected.argv);
    EXPECT_EQ(report.process.commandLine, expected.commandLine);
    EXPECT_EQ(report.afterGame, expected.afterGame);
    // The run's effects: the rom is copied from scan1, the option file holds the per-game text,
    // and the backup holds the user's own options.
    EXPECT_EQ(in.dir.read("roms/pacman.zip"), "first");
    EXPECT_EQ(in.dir.read(optionFile("Other")), "per game");
    EXPECT_EQ(in.dir.read(backupFile("Other")), "my options");
}

// Switch and option texts that a user writes by hand become the arguments one command-line
// text would give, built without a quoted text in between.
TEST(ArcadeLaunch, SwitchAndOptionWordsBecomeArguments) {
    // Each row lists the switch and option texts typed by hand, the expected arguments, and the
    // command-line text they would come from.
    struct Row {
        const char* what;
        std::string gameSwitch, options, set;
        Names args;
        std::string commandLine;
    } rows[] = {
        {"quoted option words", "", "-rompath \"my roms\" -v", "pacman",
         {"pacman", "-rompath", "my roms", "-v"}, "mame pacman -rompath \"my roms\" -v"},
        {"escaped quote in an option", "", "-title \\\"x\\\"", "pacman", {"pacman", "-title", "\"x\""},
         "mame pacman -title \\\"x\\\""},
        {"a switch without a blank after it joins the game", "-x \"a b\"", "", "pacman",
         {"-x", "a bpacman"}, "mame -x \"a b\"pacman "},
        {"no game: the switch word alone", "-rompath=", "", "", {"-rompath="}, "mame -rompath= "},
        {"no game with -game", "-game", "-v", "", {"-game", "-v"}, "mame -game  -v"},
    };
    // In the switch rows, text typed after the switch is joined directly to the set name. "-x \"a
    // b\"" with pacman gives the text -x "a b"pacman, so the arguments are -x and "a bpacman".
    // With empty options the text ends in one blank.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Other");
        // An empty switch or option text is left unset, so the default switch applies.
        if (!row.gameSwitch.empty()) in.set(core::kMainIni, "Emu_Ext", "Other", row.gameSwitch);
        if (!row.options.empty()) in.set(core::kRegistry, "Emu_Cmd", "Other", row.options);
        // The set is already in the rom folder, so nothing is staged and the empty lists do not
        // stop the launch.
        in.dir.write("roms/pacman.zip", "mine");
        writeLists(in, "", "");
        // The empty description means no per-game option file is looked for. An empty set gives
        // the no-game rows: "-game" with "-v" yields the text "mame -game  -v" with two blanks,
        // but only two arguments.
        const Launched run = runLaunch(in, {"Other", row.set, "", false});
        ASSERT_TRUE(run.report.started) << run.report.startError;
        ASSERT_TRUE(run.record);
        EXPECT_EQ(run.record->args, row.args);
        EXPECT_EQ(run.report.process.commandLine, row.commandLine);
    }
}

// Covers every way the set argument is formed: the default and named switches, and, per emulator
// name with Available, whether the set is prefixed by its scan folder or staged into the rom
// folder instead.
TEST(ArcadeLaunch, CommandLineForEverySwitchNameTestAndPrefix) {
    struct Row {
        const char* what;
        std::string emu, gameSwitch, options;
        bool available;
        bool zipInRomDir;   // roms/pacman.zip already there
        std::string scanDir;  // where the scan found pacman
        // The rows show the prefix is used for Mame, Kem and CPS2Mame with Available. The name
        // comparison is case-sensitive: MameCPS is staged and gets no prefix unless the zip is
        // already in the rom folder. Nebula, Mame32, MameCPS32 and StretchMame32 never get a
        // prefix.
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
        ASSERT_TRUE(run.report.started) << run.report.startError;
        EXPECT_EQ(run.report.message, "");
        EXPECT_TRUE(run.notices.empty());
        ASSERT_TRUE(run.record);
        Names expected;
        for (std::string a : row.args) {
            // rfind at position 0 tests for a leading "<scan>", and substr(6) drops those six
            // characters. For example, "<scan>/pacman" becomes the scan folder's native path plus
            // "/pacman".
            if (a.rfind("<scan>", 0) == 0) a = in.dir.native(row.scanDir) + a.substr(6);
            expected.push_back(a);
        }
        EXPECT_EQ(run.record->args, expected);
        EXPECT_EQ(run.record->cwd, in.dir.native("emus/" + row.emu));
        // A delete step is pending exactly when the set was copied into the rom folder.
        EXPECT_EQ(run.pending(kDeleteTempRom), row.copied);
        // The rom folder holds the scanned copy when the set was staged, the pre-placed "mine"
        // when it was already there, and otherwise nothing.
        EXPECT_EQ(in.dir.read("roms/pacman.zip"),
                  row.copied ? "scanned" : row.zipInRomDir ? "mine" : "");
        // A started launch asks to minimize the main window and hide the history and documents.
        // Every failure row below expects minimizeMain false.
        EXPECT_TRUE(run.report.minimizeMain && run.report.hideHistory && run.report.hideDocuments);
    }
}

TEST(ArcadeLaunch, CommandLineTextKeepsTheStoredPrefixAndTrailingBlank) {
    Install in;
    registerArcade(in, "Mame");
    in.dir.write("scan/pacman.zip", "z");
    writeLists(in, availableRecord(in, "pacman", "Mame", "scan"), "");
    Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", true});
    ASSERT_TRUE(run.report.started) << run.report.startError;
    // Options empty: the line ends with one blank.
    EXPECT_EQ(run.report.process.commandLine, "mame " + in.storedDir("scan") + "pacman ");
    EXPECT_EQ(run.report.process.workingDir, in.dir.native("emus/Mame"));
    EXPECT_EQ(run.report.process.windowState, platform::WindowState::Normal);
    EXPECT_EQ(run.report.labels.folder, in.storedDir("emus/Mame"));
    EXPECT_EQ(run.report.labels.executable, "mame");
    // With no switch set, the label reads "space", the same as a switch written out as "space".
    EXPECT_EQ(run.report.labels.gameSwitch, "space");
    EXPECT_EQ(run.report.labels.options, "");
    EXPECT_EQ(run.report.labels.romDir, in.stored("roms"));

    // No game selected yet: executable, switch and options only; staging looks for "".
    run = runLaunch(in, {"Mame", "", "", false});
    ASSERT_TRUE(run.report.started) << run.report.startError;
    EXPECT_EQ(run.report.process.commandLine, "mame  ");
    EXPECT_EQ(run.record->args, Names{});
}

TEST(ArcadeLaunch, CloneIsStagedByItsParentsZipAndDeletedAfterTheAnswer) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", "parent zip");
    // Two clone records for mspacman. puckman comes first but has no available record, and the zip
    // expected to be staged is pacman's.
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"),
               "mspacman,puckman\nmspacman,pacman\n");
    const Launched run = runLaunch(in, {"Other", "mspacman", "Ms. Pac-Man", false});
    ASSERT_TRUE(run.report.started) << run.report.startError;
    EXPECT_EQ(run.record->args, Names{"mspacman"});
    EXPECT_EQ(in.dir.read("roms/pacman.zip"), "parent zip");
    ASSERT_TRUE(run.pending(kDeleteTempRom));
    EXPECT_FALSE(run.pending(kRestoreOptionFile));

    launchtest::RecordingPrompter prompter;
    // runArcadeCleanups shows each step's question through the prompter. The recording prompter
    // keeps each text shown, and here the delete goes ahead after the question.
    launch::runArcadeCleanups(run.report.afterGame, prompter);
    EXPECT_EQ(prompter.shown, Names{"Click OK To Delete Temp Rom"});
    EXPECT_FALSE(in.dir.exists("roms/pacman.zip"));
    // Only the temporary copy is deleted; the scanned source keeps its content.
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
    ASSERT_TRUE(run.report.started) << run.report.startError;
    EXPECT_EQ(in.dir.read("roms/pacman.zip"), "first");
    // undo takes the step back directly, without a question, and reports success.
    EXPECT_TRUE(run.undo(kDeleteTempRom));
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
    // A folder named after the set counts only when it holds a file that is not hidden. A zip of
    // another set does not count, so both of those rows stage pacman.zip.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Other");
        in.dir.write("scan/pacman.zip", "scanned");
        in.dir.write("roms/" + row.file, "mine");
        writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
        const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
        ASSERT_TRUE(run.report.started) << run.report.startError;
        EXPECT_EQ(run.pending(kDeleteTempRom), row.copied);
        // pacman.zip is in the rom folder after the launch when it was copied, or when the row
        // placed it there itself.
        EXPECT_EQ(in.dir.exists("roms/pacman.zip"), row.copied || row.file == "pacman.zip");
    }
}

TEST(ArcadeLaunch, NoDefaultRomFolderIsToldAndTheLaunchGoesOn) {
    Install in;
    registerArcade(in, "Other", /*romDir=*/false);
    in.dir.write("scan/pacman.zip", "scanned");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    // Other is not one of the prefix emulators, yet with no rom folder nothing can be staged. The
    // notice is given and the scan folder becomes the prefix.
    Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", true});
    ASSERT_TRUE(run.report.started) << run.report.startError;
    EXPECT_EQ(run.notices, Names{"No Default Rom Dir Will Not Copy Rom"});
    EXPECT_FALSE(run.pending(kDeleteTempRom));
    // Nothing was staged, so the scanned folder is the prefix.
    EXPECT_EQ(run.record->args, Names{in.dir.native("scan") + "/pacman"});

    // The four plain emulators with "Available" never need the rom folder: no message.
    registerArcade(in, "Mame", false);
    run = runLaunch(in, {"Mame", "pacman", "Pac-Man", true});
    ASSERT_TRUE(run.report.started) << run.report.startError;
    EXPECT_TRUE(run.notices.empty());
}

// The per-game option file replaces the emulator's own for the play, and after the user's
// answer the options the user had at the launch come back, whatever the backup held.
TEST(ArcadeLaunch, PerGameOptionFileSwappedInAndRestoredAfterTheAnswer) {
    struct Row {
        const char* what;
        std::string game;
        OptionFiles files;
        // This is the backup text expected right after the launch. The row without an option file
        // expects the stale backup to stay untouched.
        std::string backupAfterLaunch;     // "" : none
        std::optional<std::string> ownAfterRestore;  // nullopt: the option file is gone
    } rows[] = {
        {"plain description", "Pac-Man", {"defaults", "defaults", "Pac-Man"}, "defaults", "defaults"},
        {"a description with a slash", "Pac-Man / Puck Man",
         {"defaults", "defaults", "Pac-Man / Puck Man"}, "defaults", "defaults"},
        {"a missing backup is taken before the swap", "Pac-Man",
         {"my own settings", std::nullopt}, "my own settings", "my own settings"},
        {"without an option file the restore removes the per-game copy", "Pac-Man",
         {std::nullopt, "a stale backup"}, "a stale backup", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Mame");
        in.dir.write("roms/pacman.zip", "mine");
        writeLists(in, availableRecord(in, "pacman", "Mame", "roms"), "");
        // Every row here has a per-game file for its description, so each launch swaps and leaves
        // a restore step but no delete step, since pacman.zip is already in roms/.
        writeOptionFiles(in, "Mame", row.files);

        const Launched run = runLaunch(in, {"Mame", "pacman", row.game, false});
        ASSERT_TRUE(run.report.started) << run.report.startError;
        // During the play the emulator's file holds the per-game text, whatever description was
        // used, the one with a slash included.
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "per game");
        EXPECT_EQ(in.dir.read(backupFile("Mame")), row.backupAfterLaunch);
        ASSERT_TRUE(run.pending(kRestoreOptionFile));
        EXPECT_FALSE(run.pending(kDeleteTempRom));

        launchtest::RecordingPrompter prompter;
        launch::runArcadeCleanups(run.report.afterGame, prompter);
        EXPECT_EQ(prompter.shown, Names{"Click OK To Restore Emu Defaults"});
        // After the restore the option file exists only if it existed before the launch. With none
        // before, the restore removes the per-game copy instead of copying the backup in.
        EXPECT_EQ(in.dir.exists(optionFile("Mame")), row.ownAfterRestore.has_value());
        if (row.ownAfterRestore) {
            EXPECT_EQ(in.dir.read(optionFile("Mame")), *row.ownAfterRestore);
        }
        EXPECT_EQ(in.dir.read(backupFile("Mame")), row.backupAfterLaunch);
        // The mark that stands for an unfinished swap is gone once the restore is done.
        EXPECT_FALSE(in.dir.exists("cfg/gameini/Mame.bak.pending"));  // the swap is over
    }
}

TEST(ArcadeLaunch, CleanUpsAreIndependentAndReportFailures) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", "scanned");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    writeOptionFiles(in, "Other", {"defaults", "defaults"});
    const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
    ASSERT_TRUE(run.report.started) << run.report.startError;
    // Both steps are pending: the set was staged from scan/ and the per-game file was swapped in.
    ASSERT_TRUE(run.pending(kDeleteTempRom) && run.pending(kRestoreOptionFile));

    // The user removed the copy already: the delete fails, the options are still restored.
    std::filesystem::remove(in.dir.native("roms/pacman.zip"));
    launchtest::RecordingPrompter prompter;
    launch::runArcadeCleanups(run.report.afterGame, prompter);
    // The failed delete shows "Not Found Please Goto Setup" after its question, and the restore
    // still runs and brings back "defaults".
    EXPECT_EQ(prompter.shown, (Names{"Click OK To Delete Temp Rom", "Not Found Please Goto Setup",
                                     "Click OK To Restore Emu Defaults"}));
    EXPECT_EQ(in.dir.read(optionFile("Other")), "defaults");

    // A backup that vanished fails the restore with the same message.
    std::filesystem::remove(in.dir.native(backupFile("Other")));
    prompter.shown.clear();
    // Only the restore step runs again, now without its backup, and it fails with the same message
    // after its question.
    launch::runArcadeCleanups({*run.step(kRestoreOptionFile)}, prompter);
    EXPECT_EQ(prompter.shown, (Names{"Click OK To Restore Emu Defaults", "Not Found Please Goto Setup"}));
}

TEST(ArcadeLaunch, FailureRoutesAndWhatTheyLeave) {
    // Each setup breaks one thing in an otherwise working launch: a registry value, a list file, a
    // record, the emulator's folder or executable, the copy source, the option-file registration,
    // or two things at once.
    enum Setup {
        NoFolder, NoAvailable, NoClones, ShortRecord, GoneFolder, GoneExe, CopySourceGone,
        NoOptionFile, NoRomDirNoClones
    };
    struct Row {
        const char* what;
        Setup setup;
        const char* message;
        Names notices;  // told before the message
    } rows[] = {
        {"no folder registered", NoFolder, "Emu Not Found Please Goto Setup", {}},
        {"available list missing", NoAvailable, "Not Found Please Goto Setup", {}},
        {"clone list missing", NoClones, "Not Found Please Goto Setup", {}},
        {"a record short of its fields", ShortRecord, "Not Found Please Goto Setup", {}},
        {"emulator folder gone", GoneFolder, "Not Found Please Goto Setup", {}},
        {"executable gone", GoneExe, "Not Found Please Goto Setup", {}},
        {"scanned zip gone", CopySourceGone, "Can't Copy Already Exists", {}},
        {"per-game file but no option file registered", NoOptionFile,
         "Not Found Please Goto Setup", {}},
        {"no rom folder, then no clone list", NoRomDirNoClones, "Not Found Please Goto Setup",
         {"No Default Rom Dir Will Not Copy Rom"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Other");
        in.dir.write("scan/pacman.zip", "scanned");
        writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
        // The option file and backup both hold "defaults", so the checks at the end show that a
        // failed launch left both unchanged.
        writeOptionFiles(in, "Other", {"defaults", "defaults"});
        switch (row.setup) {
            case NoFolder: in.set(core::kRegistry, "Emu_Dirs", "Other", ""); break;
            case NoAvailable: std::filesystem::remove(in.dir.native("cfg/multiarc/available.txt")); break;
            case NoClones: std::filesystem::remove(in.dir.native("cfg/multiarc/clones.txt")); break;
            case ShortRecord:
                // The available list gets a second record with only two fields.
                writeLists(in, availableRecord(in, "pacman", "Other", "scan") + "\"galaga\",\"Galaga\"\n", "");
                break;
            case GoneFolder:
                in.set(core::kRegistry, "Emu_Dirs", "Other", in.storedDir("emus/gone"));
                break;
            // A program name that does not exist makes the start fail after the plan.
            case GoneExe: in.set(core::kRegistry, "Emu_Exes", "Other", "quirn-no-such-emulator"); break;
            case CopySourceGone: std::filesystem::remove(in.dir.native("scan/pacman.zip")); break;
            // A per-game file exists but no option file is registered to swap it into, and the
            // launch is refused.
            case NoOptionFile: in.set(core::kRegistry, "Emu_INI", "Other", ""); break;
            // The missing rom folder yields a notice first, then the missing clone list stops the
            // launch. This is why notices are collected before the message.
            case NoRomDirNoClones:
                in.set(core::kRegistry, "Emu_romdir", "Other", "");
                std::filesystem::remove(in.dir.native("cfg/multiarc/clones.txt"));
                break;
        }
        const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
        EXPECT_FALSE(run.report.started);
        EXPECT_EQ(run.report.message, row.message);
        EXPECT_EQ(run.notices, row.notices);
        EXPECT_FALSE(run.report.minimizeMain);
        // A failed launch leaves no after-game step, since whatever it staged or swapped was taken
        // back before it returned.
        EXPECT_TRUE(run.report.afterGame.empty());
        // The emulator never ran: no temporary copy stays, the option file holds its own.
        EXPECT_FALSE(in.dir.exists("roms/pacman.zip"));
        EXPECT_EQ(in.dir.read(optionFile("Other")), "defaults");
        EXPECT_EQ(in.dir.read(backupFile("Other")), "defaults");
        // In the CopySourceGone row the scanned zip was removed by the setup itself, so there is
        // nothing to compare.
        if (row.setup != CopySourceGone) {
            EXPECT_EQ(in.dir.read("scan/pacman.zip"), "scanned");
        }
    }
}

// The run checks the option file it is about to replace against what the launch read: a
// file that appeared since (the user saved options while a notice was open) is kept, not
// swapped and later removed, and what the launch staged is taken back.
TEST(ArcadeLaunch, AnOptionFileThatAppearedAfterTheReadingIsKept) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", "scanned");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    // Neither the option file nor a backup exists, so the plan records the option file as absent.
    writeOptionFiles(in, "Other", {std::nullopt, std::nullopt});
    const launch::ArcadeLaunchRequest request{"Other", "pacman", "Pac-Man", false};
    const launch::ArcadePlanned planned = launch::planArcadeLaunch(
        request, launch::readArcadeLaunch(request, in.store, in.catalog), in.paths);
    ASSERT_TRUE(std::holds_alternative<ArcadeLaunchPlan>(planned));
    ASSERT_TRUE(std::get<ArcadeLaunchPlan>(planned).swap);
    EXPECT_FALSE(std::get<ArcadeLaunchPlan>(planned).swap->optionFileExisted);

    // The option file appears between the plan and the run. The run finds that it differs from
    // what was read and refuses to launch.
    in.dir.write(optionFile("Other"), "saved meanwhile");
    const RecorderLog log(in.dir.native("rec.log"));
    const launch::LaunchReport report = launch::runArcadeLaunch(planned, in.paths);
    EXPECT_FALSE(report.started);
    EXPECT_EQ(report.message, "Not Found Please Goto Setup");
    EXPECT_TRUE(report.afterGame.empty());
    EXPECT_EQ(in.dir.read(optionFile("Other")), "saved meanwhile");
    EXPECT_FALSE(in.dir.exists("roms/pacman.zip"));
    // No program ran, and the file saved meanwhile keeps its content.
    EXPECT_TRUE(log.staysAbsent(0.2));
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
            // As a parent the name reaches staging through the clone list, so the clone "clone" is
            // launched instead.
            const std::string set = asParent ? "clone" : name;
            writeLists(in,
                       availableRecord(in, name, "Other", "scan/deep") +
                           availableRecord(in, set, "Other", "scan/deep"),
                       asParent ? "clone," + name + "\n" : "");
            const Launched run = runLaunch(in, {"Other", set, "Game", false});
            EXPECT_FALSE(run.report.started);
            EXPECT_EQ(run.report.message, "Not Found Please Goto Setup");
            EXPECT_FALSE(in.dir.exists("roms/evil.zip"));
            EXPECT_FALSE(in.dir.exists("roms/default/a/b.zip"));
            // Only roms/default and roms/default/a exist afterward, so nothing was written
            // anywhere under roms.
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
    writeOptionFiles(in, "Mame", {"defaults", std::nullopt});
    // Where "cfg\gameini\" + "Mame" + "/../../evil" + ".ini" would lead without the mapping.
    in.dir.mkdir("cfg/gameini/Mame");
    in.dir.write("cfg/evil.ini", "bait");

    // Both separator forms are tried. The launch still starts, but with no per-game file found, no
    // swap and no restore step.
    for (const std::string desc : {"/../../evil", "\\..\\..\\evil"}) {
        const Launched run = runLaunch(in, {"Mame", "pacman", desc, false});
        ASSERT_TRUE(run.report.started) << run.report.startError;
        EXPECT_FALSE(run.pending(kRestoreOptionFile));
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "defaults");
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
    // The backup holds older options than the current file. The launch must back up the current
    // ones.
    writeOptionFiles(in, "Mame", {"options set since", "options of last year"});

    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        const Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
        ASSERT_TRUE(run.report.started) << run.report.startError;
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "per game");
        // Each play backs up the options as they are at launch: the first gets "options set
        // since", the second gets the "changed again" written at the end of the first play.
        EXPECT_EQ(in.dir.read(backupFile("Mame")), play == 0 ? "options set since" : "changed again");
        EXPECT_TRUE(run.undo(kRestoreOptionFile));
        EXPECT_EQ(in.dir.read(optionFile("Mame")), play == 0 ? "options set since" : "changed again");
        in.dir.write(optionFile("Mame"), "changed again");  // the user changes options between plays
    }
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
        writeOptionFiles(in, "Mame", {"my options", std::nullopt});
        // write returns the native path of the file it created, which becomes the link's target.
        const std::string outside = in.dir.write("outside/file", "someone else's file");
        // The real file made by the setup is removed so that a symbolic link can take its place.
        std::filesystem::remove(in.dir.native(row.link));
        std::filesystem::create_symlink(outside, in.dir.native(row.link));

        const Launched run = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
        EXPECT_FALSE(run.report.started);
        EXPECT_EQ(run.report.message, "Not Found Please Goto Setup");
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "my options");
        EXPECT_EQ(in.dir.read("outside/file"), "someone else's file");
        // The launch is refused without following the link. The link remains and its target keeps
        // its content.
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
        // A set whose name starts with a dash is listed and has a zip, as the set itself or as the
        // parent of "clone". The launch is refused before any copy.
        writeLists(in, availableRecord(in, "-listxml", "Other", "scan") + availableRecord(in, set, "Other", "scan"),
                   asParent ? "clone,-listxml\n" : "");
        const Launched run = runLaunch(in, {"Other", set, "Game", false});
        EXPECT_FALSE(run.report.started);
        EXPECT_EQ(run.report.message, "Not Found Please Goto Setup");
        EXPECT_FALSE(in.dir.exists("roms/-listxml.zip"));
    }
}

TEST(ArcadeLaunch, StagingRemovesHalfCopiesOfKilledLaunches) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", "scanned");
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    const std::string target = in.dir.native("roms/galaga.zip");
    // The child writes into an AtomicFile for roms/galaga.zip and then calls _exit, which skips
    // destructors, so the temporary file is never finished or removed. The return after it is
    // never reached and only gives the lambda its string type.
    ASSERT_TRUE(testchild::run([&] {
        platform::AtomicFile half(target);  // a copy cut short by kill -9
        half.append(std::string(4096, 'z'));
        ::_exit(0);
        return std::string();
    }).has_value());
    // The half copy shows as the one entry in roms/.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(in.dir.native("roms")),
                            std::filesystem::directory_iterator()),
              1);
    const Launched run = runLaunch(in, {"Other", "pacman", "Pac-Man", false});
    ASSERT_TRUE(run.report.started) << run.report.startError;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(in.dir.native("roms")))
        left.push_back(e.path().filename().string());
    // After staging pacman, only pacman.zip remains: the half copy is gone and galaga.zip never
    // appeared.
    EXPECT_EQ(left, Names{"pacman.zip"});
}

TEST(ArcadeLaunch, StagingOnAFullDiskSaysSo) {
    Install in;
    registerArcade(in, "Other");
    in.dir.write("scan/pacman.zip", std::string(256 * 1024, 'z'));
    writeLists(in, availableRecord(in, "pacman", "Other", "scan"), "");
    const std::string roms = in.dir.native("roms");
    const auto got = testchild::run([&] {
        // Inside the child, roms/ becomes a 64 KiB file system, too small for the 256 KiB zip.
        // Where it cannot be mounted, the child returns the skip marker.
        if (!testchild::mountSmallDisk(roms, 64 * 1024)) return std::string(testchild::kSkip);
        const launch::ArcadeLaunchRequest request{"Other", "pacman", "Pac-Man", false};
        const auto r = launch::runArcadeLaunch(
            launch::planArcadeLaunch(request, launch::readArcadeLaunch(request, in.store, in.catalog), in.paths),
            in.paths);
        std::string entries;
        for (const auto& e : std::filesystem::directory_iterator(roms)) entries += e.path().filename().string() + ";";
        // The result is packed as started|message|entries. "0|...|" means the launch did not
        // start, the message names the disk, and roms/ is empty, with no partial copy left.
        return std::to_string(r.started) + "|" + r.message + "|" + entries;
    });
    ASSERT_TRUE(got.has_value());
    if (*got == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    EXPECT_EQ(*got, "0|Can't Copy pacman.zip: the disk is full|");
    // The fixed text stays for what it says: a target that is there and cannot be replaced.
    EXPECT_EQ(launch::cantCopyMessage("pacman", platform::fileResult(platform::FileError::NotOrdinary)),
              "Can't Copy Already Exists");
}

// The launcher dies during a game with a per-game option file (a crash, a logout, a kill
// while "Click OK To Restore Emu Defaults" waits): the emulator's option file holds the
// game's options and the backup the user's own. Whatever comes next, at start or with the
// next per-game launch, the user's options come back and the backup is never taken from a
// per-game copy.
TEST(ArcadeLaunch, ASwapLeftUnfinishedIsRestoredFirstNeverBackedUpOver) {
    enum class Next { NextLaunch, Start, OptionFileRemovedThenLaunch };
    const struct {
        const char* what;
        Next next;
    } rows[] = {
        {"the next per-game launch", Next::NextLaunch},
        {"the next start", Next::Start},
        {"the next launch, the option file gone meanwhile", Next::OptionFileRemovedThenLaunch},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Install in;
        registerArcade(in, "Mame");
        in.dir.write("roms/pacman.zip", "mine");
        writeLists(in, "", "");
        writeOptionFiles(in, "Mame", {"my options", std::nullopt});
        // A second per-game file, for Galaga, so the next launch swaps in different options than
        // the first.
        in.dir.write(launch::gameIniFile("Mame", "Galaga"), "galaga's options");

        // The game runs; the launcher never gets to its restore.
        const Launched first = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
        ASSERT_TRUE(first.report.started) << first.report.startError;
        ASSERT_EQ(in.dir.read(optionFile("Mame")), "per game");
        // No undo is run after the first launch, so the option file still holds the per-game text
        // and the mark of the unfinished swap remains.
        ASSERT_TRUE(in.dir.exists("cfg/gameini/Mame.bak.pending"));

        if (row.next == Next::Start) {
            std::vector<std::string> failed;
            // At start the unfinished swap is restored. The emulator is returned in the list of
            // restored ones, and the failed list stays empty.
            EXPECT_EQ(launch::restoreUnfinishedSwaps(in.store, &failed), Names{"Mame"});
            EXPECT_TRUE(failed.empty());
            EXPECT_EQ(in.dir.read(optionFile("Mame")), "my options");
            EXPECT_FALSE(in.dir.exists("cfg/gameini/Mame.bak.pending"));
            EXPECT_TRUE(launch::restoreUnfinishedSwaps(in.store).empty());  // once is enough
            continue;
        }
        // With the option file removed, the next launch is still expected to back up "my options"
        // from the earlier backup.
        if (row.next == Next::OptionFileRemovedThenLaunch) std::filesystem::remove(in.dir.native(optionFile("Mame")));

        const Launched second = runLaunch(in, {"Mame", "pacman", "Galaga", false});
        ASSERT_TRUE(second.report.started) << second.report.startError;
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "galaga's options");
        // The next launch first restores the unfinished swap, so the backup holds the user's
        // options and not the Pac-Man copy left in the option file.
        EXPECT_EQ(in.dir.read(backupFile("Mame")), "my options");  // not the per-game copy
        EXPECT_TRUE(second.undo(kRestoreOptionFile));
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "my options");
        EXPECT_FALSE(in.dir.exists("cfg/gameini/Mame.bak.pending"));

        // A finished swap leaves no mark: the next launch backs up the options as they are.
        in.dir.write(optionFile("Mame"), "changed since");
        const Launched third = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
        ASSERT_TRUE(third.report.started) << third.report.startError;
        EXPECT_EQ(in.dir.read(backupFile("Mame")), "changed since");
        EXPECT_TRUE(third.undo(kRestoreOptionFile));
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "changed since");
    }
}

// The same for an emulator that had no option file: the file the launcher leaves is the
// per-game copy, which the next start removes, so the game's options never become the
// emulator's own. A launch before that start does not guess: it is refused, nothing changes.
TEST(ArcadeLaunch, ASwapWithoutAnOptionFileLeftUnfinishedLeavesNoOptionFile) {
    for (const bool launchFirst : {false, true}) {
        SCOPED_TRACE(launchFirst ? "a per-game launch, then the start" : "the next start");
        Install in;
        registerArcade(in, "Mame");
        in.dir.write("roms/pacman.zip", "mine");
        writeLists(in, "", "");
        writeOptionFiles(in, "Mame", {std::nullopt, std::nullopt});
        in.dir.write(launch::gameIniFile("Mame", "Galaga"), "galaga's options");

        const Launched first = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
        ASSERT_TRUE(first.report.started) << first.report.startError;
        ASSERT_EQ(in.dir.read(optionFile("Mame")), "per game");
        // The mark holds "none" when the emulator had no option file before the swap.
        ASSERT_EQ(in.dir.read("cfg/gameini/Mame.bak.pending"), "none");

        if (launchFirst) {
            const Launched second = runLaunch(in, {"Mame", "pacman", "Galaga", false});
            // With a "none" mark, a per-game launch before the start is refused, and the per-game
            // copy and the mark stay as they were.
            EXPECT_FALSE(second.report.started);
            EXPECT_EQ(in.dir.read(optionFile("Mame")), "per game");
            EXPECT_EQ(in.dir.read("cfg/gameini/Mame.bak.pending"), "none");
        }
        std::vector<std::string> failed;
        // At start the per-game copy is removed instead of restored, and no backup is created.
        EXPECT_EQ(launch::restoreUnfinishedSwaps(in.store, &failed), Names{"Mame"});
        EXPECT_TRUE(failed.empty());
        EXPECT_FALSE(in.dir.exists(optionFile("Mame")));
        EXPECT_FALSE(in.dir.exists("cfg/gameini/Mame.bak.pending"));
        EXPECT_FALSE(in.dir.exists(backupFile("Mame")));

        // Then a per-game launch goes as for any emulator without an option file.
        const Launched next = runLaunch(in, {"Mame", "pacman", "Galaga", false});
        ASSERT_TRUE(next.report.started) << next.report.startError;
        EXPECT_EQ(in.dir.read(optionFile("Mame")), "galaga's options");
        EXPECT_TRUE(next.undo(kRestoreOptionFile));
        EXPECT_FALSE(in.dir.exists(optionFile("Mame")));
        EXPECT_FALSE(in.dir.exists("cfg/gameini/Mame.bak.pending"));
    }
}

// A launch that fails after its swap takes it back whole: the options, and the mark with them.
// A mark that is a link is refused like the other files under cfg\gameini.
TEST(ArcadeLaunch, SwapMarkGoesWithAFailedLaunchAndIsNeverALink) {
    Install in;
    registerArcade(in, "Mame");
    in.dir.write("roms/pacman.zip", "mine");
    writeLists(in, "", "");
    writeOptionFiles(in, "Mame", {"my options", std::nullopt});
    // The swap happens before the start fails. The failed launch must take back the option file
    // and remove the mark.
    in.set(core::kRegistry, "Emu_Exes", "Mame", "quirn-no-such-emulator");
    const Launched failed = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
    EXPECT_FALSE(failed.report.started);
    EXPECT_EQ(in.dir.read(optionFile("Mame")), "my options");
    EXPECT_FALSE(in.dir.exists("cfg/gameini/Mame.bak.pending"));

    in.set(core::kRegistry, "Emu_Exes", "Mame", "mame");
    const std::string outside = in.dir.write("outside/file", "someone else's file");
    // A mark that is a link to a file outside is refused. The launch does not start, and the
    // outside file and option file keep their contents.
    std::filesystem::create_symlink(outside, in.dir.native("cfg/gameini/Mame.bak.pending"));
    const Launched linked = runLaunch(in, {"Mame", "pacman", "Pac-Man", false});
    EXPECT_FALSE(linked.report.started);
    EXPECT_EQ(in.dir.read(optionFile("Mame")), "my options");
    EXPECT_EQ(in.dir.read("outside/file"), "someone else's file");
    std::vector<std::string> notRestored;
    // At start the linked mark is not followed. The emulator is reported as not restored, and
    // nothing is returned as restored.
    EXPECT_TRUE(launch::restoreUnfinishedSwaps(in.store, &notRestored).empty());
    EXPECT_EQ(notRestored, Names{"Mame"});
    EXPECT_EQ(in.dir.read(optionFile("Mame")), "my options");
}
