#pragma once
// The one place that knows which control is which thing: the object names of every page's
// things (core::Thing), of the system tabs' controls, of the labels that mirror the window's
// values (core::Value), and of the skin's pictures. The logic names things by what they are;
// the tests and the other windows find the controls by these names.
#include <optional>

#include "app/skin.h"
#include "core/outcome.h"
#include "launch/system_tabs.h"

namespace ui {

// The controls of one system tab; null where the tab has no such control.
struct SystemTabNames {
    launch::SystemTab tab;
    const char* frame;         // background frame
    const char* image;         // its stretched picture
    const char* systemCombo;   // Combo3 / Combo5 / Combo6
    const char* emuList;       // List3 / List5 / List6 / List4 / List2
    const char* romList;       // File1 / File2
    const char* romCaption;    // its "Available Roms" label
    const char* romNameCaption;  // "Rom Name:" label
    const char* romName;         // its value
    const char* exeCaption;    // "Emu EXE:" / "Sim EXE:"
    const char* display;       // the display line
    const char* run;
    const char* config;
    const char* browse;
    const char* manual;
    const char* screenShots;
};
const SystemTabNames& namesOf(launch::SystemTab tab);

// The object name of a thing on a page (core::Page::Here is not a page), or null when the
// page has no such thing.
const char* thingName(core::Page page, core::Thing thing);

// The label that mirrors a value, or null for a value no label shows.
const char* mirrorLabel(core::Value value);

// The picture control behind a part of the window a skin dresses.
const char* backdropName(app::Backdrop backdrop);

// The page index of the eight tabs, and the page at an index.
int pageIndex(core::Page page);
core::Page pageAt(int index);

}  // namespace ui
