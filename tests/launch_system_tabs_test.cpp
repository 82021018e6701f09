// The table of the five system tabs: one row per tab on a page of its own, and the rules the
// operations read from it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "launch/system_tabs.h"

using launch::SystemTab;

// Each tab's row must sit on a page no other tab uses. tabOfPage must return the address of that
// very row, not a copy.
TEST(SystemTabs, OneRowPerTabOnItsOwnPage) {
    std::set<core::Page> pages;
    for (SystemTab tab : {SystemTab::Console, SystemTab::Handhelds, SystemTab::Computers, SystemTab::ArcadeSingle,
                          SystemTab::Simulators}) {
        const auto& row = launch::tabInfo(tab);
        EXPECT_EQ(row.tab, tab);
        EXPECT_TRUE(pages.insert(row.page).second) << row.caption;
        EXPECT_EQ(launch::tabOfPage(row.page), &row) << row.caption;
    }
    EXPECT_EQ(launch::systemTabs().size(), 5u);
    // Pages that belong to no system tab map to nullptr.
    for (core::Page other : {core::Page::Title, core::Page::Arcade, core::Page::Setup, core::Page::Here})
        EXPECT_EQ(launch::tabOfPage(other), nullptr);
}

// These pairings keep each operation from reaching a feature whose partner is absent, such as a
// system choice without its catalog or prompt. Every caption and tip string must also be present.
TEST(SystemTabs, ThingsComeWithWhatTheyNeed) {
    for (const auto& row : launch::systemTabs()) {
        SCOPED_TRACE(row.caption);
        // A system choice comes with the catalog behind it and its prompt; a rom list with
        // its Browse.
        EXPECT_EQ(row.systemChoice, row.emulatorCatalog != nullptr);
        EXPECT_EQ(row.systemChoice, row.systemPrompt != nullptr);
        // A rom file list and its Browse button come and go together.
        EXPECT_EQ(row.romFiles, row.browse);
        EXPECT_TRUE(row.caption && row.emuListTip && row.exeCaptionText && row.runCaption);
    }
}

// Computers is the only tab with a normal window and no refresh on registration, and Simulators
// starts minimized.
TEST(SystemTabs, WindowStatesAndRefreshAsTheTabsNeed) {
    struct Row {
        SystemTab tab;
        platform::WindowState state;
        bool refresh;
    } rows[] = {
        {SystemTab::Console, platform::WindowState::Maximized, true},
        {SystemTab::Handhelds, platform::WindowState::Maximized, true},
        {SystemTab::Computers, platform::WindowState::Normal, false},
        {SystemTab::ArcadeSingle, platform::WindowState::Maximized, true},
        {SystemTab::Simulators, platform::WindowState::Minimized, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(launch::tabInfo(r.tab).windowState, r.state) << launch::tabInfo(r.tab).caption;
        EXPECT_EQ(launch::tabInfo(r.tab).refreshOnRegister, r.refresh) << launch::tabInfo(r.tab).caption;
    }
}

// The refresh order is the table's own row order: ArcadeSingle and Simulators come before Console
// and Handhelds, and Computers is left out.
TEST(SystemTabs, RegistrationRefreshesInTheTabsOrder) {
    std::vector<SystemTab> order;
    for (const auto& row : launch::systemTabs())
        if (row.refreshOnRegister) order.push_back(row.tab);
    EXPECT_EQ(order, (std::vector<SystemTab>{SystemTab::ArcadeSingle, SystemTab::Simulators, SystemTab::Console,
                                             SystemTab::Handhelds}));
}
