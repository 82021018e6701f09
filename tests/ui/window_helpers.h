#pragma once
// What a user does in the window tests: find a control or a window by its object name, pick
// a combo item, click a list row, read a list.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QListWidget>
#include <QTest>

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

inline void pick(QComboBox* combo, const QString& text) {
    int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

inline void clickRow(QListWidget* list, const QString& text) {
    auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

inline QStringList items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}
