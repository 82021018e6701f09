#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

double secondsNow();  // monotonic

// Waits `seconds` by polling the clock; `pump` runs between polls (to keep painting alive).
void busyWait(double seconds, const std::function<void()>& pump = {});

// "2026-12-13 10:05" in the local time zone for a wall-clock time in milliseconds since the
// epoch; "" for 0 or less.
std::string localTimeText(std::int64_t wallMs);

}  // namespace platform
