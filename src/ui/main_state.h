#pragma once
// The values one event of the main window hands to the next. The window's hidden labels
// (and the visible ones named below) only mirror these fields, for display and for tests;
// every operation is fed from here, never from a label's text. Values are the bytes the
// files hold: display conversion happens only when a label shows them.
#include <map>
#include <string>

#include "core/settings_store.h"
#include "launch/outcome.h"
#include "launch/system_tabs.h"

namespace ui {

struct MainState {
    // Read at start.
    std::string screens;  // Label37: the screens folder
    std::string skin;     // Label47: the skin folder, or "None"
    bool history = false;  // Check3 "History Box"
    bool faq = false;      // Check4 "Game FAQ"
    bool readme = false;   // Check5 "Readme.txt"

    // The selected game (Arcade(m) list, or the single-game arcade emulator's game).
    std::string romSet;        // Label11
    std::string parent = " ";  // Label36: a single blank for a game that is no clone

    std::string optionsMode;       // Label16: of the emulator chosen on the current tab
    std::string setupOptionsMode;  // Label3: of the emulator chosen in the setup combo
    std::string defaultRomDir;     // Label41 (Console, Handhelds)
    std::string fullPathSetting;   // Label42 (Console, Handhelds)
    std::string simulatorFolder;   // Label49: for the simulator's manual
    std::string configEmulator;    // Label21: the emulator the options editor configures

    // The folder (native) each tab's rom file list shows.
    std::map<launch::SystemTab, std::string> romFolder;

    // The values of the last launch: txtvalue, exe, defaultdir, Label15, lblext, Label44.
    launch::LaunchLabels launch;
    launch::StartedProcess lastProcess;

    // Failed saves already told to the user in this session (each file and reason once).
    core::SaveNotices saveNotices;
};

// A launch's values: those it read replace the held ones, the others stay.
inline void keepLaunchLabels(launch::LaunchLabels& held, const launch::LaunchLabels& read) {
    auto keep = [](std::optional<std::string>& h, const std::optional<std::string>& r) {
        if (r) h = r;
    };
    keep(held.folder, read.folder);
    keep(held.executable, read.executable);
    keep(held.installDir, read.installDir);
    keep(held.options, read.options);
    keep(held.gameSwitch, read.gameSwitch);
    keep(held.romDir, read.romDir);
}

}  // namespace ui
