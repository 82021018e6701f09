#pragma once
// The five system tabs described once. Everything that differs between "Console",
// "Handhelds", "Computers", "Arcade(s)" and "Simulators" is a field of a row here: the
// catalog its emulator list comes from, which controls it has and their names, the window
// state its emulators start in, its background picture, and whether registering an
// executable refreshes it. The window builds one page per row (ui::SystemPage); the
// operations of launch/selection and launch/system_launch read their rules from the row.
// Adding a system tab is one row here plus its catalog files.
#include <span>
#include <string>

#include "platform/process.h"

namespace launch {

enum class SystemTab { Console, Handhelds, Computers, ArcadeSingle, Simulators };

struct SystemTabInfo {
    SystemTab tab = SystemTab::Console;
    int page = 0;                  // index in SSTab1
    const char* caption = nullptr;  // the tab's caption
    // Catalog of "system","emulator" records behind the system combo; null: no system combo,
    // the emulator list is filled at start.
    const char* emulatorCatalog = nullptr;
    platform::WindowState windowState = platform::WindowState::Maximized;  // recorded, not imposed
    // Object names (and texts) of the tab's controls; null where the tab has no such control.
    const char* frame = nullptr;         // background frame
    const char* image = nullptr;         // its stretched picture (the skin's picture for this tab)
    const char* systemCombo = nullptr;   // Combo3 / Combo5 / Combo6
    const char* systemPrompt = nullptr;  // the system combo's text while nothing is picked
    const char* systemTip = nullptr;
    const char* emuList = nullptr;       // List3 / List5 / List6 / List4 / List2
    const char* emuListTip = nullptr;
    const char* romList = nullptr;       // File1 / File2
    const char* romCaption = nullptr;    // its "Available Roms" label
    const char* romNameCaption = nullptr;  // "Rom Name:" label (Arcade(s))
    const char* romName = nullptr;         // its value
    const char* exeCaption = nullptr;    // the "Emu EXE:" / "Sim EXE:" label
    const char* exeCaptionText = "Emu EXE:";
    const char* display = nullptr;       // display line: Label23 / Label34 / Label39 / Label30 / Label32
    const char* run = nullptr;           // start button
    const char* runCaption = "Run";
    const char* runTip = nullptr;
    const char* config = nullptr;        // "Config Emu"
    const char* browse = nullptr;        // rom folder "Browse"
    const char* manual = nullptr;        // "Manual" (Simulators)
    const char* screenShots = nullptr;   // "Screen Shots" (Arcade(s))
    bool doubleClickRuns = false;        // a double-click of the emulator or rom list starts it
    // Registering an executable re-runs this tab's emulator choice (in table order).
    bool refreshOnRegister = true;
};

// In the order a registration refreshes them: single-arcade, simulators, console, handhelds
// (the multi-arcade tab is refreshed first by the window); Computers is not refreshed.
std::span<const SystemTabInfo> systemTabs();
const SystemTabInfo& tabInfo(SystemTab tab);

}  // namespace launch
