// Tab through each page as a keyboard user does: one round visits every control that takes
// the keyboard once, the search box comes right after the emulator choice, the checked
// picture button is passed through (it used to keep the focus), and Shift+Tab goes the
// same round backwards.
#include <QTest>

#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

constexpr int kArcadeTab = 4;

void writeInstall(const testutil::TempDir& dir) {
    writeInstallLists(dir, {
        {"cfg/computer/computer.txt", "\"Amiga\"\n"},
        {"cfg/handheld/handheld.txt", "\"Game Boy\"\n"},
        {"cfg/console/console.txt", "\"NES\"\n"},
        {"cfg/computer/computeremus.txt", "\"Amiga\",\"Amiga Emu\"\n"},
        {"cfg/handheld/handheldemus.txt", "\"Game Boy\",\"Boy Emu\"\n"},
        {"cfg/console/consoleemus.txt", "\"NES\",\"Test Emu\"\n"},
        {"cfg/singlearc/single.txt", "\"pong\",\"Pong Emu\"\n"},
        {"cfg/simulator/sims.txt", "\"x\",\"Sky Sim\"\n"},
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
        {"cfg/multiarc/multigames.txt", "\"pong\",\"Pong\",\"Mame\"\n"},
    });
}

QString nameOf(QWidget* w) { return w ? w->objectName() : QString("(none)"); }

// Presses `key` from the focus until it comes back there; the controls met on the way.
QStringList round(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* start = QApplication::focusWidget();
    QStringList seen{nameOf(start)};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        if (QApplication::focusWidget() == start) return seen;
        seen << nameOf(QApplication::focusWidget());
    }
    seen << "(never came back)";
    return seen;
}

}  // namespace

class TabChainWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir dir;
    TestPrompter prompter;
    ui::Started started;
    ui::MainWindow* w = nullptr;

private slots:
    void initTestCase() {
        writeInstall(dir);
        started = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanupTestCase() { started = {}; }

    void everyPageHasOneRoundBothWays() {
        auto* tabs = control<QTabWidget>(w, "SSTab1");
        for (int t = 0; t < tabs->count(); ++t) {
            const QString page = tabs->tabText(t);
            QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_1 + t), Qt::ControlModifier);
            QCOMPARE(tabs->currentIndex(), t);
            // From the checked picture button: where the focus used to stay.
            control<QPushButton>(w, "Option1")->setFocus(Qt::TabFocusReason);
            QStringList forward = round(Qt::Key_Tab);
            QVERIFY2(!forward.contains("(never came back)"), qPrintable(page + ": " + forward.join(' ')));
            QCOMPARE(QStringList(forward).removeDuplicates(), 0);
            QVERIFY2(forward.size() > 2, qPrintable(page + ": " + forward.join(' ')));
            // The tab shown is in the round; the other tabs' controls are not.
            QVERIFY2(forward.contains(QString("SSTab1_tab%1").arg(t)), qPrintable(page + ": " + forward.join(' ')));
            for (const QString& name : forward) {
                // Names repeat on the system pages: the shown page's first.
                QWidget* c = tabs->currentWidget()->findChild<QWidget*>(name);
                if (!c) c = w->findChild<QWidget*>(name);
                QVERIFY2(c && c->isVisible(), qPrintable(page + ": " + name));
            }
            // Shift+Tab: the same controls, the other way.
            QStringList backward = round(Qt::Key_Tab, Qt::ShiftModifier);
            std::reverse(backward.begin() + 1, backward.end());
            QCOMPARE(backward, forward);
        }
    }

    void arcadeSearchRightAfterTheEmulator() {
        QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_1 + kArcadeTab), Qt::ControlModifier);
        control<QComboBox>(w, "Combo1")->setFocus(Qt::TabFocusReason);
        const QStringList forward = round(Qt::Key_Tab);
        QCOMPARE(forward.mid(0, 4), (QStringList{"Combo1", "txtSearch", "List1", "Combo4"}));
        QVERIFY(forward.contains("Option1"));
        QVERIFY(!forward.contains("Option2"));  // the unchecked picture kinds: by the arrow keys
    }
};

QTEST_MAIN(TabChainWindowTest)
#include "tab_chain_window_test.moc"
