#pragma once
// What a page or a tool window of the main window may ask of it. Pages never see the main
// window itself: they work through the session (state, settings, catalog, save notices) and
// hand every operation's outcome to apply(), which carries it out the same way for all.
#include <QString>
#include <QWidget>
#include <string>

#include "app/session.h"
#include "core/outcome.h"
#include "personal/key.h"

namespace ui {

class Host {
public:
    virtual ~Host() = default;

    virtual app::Session& session() = 0;
    // The main window: sub-windows open over it and give it back.
    virtual QWidget* mainWindow() = 0;
    // Keeps a top-level window made for the main window; it is deleted with the main window.
    virtual void adopt(QWidget* w) = 0;
    // Carries out an operation's outcome, for the page `here` (core/outcome.h says the order).
    virtual void apply(const core::Outcome& outcome, core::Page here) = 0;

    // The picture panel beside the tabs is open.
    virtual bool panelOpen() const = 0;
    // "Screen Shots": opens or closes the picture panel.
    virtual void togglePanel() = 0;
    // "History": the History window (and the FAQ) for the selected game.
    virtual void showHistory() = 0;
    // The rom folder window for `key` (an emulator name, or "Screens").
    virtual void openRomFolder(const std::string& key, const QString& caption, bool disableMain) = 0;
    // "Config Emu": the options editor for `emulator`, with the Arcade(m) list's game.
    virtual void openConfig(const std::string& emulator) = 0;
    // The machine facts of `emulator` read from its own full list, in their progress window.
    virtual void buildFacts(const std::string& emulator) = 0;
    // An emulator started from the tab captioned `tab` is a play of `key`: recorded now,
    // closed when the process `pid` ends, and then the launcher comes back from the task bar.
    virtual void playStarted(const personal::Key& key, const std::string& tab, long pid,
                             std::int64_t launchBootMs) = 0;
};

// Keeps `w` with the main window of `host`; gives it back for chaining.
template <typename W>
W* own(Host& host, W* w) {
    host.adopt(w);
    return w;
}

}  // namespace ui
