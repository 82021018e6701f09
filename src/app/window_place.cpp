#include "app/window_place.h"

#include <algorithm>

namespace app {

namespace {

constexpr int kGap = 4;

int clampTop(int top, int height, const Rect& screen) {
    return std::max(screen.top, std::min(top, screen.bottom() - height));
}

}  // namespace

Point placeBeside(const Rect& main, const Rect& avoid, int width, int height, const Rect& screen, int below) {
    const int top = main.top + below;
    const Rect tries[] = {
        {main.right() + kGap, clampTop(top, height, screen), width, height},
        {main.left - kGap - width, clampTop(top, height, screen), width, height},
        {main.left, clampTop(main.bottom() + kGap + below, height, screen), width, height},
        {main.left, clampTop(main.top - kGap - height - below, height, screen), width, height},
        {screen.right() - width, clampTop(top, height, screen), width, height},
        {screen.left, clampTop(top, height, screen), width, height},
    };
    for (const Rect& r : tries)
        if (r.inside(screen) && !r.intersects(avoid)) return {r.left, r.top};
    return {std::max(screen.left, screen.right() - width), std::max(screen.top, screen.bottom() - height)};
}

}  // namespace app
