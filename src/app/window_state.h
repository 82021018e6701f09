#pragma once
// The values one event of the main window hands to the next. The window's hidden labels
// (and the visible ones that show them) only mirror these fields, for display and for tests;
// every operation is fed from here, never from a label's text. Values are the bytes the
// files hold: display conversion happens only when a label shows them.
#include <map>
#include <optional>
#include <string>

#include "core/outcome.h"

namespace app {

struct WindowState {
    // Read at start; the options follow their check boxes.
    std::string screens;   // the screens folder
    std::string skin;      // the skin folder, or "None"
    bool history = false;  // "History Box"
    bool faq = false;      // "Game FAQ"
    bool readme = false;   // "Readme.txt"

    // The selected game (Arcade(m) list, or the single-game arcade emulator's game).
    std::string romSet;
    std::string parent = " ";  // a single blank for a game that is no clone

    std::string optionsMode;       // of the emulator chosen on the current tab
    std::string setupOptionsMode;  // of the emulator chosen in the setup combo
    std::string defaultRomDir;     // Console, Handhelds
    std::string fullPathSetting;   // Console, Handhelds
    std::string simulatorFolder;   // for the simulator's manual
    std::string configEmulator;    // the emulator the options editor configures

    // The folder (native) each page's rom file list shows.
    std::map<core::Page, std::string> romFolder;

    // The last launch's values, each as read; one a launch did not read keeps its value.
    std::map<core::Value, std::string> launch;
    // The last program a launcher started.
    std::optional<core::Started> lastProcess;

    // A named value (core::Value); RomFolder is the rom folder of `page`.
    const std::string* find(core::Value v, core::Page page = core::Page::Here) const;
    void set(core::Value v, const std::string& text, core::Page page = core::Page::Here);
};

}  // namespace app
