#pragma once
// "Run" of the multi-game arcade tab (and the double-click of its game list): the command
// line of the chosen emulator and game, rom staging, the per-game option file swap, the
// start, and the two clean-ups the user confirms afterwards.
//
// The launch is three steps, so that every decision is taken on values read once and can
// be looked at whole before anything on disk changes:
//   1. readArcadeLaunch: every setting, list record and file fact the launch depends on.
//   2. planArcadeLaunch: a pure function of those values: either the failure to show, or
//      the plan (program and arguments, working folder, the notices to tell the user before
//      the start, the file to stage, the option file to swap, the steps that take both back).
//   3. runArcadeLaunch: applies the plan (stage, swap, start) and reports what started, or
//      undoes what it did and reports the failure.
// The window tells the notices through its prompter before step 3 (never from the middle of
// a launch), applies the report (after a start it minimises itself and hides the History
// window and the documents viewer), and then runs the report's clean-ups with their
// questions ("Click OK To Delete Temp Rom", "Click OK To Restore Emu Defaults").
//
// Command line: X + switch + P + S + " " + O, where the switch is " " for the default
// "space", " -game " and " -g " for those two, else " " + W with no blank after it; P, the
// folder where the rom folder scan found the game, is only kept under the conditions of
// the launch steps. `commandLine` keeps that text with P as stored ("C:\roms\"). The
// process gets the same pieces as an argv built directly: X, the switch's words, P in
// native form ("/roms/") + S as one argument (glued to the switch's last word when the
// switch is not followed by a blank), then the words of O.
//
// Names that become file names are checked first: a rom set name or a parent name with a
// separator, "..", or a control character ends the launch with "Not Found Please Goto
// Setup" before any file is touched. The per-game option file's name comes from
// launch/gameini.h, which keeps descriptions holding '/' inside cfg\gameini.
//
// The option file swap copies "cfg\gameini\" + E + T + ".ini" over the emulator's option
// file when that per-game file exists; the restore copies "cfg\gameini\" + E + ".bak" back.
// The backup is taken from the emulator's option file right before every swap (an older
// backup could hold options the user has changed since), so the restore always puts back
// the options the user had at the launch. When the emulator had no option file yet, the
// restore removes the per-game copy. A per-game file or a backup that is a link is refused,
// and so is an option file that is no longer what the launch read (gone, or come).
// A swap whose restore never ran (the launcher died during the game) is found by its mark:
// its backup goes back first and stays the backup (launch/option_swap.h).
//
// Staging removes the half copies an earlier, killed launch left in the rom folder. A copy
// that fails on a full disk or a device error says so ("Can't Copy pacman.zip: the disk is
// full") instead of the fixed "Can't Copy Already Exists".
//
// Failures after the staging or the option file swap (the swap itself, an emulator folder
// that cannot be entered, a start that fails) undo what this launch did (the temporary rom
// copy is deleted, the option file backup is copied back) before the message: the emulator
// never ran, so the user's rom folder and option file are left as they were.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/catalog.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "launch/outcome.h"

namespace launch {

inline constexpr const char* kCantCopy = "Can't Copy Already Exists";
inline constexpr const char* kNoDefaultRomDir = "No Default Rom Dir Will Not Copy Rom";
inline constexpr const char* kDeleteTempRomQuestion = "Click OK To Delete Temp Rom";
inline constexpr const char* kRestoreDefaultsQuestion = "Click OK To Restore Emu Defaults";

struct ArcadeLaunchRequest {
    std::string emulator;   // E: Combo1's text
    std::string romSet;     // S: Label11
    std::string listEntry;  // T: the selected entry of List1 ("" when none)
    bool available = false; // A: "Available" ticked
};

// Step 1: what the launch reads. Settings are trimmed and cut as the store reads them.
struct ArcadeLaunchValues {
    std::string emulatorFolder;  // F: Emu_Dirs, stored form, "" when not registered
    std::string executable;      // X: Emu_Exes
    std::string installDir;      // D: DefaultDir
    std::string gameSwitch;      // W: Emu_Ext of the main settings file
    std::string options;         // O: Emu_Cmd
    std::string romDir;          // R: Emu_romdir, stored form
    std::string optionFile;      // I: Emu_INI, stored form

