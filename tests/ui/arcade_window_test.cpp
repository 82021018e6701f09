// The Arcade(m) tab as a user browses it: emulator, "All Emus", a category, a combined
// entry, its rom set and parent, and the History window with its facts and rows.
#include <QPushButton>
#include <QTest>

#include "test_prompter.h"
#include "window_helpers.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/util.h"
#include "ui/windows.h"

namespace {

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
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n\"Nebula\"\n\"Kem\"\n"},
        {"cfg/multiarc/cat/cats.txt", "\"Maze\"\n\"Empty\"\n"},
        {"cfg/multiarc/cat/Maze.txt", "\"pacman\"\n\"dkong\"\n"},
        {"cfg/multiarc/cat/Empty.txt", ""},
        {"cfg/multiarc/multigames.txt",
         "\"puckman\",\"Puck Man (Japan set 1)\",\"Mame\"\n"
         "\"pacman\",\"Pac-Man (Midway)\",\"Mame\"\n"
         "\"pacman\",\"Pac-Man (Midway)\",\"Nebula\"\n"
         "\"pacman\",\"Pac-Man (Midway)\",\"Kem\"\n"
         "\"dkong\",\"Donkey Kong (US set 1)\",\"Mame\"\n"
         "\"galaga\",\"Galaga (Namco rev. B)\",\"Nebula\"\n"},
        {"cfg/multiarc/clones.txt", "\"pacman\",\"puckman\"\n\"dkongj\",\"dkong\"\n"},
        {"cfg/multiarc/available.txt", "\"dkong\",\"Donkey Kong (US set 1)\",\"Mame\",\"roms\\\"\n"},
        {"cfg/quirn.ini", "[QUIRN]\nHistory=yes\n[Emu_Con]\nMame=ini\n"},
        {"cfg/quirn2.ini", "[Emu_Dirs]\nMame=C:\\usr\\games\\\n[Emu_Exes]\nMame=mame\n"},
        {"cfg/cat.ini", "[Category]\npacman=unknown\n"},
        {"cfg/cat2.ini", "[Category]\npacman=Maze / Pac\n"},
        {"cfg/rat.ini", "[Rating]\npacman=All Ages\npuckman=Parent rating\n"},
        {"cfg/drv.ini", "[Drv]\npacman=pacman.cpp\n"},
        {"history.dat",
         "$icon=puckman,pacman,\n$data\n$bio\n\nPuck Man came first, then the rest.\n\n$end\n"
         "$icon=galaga,\n$data\nGalaga text\n$end\n"},
    });
}

}  // namespace

class ArcadeWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir* dir = nullptr;
    TestPrompter* prompter = nullptr;
    ui::Started started;
    ui::MainWindow* w = nullptr;

