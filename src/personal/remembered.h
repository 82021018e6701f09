#pragma once
// Where the user left the launcher: the tab, each tab's system, emulator, view, filters,
// search text and selected game, the list columns, and the window's place and size. Saved
// when it changes (and at the end) and restored at the start, so the launcher opens where
// it was left.
//
// Plain values; the window's geometry and a list header's state (widths, order, sort) are
// the toolkit's own byte blobs, kept as they are. Values missing from the file (a new
// field, a first start) keep their defaults here.
#include <map>
#include <string>

#include "core/database.h"

namespace personal {

class Store;

struct TabMemory {
    std::string system;     // the system combo's pick (Console, Handhelds, Computers)
    std::string emulator;   // the emulator picked
    std::string view;       // the list's view: empty for all, "Favourites", "Recent"
    std::string category;   // Arcade(m)'s category
    bool allEmus = false;   // Arcade(m)'s "All Emus"
    bool available = false; // Arcade(m)'s "Available"
    std::string search;     // the search box's text
    std::string selected;   // the selected game: a rom set name or a rom file's path
    std::string columns;    // the list header's state, opaque
    std::map<std::string, std::string> filters;  // further filters, by name
    bool operator==(const TabMemory&) const = default;
};

struct Remembered {
    std::string tab;                       // the caption of the tab shown last
    std::map<std::string, TabMemory> tabs;  // by tab caption
    std::string geometry;                  // the main window's geometry, opaque
    std::string windowState;               // the main window's state, opaque
    bool operator==(const Remembered&) const = default;
};

// What the file holds; defaults when there is no store or nothing saved yet.
Remembered loadRemembered(Store* store);
// Replaces what was saved, in one durable write.
[[nodiscard]] core::DbResult saveRemembered(Store& store, const Remembered& memory);

}  // namespace personal
