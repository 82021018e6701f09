#include "ui/bind.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>

namespace ui {

namespace {

// Sits in front of the view's own event handling: keyboard moves are told apart from the
// moves Qt makes on its own (focus entering the list makes its first row current).
class PickFilter : public QObject {
public:
    PickFilter(QAbstractItemView* view, std::function<void()> picked)
        : QObject(view), view_(view), picked_(std::move(picked)) {
        view->installEventFilter(this);
        connect(view, &QAbstractItemView::clicked, this, [this] { picked_(); });
        watchSelectionModel();
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::KeyPress: {
                // The view handles the key here, so a move of the current row it makes is known
                // to come from the keyboard.
                watchSelectionModel();
                byKey_ = true;
                static_cast<QObject*>(view_)->event(ev);
                byKey_ = false;
                return true;
            }
            case QEvent::FocusIn: {
                watchSelectionModel();
                const bool hadCurrent = view_->currentIndex().isValid();
                static_cast<QObject*>(view_)->event(ev);
                if (!hadCurrent && view_->selectionModel())
                    view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
                return true;
            }
            default:
                return false;
        }
    }

private:
    // A view gets a new selection model when its model is set; follow it.
    void watchSelectionModel() {
        QItemSelectionModel* sel = view_->selectionModel();
        if (!sel || sel == watched_) return;
        if (watched_) disconnect(watched_, nullptr, this, nullptr);
        watched_ = sel;
        connect(sel, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
            if (byKey_ && now.isValid()) picked_();
        });
    }

    QAbstractItemView* view_;
    std::function<void()> picked_;
    QPointer<QItemSelectionModel> watched_;
    bool byKey_ = false;
};

class EnterFilter : public QObject {
public:
    EnterFilter(QAbstractItemView* view, std::function<void()> enter)
        : QObject(view), view_(view), enter_(std::move(enter)) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(ev);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (!view_ || !view_->currentIndex().isValid()) return false;
        enter_();
        return true;
    }

private:
    QPointer<QAbstractItemView> view_;
    std::function<void()> enter_;
};

}  // namespace

void onEnter(QAbstractItemView* view, std::function<void()> enter) { new EnterFilter(view, std::move(enter)); }

void onPick(QAbstractItemView* view, std::function<void()> picked) { new PickFilter(view, std::move(picked)); }

void apply(QWidget* control, setup::ControlChange change) {
    if (!control) return;
    if (change == setup::ControlChange::Enable) control->setEnabled(true);
    if (change == setup::ControlChange::Disable) control->setEnabled(false);
}

}  // namespace ui
