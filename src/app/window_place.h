#pragma once
// Where the History window and the documents viewer open: on the main window's screen,
// beside the main window and never over its tab control or its pictures, so the game list
// they describe, the Run button and the pictures stay visible and usable. On a screen too
// small for that they go where they cover least. Values are the toolkit's logical pixels, in
// desktop coordinates (a second screen has its own offset).
#include <vector>

namespace app {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool intersects(const Rect& o) const {
        return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
    }
    bool inside(const Rect& o) const {
        return left >= o.left && top >= o.top && right() <= o.right() && bottom() <= o.bottom();
    }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// A part of the main window to keep clear, and what covering one pixel of it costs.
struct Avoid {
    Rect rect;
    int weight = 1;
};

// The top-left corner for a window of `width` x `height` (its frame). Tried in order:
// right of the main window's frame, left of it, below it, above it, each moved up or down
// to fit the screen, then the screen's right and left edges; the first that lies on the
// screen and off every part in `avoid` wins. `below` moves the window down by that much (to
// stack a second window under the first). When none does, the place on the screen among
// those and the screen's four corners that covers the least (by weight), the first of equals.
Point placeBeside(const Rect& main, const std::vector<Avoid>& avoid, int width, int height, const Rect& screen,
                  int below = 0);
// The same with one part to keep clear (the tab control).
inline Point placeBeside(const Rect& main, const Rect& avoid, int width, int height, const Rect& screen,
                         int below = 0) {
    return placeBeside(main, std::vector<Avoid>{{avoid, 1}}, width, height, screen, below);
}

}  // namespace app
