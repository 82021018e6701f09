// The launcher driven by a gamepad, through SDL's virtual pad: the shoulders change tabs,
// the D-pad moves in the list, A starts the game, B closes a sub-window and clears the
// search, Y opens and closes the picture panel, Start runs. The pad rests while another
// program has the focus and while the emulator the launcher started runs.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <QWindow>
#include <sys/stat.h>

#include "core/settings_store.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "virtual_pad.h"
#include "window_helpers.h"

namespace {

constexpr int kArcadeTab = 4;

// A stand-in for the multi-arcade emulator: a game that runs for two seconds.
constexpr const char* kEmulator = "#!/bin/sh\nsleep 2\n";

void writeInstall(const testutil::TempDir& dir) {
    dir.writeAll({
        {"cfg/computer/computer.txt", ""},
        {"cfg/handheld/handheld.txt", ""},
        {"cfg/console/console.txt", ""},
        {"cfg/computer/computeremus.txt", ""},
        {"cfg/handheld/handheldemus.txt", ""},
        {"cfg/console/consoleemus.txt", ""},
        {"cfg/singlearc/single.txt", ""},
        {"cfg/simulator/sims.txt", ""},
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
        {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/multigames.txt",
         "\"puckman\",\"Puck Man (Japan set 1)\",\"Mame\"\n"
         "\"pacman\",\"Pac-Man (Midway)\",\"Mame\"\n"
         "\"galaga\",\"Galaga (Namco rev. B)\",\"Mame\"\n"
         "\"dkong\",\"Donkey Kong (US set 1)\",\"Mame\"\n"},
        {"cfg/multiarc/clones.txt", "\"puckman\",\"pacman\"\n"},
        {"cfg/multiarc/available.txt", ""},
        {"cfg/quirn.ini", "[QUIRN]\n[Emu_Con]\nMame=cmd\n"},  // options by command line: "Config Emu" works
    });
    dir.write("emus/mame/mame", kEmulator);  // as is: a carriage return would break the #! line
    ::chmod(dir.native("emus/mame/mame").c_str(), 0755);
}

template <typename F>
bool waitFor(F done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(10);
    return done();
}

const QStringList kGames{"Donkey Kong (US set 1)", "Galaga (Namco rev. B)", "Pac-Man (Midway)",
                         "Puck Man (Japan set 1)"};

}  // namespace

class GamepadWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir* dir = nullptr;
    TestPrompter* prompter = nullptr;
    VirtualPad* pad = nullptr;
    ui::Started started;
    ui::MainWindow* w = nullptr;

    QTreeView* games() { return control<QTreeView>(w, "List1"); }
    QString current() { return games()->currentIndex().data().toString(); }
    int tab() { return control<QTabWidget>(w, "SSTab1")->currentIndex(); }
    bool active(QWidget* win) {
        win->activateWindow();
        return QTest::qWaitForWindowActive(win);
    }
    // Long enough for several looks at the pad: what has not happened by then will not.
    static void settle() { QTest::qWait(300); }

