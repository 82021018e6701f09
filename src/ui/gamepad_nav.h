#pragma once
// The gamepad in the windows: the pads are read on a timer (platform/gamepad.h), their
// presses become actions (app/pad_map.h), and each action is carried out as the key press
// or the button click a user would make, so the handlers of the keyboard and the mouse do
// the work and the pad can do nothing they cannot.
//
// Where an action lands: in the window that has the focus (a sub-window, a message box, an
// open drop-down list) or, for the tab and button actions, in the main window's current tab.
// A move with the focus on no list goes to the first list of the current tab (of the
// sub-window) in Tab order, so after a tab change the D-pad moves in that tab's list.
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "app/pad_map.h"
#include "core/outcome.h"

class QWidget;

namespace platform { class Gamepads; }

namespace ui {

class GamepadNav : public QObject {
public:
    // `main` is the launcher's main window, and the binder's parent. `emulatorRunning` tells
    // whether an emulator the launcher started still runs; the pad is the emulator's then.
    GamepadNav(QWidget* main, std::function<bool()> emulatorRunning);
    ~GamepadNav() override;

    // The pads could be read (SDL started).
    bool ready() const;

private:
    void poll();
    bool gateOpen() const;
    void dispatch();
    void act(app::PadAction a);
    void move(QWidget* top, int key);
    void back(QWidget* top);
    void activate(QWidget* top);
    void stepTab(int by);
    void clickOnPage(core::Thing thing);
    QWidget* currentPage() const;

    QWidget* main_;
    std::function<bool()> emulatorRunning_;
    std::unique_ptr<platform::Gamepads> pads_;
    app::PadMap map_;
    QTimer timer_;
    // Actions waiting for the one in progress to end (see dispatch()).
    std::deque<app::PadAction> pending_;
    bool acting_ = false;
};

}  // namespace ui
