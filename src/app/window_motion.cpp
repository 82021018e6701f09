#include "app/window_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {

// Keeps a frame of `width` inside the screen, moving it left first and right only when it
// starts left of the screen.
int fitLeft(int left, int width, Span screen) {
    left = std::min(left, screen.left + screen.width - width);
    return std::max(left, screen.left);
}

}  // namespace

Span motionTarget(Span from, int toWidth, Span screen, std::optional<int> homeLeft) {
    Span to;
    to.width = screen.width > 0 ? std::min(toWidth, screen.width) : toWidth;
    const int wanted = (to.width < from.width && homeLeft) ? *homeLeft : from.left;
    to.left = screen.width > 0 ? fitLeft(wanted, to.width, screen) : wanted;
    return to;
}

std::vector<Span> widthMotion(Span from, int toWidth, Span screen, std::optional<int> homeLeft,
                              int durationMillis, int frameMillis) {
    const Span to = motionTarget(from, toWidth, screen, homeLeft);
    std::vector<Span> steps;
    if (to == from) return steps;
    const int distance = std::max(std::abs(to.width - from.width), std::abs(to.left - from.left));
    const int frames = std::max(1, durationMillis / std::max(1, frameMillis));
    const int n = std::clamp(distance, 1, frames);
    steps.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double eased = t * (2.0 - t);  // fast at first, gentle at the end
        Span s;
        s.width = from.width + static_cast<int>(std::lround((to.width - from.width) * eased));
        s.left = from.left + static_cast<int>(std::lround((to.left - from.left) * eased));
        // Growing: the right edge never passes the screen's edge on the way.
        if (screen.width > 0 && s.width <= screen.width && s.width > from.width)
            s.left = std::min(s.left, screen.left + screen.width - s.width);
        if (k == n) s = to;
        steps.push_back(s);
    }
    return steps;
}

}  // namespace app
