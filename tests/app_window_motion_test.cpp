// The widening and narrowing of the main window: quick whatever the distance and the
// scale, monotonic, and on the screen at every step.
#include <gtest/gtest.h>

#include "app/window_motion.h"

using app::Span;

TEST(AppWindowMotion, EndsWithinAQuarterSecondOnTheScreenAtEveryStep) {
    struct Row {
        const char* what;
        Span from;
        int to;
        Span screen;
        Span end;
    } rows[] = {
        // 5565 and 11457 twips at 96 DPI are 371 and 764 pixels.
        {"room to the right", {100, 371}, 764, {0, 1280}, {100, 764}},
        {"centred on 1280: fits as it is", {454, 371}, 764, {0, 1280}, {454, 764}},
        {"near the right edge", {800, 371}, 764, {0, 1280}, {516, 764}},
        {"second screen to the right", {2200, 371}, 764, {1280, 1280}, {1796, 764}},
        {"scale 2: wider than the whole screen", {134, 371}, 764, {0, 640}, {0, 640}},
        {"narrowing stays where it is", {516, 764}, 371, {0, 1280}, {516, 371}},
        {"a long way", {0, 100}, 3000, {0, 4000}, {0, 3000}},
        {"one pixel", {0, 371}, 372, {0, 1280}, {0, 372}},
        {"no screen known", {900, 371}, 764, {0, 0}, {900, 764}},
    };
    for (const auto& r : rows) {
        const auto steps = app::widthMotion(r.from, r.to, r.screen);
        ASSERT_FALSE(steps.empty()) << r.what;
        EXPECT_EQ(steps.back(), r.end) << r.what;
        EXPECT_EQ(app::motionTarget(r.from, r.to, r.screen), r.end) << r.what;
        EXPECT_LE(static_cast<int>(steps.size()) * app::kFrameMillis, 300) << r.what;
        const bool growing = r.end.width > r.from.width;
        int width = r.from.width;
        for (const Span& s : steps) {
            EXPECT_TRUE(growing ? s.width >= width : s.width <= width) << r.what;  // one way only
            width = s.width;
            if (r.screen.width > 0) {
                EXPECT_GE(s.left, r.screen.left) << r.what;
                EXPECT_LE(s.left + s.width, r.screen.left + r.screen.width) << r.what;
            }
        }
    }
}

TEST(AppWindowMotion, StepsFollowTimeNotDistance) {
    // The same time for a short and a long way; a very short way takes one step per pixel.
    EXPECT_EQ(app::widthMotion({0, 371}, 764, {0, 1280}).size(), 15u);
    EXPECT_EQ(app::widthMotion({0, 742}, 1528, {0, 2560}).size(), 15u);
    EXPECT_EQ(app::widthMotion({0, 371}, 375, {0, 1280}).size(), 4u);
    EXPECT_TRUE(app::widthMotion({10, 371}, 371, {0, 1280}).empty());
    // The first steps are the larger ones: it starts at once and settles gently.
    const auto s = app::widthMotion({0, 371}, 764, {0, 1280});
    EXPECT_GT(s[0].width - 371, s.back().width - s[s.size() - 2].width);
}

TEST(AppWindowMotion, NarrowingReturnsToWhereTheWindowWas) {
    // Widened near the right edge, it moved from 800 to 516; narrowing puts it back.
    const auto back = app::widthMotion({516, 764}, 371, {0, 1280}, 800);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back(), (Span{800, 371}));
    // A home that would not fit any more (the screen changed) is kept on the screen.
    EXPECT_EQ(app::motionTarget({0, 640}, 371, {0, 640}, 500), (Span{269, 371}));
    // The home only matters for narrowing.
    EXPECT_EQ(app::motionTarget({100, 371}, 764, {0, 1280}, 0), (Span{100, 764}));
}
