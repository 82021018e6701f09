/*
 * Puts favourite stars on a list widget's rows and hides unmarked rows while the view button is
 * checked. The constructor hooks the model's row insertions and the view button, so mark() runs
 * over each new row and, on toggle, over every row. Key presses, clicks in the star column and
 * context menus reach the object through an event filter on the list and its viewport. Each of
 * these ends in toggleCurrent(), which writes the change through the session's favourites and
 * re-marks only that row; on a failed save the user is told and the row's icon is not redrawn.
 */
#include "ui/list_favourites.h"

#include <QContextMenuEvent>
#include <cmath>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/session.h"
#include "platform/clock.h"

namespace ui {

namespace {

// Side in pixels of the star icon. It is also the list's icon size, and with 4 pixels more it is
// the width of the clickable strip at a row's left edge.
constexpr int kStar = 12;

// The mark before a favourite's text; unmarked rows get an empty icon of the same size so
// that the texts stay in one column.
const QIcon& starIcon(bool on) {
    // Built once, on the first call, and shared by every list.
    static const QIcon star = [] {
        QPixmap p(kStar, kStar);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        const double r = kStar / 2.0, inner = r * 0.45;
        QPolygonF shape;
        for (int i = 0; i < 10; ++i) {
            // The ten points alternate between the outer and inner radius, stepping 36 degrees
            // from straight up. With kStar 12, r is 6, so tips sit 5.5 px and notches 2.7 px from
            // the centre.
            const double a = -M_PI / 2 + i * M_PI / 5, d = i % 2 ? inner : r - 0.5;
            shape << QPointF(r + d * std::cos(a), r + d * std::sin(a));
        }
        painter.setPen(QColor("#b08000"));
        painter.setBrush(QColor("#ffd040"));
        painter.drawPolygon(shape);
        return QIcon(p);
    }();
    static const QIcon blank = [] {
        QPixmap p(kStar, kStar);
        p.fill(Qt::transparent);
        return QIcon(p);
    }();
    return on ? star : blank;
}

}  // namespace

ListFavourites::ListFavourites(app::Session& session, QListWidget* list, QPushButton* view, std::string tab,
                               std::function<personal::Key(const QListWidgetItem*)> keyOf, QObject* parent)
    : QObject(parent), session_(session), list_(list), view_(view), tab_(std::move(tab)), keyOf_(std::move(keyOf)) {
    list_->setIconSize(QSize(kStar, kStar));
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // The tab fills the list through its model; each new row gets its mark as it comes.
    connect(list_->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { mark(first, last); });
    // Switching the view reloads the marks and re-marks every row, so unmarked rows hide or
    // reappear.
    connect(view_, &QPushButton::toggled, this, [this] { refresh(); });
}

void ListFavourites::mark(int first, int last) {
    const personal::Favourites& marks = session_.mine().favourites();
    const bool only = view_->isChecked();
    // On an empty list, refresh passes last as -1 and the loop does not run.
    for (int row = first; row <= last && row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const personal::Key key = keyOf_(item);
        // A row whose key has an empty emulator is never starred, so the Favourites view hides it.
        const bool on = !key.emulator.empty() && marks.contains(key.view());
        item->setIcon(starIcon(on));
        item->setHidden(only && !on);
    }
}

void ListFavourites::refresh() {
    session_.mine().favourites().refresh();
    mark(0, list_->count() - 1);
}

bool ListFavourites::toggleCurrent() {
    QListWidgetItem* item = list_->currentItem();
    // A row hidden by the Favourites view cannot be toggled, even when it is current.
    if (!item || item->isHidden()) return false;
    const personal::Key key = keyOf_(item);
    if (key.emulator.empty()) return false;
    personal::Personal& mine = session_.mine();
    const personal::Favourites::Changed c = mine.favourites().toggle(key, tab_, platform::wallMillisNow());
    if (!c.saved.ok()) {
        session_.prompter().inform(mine.writeMessage(c.saved));
        return false;
    }
    const int row = list_->row(item);
    mark(row, row);  // in the Favourites view an unmarked row leaves the list
    return true;
}

void ListFavourites::contextMenu(const QPoint& at) {
    QListWidgetItem* item = list_->itemAt(at);
    QMenu menu(list_);
    menu.setObjectName("mnuFavourites");
    QAction* fav = nullptr;
    if (item && !keyOf_(item).emulator.empty()) {
        list_->setCurrentItem(item);
        const bool on = session_.mine().favourites().contains(keyOf_(item).view());
        fav = menu.addAction(on ? "Remove from Favourites" : "Add to Favourites");
        fav->setShortcut(QKeySequence(Qt::Key_F));
    }
    QAction* only = menu.addAction("Favourites Only");
    only->setCheckable(true);
    only->setChecked(view_->isChecked());
    QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(at));
    // The fav check stops a dismissed menu from toggling: both chosen and fav are null when no
    // markable row was clicked.
    if (chosen && chosen == fav) toggleCurrent();
    else if (chosen == only) view_->toggle();
}

bool ListFavourites::eventFilter(QObject* watched, QEvent* ev) {
    if (watched == list_ && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // F counts when pressed alone or with only the keypad flag; with any other modifier the
        // key goes on to the list.
        const bool f = k->key() == Qt::Key_F && !(k->modifiers() & ~Qt::KeypadModifier);
        const bool ctrlD = k->key() == Qt::Key_D && k->modifiers() == Qt::ControlModifier;
        if (f || ctrlD) {
            toggleCurrent();
            return true;
        }
    }
    if (watched == list_->viewport() && ev->type() == QEvent::MouseButtonPress) {
        // A click on the star (or where it would be) marks or unmarks that row.
        auto* m = static_cast<QMouseEvent*>(ev);
        QListWidgetItem* item = list_->itemAt(m->position().toPoint());
        if (m->button() == Qt::LeftButton && item &&
            m->position().x() < list_->visualItemRect(item).left() + kStar + 4) {
            list_->setCurrentItem(item);
            toggleCurrent();
            return true;
        }
    }
    if (watched == list_->viewport() && ev->type() == QEvent::ContextMenu) {
        contextMenu(static_cast<QContextMenuEvent*>(ev)->pos());
        return true;
    }
    // Every other event goes on to the list as usual.
    return false;
}

}  // namespace ui
