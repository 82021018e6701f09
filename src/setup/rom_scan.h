#pragma once
// The user's rom folders and the list of the games really present in them.
//
// `cfg\multiarc\romdirs.txt` lists the folders (stored form, in the order they were added);
// a scan tests every record of the multi-arcade game list in every folder and rebuilds
// `cfg\multiarc\available.txt`, which the arcade tab's "Available" view and the arcade
// launch read.
//
// A set S is present in folder F when F holds an ordinary file named exactly S + ".zip"
// (letter case included), or a sub-folder S that holds at least one ordinary file. Hidden
// names (a leading dot) are not seen, and a name that could leave the folder (a separator,
// "..", a control character) is never present.
//
// Output order, which the readers rely on: grouped by rom folder in list order; within a
// folder the game list's order; with "Merged Sets", a found parent's clones (clone-list
// order, only those listed for the parent's emulator) directly before the parent. One record
// per folder and per emulator; clone records do not count as found.
//
// Each folder is listed once and each list read once, so a scan of the full game list
// against folders of many thousand zips takes a fraction of a second. The new list is
// written whole beside the old one and renamed over it: a scan that fails leaves the
// previous list exactly as it was.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace setup {

inline constexpr const char* kRomDirsList = "cfg\\multiarc\\romdirs.txt";
inline constexpr const char* kAvailableList = "cfg\\multiarc\\available.txt";
inline constexpr const char* kGameList = "cfg\\multiarc\\multigames.txt";
inline constexpr const char* kCloneList = "cfg\\multiarc\\clones.txt";

inline constexpr const char* kRomDirsCaption = "Directories To Search";
inline constexpr const char* kSearchCaption = "Searching For Roms";
inline constexpr const char* kScanQuestion = "This Process Cannot Be Stopped! Do you wish to Proceed?";
inline constexpr const char* kReconfigureRomDirs = "Please Reconfigure Rom Directories";
inline constexpr const char* kDeviceNotAvailable = "Device Not Available";

// "  Found " + n + " Rom Sets" (two blanks before "Found").
std::string foundMessage(std::size_t found);

// ---- the rom folder list --------------------------------------------------------------

// Every record of the rom folder list in file order; empty when the list is not there.
std::vector<std::string> loadRomFolders(const platform::PathMap& paths);

// Add: one record appended (the list is created when missing). `nativeFolder` is the folder
// the window's folder list shows; it is recorded in stored form ("C:\home\u\roms").
struct AddRomFolderResult {
    bool added = false;      // false: nothing written (no drive holds it, or the list is not writable)
    std::string storedFolder;  // the text added to the list and shown in the window's list
};
AddRomFolderResult addRomFolder(const platform::PathMap& paths, const std::string& nativeFolder);

// Clear: the list file is deleted (when there is one); the window empties its list.
// False when a list that is there could not be deleted.
bool clearRomFolders(const platform::PathMap& paths);

// The window's drive list changed to `driveText` ("c: [/]").
struct RomDirsDriveChange {
    bool ok = false;
    std::string folder;   // when ok: the drive's native root, for the folder list
    std::string message;  // when !ok: "Device Not Available"; the folder list keeps its folder
};
RomDirsDriveChange chooseRomDirsDrive(const platform::DriveTable& drives, const std::string& driveText);

// ---- the scan -----------------------------------------------------------------------

// Told the set being tested, for the progress window; called for every game-list record in
// every folder, so a window should repaint only now and then.
using ScanProgress = std::function<void(std::string_view setName)>;

// Done asks first; nothing changes until the user answers yes.
struct ScanRequest {
    bool merged = false;
    std::string question = kScanQuestion;  // Yes / No
};
ScanRequest requestScan(bool merged);

struct ScanResult {
    bool ran = false;    // false: the user said No; the window stays open, nothing changed
    bool ok = false;     // the list was rewritten
    std::size_t found = 0;
    std::size_t records = 0;  // records written (clone records included)
    // ran: the found message, or "Please Reconfigure Rom Directories", or, when the system
    // could not write the list, availableNotWrittenMessage with the reason.
    std::string message;
};
// "The list of available games could not be written: the disk is full. It was left as it was."
std::string availableNotWrittenMessage(const std::string& reason);
// The scan itself, after the answer. On any failure (a list missing, a folder that cannot be
// entered, a clone list missing when a parent is found under "Merged Sets", a failed write)
// the available-games list is left exactly as it was.
ScanResult runScan(const platform::PathMap& paths, const ScanRequest& request, bool yes,
                   const ScanProgress& progress = {});

// The records a scan would write, in order, without touching any file: what runScan writes.
// `ok` false carries the failure (message set as above).
struct ScanRecords {
    bool ok = false;
    std::size_t found = 0;
    std::vector<std::vector<std::string>> records;  // (set, description, emulator, folder + "\")
};
ScanRecords scanRecords(const platform::PathMap& paths, bool merged, const ScanProgress& progress = {});

}  // namespace setup
