#pragma once
// The colours the window layer uses for what must stay readable: captions of disabled
// buttons, and the ring that shows which control has the keyboard focus on the dark
// background. Kept here, beside the contrast rule they are checked against (WCAG 2: 4.5:1
// for text, 3:1 for a focus indicator against what surrounds it).
#include <string>

namespace app {

inline constexpr unsigned kWindowBackground = 0x000000;
inline constexpr unsigned kListBackground = 0x101010;
inline constexpr unsigned kDisabledButtonBackground = 0x555555;
inline constexpr unsigned kDisabledButtonText = 0xd8d8d8;
inline constexpr unsigned kFocusRing = 0xffd21f;

// The contrast ratio of two sRGB colours (0xRRGGBB), from 1 to 21.
double contrastRatio(unsigned a, unsigned b);

// "#rrggbb", for style sheets.
std::string cssColour(unsigned rgb);

}  // namespace app
