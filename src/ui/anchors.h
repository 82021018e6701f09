#pragma once
// Controls placed for the window's smallest size, and how each follows when the window is
// made larger: the game list takes the extra room, the rows under it move down with the
// window's bottom, the rows over it widen. Each control keeps the place it was built at; the
// extra room is added to it, never to a place already moved, so any number of resizes ends
// where one would.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

namespace ui {

enum Anchor : unsigned {
    kWiden = 1,     // the width grows with the extra width
    kHeighten = 2,  // the height grows with the extra height
    kDown = 4,      // moves down by the extra height
    kRight = 8,     // moves right by the extra width
    kGrow = kWiden | kHeighten,
};

class Anchors {
public:
    // `w` as it is placed now, following `how`.
    void add(QWidget* w, unsigned how);
    // Every control at its built place plus the extra room (negative counts as none).
    void apply(int extraWidth, int extraHeight);

private:
    struct Item {
        QPointer<QWidget> widget;
        QRect built;
        unsigned how;
    };
    std::vector<Item> items_;
};

}  // namespace ui
