// A big game list is read off the window's thread: the window answers meanwhile, the old list
// stays until the new one is there, steps asked for meanwhile run in order, arrowing through
// the emulators builds the one the user stops on, and closing the window mid-step is safe.
// The demo-sized list here is sent the big lists' way by a threshold of zero bytes.
#include <QTest>

#include "test_prompter.h"
#include "testutil.h"
#include "ui/arcade_page.h"
#include "ui/list_steps.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

constexpr int kArcadeTab = 4;

void writeInstall(const testutil::TempDir& dir) {
    writeInstallLists(dir, {
        {"cfg/multiarc/multiarc.txt", "\"Alpha\"\n\"Beta\"\n\"Gamma\"\n"},
        {"cfg/multiarc/cat/cats.txt", "\"Shooters\"\n"},
        {"cfg/multiarc/cat/Shooters.txt", "galaga\nbshoot\n"},
        {"cfg/multiarc/multigames.txt",
         "\"pacman\",\"Pac-Man\",\"Alpha\"\n"
         "\"galaga\",\"Galaga\",\"Alpha\"\n"
         "\"bdrive\",\"Beta Drive\",\"Beta\"\n"
         "\"bshoot\",\"Beta Shooter\",\"Beta\"\n"
         "\"bpuzzle\",\"Beta Puzzle\",\"Beta\"\n"
         "\"gone\",\"Gamma One\",\"Gamma\"\n"},
        {"cfg/multiarc/available.txt", "\"bshoot\",\"Beta Shooter\",\"Beta\"\n"},
    });
}

}  // namespace

class ListStepsWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir* dir = nullptr;
    TestPrompter* prompter = nullptr;
    ui::Started started;
    ui::MainWindow* w = nullptr;
    ui::ListSteps* steps = nullptr;

    QTreeView* games() { return control<QTreeView>(w, "List1"); }
    QComboBox* emulators() { return control<QComboBox>(w, "Combo1"); }
    bool idle() { return QTest::qWaitFor([&] { return !steps->busy(); }, 10000); }

private slots:
    void init() {
        dir = new testutil::TempDir;
        writeInstall(*dir);
        prompter = new TestPrompter;
        started = ui::startLauncher(QString::fromStdString(dir->path()), *prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadeTab);
        auto* page = w->findChild<ui::ArcadePage*>();
        QVERIFY(page);
        steps = page->steps();
        steps->setBackgroundFrom(0);
    }
    void cleanup() {
        started = {};
        delete prompter;
        delete dir;
    }

    void theOldListStaysUntilTheNewOneIsRead() {
        pickByKeys(emulators(), "Alpha");
        QVERIFY(idle());
        QCOMPARE(items(games()), (QStringList{"Galaga", "Pac-Man"}));

        QTest::keyClick(emulators(), Qt::Key_Down);
        // The key came back at once: the step runs on, the window says so and still shows
        // the list the user had.
        QVERIFY(steps->busy());
        QVERIFY(control<QLabel>(w, "Label52")->isVisible());
        QCOMPARE(items(games()), (QStringList{"Galaga", "Pac-Man"}));

        QVERIFY(idle());
        QCOMPARE(items(games()), (QStringList{"Beta Drive", "Beta Puzzle", "Beta Shooter"}));
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("3"));
        QVERIFY(!control<QLabel>(w, "Label52")->isVisible());
        // The new list is the one a click acts on.
        clickRow(games(), "Beta Puzzle");
        QCOMPARE(games()->currentIndex().data().toString(), QString("Beta Puzzle"));
    }

    void stepsAskedMeanwhileRunInOrder() {
        pickByKeys(emulators(), "Alpha");
        QVERIFY(idle());
        // Down twice, then "Available", all before the first list is read: the list of the
        // emulator the user stopped on, narrowed to what is available.
        QTest::keyClick(emulators(), Qt::Key_Down);
        QTest::keyClick(emulators(), Qt::Key_Down);
        QTest::keyClick(emulators(), Qt::Key_Up);
        QVERIFY(steps->busy());
        QTest::mouseClick(control<QPushButton>(w, "Check2"), Qt::LeftButton);
        QVERIFY(idle());
        QCOMPARE(emulators()->currentText(), QString("Beta"));
        QVERIFY(control<QPushButton>(w, "Check2")->isChecked());
        QCOMPARE(items(games()), QStringList{"Beta Shooter"});
        // The next steps start from that state: another emulator and back, still available.
        QTest::keyClick(emulators(), Qt::Key_Down);
        QTest::keyClick(emulators(), Qt::Key_Up);
        QVERIFY(idle());
        QCOMPARE(items(games()), QStringList{"Beta Shooter"});

        // A category over a big list: the same way, and back out of it in one step.
        control<QPushButton>(w, "Check2")->click();
        QVERIFY(idle());
        pickByKeys(control<QComboBox>(w, "Combo4"), "Shooters");
        QVERIFY(idle());
        QCOMPARE(items(games()), (QStringList{"Beta Shooter (Beta)", "Galaga (Alpha)"}));
        pickByKeys(control<QComboBox>(w, "Combo4"), "All Categories");
        QVERIFY(idle());
        QCOMPARE(items(games()), (QStringList{"Beta Drive", "Beta Puzzle", "Beta Shooter"}));
    }

    void closingTheWindowWhileAStepRuns() {
        pickByKeys(emulators(), "Gamma");
        QVERIFY(steps->busy());
        started = {};  // the window goes with its step still running
        w = nullptr;
        QTest::qWait(50);  // the worker's call back finds nothing to call
    }
};

QTEST_MAIN(ListStepsWindowTest)
#include "list_steps_window_test.moc"
