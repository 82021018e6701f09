/*
 * Maps what the logic names (system tabs, a core::Thing on a page, core::Value mirrors,
 * app::Backdrop parts and page indexes) to object names, using constant tables searched from the
 * front. For a system tab's page, thingName goes through launch::tabOfPage to that tab's
 * SystemTabNames row and picks one field with systemThing. Every other page is looked up in
 * kOtherThings. A lookup with no match returns null, except namesOf and the page index functions,
 * which fall back to a first entry.
 */
#include "ui/things.h"

namespace ui {

namespace {

using core::Page;
using core::Thing;
using core::Value;
using launch::SystemTab;

// One row per system tab, in the field order of SystemTabNames, with null for a control the tab
// lacks: only Console and Handhelds have a rom list and its caption, and only the single-game
// arcade tab has the rom name pair.
constexpr SystemTabNames kTabNames[] = {
    {SystemTab::ArcadeSingle, "Frame9", "Image13", nullptr, "List4", nullptr, nullptr, "Label27", "Label29",
     "Label28", "Label30", "Command12", nullptr, nullptr, nullptr, "Command11"},
    {SystemTab::Simulators, "Frame5", "Image9", nullptr, "List2", nullptr, nullptr, nullptr, nullptr, "Label31",
     "Label32", "Command5", nullptr, nullptr, "Command24", nullptr},
    {SystemTab::Console, "Frame6", "Image8", "Combo3", "List3", "File1", "Label40", nullptr, nullptr, "Label22",
     "Label23", "Command8", "Command7", "Command17", nullptr, nullptr},
    {SystemTab::Handhelds, "Frame7", "Image11", "Combo5", "List5", "File2", "Label50", nullptr, nullptr, "Label33",
     "Label34", "Command13", "Command14", "Command26", nullptr, nullptr},
    {SystemTab::Computers, "Frame8", "Image10", "Combo6", "List6", nullptr, nullptr, nullptr, nullptr, "Label38",
     "Label39", "Command15", "Command16", nullptr, nullptr, nullptr},
};

struct PageThing {
    Page page;
    Thing thing;
    const char* name;
};

// The things of the pages that are no system tab.
constexpr PageThing kOtherThings[] = {
    {Page::Arcade, Thing::EmulatorChoice, "Combo1"},
    {Page::Arcade, Thing::DisplayLine, "Label18"},
    {Page::Arcade, Thing::RomName, "Label11"},
    {Page::Arcade, Thing::Run, "cmdRun"},
    {Page::Arcade, Thing::Config, "Command4"},
    {Page::Arcade, Thing::ScreenShots, "Command2"},
    {Page::Setup, Thing::SetupChoice, "Combo2"},
    {Page::Setup, Thing::ExeBrowse, "Command3"},
    {Page::Setup, Thing::IniBrowse, "Command6"},
    {Page::Setup, Thing::RomDirBrowse, "Command18"},
    {Page::Setup, Thing::UpdateGames, "Command25"},
};

// Label11 here is also the Arcade page's RomName thing in kOtherThings, so that one label both
// names the rom and mirrors Value::RomSet.
constexpr std::pair<Value, const char*> kMirrors[] = {
    {Value::Screens, "Label37"},       {Value::Skin, "Label47"},
    {Value::RomSet, "Label11"},        {Value::Parent, "Label36"},
    {Value::OptionsMode, "Label16"},   {Value::SetupOptionsMode, "Label3"},
    {Value::DefaultRomDir, "Label41"}, {Value::FullPathSetting, "Label42"},
    {Value::SimulatorFolder, "Label49"}, {Value::ConfigEmulator, "Label21"},
    {Value::LaunchFolder, "txtvalue"}, {Value::LaunchExecutable, "exe"},
    {Value::LaunchInstallDir, "defaultdir"}, {Value::LaunchOptions, "Label15"},
    {Value::LaunchSwitch, "lblext"},   {Value::LaunchRomDir, "Label44"},
};

// The tab pictures among these have the same names as the image field of kTabNames (Image8 to
// Image11 and Image13), so a skin dressing a tab's backdrop reaches the picture stretched behind
// that tab's frame.
constexpr std::pair<app::Backdrop, const char*> kBackdrops[] = {
    {app::Backdrop::Title, "Image6"},     {app::Backdrop::Arcade, "Image7"},
    {app::Backdrop::Console, "Image8"},   {app::Backdrop::Simulators, "Image9"},
    {app::Backdrop::Computers, "Image10"}, {app::Backdrop::Handhelds, "Image11"},
    {app::Backdrop::Setup, "Image12"},    {app::Backdrop::ArcadeSingle, "Image13"},
    {app::Backdrop::Window, "Image14"},
};

// The index order of the tabs as pageIndex and pageAt see it; both functions hard-code its length
// of eight.
constexpr Page kPages[] = {Page::Title,   Page::Simulators, Page::Handhelds, Page::ArcadeSingle,
                           Page::Arcade,  Page::Console,    Page::Computers, Page::Setup};

const char* systemThing(const SystemTabNames& n, Thing thing) {
    switch (thing) {
        case Thing::EmulatorChoice: return n.emuList;
        case Thing::RomFiles: return n.romList;
        case Thing::DisplayLine: return n.display;
        case Thing::RomName: return n.romName;
        case Thing::Run: return n.run;
        case Thing::Config: return n.config;
        case Thing::Browse: return n.browse;
        case Thing::Manual: return n.manual;
        case Thing::ScreenShots: return n.screenShots;
        // Any thing a system tab does not expose through SystemTabNames, such as the Setup page's
        // choices, has no name here.
        default: return nullptr;
    }
}

}  // namespace

const SystemTabNames& namesOf(SystemTab tab) {
    for (const auto& n : kTabNames)
        if (n.tab == tab) return n;
    return kTabNames[0];  // every tab has its row
}

const char* thingName(Page page, Thing thing) {
    // A system tab's page never reaches kOtherThings, so a thing missing from its row stays null
    // even when another page has a control for it.
    if (const launch::SystemTabInfo* tab = launch::tabOfPage(page)) return systemThing(namesOf(tab->tab), thing);
    for (const PageThing& t : kOtherThings)
        if (t.page == page && t.thing == thing) return t.name;
    return nullptr;
}

const char* mirrorLabel(Value value) {
    for (const auto& [v, name] : kMirrors)
        if (v == value) return name;
    return nullptr;
}

const char* backdropName(app::Backdrop backdrop) {
    for (const auto& [b, name] : kBackdrops)
        if (b == backdrop) return name;
    return nullptr;
}

int pageIndex(Page page) {
    for (int i = 0; i < 8; ++i)
        if (kPages[i] == page) return i;
    // An unknown page counts as index 0, the Title page.
    return 0;
}

Page pageAt(int index) { return index >= 0 && index < 8 ? kPages[index] : Page::Title; }

}  // namespace ui
