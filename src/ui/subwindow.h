#pragma once
// Sub-windows of the main window, and how to add one.
//
// Every small window (History, documents viewer, other emulators, the folder pickers, the
// rom folder window, and the setup tools to come) derives from SubWindow:
//   - it is a tool window: it stays over the main window and does not show in the task bar;
//   - Esc closes it (a press anywhere in it that no control takes);
//   - its controls keep their names as object names, so tests find them with findChild.
//
// Adding a window and binding a Setup-tab button to it:
//   1. Logic first: an operation in src/setup (or src/options, src/app) that takes the values
//      it needs as arguments and returns a result struct: what to show, the exact message
//      texts, what is pending for a later phase. Test it with GoogleTest.
//   2. The window: `class MyWindow : public SubWindow` in src/ui/my_window.{h,cpp}; its
//      constructor calls SubWindow("objectName", "Caption", size) and builds its controls
//      with the builders of ui/controls.h. It emits signals with the values the user chose
//      (raw bytes, not display text); it decides nothing.
//   3. The button: in SetupPage::bind (ui/setup_page.cpp) one line,
//        connect(button("Command23"), &QPushButton::clicked, this, [this] { openMyWindow(); });
//      and openMyWindow creates the window once (host().own(new MyWindow(...))), connects its
//      signals to a slot that calls the operation and applies the result, then
//        openOver(window, &host(), /*disableMain=*/true);
//      openOver gives the main window back on every way out: the window's own button
//      (hide() or close()), its close box, Esc, and its deletion.
//   4. A window test in tests/ui/: find the button and the window by object name
//      (window_helpers.h: control<T>(w, "name"), topWindow<T>("name")), click with QTest,
//      answer message boxes through TestPrompter, check the main window is disabled while
//      the window is open and enabled after each way out.
#include <QKeyEvent>
#include <QSize>
#include <QWidget>

namespace ui {

class SubWindow : public QWidget {
    Q_OBJECT
public:
    // `closeBox`: the window has a close box (the History window has none).
    SubWindow(const char* objectName, const QString& caption, QSize fixedSize, bool closeBox = true);

signals:
    void closed();  // hidden or closed, by any way

protected:
    void keyPressEvent(QKeyEvent* ev) override;
    void hideEvent(QHideEvent* ev) override;
};

// Shows `sub` over `main`. With `disableMain` the main window takes no input while `sub` is
// shown, and is enabled again however `sub` goes away (hidden, closed, Esc, close box,
// deleted); `focusBack` also gives it the focus back then. `sub` is a window of its own
// (no parent widget): a disabled parent would disable it too.
void openOver(QWidget* sub, QWidget* main, bool disableMain, bool focusBack = false);

}  // namespace ui
