#pragma once
// The facts of a set as the window shows them: the game list's columns and the facts of the
// selected set. Texts are the list's own (UTF-8), words are the launcher's.
#include <cstdint>
#include <string>
#include <string_view>

#include "facts/summary.h"

namespace facts {

// The words for a driver status: "Good", "Imperfect", "Preliminary", or "" when not known.
std::string_view statusText(DriverStatus status);

// The game list's columns beyond the entry itself.
enum class Column { Description, Set, Year, Manufacturer, Status };
std::string columnText(const Summary& summary, std::uint32_t set, Column column);

// Year order for the Year column: by the first year the text allows, then the last; unknown
// years after every known one.
bool yearLess(const Summary& summary, std::uint32_t a, std::uint32_t b);

// The facts of the selected set, each ready to show ("" when the list does not say).
struct SetDisplay {
    std::string year;          // "1980", "198?"
    std::string manufacturer;  // "Namco (Midway license)"
    std::string status;        // "Good", "Imperfect", "Preliminary"
    std::string players;       // "2"
    std::string controls;      // "Joystick, 2 buttons"
    std::string parent;        // "puckman: Puck Man (Japan set 1)"
    std::uint32_t parentSet = kNoSet;  // the parent's index, for selecting it
};
SetDisplay describe(const Summary& summary, std::uint32_t set);

// "Joystick", "Trackball", ... for a control type of the list; the type itself when unknown.
std::string_view controlName(std::string_view type);

}  // namespace facts