    // The two lists, each read whole; a list that cannot be read, or has a short line,
    // counts as not read.
    bool availableListRead = false;
    bool cloneListRead = false;
    std::string stagedSet;  // G: the set's parent from the clone list (last record), else S
    // The folder where the scan found S (the last record of S), when it did.
    std::optional<std::string> setFolder;
    // The folder of the first record of G: where the staging copies from.
    std::optional<std::string> stagedSetFolder;

    // The files as they are at the reading.
    bool stagedSetInRomDir = false;  // R\G.zip, or a folder R\G\ holding an ordinary file
    bool perGameFileExists = false;  // cfg\gameini\ E T .ini
    bool optionFileExists = false;   // I is an ordinary file
    bool unfinishedSwap = false;     // the swap mark of E is there (launch/gameini.h)

    bool operator==(const ArcadeLaunchValues&) const = default;
};

// A rom set's zip copied into the emulator's default rom folder for one play.
struct RomStaging {
    std::string set;   // G, for the message of a failed copy
    std::string from;  // native: the scan folder's G.zip
    std::string to;    // native: R/G.zip

    bool operator==(const RomStaging&) const = default;
};

// The per-game option file copied over the emulator's own for one play.
struct OptionFileSwap {
    std::string perGameFile;  // native cfg/gameini/E T.ini
    std::string optionFile;   // native I
    std::string backup;       // native cfg/gameini/E.bak, taken from I right before the swap
    bool optionFileExisted = false;  // false: there is nothing to back up; the undo removes I

    bool operator==(const OptionFileSwap&) const = default;
};

// Step 2, a launch that goes ahead.
struct ArcadeLaunchPlan {
    std::string emulator;                // E: names the emulator's log
    std::vector<std::string> argv;       // argv[0] the program X, resolved in workingDir
    std::string commandLine;             // the stored-form text, for the labels and the log
    std::string workingDir;              // native emulator folder
    platform::WindowState windowState = platform::WindowState::Normal;
    LaunchLabels labels;
    std::vector<std::string> notices;    // tell the user before the run, in this order
    std::optional<RomStaging> staging;
    std::optional<OptionFileSwap> swap;
    std::vector<UndoStep> afterGame;     // undo of the staging, then of the swap

    bool operator==(const ArcadeLaunchPlan&) const = default;
};

// Step 2, a launch that ends before anything is touched. The notices met before the end
// are still told, before the report's message.
struct ArcadeLaunchFailure {
    std::vector<std::string> notices;
    LaunchReport report;  // its message, and the labels as far as the launch read them

    bool operator==(const ArcadeLaunchFailure&) const = default;
};

using ArcadePlanned = std::variant<ArcadeLaunchFailure, ArcadeLaunchPlan>;

// The message of a failed staging copy of `set`.zip.
std::string cantCopyMessage(const std::string& set, const platform::FileResult& why);

ArcadeLaunchValues readArcadeLaunch(const ArcadeLaunchRequest& request,
                                    const core::SettingsStore& store,
                                    const core::Catalog& catalog);

ArcadePlanned planArcadeLaunch(const ArcadeLaunchRequest& request,
                               const ArcadeLaunchValues& values, const platform::PathMap& paths);

// The notices to tell the user before the run, for a plan and for a failure alike.
const std::vector<std::string>& notices(const ArcadePlanned& planned);

// Step 3. A failure gives its report; a plan is applied. `paths` places the emulator's log.
LaunchReport runArcadeLaunch(const ArcadePlanned& planned, const platform::PathMap& paths);
LaunchReport runArcadeLaunch(const ArcadeLaunchPlan& plan, const platform::PathMap& paths);

// Takes one step back (no question). False when it failed.
bool undo(const UndoStep& step);

// The clean-ups after the game: each step's question, then the step; a failed step is told
// with "Not Found Please Goto Setup" and does not keep the next one from running.
void runArcadeCleanups(const std::vector<UndoStep>& afterGame, core::Prompter& prompter);

}  // namespace launch
