#pragma once
// The start buttons of the system tabs: "Run" on "Console", "Handhelds", "Computers" and
// "Arcade(s)", "Run Sim" on "Simulators" (and the double-clicks bound to them).
//
// The command line, its parts joined with nothing between them:
//   Console, Handhelds  executable + rom part + " " + command options   (maximized)
//   Computers           executable + " " + command options              (normal)
//   Arcade(s)           executable + " " + command options              (maximized)
//   Simulators          executable                                      (minimized)
// The rom part is empty without a selected rom file, else " " + file name; when the
// emulator's full-path setting asks for it, " " + the rom list's folder + "/" + file name.
// A file name that starts with '-' is given as "./" + file name, so that the emulator never
// takes the file for one of its options.
//
// The full-path setting (section PATH of cfg\quirn.ini, held in Label42 by the emulator
// choice) asks for the full path when it is empty (present with nothing after the '=') or
// exactly "yes"; every other value ("none", the default, "no", "Yes", ...) gives the bare
// file name. Case counts, as in every yes/no option of the settings file.
//
// The full path is built from the native folder the rom file list shows and '/': the
// started emulator runs on Linux and needs a path it can open, so `commandLine` and the
// started argv both carry the native path.
//
// The process starts detached in the native emulator folder (the launcher's own working
// folder never changes, so "returning to the install folder" cannot fail). The program part
// resolves against that folder.
#include <string>

#include "core/settings_store.h"
#include "launch/outcome.h"
#include "launch/selection.h"
#include "platform/paths.h"

namespace launch {

// True for the full-path setting values that ask for the rom file's folder.
bool wantsFullRomPath(const std::string& fullPathSetting);

struct SystemLaunchRequest {
    SystemTab tab = SystemTab::Console;
    std::string emulator;         // the tab's emulator list text
    std::string romFile;          // Console/Handhelds: the rom file list's selected file, or ""
    std::string romFolder;        // Console/Handhelds: the native folder the rom file list shows
    std::string fullPathSetting;  // Console/Handhelds: hidden Label42
};

// The message is kNotFound or kEmuNotFound; hideHistory is set after a start on "Arcade(s)".
using SystemLaunchResult = LaunchReport;

SystemLaunchResult launchSystem(const SystemLaunchRequest& request,
                                const core::SettingsStore& store);

}  // namespace launch
