#pragma once
// Tab and Shift+Tab in the main window: one round visits every control of the page shown
// that takes the keyboard, in the page's own order, then the picture kind chosen and the tab
// shown, and comes back to the first. Of a row of exclusive buttons (picture kinds, tabs)
// only the checked one is in the round: the arrow keys move inside the row, as in every
// group of option buttons. Qt's own chain runs through the hidden pages too and, with the
// window's two exclusive rows, kept the focus on the checked picture button.
class QWidget;

namespace ui {

// Moves the focus of `window` to the next (or previous) control of its round over `page`;
// false when the window has no control to go to.
bool moveFocus(QWidget* window, QWidget* page, bool next);

}  // namespace ui
