#pragma once
// How the window's events reach the operations (the team's event table):
//   - a list's "click": every user click on a row, also on the row already current, and every
//     keyboard move of the current row (arrows, Home/End, page keys, type-ahead). Focus
//     entering a list picks nothing, and leaves no row current;
//   - a combo's "click": `activated` (the user picked an item, even the same one);
//   - a check box: `toggled`;
//   - an option button: every click, also on the button already selected (`idClicked`).
#include <QAbstractItemView>
#include <QWidget>
#include <functional>

#include "setup/control_change.h"

namespace ui {

// Calls `picked` for every user pick of a row of `view`, as described above.
void onPick(QAbstractItemView* view, std::function<void()> picked);

// Calls `enter` when Enter or Return is pressed in `view` on a current row: the keyboard's
// double-click (start the game or the rom file, as the double-click or "Run" does).
void onEnter(QAbstractItemView* view, std::function<void()> enter);

// Applies an operation's answer for one control's enabled state (a null control is skipped).
void apply(QWidget* control, setup::ControlChange change);

}  // namespace ui
