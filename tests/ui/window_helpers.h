#pragma once
// What a user does in the window tests: find a control or a window by its object name, pick
// a combo item, click a list row, read a list.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QListView>
#include <QTreeView>
#include <QListWidget>
#include <QTest>
#include <string>

#include "testutil.h"

// The control named `name` inside `window`; the test stops when there is none.
template <typename T = QWidget>
T* control(const QWidget* window, const char* name) {
    T* c = window->findChild<T*>(name);
    if (!c) qFatal("no control %s of type %s in %s", name, T::staticMetaObject.className(),
                   qPrintable(window->objectName()));
    return c;
}

// The top-level window named `name`, or null when none is open or made.
template <typename T = QWidget>
T* topWindow(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name)
            if (auto* t = qobject_cast<T*>(top)) return t;
    return nullptr;
}

// A user's choice of `text` in a combo through its list: Alt+Down opens it, the arrow keys
// move to the item, Enter takes it. Real key events, so the combo's own handling runs and
// "activated" comes once, for the item taken (the arrows inside the open list pick nothing).
// What the combo shows afterwards is the program's: it may show another text or refuse.
inline void pick(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    QVERIFY2(combo->isEnabled(), qPrintable(combo->objectName()));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    QTest::keyClick(list, Qt::Key_Home);
    for (int n = 0; n < combo->count() && list->currentIndex().row() != i; ++n) QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), i);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
    // The list was a window of its own: on a desktop the combo's window is active again once
    // it folds. The test platform activates the folded list's window late, or not the combo's
    // at all: the combo's window is made active until it stays so for three looks in a row.
    QWidget* window = combo->window();
    if (!window->isVisible()) return;
    for (int steady = 0, n = 0; steady < 3 && n < 100; ++n) {
        QTest::qWait(20);
        if (QApplication::activeWindow() == window) {
            ++steady;
        } else {
            steady = 0;
            window->activateWindow();
        }
    }
    QCOMPARE(QApplication::activeWindow(), window);
}

// A user's choice of `text` in a closed combo by keys: Home, then Down until it shows. Each
// key is a real key event, so the combo's own handling (and its "activated") runs.
inline void pickByKeys(QComboBox* combo, const QString& text) {
    QVERIFY2(combo->findText(text) >= 0, qPrintable(text));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), text);
}

// The row of `view` showing exactly `text`, invalid when none.
inline QModelIndex rowOf(QAbstractItemView* view, const QString& text) {
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == text) return m->index(r, 0);
    return {};
}

// A user's click on the row showing `text` (works for list widgets and list views).
inline void clickRow(QAbstractItemView* view, const QString& text) {
    QModelIndex i = rowOf(view, text);
    QVERIFY2(i.isValid(), qPrintable(text));
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
}

// The texts the view shows, in order.
inline QStringList items(QAbstractItemView* view) {
    QStringList out;
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
}

