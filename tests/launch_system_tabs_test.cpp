// The table of the five system tabs: one row per tab, each page and control name used once,
// and the rules the operations read from it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "launch/system_tabs.h"

using launch::SystemTab;

TEST(SystemTabs, OneRowPerTabOnItsOwnPage) {
    std::set<int> pages;
    for (SystemTab tab : {SystemTab::Console, SystemTab::Handhelds, SystemTab::Computers, SystemTab::ArcadeSingle,
                          SystemTab::Simulators}) {
        const auto& row = launch::tabInfo(tab);
        EXPECT_EQ(row.tab, tab);
        EXPECT_TRUE(pages.insert(row.page).second) << row.caption;
        // Pages 0, 4 and 7 are the title, Arcade(m) and Setup tabs.
        EXPECT_TRUE(row.page > 0 && row.page < 7 && row.page != 4) << row.caption;
    }
    EXPECT_EQ(launch::systemTabs().size(), 5u);
}

TEST(SystemTabs, ControlNamesAreUniqueAndConsistent) {
    std::set<std::string> names;
    for (const auto& row : launch::systemTabs()) {
        SCOPED_TRACE(row.caption);
        for (const char* n : {row.frame, row.image, row.systemCombo, row.emuList, row.romList, row.romCaption,
                              row.romNameCaption, row.romName, row.exeCaption, row.display, row.run, row.config,
                              row.browse, row.manual, row.screenShots})
            if (n) EXPECT_TRUE(names.insert(n).second) << n;
        // Every tab has its list, display line and start button.
        EXPECT_TRUE(row.emuList && row.display && row.run && row.frame && row.image);
        // A system combo comes with the catalog behind it; a rom list with its Browse.
        EXPECT_EQ(row.systemCombo != nullptr, row.emulatorCatalog != nullptr);
        EXPECT_EQ(row.romList != nullptr, row.browse != nullptr);
    }
}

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

TEST(SystemTabs, RegistrationRefreshesInTheTabsOrder) {
    std::vector<SystemTab> order;
    for (const auto& row : launch::systemTabs())
        if (row.refreshOnRegister) order.push_back(row.tab);
    EXPECT_EQ(order, (std::vector<SystemTab>{SystemTab::ArcadeSingle, SystemTab::Simulators, SystemTab::Console,
                                             SystemTab::Handhelds}));
}
