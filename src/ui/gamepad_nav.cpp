#include "ui/gamepad_nav.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "platform/gamepad.h"
#include "ui/things.h"

namespace ui {

namespace {

// Often enough that a press shows at once; a pad-less launcher only looks for a pad now and
// then.
constexpr int kPollMs = 16;
constexpr int kIdlePollMs = 500;
constexpr int kPageCount = 8;

// A press and release of `key` on `target`, as the keyboard sends them: unhandled, the press
// goes on to the parents, up to the window (where Esc closes a sub-window).
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (!target) return;
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(target, &release);
}

bool takesMoves(QWidget* w) {
    if (qobject_cast<QAbstractItemView*>(w)) return true;
    auto* edit = qobject_cast<QLineEdit*>(w);
    return edit && !edit->isReadOnly();
}

// The first list under `scope` in Tab order that the user could reach.
QAbstractItemView* firstList(QWidget* scope) {
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (view && scope->isAncestorOf(view) && view->isVisible() && view->isEnabled() &&
            view->focusPolicy() != Qt::NoFocus)
            return view;
    }
    return nullptr;
}

int keyOf(app::PadAction a) {
    switch (a) {
        case app::PadAction::Up: return Qt::Key_Up;
        case app::PadAction::Down: return Qt::Key_Down;
        case app::PadAction::PageUp: return Qt::Key_PageUp;
        default: return Qt::Key_PageDown;
    }
}

}  // namespace

GamepadNav::GamepadNav(QWidget* main, std::function<bool()> emulatorRunning)
    : QObject(main), main_(main), emulatorRunning_(std::move(emulatorRunning)),
      pads_(std::make_unique<platform::Gamepads>()) {
    if (!pads_->ok()) return;  // no pads then; the launcher works as before
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(pads_->count() > 0 ? kPollMs : kIdlePollMs);
}

GamepadNav::~GamepadNav() = default;

bool GamepadNav::ready() const { return pads_->ok(); }

bool GamepadNav::gateOpen() const { return QApplication::activeWindow() && !emulatorRunning_(); }

void GamepadNav::poll() {
    const bool open = gateOpen();
    for (const platform::PadInput& in : pads_->poll())
        for (app::PadAction a : map_.feed(in, open)) pending_.push_back(a);
    // A repeat waits for the presses before it, so a slow action does not pile repeats up.
    if (pending_.empty())
        if (auto a = map_.tick(pads_->nowMs(), open)) pending_.push_back(*a);
    timer_.setInterval(pads_->count() > 0 ? kPollMs : kIdlePollMs);
    // Carried out from the event loop, not from this timer's own call: an action that opens a
    // message box waits in it, and the timer must go on so the pad can answer the box.
    if (!pending_.empty()) QMetaObject::invokeMethod(this, &GamepadNav::dispatch, Qt::QueuedConnection);
}

void GamepadNav::dispatch() {
    // One action at a time, as keys are: the next waits while one runs (a picture panel that
    // opens in steps), except in a message box the action opened, which the user answers.
    if (acting_ && !QApplication::activeModalWidget()) return;
    while (!pending_.empty()) {
        // The action before may have started a game: what was pressed after it is the game's.
        if (!gateOpen()) {
            pending_.clear();
            return;
        }
        const app::PadAction a = pending_.front();
        pending_.pop_front();
        const bool outer = acting_;
        acting_ = true;
        act(a);
        acting_ = outer;
    }
}

void GamepadNav::act(app::PadAction a) {
    QWidget* top = QApplication::activePopupWidget();
    if (!top) top = QApplication::activeWindow();
    if (!top) return;
    using app::PadAction;
    switch (a) {
        case PadAction::Up:
        case PadAction::Down:
        case PadAction::PageUp:
        case PadAction::PageDown: move(top, keyOf(a)); break;
        case PadAction::Activate: activate(top); break;
        case PadAction::Back: back(top); break;
        case PadAction::NextControl: sendKey(top->focusWidget(), Qt::Key_Tab); break;
        case PadAction::PreviousControl: sendKey(top->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); break;
        // The rest are the main window's, and only while it is the window in use.
        case PadAction::PreviousTab: if (top == main_) stepTab(-1); break;
        case PadAction::NextTab: if (top == main_) stepTab(1); break;
        case PadAction::Run: if (top == main_) clickOnPage(core::Thing::Run); break;
        case PadAction::Pictures: if (top == main_) clickOnPage(core::Thing::ScreenShots); break;
    }
}

void GamepadNav::move(QWidget* top, int key) {
    QWidget* focus = top->focusWidget();
    if (!takesMoves(focus) && top != QApplication::activePopupWidget()) {
        QWidget* scope = top == main_ ? currentPage() : top;
        if (QAbstractItemView* list = scope ? firstList(scope) : nullptr) {
            list->setFocus(Qt::OtherFocusReason);
            focus = list;
        }
    }
    sendKey(focus ? focus : top, key);
}

// Enter for a list (start the game) or a dialog; a focused button or drop-down is pressed
// with Space, as on the keyboard.
void GamepadNav::activate(QWidget* top) {
    QWidget* focus = top->focusWidget();
    if (qobject_cast<QAbstractButton*>(focus) || qobject_cast<QComboBox*>(focus)) sendKey(focus, Qt::Key_Space);
    else sendKey(focus ? focus : top, Qt::Key_Return);
}

// Esc: a sub-window or message box closes, an open drop-down folds; in the main window a
// search with text is cleared, wherever the focus is on the tab.
void GamepadNav::back(QWidget* top) {
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    if (top == main_)
        if (QWidget* page = currentPage())
            if (auto* search = page->findChild<QLineEdit*>("txtSearch"); search && !search->text().isEmpty())
                target = search;
    sendKey(target, Qt::Key_Escape);
}

void GamepadNav::stepTab(int by) {
    auto* tabs = main_->findChild<QTabWidget*>("SSTab1");
    if (!tabs) return;
    const int next = (tabs->currentIndex() + by + kPageCount) % kPageCount;
    if (auto* b = main_->findChild<QAbstractButton*>(QString("SSTab1_tab%1").arg(next))) b->click();
}

void GamepadNav::clickOnPage(core::Thing thing) {
    auto* tabs = main_->findChild<QTabWidget*>("SSTab1");
    QWidget* page = currentPage();
    if (!tabs || !page) return;
    const char* name = thingName(pageAt(tabs->currentIndex()), thing);
    auto* b = name ? page->findChild<QAbstractButton*>(name) : nullptr;
    if (b && b->isVisible() && b->isEnabled()) b->click();
}

QWidget* GamepadNav::currentPage() const {
    auto* tabs = main_->findChild<QTabWidget*>("SSTab1");
    return tabs ? tabs->currentWidget() : nullptr;
}

}  // namespace ui