private slots:
    void init() {
        dir = new testutil::TempDir;
        writeInstall(*dir);
        const platform::PathMap paths(dir->path());
        core::SettingsStore store(paths);
        QVERIFY(store.write("Emu_Dirs", "Mame", paths.stored(dir->native("emus/mame")) + "\\", core::kRegistry).ok());
        QVERIFY(store.write("Emu_Exes", "Mame", "mame", core::kRegistry).ok());
        pad = new VirtualPad;
        prompter = new TestPrompter;
        started = ui::startLauncher(QString::fromStdString(dir->path()), *prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(active(w));
    }
    void cleanup() {
        started = {};
        delete prompter;
        delete pad;
        delete dir;
    }

    void downThreeRowsThenAStartsTheGameAndThePadRestsDuringIt() {
        // From the title to Arcade(m) with the right shoulder, one tab a press.
        for (int i = 1; i <= kArcadeTab; ++i) {
            pad->tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
            QVERIFY2(waitFor([&] { return tab() == i; }), qPrintable(QString::number(tab())));
        }
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QCOMPARE(items(games()), kGames);
        QVERIFY(!games()->currentIndex().isValid());
        // The emulator combo keeps the focus after the pick, and the D-pad would move it: X goes
        // on to the next control, the search box, whose Down leads into the list.
        pad->tap(SDL_CONTROLLER_BUTTON_X);
        QVERIFY(waitFor([&] { return control<QLineEdit>(w, "txtSearch")->hasFocus(); }));

        // The D-pad takes the focus into the list and moves down a row a press.
        for (int row = 0; row < 3; ++row) {
            pad->tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            QVERIFY2(waitFor([&] { return current() == kGames[row]; }), qPrintable(current()));
        }
        settle();
        QCOMPARE(current(), QString("Pac-Man (Midway)"));  // a tap is one row, never a repeat
        QVERIFY(games()->hasFocus());
        QCOMPARE(control<QLabel>(w, "Label11")->text(), QString("pacman"));

        // A starts the game the list shows.
        pad->tap(SDL_CONTROLLER_BUTTON_A);
        QVERIFY(waitFor([&] { return w->lastProcess().commandLine.find("pacman") != std::string::npos; }));
        QVERIFY(w->emulatorRunning());

        // The game owns the pad, even with the launcher in front.
        w->showNormal();
        QVERIFY(active(w));
        pad->tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        pad->tap(SDL_CONTROLLER_BUTTON_A);
        settle();
        QVERIFY2(w->emulatorRunning(), "the game ended before the check");
        QCOMPARE(current(), QString("Pac-Man (Midway)"));

        // Over: the pad is the launcher's again.
        QVERIFY(waitFor([&] { return !w->emulatorRunning(); }, 15000));
        QVERIFY(active(w));
        pad->tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        QVERIFY(waitFor([&] { return current() == "Puck Man (Japan set 1)"; }));
    }

    void thePadRestsWhileAnotherWindowHasTheFocus() {
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadeTab);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        clickRow(games(), "Galaga (Namco rev. B)");

        // Another program takes the focus (a bare window of the system's, no window of the
        // launcher's widgets): no window of the launcher is active.
        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!QApplication::activeWindow());
        pad->tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        pad->tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        // Held through the change of focus: it does not count when the launcher has it back.
        pad->hold(SDL_CONTROLLER_BUTTON_DPAD_UP);
        settle();
        QCOMPARE(current(), QString("Galaga (Namco rev. B)"));
        QCOMPARE(tab(), kArcadeTab);

        QVERIFY(active(w));
        settle();
        QCOMPARE(current(), QString("Galaga (Namco rev. B)"));
        pad->letGo(SDL_CONTROLLER_BUTTON_DPAD_UP);
        pad->tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        QVERIFY(waitFor([&] { return current() == "Pac-Man (Midway)"; }));

        // The stick moves as the D-pad does.
        pad->stick(SDL_CONTROLLER_AXIS_LEFTY, -30000);
        pad->stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
        QVERIFY(waitFor([&] { return current() == "Galaga (Namco rev. B)"; }));
    }

    void bClosesTheSubWindowAndClearsTheSearchYShowsPicturesStartRuns() {
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadeTab);
        pick(control<QComboBox>(w, "Combo1"), "Mame");

        // Search, down into the results with the pad, then B empties the box from the list.
        auto* search = control<QLineEdit>(w, "txtSearch");
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, "Puck");
        QCOMPARE(items(games()), QStringList{"Puck Man (Japan set 1)"});
        pad->tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        QVERIFY(waitFor([&] { return games()->hasFocus() && current() == "Puck Man (Japan set 1)"; }));
        pad->tap(SDL_CONTROLLER_BUTTON_B);
        QVERIFY(waitFor([&] { return search->text().isEmpty(); }));
        QCOMPARE(items(games()), kGames);
        QVERIFY(games()->hasFocus());
        QCOMPARE(current(), QString("Puck Man (Japan set 1)"));  // the game found stays picked

        // Y opens the picture panel and closes it again.
        pad->tap(SDL_CONTROLLER_BUTTON_Y);
        QVERIFY(waitFor([&] { return w->isWidened(); }));
        pad->tap(SDL_CONTROLLER_BUTTON_Y);
        QVERIFY(waitFor([&] { return !w->isWidened(); }));

        // B closes a sub-window that has the focus, and the main window is in use again.
        QTest::mouseClick(control<QPushButton>(w, "Command4"), Qt::LeftButton);
        // The window is deleted when it closes: held by a guarded pointer.
        QPointer<QWidget> config;
        QVERIFY(waitFor([&] { return (config = topWindow("frmConfig")) && config->isVisible(); }));
        QVERIFY(active(config));
        pad->tap(SDL_CONTROLLER_BUTTON_B);
        QVERIFY(waitFor([&] { return !config || !config->isVisible(); }));
        QVERIFY(active(w));

        // Start runs the game picked with the pad.
        pad->tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
        QVERIFY(waitFor([&] { return current() == "Pac-Man (Midway)"; }));
        pad->tap(SDL_CONTROLLER_BUTTON_START);
        QVERIFY(waitFor([&] { return w->lastProcess().commandLine.find("pacman") != std::string::npos; }));

        // The left shoulder goes back a tab.
        QVERIFY(waitFor([&] { return !w->emulatorRunning(); }, 15000));
        QVERIFY(active(w));
        pad->tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        QVERIFY(waitFor([&] { return tab() == kArcadeTab - 1; }));
    }
};

QTEST_MAIN(GamepadWindowTest)
#include "gamepad_window_test.moc"
