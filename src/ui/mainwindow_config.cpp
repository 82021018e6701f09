// "Config Emu" of the Arcade(m), Console, Handhelds and Computers tabs: the options editor.
#include "ui/arcade_page.h"
#include "ui/windows.h"
#include "ui/frmconfig.h"
#include "ui/mainwindow.h"

namespace ui {

void MainWindow::openConfig(const std::string& emulator) {
    state_.configEmulator = emulator;
    mirror();
    // The game is the Arcade(m) list's selection whichever tab asks, so "This Game" from
    // another tab names that game's per-game file for this emulator.
    own(ui::openConfig(this, paths_, prompter_, state_.saveNotices, emulator, arcade_->currentEntry()));
}

}  // namespace ui
