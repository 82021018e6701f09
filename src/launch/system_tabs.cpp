#include "launch/system_tabs.h"
#include "core/keys.h"

namespace launch {

namespace {

using WS = platform::WindowState;
using core::Page;

constexpr SystemTabInfo kTabs[] = {
    {.tab = SystemTab::ArcadeSingle, .page = Page::ArcadeSingle, .caption = "Arcade(s)",
     .windowState = WS::Maximized, .emuListTip = "Select Emu", .romName = true,
     .runTip = "Runs game and/or emu", .screenShots = true},
    {.tab = SystemTab::Simulators, .page = Page::Simulators, .caption = "Simulators",
     .windowState = WS::Minimized, .emuListTip = "Select Simulator to Run.", .exeCaptionText = "Sim EXE:",
     .runCaption = "Run Sim", .runTip = "Runs the Simulator.", .manual = true, .doubleClickRuns = true},
    {.tab = SystemTab::Console, .page = Page::Console, .caption = "Console",
     .emulatorCatalog = keys::kConsoleEmus, .windowState = WS::Maximized, .systemChoice = true,
     .systemPrompt = "Select System", .systemTip = "Select Console System To See a List of Emus",
     .emuListTip = "Emus For The Selected System", .romFiles = true, .config = true, .browse = true,
     .doubleClickRuns = true},
    {.tab = SystemTab::Handhelds, .page = Page::Handhelds, .caption = "Handhelds",
     .emulatorCatalog = keys::kHandheldEmus, .windowState = WS::Maximized, .systemChoice = true,
     .systemPrompt = "Select Handheld", .systemTip = "Select Handheld System To See a List of Emus",
     .emuListTip = "Emus For The Selected System", .romFiles = true, .config = true, .browse = true},
    {.tab = SystemTab::Computers, .page = Page::Computers, .caption = "Computers",
     .emulatorCatalog = keys::kComputerEmus, .windowState = WS::Normal, .systemChoice = true,
     .systemPrompt = "Select Computer", .systemTip = "Select Computer System To See a List of Emus",
     .emuListTip = "Emus For The Selected System", .runTip = "Runs Selected Emu", .config = true,
     .refreshOnRegister = false},
};

}  // namespace

std::span<const SystemTabInfo> systemTabs() { return kTabs; }

const SystemTabInfo& tabInfo(SystemTab tab) {
    for (const auto& row : kTabs)
        if (row.tab == tab) return row;
    return kTabs[0];  // every enumerator has its row
}

const SystemTabInfo* tabOfPage(core::Page page) {
    for (const auto& row : kTabs)
        if (row.page == page) return &row;
    return nullptr;
}

}  // namespace launch
