#pragma once
// Registration of an emulator's executable, option file and default rom folder, and of the
// screens folder, as the setup tab and its three folder pickers record them; and the setup
// choice that decides which setup buttons the chosen emulator may use.
//
// The pickers show native folders (their drive and folder lists walk the Linux tree). What
// is written keeps the drive-letter-and-backslash form every reader of the registry expects:
// a picked folder is turned into its stored form with PathMap::stored, so "/" becomes "C:\"
// and "/home/u/emus/nes" becomes "C:\home\u\emus\nes" with the default drive table.
#include <string>
#include <vector>

#include "core/settings_store.h"
#include "platform/paths.h"
#include "setup/control_change.h"

namespace setup {

inline constexpr const char* kSetupPlaceholder = "Select emu or simulator to setup";
inline constexpr const char* kScreensKey = core::settings::kScreens.key;
inline constexpr const char* kRomDirectoryCaption = "Rom Directory";
inline constexpr const char* kScreenDirectoryCaption = "Screen Directory";

// The emulators that have a game-list command ("Update Games"): exact names, case included.
bool hasGameListCommand(const std::string& emulator);
// Why the game-list command of `emulator` can never work on this system (its script has no
// emulator option to run here), or empty when it can or there is none.
std::string gameListUnavailable(const std::string& emulator);

// Setup choice: the click of the setup combo (and every change of tab) with its text.
struct SetupChoice {
    bool updateGamesEnabled = false;  // "Update Games": always applied, also for the placeholder
    // Its tooltip, applied with it: why it stays disabled for an emulator that has a list
    // script which cannot work here; empty otherwise.
    std::string updateGamesTip;
    bool stopped = true;              // the placeholder: nothing below applies, change nothing else
    std::string optionsMode;          // the value for the hidden Label3 (Emu_Con, trimmed)
    ControlChange exeBrowse = ControlChange::Keep;      // Command3
    ControlChange romDirBrowse = ControlChange::Keep;   // Command18
    ControlChange iniBrowse = ControlChange::Keep;      // Command6: enabled for "ini"/"ini2" only,
                                                        // never disabled
};
SetupChoice chooseSetupEmulator(const std::string& comboText, const core::SettingsStore& store);
core::Outcome outcome(const SetupChoice& c);

// A native folder as a picker shows it, in stored form. A trailing '/' (other than the root's)
// is dropped first, as a folder list never shows one. A folder on no drive of the table keeps
// its native form (PathMap::stored); a relative or empty path gives "" (nothing to record).
std::string storedFolder(const platform::PathMap& paths, const std::string& nativeFolder);

// OK of the executable picker `emudir`.
struct RegisterExecutableResult {
    bool written = false;  // both keys saved. False with no emulator name or no drive for the
                           // folder (nothing written, the operation ends silently), or when a
                           // write failed (`saved` says which file and why)
    std::string dirsValue;  // Emu_Dirs as written: stored folder + "\"
    std::string exesValue;  // Emu_Exes as written: the file name, empty when none selected
    // The last write tried: the failed one when a write failed (the window hands it to the
    // save notice), the program name's when both were saved. Empty when nothing was tried.
    core::Saved saved;
    // When the registry changed: the window runs, in this order, the emulator choice of the
    // multi-arcade combo, then of the single-arcade, simulator, console and handheld lists,
    // so that every tab shows the new registration.
    bool refreshTabs = false;
};
RegisterExecutableResult registerExecutable(const core::SettingsStore& store,
                                            const platform::PathMap& paths,
                                            const std::string& emulator,
                                            const std::string& nativeFolder,
                                            const std::string& fileName);

// OK of the option file picker `frmINI`: Emu_INI = stored folder + "\" + file name.
struct RegisterOptionFileResult {
    bool written = false;  // saved; false when nothing was tried or the write failed
    std::string value;
    core::Saved saved;     // the write's outcome, for the save notice
};
RegisterOptionFileResult registerOptionFile(const core::SettingsStore& store,
                                            const platform::PathMap& paths,
                                            const std::string& emulator,
                                            const std::string& nativeFolder,
                                            const std::string& fileName);

// Save of the rom folder window `Romdirect`.
struct RegisterFolderResult {
    bool written = false;   // false when the folder key is empty, the folder is on no drive,
                            // or the write failed (`saved` says why)
    bool screens = false;   // the key was "Screens": core::settings::kScreens
    std::string value;      // the stored folder, no backslash added
    core::Saved saved;      // the write's outcome, for the save notice
    // Whatever the key: the console (File1) and handheld (File2) rom file lists now show
    // this native folder with these files, and File1 is enabled. The window is closed.
    std::string romListFolder;
    std::vector<std::string> romFiles;
    bool enableConsoleRomList = true;
};
RegisterFolderResult registerFolder(const core::SettingsStore& store,
                                    const platform::PathMap& paths, const std::string& folderKey,
                                    const std::string& nativeFolder);
// The save told, and both rom file lists (Console, Handhelds) on the folder.
core::Outcome outcome(const RegisterFolderResult& r);

}  // namespace setup
