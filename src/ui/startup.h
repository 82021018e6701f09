#pragma once
#include <QString>
#include <memory>
#include <string>

#include "core/prompter.h"

namespace ui {

class MainWindow;
class IntroWindow;

// The start of the program in `installDir`: the main window is loaded first, then either
// shown at once or after the intro when "intro.gif" is in the install folder.
struct Started {
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<IntroWindow> intro;  // null when there is no intro picture
    bool ok = false;                     // false: a list was missing, the program ends
};
// `installDir` native, as bytes: a folder name that is not UTF-8 keeps its bytes.
Started startLauncher(const std::string& installDir, core::Prompter& prompter);
Started startLauncher(const QString& installDir, core::Prompter& prompter);

// Keeps the allocator from holding on to the big buffers of a list step (the game list
// file's bytes, a sort's scratch space) after they are freed: blocks of 128 KiB and more are
// mapped on their own and given back at once, and free memory at the top of the heap over
// 128 KiB is returned. Called once at the start of the program, before any window.
void configureMemory();

}  // namespace ui
