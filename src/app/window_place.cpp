#include "app/window_place.h"

#include <algorithm>

namespace app {

namespace {

constexpr int kGap = 4;

int clampTop(int top, int height, const Rect& screen) {
    return std::max(screen.top, std::min(top, screen.bottom() - height));
}

int clampLeft(int left, int width, const Rect& screen) {
    return std::max(screen.left, std::min(left, screen.right() - width));
}

long long overlap(const Rect& a, const Rect& b) {
    const long long w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

Point placeBeside(const Rect& main, const std::vector<Avoid>& avoid, int width, int height, const Rect& screen,
                  int below) {
    const int top = main.top + below;
    const Rect tries[] = {
        {main.right() + kGap, clampTop(top, height, screen), width, height},
        {main.left - kGap - width, clampTop(top, height, screen), width, height},
        {main.left, clampTop(main.bottom() + kGap + below, height, screen), width, height},
        {main.left, clampTop(main.top - kGap - height - below, height, screen), width, height},
        {screen.right() - width, clampTop(top, height, screen), width, height},
        {screen.left, clampTop(top, height, screen), width, height},
    };
    for (const Rect& r : tries) {
        if (r.inside(screen) && std::none_of(avoid.begin(), avoid.end(), [&](const Avoid& a) { return r.intersects(a.rect); }))
            return {r.left, r.top};
    }
    // Each try moved onto the screen, and the screen's corners: the one that covers least.
    std::vector<Rect> places;
    for (const Rect& r : tries) places.push_back({clampLeft(r.left, width, screen), r.top, width, height});
    const int right = clampLeft(screen.right() - width, width, screen), bottom = clampTop(screen.bottom() - height, height, screen);
    const int left = screen.left, upper = screen.top;
    for (const Point& c : {Point{right, bottom}, Point{left, bottom}, Point{right, upper}, Point{left, upper}})
        places.push_back({c.x, c.y, width, height});
    const Rect* best = nullptr;
    long long bestCost = 0;
    for (const Rect& r : places) {
        long long cost = 0;
        for (const Avoid& a : avoid) cost += static_cast<long long>(a.weight) * overlap(r, a.rect);
        if (!best || cost < bestCost) best = &r, bestCost = cost;
    }
    return {best->left, best->top};
}

}  // namespace app
