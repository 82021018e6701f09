#include "ui/tab_chain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>
#include <vector>

namespace ui {

namespace {

bool takesTab(const QWidget* w, const QWidget* window) {
    if (!w->isEnabled() || !w->isVisibleTo(window) || w->focusProxy()) return false;
    // An exclusive row is reached by its checked button alone. Qt moves the row's Tab flag to
    // whichever of its buttons had the focus last, so the flag says nothing here.
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable() && b->group() && b->group()->exclusive())
        return b->isChecked() && w->focusPolicy() != Qt::NoFocus;
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The window's controls in Qt's focus order, the page's first: the page is what the user
// works in; the rows outside it (picture kinds, tabs) come after its last control.
std::vector<QWidget*> round(QWidget* window, QWidget* page) {
    std::vector<QWidget*> inPage, outside;
    QWidget* w = window;
    do {
        w = w->nextInFocusChain();
        if (w == window || !takesTab(w, window)) continue;
        if (page && page->isAncestorOf(w)) inPage.push_back(w);
        else if (!w->isWindow()) outside.push_back(w);
    } while (w != window);
    inPage.insert(inPage.end(), outside.begin(), outside.end());
    return inPage;
}

}  // namespace

bool moveFocus(QWidget* window, QWidget* page, bool next) {
    const std::vector<QWidget*> r = round(window, page);
    if (r.empty()) return false;
    QWidget* focus = window->focusWidget();
    std::size_t at = r.size();
    for (std::size_t i = 0; i < r.size(); ++i)
        if (focus && (r[i] == focus || r[i]->isAncestorOf(focus))) at = i;
    std::size_t to = 0;
    if (at == r.size()) to = next ? 0 : r.size() - 1;
    else to = next ? (at + 1) % r.size() : (at + r.size() - 1) % r.size();
    r[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace ui
