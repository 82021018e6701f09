#include "ui/subwindow.h"

#include <QPointer>
#include <QWindow>

namespace ui {

namespace {

// A fixed border without minimise and maximise buttons; a tool window, so it does not show
// in the task bar.
Qt::WindowFlags subWindowFlags(bool closeBox) {
    Qt::WindowFlags f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox) f |= Qt::WindowCloseButtonHint;
    return f;
}

// Gives the main window back when the sub-window goes away, by whatever way.
class MainWindowGuard : public QObject {
public:
    MainWindowGuard(QWidget* sub, QWidget* main, bool focusBack)
        : QObject(sub), main_(main), focusBack_(focusBack) {
        sub->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        // Closing (accepted) hides the window, and a window deleted while shown is hidden
        // first, so every way out passes here; a refused close leaves the main window off.
        if (ev->type() == QEvent::Hide) {
            release();
            deleteLater();
        }
        return false;
    }

private:
    void release() {
        if (!main_) return;
        main_->setEnabled(true);
        if (focusBack_) main_->activateWindow();
        main_ = nullptr;
    }
    QPointer<QWidget> main_;
    bool focusBack_;
};

}  // namespace

SubWindow::SubWindow(const char* objectName, const QString& caption, QSize fixedSize, bool closeBox) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(subWindowFlags(closeBox));
    if (fixedSize.isValid()) setFixedSize(fixedSize);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void SubWindow::keyPressEvent(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(ev);
}

void SubWindow::hideEvent(QHideEvent* ev) {
    QWidget::hideEvent(ev);
    emit closed();
}

void openOver(QWidget* sub, QWidget* main, bool disableMain, bool focusBack) {
    if (disableMain) {
        main->setEnabled(false);
        sub->setEnabled(true);
        new MainWindowGuard(sub, main, focusBack);
    }
    // The transient parent keeps the sub-window above the main window.
    sub->winId();
    if (sub->windowHandle() && main->windowHandle()) sub->windowHandle()->setTransientParent(main->windowHandle());
    sub->show();
    sub->raise();
    sub->activateWindow();
}

}  // namespace ui
