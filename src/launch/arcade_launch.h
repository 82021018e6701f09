#pragma once
// "Run" of the multi-game arcade tab (and the double-click of its game list): the command
// line of the chosen emulator and game, rom staging, the per-game option file swap, the
// start, and the two clean-ups the user confirms afterwards.
//
// The operation runs in three phases, because the user is asked twice after the start:
//   1. launchArcade: everything up to the start. The window then shows `message` (if any),
//      and after a start minimises itself and hides the History window and the documents
//      viewer.
//   2. after the OK of "Click OK To Delete Temp Rom" (only when pending.deleteTempRom):
//      deleteTempRom.
//   3. after the OK of "Click OK To Restore Emu Defaults" (only when
//      pending.restoreOptionFile): restoreOptionFile.
// runArcadeCleanups does phases 2 and 3 with their messages through a Prompter.
//
// Command line: X + switch + P + S + " " + O, where the switch is " " for the default
// "space", " -game " and " -g " for those two, else " " + W with no blank after it; P, the
// folder where the rom folder scan found the game, is only kept under the conditions of
// the launch steps. `commandLine` keeps that text with P as stored ("C:\roms\"); the
// process gets it with P in native form ("/roms/"), tokenised, with X and P + S quoted
// when they hold blanks.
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
// restore removes the per-game copy. A per-game file or a backup that is a link is refused.
//
// Staging removes the half copies an earlier, killed launch left in the rom folder. A copy
// that fails on a full disk or a device error says so ("Can't Copy pacman.zip: the disk is
// full") instead of the fixed "Can't Copy Already Exists".
//
// Failures after the staging or the option file swap (the swap itself, an emulator folder
// that cannot be entered, a start that fails) undo what this launch did (the temporary rom
// copy is deleted, the option file backup is copied back) before the message: the emulator
// never ran, so the user's rom folder and option file are left as they were.
#include <string>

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

enum class ArcadeRoute {
    Started,
    EmuNotFound,  // no emulator folder registered: "Emu Not Found Please Goto Setup"
    CantCopy,     // the staging copy failed: "Can't Copy Already Exists"
    NotFound,     // any other failure: "Not Found Please Goto Setup"
};

// What is left to do after the start. Native paths, fixed by the launch.
struct ArcadeCleanup {
    bool deleteTempRom = false;
    std::string tempRom;  // R/G.zip
    bool restoreOptionFile = false;
    std::string backup;      // cfg/gameini/E.bak
    std::string optionFile;  // I
    bool optionFileWasMissing = false;  // the restore removes I instead of copying back
};

struct ArcadeLaunchResult {
    ArcadeRoute route = ArcadeRoute::NotFound;
    std::string message;  // show in an OK box when not empty
    LaunchLabels labels;  // hidden labels, also set on failure as far as read
    StartedProcess process;
    bool minimizeMain = false;   // after a start
    bool hideHistory = false;    // after a start
    bool hideDocuments = false;  // after a start
    ArcadeCleanup pending;       // after a start only
    std::string startError;      // diagnostics
};

// The message of a failed staging copy of `set`.zip.
std::string cantCopyMessage(const std::string& set, const platform::FileResult& why);

// Phase 1. "No Default Rom Dir Will Not Copy Rom" is shown through `prompter` at the
// moment the launch meets it (before the start); the launch then goes on.
ArcadeLaunchResult launchArcade(const ArcadeLaunchRequest& request,
                                const core::SettingsStore& store, const core::Catalog& catalog,
                                core::Prompter& prompter);

struct CleanupResult {
    bool ok = true;
    std::string message;  // kNotFound when the step failed: show it
};
// Phase 2: delete the temporary rom copy.
CleanupResult deleteTempRom(const ArcadeCleanup& pending);
// Phase 3: copy the option file backup back over the emulator's option file.
CleanupResult restoreOptionFile(const ArcadeCleanup& pending);

// Phases 2 and 3 with their questions and failure messages. A failed delete does not keep
// the option file from being restored: the two clean-ups are independent.
void runArcadeCleanups(const ArcadeCleanup& pending, core::Prompter& prompter);

}  // namespace launch
