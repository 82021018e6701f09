/*
 * Gives a monotonic time in seconds from steady_clock, waits by polling it in 5 ms sleeps while a
 * caller's callback runs, and formats a wall-clock millisecond time as local date text.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void busyWait(double seconds, const std::function<void()>& pump) {
    const double end = secondsNow() + seconds;
    while (secondsNow() < end) {
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string localTimeText(std::int64_t wallMs) {
    if (wallMs <= 0) return {};
    const std::time_t t = static_cast<std::time_t>(wallMs / 1000);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char text[32];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, n);
}

}  // namespace platform