private slots:
    void init() {
        dir = new testutil::TempDir;
        writeInstall(*dir);
        prompter = new TestPrompter;
        started = ui::startLauncher(QString::fromStdString(dir->path()), *prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(4);
    }
    void cleanup() {
        started = {};
        delete prompter;
        delete dir;
    }

    void emulatorOwnViewThenAllEmusThenCategoryThenCombinedEntry() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QCOMPARE(items(control<QTreeView>(w, "List1")), (QStringList{"Donkey Kong (US set 1)", "Pac-Man (Midway)", "Puck Man (Japan set 1)"}));
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("3"));
        QCOMPARE(control<QLabel>(w, "Label18")->text(), QString("/usr/games/mame"));  // stored C:\usr\games\ shown native
        QVERIFY(control<QPushButton>(w, "Command4")->isEnabled());  // options mode "ini"
        QVERIFY(!control<QPushButton>(w, "cmdRun")->isEnabled());   // choosing does not enable Run

        QTest::mouseClick(control<QPushButton>(w, "Check1"), Qt::LeftButton);
        QVERIFY(!control<QComboBox>(w, "Combo1")->isEnabled());
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("6"));
        QVERIFY(items(control<QTreeView>(w, "List1")).contains("Pac-Man (Midway) (Kem)"));

        pick(control<QComboBox>(w, "Combo4"), "Maze");
        // pacman for its three emulators, then dkong: in category order, counted each.
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("4"));
        QCOMPARE(items(control<QTreeView>(w, "List1")), (QStringList{"Donkey Kong (US set 1) (Mame)", "Pac-Man (Midway) (Kem)",
                                               "Pac-Man (Midway) (Mame)", "Pac-Man (Midway) (Nebula)"}));
        QCOMPARE(ui::comboText(control<QComboBox>(w, "Combo4")), QString("Maze"));  // already ticked: the name stays
        QVERIFY(control<QLabel>(w, "Label52")->isHidden());

        clickRow(control<QTreeView>(w, "List1"), "Pac-Man (Midway) (Nebula)");
        QCOMPARE(ui::comboText(control<QComboBox>(w, "Combo1")), QString("Nebula"));
        QCOMPARE(control<QLabel>(w, "Label11")->text(), QString("pacman"));
        QCOMPARE(control<QLabel>(w, "Label36")->text(), QString("puckman"));
        QVERIFY(control<QPushButton>(w, "cmdRun")->isEnabled());
        QVERIFY(control<QPushButton>(w, "Command19")->isEnabled());

        auto* h = topWindow<ui::HistoryWindow>("History");
        QVERIFY(h && h->isVisible());
        QCOMPARE(h->Label1->text(), QString("Pac-Man (Midway) (Nebula)"));
        QCOMPARE(h->Label3->text(), QString("Maze / Pac"));  // "unknown" in cat.ini counts as absent
        QCOMPARE(h->Label8->text(), QString("All Ages"));    // the clone's own facts, not the parent's
        QCOMPARE(h->Label5->text(), QString("unknown"));
        QCOMPARE(h->Label9->text(), QString("pacman.cpp"));
        // The parent's entry: rows after "$data", "$bio" and blank lines hidden, commas split.
        QCOMPARE(items(h->List1), (QStringList{"Puck Man came first", "then the rest."}));
        QVERIFY(prompter->shown.empty());
    }

    void categoryShownAndLeftInOneStep() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        const QStringList mame = items(control<QTreeView>(w, "List1"));
        pick(control<QComboBox>(w, "Combo4"), "Maze");
        QVERIFY(control<QPushButton>(w, "Check1")->isChecked());
        QVERIFY(!control<QComboBox>(w, "Combo1")->isEnabled());
        QCOMPARE(ui::comboText(control<QComboBox>(w, "Combo4")), QString("Maze"));
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("4"));
        pick(control<QComboBox>(w, "Combo4"), "Empty");
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("0"));
        QCOMPARE(items(control<QTreeView>(w, "List1")).size(), 0);
        // "All Categories": back to the emulator's own list, "All Emus" unticked again.
        pick(control<QComboBox>(w, "Combo4"), "All Categories");
        QVERIFY(!control<QPushButton>(w, "Check1")->isChecked());
        QVERIFY(control<QComboBox>(w, "Combo1")->isEnabled());
        QCOMPARE(ui::comboText(control<QComboBox>(w, "Combo4")), QString("Category"));
        QCOMPARE(items(control<QTreeView>(w, "List1")), mame);
    }

    void availableWithoutListWarnsOnceAndFallsBack() {
        std::remove(dir->native("cfg/multiarc/available.txt").c_str());
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QTest::mouseClick(control<QPushButton>(w, "Check2"), Qt::LeftButton);
        QCOMPARE(prompter->shown, (std::vector<std::string>{"Available.txt Not found Goto Setup"}));
        QVERIFY(!control<QPushButton>(w, "Check2")->isChecked());
        QVERIFY(control<QPushButton>(w, "Command10")->isHidden());
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("3"));
    }

    void availableShowsUpdateAndTheScannedGames() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QTest::mouseClick(control<QPushButton>(w, "Check2"), Qt::LeftButton);
        QVERIFY(!control<QPushButton>(w, "Command10")->isHidden());
        QCOMPARE(items(control<QTreeView>(w, "List1")), (QStringList{"Donkey Kong (US set 1)"}));
        QTest::mouseClick(control<QPushButton>(w, "Check2"), Qt::LeftButton);
        QVERIFY(control<QPushButton>(w, "Command10")->isHidden());
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("3"));
    }

    void unregisteredEmulatorAsksForSetupAndOtherEmusSwitches() {
        pick(control<QComboBox>(w, "Combo1"), "Nebula");
        QCOMPARE(control<QLabel>(w, "Label18")->text(), QString("Please Use Setup to Find"));
        clickRow(control<QTreeView>(w, "List1"), "Pac-Man (Midway)");
        QCOMPARE(control<QLabel>(w, "Label11")->text(), QString("pacman"));
        QTest::mouseClick(control<QPushButton>(w, "Command19"), Qt::LeftButton);
        auto* o = topWindow<ui::OtherWindow>("other");
        QVERIFY(o && o->isVisible());
        QVERIFY(!w->isEnabled());
        QCOMPARE(o->Label1->text(), QString("pacman"));
        QCOMPARE(items(o->List1), (QStringList{"Kem", "Mame", "Nebula"}));
        auto* mame = o->List1->findItems("Mame", Qt::MatchExactly).first();
        emit o->List1->itemDoubleClicked(mame);
        QCOMPARE(ui::comboText(control<QComboBox>(w, "Combo1")), QString("Mame"));
        QVERIFY(!o->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(control<QLabel>(w, "Label18")->text(), QString("/usr/games/mame"));
    }

    void screenShotsWidensAndNarrows() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        clickRow(control<QTreeView>(w, "List1"), "Donkey Kong (US set 1)");
        const int normal = w->width();
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QVERIFY(w->width() > normal);
        QVERIFY(!control<QPushButton>(w, "Command19")->isEnabled());
        QVERIFY(control<QPushButton>(w, "Option1")->isChecked());  // the in-game kind, shown at once
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QCOMPARE(w->width(), normal);
        QVERIFY(control<QPushButton>(w, "Command19")->isEnabled());
    }
};

QTEST_MAIN(ArcadeWindowTest)
#include "arcade_window_test.moc"
