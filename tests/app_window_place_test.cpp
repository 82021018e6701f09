// Where the History window and the documents viewer open: on the main window's screen,
// never over the tab control.
#include <gtest/gtest.h>

#include "app/window_place.h"

using app::Point;
using app::Rect;

TEST(AppWindowPlace, BesideTheMainWindowOnItsScreenOffTheTabs) {
    const Rect screen{0, 0, 1280, 1024};
    struct Row {
        const char* what;
        Rect main, tabs;
        int w, h;
        Rect screen;
        int below;
        Point at;
    } rows[] = {
        {"right of the window", {300, 200, 380, 400}, {300, 240, 365, 290}, 380, 300, screen, 0, {684, 200}},
        {"stacked under the first", {300, 200, 380, 400}, {300, 240, 365, 290}, 380, 220, screen, 304, {684, 504}},
        {"stacked, moved up to fit", {300, 600, 380, 400}, {300, 640, 365, 290}, 380, 220, screen, 304, {684, 804}},
        {"left when the right is full", {850, 200, 380, 400}, {850, 240, 365, 290}, 380, 300, screen, 0, {466, 200}},
        {"widened and centred: below", {258, 100, 764, 400}, {258, 140, 365, 290}, 380, 300, screen, 0, {258, 504}},
        {"no room around: moved up from below, off the tabs", {100, 100, 1000, 900}, {100, 140, 365, 290}, 380, 300,
         screen, 0, {100, 724}},
        {"no room around and tall tabs: a screen edge", {100, 100, 1000, 900}, {100, 140, 365, 880}, 380, 300,
         screen, 0, {900, 100}},
        {"second screen", {1500, 100, 380, 400}, {1500, 140, 365, 290}, 380, 300, {1280, 0, 1280, 1024}, 0,
         {1884, 100}},
        {"scale 2 on a small screen: under the tabs", {0, 0, 640, 460}, {0, 20, 365, 290}, 200, 150, {0, 0, 640, 512},
         0, {0, 362}},
    };
    for (const auto& r : rows) {
        const Point p = app::placeBeside(r.main, r.tabs, r.w, r.h, r.screen, r.below);
        EXPECT_EQ(p, r.at) << r.what << ": got " << p.x << "," << p.y;
        const Rect placed{p.x, p.y, r.w, r.h};
        EXPECT_TRUE(placed.inside(r.screen)) << r.what;
        EXPECT_FALSE(placed.intersects(r.tabs)) << r.what;
    }
}

TEST(AppWindowPlace, WithNoPlaceOffTheTabsItStaysOnTheScreen) {
    // A window as large as the screen covers everything; it is kept on the screen.
    const Point p = app::placeBeside({0, 0, 600, 400}, {0, 0, 600, 400}, 640, 480, {0, 0, 640, 480});
    EXPECT_EQ(p, (Point{0, 0}));
    const Point q = app::placeBeside({0, 0, 600, 400}, {0, 0, 600, 400}, 700, 500, {0, 0, 640, 480});
    EXPECT_EQ(q, (Point{0, 0}));
}

// A screen the main window fills: every place covers some of it. The window goes where it
// covers least, weighing the pictures and the Run button above the rest of the tab control.
TEST(AppWindowPlace, OnASmallScreenWhereItCoversLeast) {
    const Rect screen{0, 0, 800, 600};
    const Rect main{0, 0, 800, 600};
    const Rect tabs{0, 20, 500, 560};
    const Rect run{400, 550, 80, 24};
    struct Row {
        const char* what;
        Rect pictures;
        Point at;
    } rows[] = {
        // The corner under the pictures covers nothing.
        {"a free corner under the pictures", {500, 20, 300, 300}, {500, 400}},
        // Pictures down the whole right side: over the list, not over them.
        {"over the list rather than the pictures", {500, 20, 300, 580}, {0, 0}},
    };
    for (const auto& r : rows) {
        const std::vector<app::Avoid> avoid{{tabs, 1}, {r.pictures, 4}, {run, 4}};
        const Point p = app::placeBeside(main, avoid, 300, 200, screen);
        EXPECT_EQ(p, r.at) << r.what << ": got " << p.x << "," << p.y;
        const Rect placed{p.x, p.y, 300, 200};
        EXPECT_TRUE(placed.inside(screen)) << r.what;
        EXPECT_FALSE(placed.intersects(r.pictures)) << r.what;
        EXPECT_FALSE(placed.intersects(run)) << r.what;
    }
}
