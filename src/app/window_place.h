#pragma once
// Where the History window and the documents viewer open: on the main window's screen,
// beside the main window and never over its tab control, so the game list they describe
// stays visible and usable. Values are the toolkit's logical pixels, in desktop
// coordinates (a second screen has its own offset).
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

// The top-left corner for a window of `width` x `height` (its frame). Tried in order:
// right of the main window's frame, left of it, below it, above it, each moved up or down
// to fit the screen, the first that lies on the screen and off `avoid` (the tab control)
// wins. `below` moves the window down by that much (to stack a second window under the
// first). Failing all, the screen's right edge, then its left edge, when off `avoid`;
// failing that too, the screen's bottom right corner.
Point placeBeside(const Rect& main, const Rect& avoid, int width, int height, const Rect& screen,
                  int below = 0);

}  // namespace app
