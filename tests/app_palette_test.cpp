// Disabled captions and the focus ring are readable on the window's dark colours.
#include <gtest/gtest.h>

#include "app/palette.h"

// The table checks that the ratio is the same in either argument order: 21 for black and white, 1
// for two equal colours. The 0.02 tolerance covers the two-decimal values written here.
TEST(AppPalette, ContrastRatios) {
    const struct {
        unsigned a, b;
        double ratio;
    } rows[] = {
        {0x000000, 0xffffff, 21.0},
        {0xffffff, 0x000000, 21.0},
        {0x777777, 0x777777, 1.0},
        {0x333333, 0x777777, 2.82},  // the old disabled caption: too faint
        {0x767676, 0xffffff, 4.54},
    };
    // std::hex prints a failing pair of colours in hexadecimal.
    for (const auto& r : rows) EXPECT_NEAR(app::contrastRatio(r.a, r.b), r.ratio, 0.02) << std::hex << r.a << " " << r.b;
}

TEST(AppPalette, DisabledCaptionsAndFocusRingAreReadable) {
    // Captions need at least 4.5 against their button; the focus ring needs at least 3.0 against
    // every background it is drawn on.
    EXPECT_GE(app::contrastRatio(app::kDisabledButtonText, app::kDisabledButtonBackground), 4.5);
    EXPECT_GE(app::contrastRatio(app::kFocusRing, app::kWindowBackground), 3.0);
    EXPECT_GE(app::contrastRatio(app::kFocusRing, app::kListBackground), 3.0);
    EXPECT_GE(app::contrastRatio(app::kFocusRing, app::kDisabledButtonBackground), 3.0);
    EXPECT_EQ(app::cssColour(app::kFocusRing), "#ffd21f");
    // The output is lower-case #rrggbb, and each byte keeps its leading zero.
    EXPECT_EQ(app::cssColour(0x0a0b0c), "#0a0b0c");
}
