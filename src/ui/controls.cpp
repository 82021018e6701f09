/*
 * Builds the labelled widgets every window uses and places them through one scale. Each builder
 * sets the object name and geometry through place(), in 96-DPI pixels turned into screen pixels by
 * px(). It then adds its own look: white labels, coloured push buttons with disabled, focus and
 * checked styles, checkable grey toggles, combos showing a placeholder, and list widgets.
 * backFrame gives a tab its black background with a stretched picture behind the other controls.
 */
#include "ui/controls.h"

#include "ui/util.h"

namespace ui {

namespace {

template <typename W>
W* place(W* w, const char* name, int x, int y, int wd, int ht) {
    w->setObjectName(name);
    w->setGeometry(px(x), px(y), px(wd), px(ht));
    return w;
}

}  // namespace

// Each 96-DPI pixel is 15 twips (1440 per inch), so px(380) asks twips() for 5700.
int px(int p) { return twips(p * 15); }

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* l = place(new QLabel(text, parent), name, x, y, w, h);
    l->setStyleSheet("color: white; background: transparent;");
    return l;
}

// It has no geometry or text, since it only carries a value and stays hidden.
QLabel* hiddenLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->hide();
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                    const char* color, const QString& tip) {
    auto* b = place(new QPushButton(text, parent), name, x, y, w, h);
    // Without a colour the button keeps the platform's default look; with one, the same sheet also
    // styles the disabled, focused and checked states.
    if (color)
        b->setStyleSheet(QString("QPushButton { background: %1; color: black; border: 1px solid #444; }"
                                 "QPushButton:disabled { background: #555555; color: #d8d8d8; }"
                                 "QPushButton:focus { border: 2px solid #ffd21f; }"
                                 "QPushButton:checked { background: #ffd24d; }")
                             .arg(color));
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

QPushButton* toggle(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                    const QString& tip) {
    // A toggle is a grey button that can be checked, so the ":checked" rule of the sheet shows it
    // pressed in yellow.
    auto* b = button(parent, name, text, x, y, w, h, "#c0c0c0", tip);
    b->setCheckable(true);
    return b;
}

QComboBox* combo(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                 const QString& tip) {
    auto* c = place(new QComboBox(parent), name, x, y, w, h);
    c->setPlaceholderText(text);
    // No item is current at first, so the placeholder text stays visible until the user picks one.
    c->setCurrentIndex(-1);
    c->setMaxVisibleItems(20);
    if (!tip.isEmpty()) c->setToolTip(tip);
    return c;
}

QListWidget* list(QWidget* parent, const char* name, int x, int y, int w, int h, const QString& tip) {
    auto* l = place(new QListWidget(parent), name, x, y, w, h);
    // Equal row heights let Qt skip measuring every row of a long list.
    l->setUniformItemSizes(true);
    if (!tip.isEmpty()) l->setToolTip(tip);
    return l;
}

QFrame* backFrame(QWidget* page, const char* frameName, const char* imageName) {
    auto* f = new QFrame(page);
    f->setObjectName(frameName);
    f->setGeometry(0, 0, px(361), px(286));
    // The selector names this frame only, so the black background does not spread to its child
    // widgets.
    f->setStyleSheet(QString("QFrame#%1 { background: black; }").arg(frameName));
    auto* image = new QLabel(f);
    image->setObjectName(imageName);
    // The picture takes the frame's size once, here, and lower() keeps it behind the controls
    // added to the frame later.
    image->setGeometry(f->rect());
    image->setScaledContents(true);
    image->lower();
    return f;
}

}  // namespace ui
