#pragma once
// The five system tabs described once. Everything that differs between "Console",
// "Handhelds", "Computers", "Arcade(s)" and "Simulators" is a field of a row here: the
// catalog its emulator list comes from, which things it has (a system choice, a rom file
// list, a "Manual" button ...) with their captions, the window state its emulators start
// in, and whether registering an executable refreshes it. The window builds one page per
// row (ui::SystemPage) and alone knows the names of the controls (ui/things.h); the
// operations of launch/selection and launch/system_launch read their rules from the row.
// Adding a system tab is one row here, one row of control names, and its catalog files.
#include <span>
#include <string>

#include "core/outcome.h"
#include "platform/process.h"

namespace launch {

enum class SystemTab { Console, Handhelds, Computers, ArcadeSingle, Simulators };

struct SystemTabInfo {
    SystemTab tab = SystemTab::Console;
    core::Page page = core::Page::Console;  // the page of the main window
    const char* caption = nullptr;          // the tab's caption
    // Catalog of "system","emulator" records behind the system choice; null: no system
    // choice, the emulator list is filled at start.
    const char* emulatorCatalog = nullptr;
    platform::WindowState windowState = platform::WindowState::Maximized;  // recorded, not imposed
    // What the tab has.
    bool systemChoice = false;
    const char* systemPrompt = nullptr;  // the system choice's text while nothing is picked
    const char* systemTip = nullptr;
    const char* emuListTip = nullptr;
    bool romFiles = false;   // a rom file list, "Available Roms"
    bool romName = false;    // a "Rom Name:" line (the single-game arcade's game)
    const char* exeCaptionText = "Emu EXE:";
    const char* runCaption = "Run";
    const char* runTip = nullptr;
    bool config = false;       // "Config Emu"
    bool browse = false;       // the rom folder "Browse"
    bool manual = false;       // "Manual"
    bool screenShots = false;  // "Screen Shots"
    bool doubleClickRuns = false;  // a double-click of the emulator or rom list starts it
    // Registering an executable re-runs this tab's emulator choice (in table order).
    bool refreshOnRegister = true;
};

// In the order a registration refreshes them: single-arcade, simulators, console, handhelds
// (the multi-arcade tab is refreshed first by the window); Computers is not refreshed.
std::span<const SystemTabInfo> systemTabs();
const SystemTabInfo& tabInfo(SystemTab tab);
// The tab of a page, or nothing for a page that is no system tab.
const SystemTabInfo* tabOfPage(core::Page page);

}  // namespace launch
