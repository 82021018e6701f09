/*
 * Keeps widgets placed as built while the window grows. add records each widget's geometry and
 * flags, and apply recomputes from that recorded rectangle each time, so repeated calls never
 * accumulate.
 */
#include "ui/anchors.h"

#include <algorithm>

namespace ui {

void Anchors::add(QWidget* w, unsigned how) {
    if (w) items_.push_back({w, w->geometry(), how});
}

void Anchors::apply(int extraWidth, int extraHeight) {
    // A negative extra counts as 0; e.g. built (10,20,100x30) with kRight|kWiden and extra width
    // 50 becomes (60,20,150x30).
    const int dw = std::max(0, extraWidth), dh = std::max(0, extraHeight);
    for (const Item& i : items_) {
        if (!i.widget) continue;
        QRect r = i.built;
        if (i.how & kRight) r.translate(dw, 0);
        if (i.how & kDown) r.translate(0, dh);
        if (i.how & kWiden) r.setWidth(r.width() + dw);
        if (i.how & kHeighten) r.setHeight(r.height() + dh);
        if (i.widget->geometry() != r) i.widget->setGeometry(r);
    }
}

}  // namespace ui
