#pragma once
// The main window's widening for the picture panel ("Screen Shots") and its narrowing back,
// as a visible motion that ends within about a quarter of a second whatever the distance
// and the display scale, and keeps the window on its screen.
//
// All values are in the toolkit's logical pixels (what the window layer reads from the
// window's frame and its screen's available area). The number of steps depends on time
// only (one per frame, at most one per pixel), so a scaled display or a longer way takes
// the same time. When the widened window would run off the right edge of its screen, it
// moves left as it grows; wider than the whole screen it is made as wide as the screen, at
// the screen's left edge. Narrowing goes back to `homeLeft`, the place the window had
// before the widening moved it, when the window layer still knows it.
#include <optional>
#include <vector>

namespace app {

inline constexpr int kMotionMillis = 240;
inline constexpr int kFrameMillis = 16;

struct Span {
    int left = 0;
    int width = 0;
    bool operator==(const Span&) const = default;
};

// The window's frame at each step, the last one the end position; empty when the window is
// already there. `from`: the frame now; `screen`: the available area of its screen.
std::vector<Span> widthMotion(Span from, int toWidth, Span screen, std::optional<int> homeLeft = {},
                              int durationMillis = kMotionMillis, int frameMillis = kFrameMillis);

// Where the frame ends: the width, capped to the screen, and the left edge.
Span motionTarget(Span from, int toWidth, Span screen, std::optional<int> homeLeft = {});

}  // namespace app
