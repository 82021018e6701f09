#pragma once
// Binds the windows of the user's own collection (ui/rom_dirs_window.h) to the rom folder
// scan and the game list update, for one main window. It lives as a child of the main
// window and is found there by name, so the buttons bind with one line each:
//   Setup " Rom Dirs"     -> setupTools(host).openRomDirs()
//   Setup "Update Games"  -> setupTools(host).updateGames(setup emulator)
//   Arcade(m) "Update"    -> setupTools(host).romDirsDone(), then the tab's "Available" step
#include <QObject>
#include <QPointer>
#include <atomic>
#include <string>
#include <thread>

#include "ui/rom_dirs_window.h"

namespace ui {

class Host;

class SetupTools : public QObject {
    Q_OBJECT
public:
    explicit SetupTools(Host& host);
    ~SetupTools() override;

    // The `Romdirset` window, made (and its list read) on first use; it is hidden, not
    // closed, after Done, and keeps its list and "Merged Sets" box.
    RomDirsWindow* romDirs();
    // " Rom Dirs": shows `Romdirset` over the main window, which takes no input meanwhile.
    void openRomDirs();
    // Done: asks, then scans behind the `search` window and tells what was found. False when
    // the user said No (the window stays as it was).
    bool romDirsDone();
    // "Update Games" for `emulator`, behind the `updat` window, whose Cancel ends the script
    // with every process it started and keeps the game list; returns when the update has
    // ended. On success the arcade tab's emulator choice runs again so that its list follows
    // the new game list.
    void updateGames(const std::string& emulator);

    SearchWindow* searchWindow() const { return search_; }
    UpdateWindow* updateWindow() const { return updat_; }

    // The script of an update may run this long before it is ended (tests shorten it).
    double updateTimeLimit = 300;

private:
    Host& host_;
    QPointer<RomDirsWindow> romDirs_;
    QPointer<SearchWindow> search_;
    QPointer<UpdateWindow> updat_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

// The tools of `host`, made on first use.
SetupTools& setupTools(Host& host);

}  // namespace ui
