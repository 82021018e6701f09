#include "launch/system_tabs.h"
#include "core/keys.h"

namespace launch {

namespace {

using WS = platform::WindowState;

constexpr SystemTabInfo kTabs[] = {
    {.tab = SystemTab::ArcadeSingle, .page = 3, .caption = "Arcade(s)",
     .windowState = WS::Maximized, .frame = "Frame9", .image = "Image13",
     .emuList = "List4", .emuListTip = "Select Emu",
     .romNameCaption = "Label27", .romName = "Label29",
     .exeCaption = "Label28", .display = "Label30",
     .run = "Command12", .runTip = "Runs game and/or emu", .screenShots = "Command11"},
    {.tab = SystemTab::Simulators, .page = 1, .caption = "Simulators",
     .windowState = WS::Minimized, .frame = "Frame5", .image = "Image9",
     .emuList = "List2", .emuListTip = "Select Simulator to Run.",
     .exeCaption = "Label31", .exeCaptionText = "Sim EXE:", .display = "Label32",
     .run = "Command5", .runCaption = "Run Sim", .runTip = "Runs the Simulator.",
     .manual = "Command24", .doubleClickRuns = true},
    {.tab = SystemTab::Console, .page = 5, .caption = "Console",
     .emulatorCatalog = keys::kConsoleEmus, .windowState = WS::Maximized,
     .frame = "Frame6", .image = "Image8", .systemCombo = "Combo3", .systemPrompt = "Select System",
     .systemTip = "Select Console System To See a List of Emus",
     .emuList = "List3", .emuListTip = "Emus For The Selected System",
     .romList = "File1", .romCaption = "Label40", .exeCaption = "Label22", .display = "Label23",
     .run = "Command8", .config = "Command7", .browse = "Command17", .doubleClickRuns = true},
    {.tab = SystemTab::Handhelds, .page = 2, .caption = "Handhelds",
     .emulatorCatalog = keys::kHandheldEmus, .windowState = WS::Maximized,
     .frame = "Frame7", .image = "Image11", .systemCombo = "Combo5", .systemPrompt = "Select Handheld",
     .systemTip = "Select Handheld System To See a List of Emus",
     .emuList = "List5", .emuListTip = "Emus For The Selected System",
     .romList = "File2", .romCaption = "Label50", .exeCaption = "Label33", .display = "Label34",
     .run = "Command13", .config = "Command14", .browse = "Command26"},
    {.tab = SystemTab::Computers, .page = 6, .caption = "Computers",
     .emulatorCatalog = keys::kComputerEmus, .windowState = WS::Normal,
     .frame = "Frame8", .image = "Image10", .systemCombo = "Combo6", .systemPrompt = "Select Computer",
     .systemTip = "Select Computer System To See a List of Emus",
     .emuList = "List6", .emuListTip = "Emus For The Selected System",
     .exeCaption = "Label38", .display = "Label39",
     .run = "Command15", .runTip = "Runs Selected Emu", .config = "Command16",
     .refreshOnRegister = false},
};

}  // namespace

std::span<const SystemTabInfo> systemTabs() { return kTabs; }

const SystemTabInfo& tabInfo(SystemTab tab) {
    for (const auto& row : kTabs)
        if (row.tab == tab) return row;
    return kTabs[0];  // every enumerator has its row
}

}  // namespace launch
