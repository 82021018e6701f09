// Favourites on the system tabs, as a user marks them: F on a rom file, a click on the star
// of a simulator, the context menu; the "Favourites" view leaves only the marked rows, and the
// marks are there again after a restart.
#include <QMenu>
#include <QTimer>

#include "core/settings_store.h"
#include "personal/personal.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

constexpr int kSimulatorsTab = 1;
constexpr int kConsoleTab = 5;

void writeInstall(const testutil::TempDir& dir) {
    writeInstallLists(dir, {
        {"cfg/console/console.txt", "\"NES\"\n"},
        {"cfg/console/consoleemus.txt", "\"NES\",\"Test Emu\"\n"},
        {"cfg/simulator/sims.txt", "\"x\",\"Harbour Pilot\"\n\"y\",\"Sky Sim\"\n"},
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
        {"cfg/multiarc/multigames.txt", "\"pong\",\"Pong\",\"Mame\"\n"},
        {"cfg/quirn.ini", "[QUIRN]\n[Emu_Con]\nTest Emu=cmd\n"},
    });
    for (const char* f : {"roms/nes/alpha.nes", "roms/nes/beta.nes", "roms/nes/gamma.nes"}) dir.write(f, "rom");
}

bool starred(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return !found.isEmpty() && !found.first()->icon().pixmap(12).toImage().allGray();
}

QStringList shown(QListWidget* list) {
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        if (!list->item(r)->isHidden()) out << list->item(r)->text();
    return out;
}

}  // namespace

class SystemFavouritesWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir* dir = nullptr;
    TestPrompter prompter;
    ui::Started started;
    ui::MainWindow* w = nullptr;

    void start() {
        started = ui::startLauncher(QString::fromStdString(dir->path()), prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    QWidget* page(int tab) { return control<QTabWidget>(w, "SSTab1")->widget(tab); }
    QListWidget* roms() { return control<QListWidget>(page(kConsoleTab), "File1"); }
    QListWidget* sims() { return control<QListWidget>(page(kSimulatorsTab), "List2"); }
    void consoleRoms() {
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kConsoleTab);
        pick(control<QComboBox>(w, "Combo3"), "NES");
        clickRow(control<QListWidget>(w, "List3"), "Test Emu");
        QCOMPARE(items(roms()), (QStringList{"alpha.nes", "beta.nes", "gamma.nes"}));
    }

private slots:
    void init() {
        dir = new testutil::TempDir;
        writeInstall(*dir);
        const platform::PathMap paths(dir->path());
        core::SettingsStore store(paths);
        QVERIFY(store.write("Emu_romdir", "Test Emu", paths.stored(dir->native("roms/nes")), core::kRegistry).ok());
        start();
    }
    void cleanup() {
        started = {};
        delete dir;
    }

    void romFilesMarkedByKeyAndKeptAcrossARestart() {
        consoleRoms();
        clickRow(roms(), "beta.nes");
        QTest::keyClick(roms(), Qt::Key_F);
        clickRow(roms(), "gamma.nes");
        QTest::keyClick(roms(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!starred(roms(), "alpha.nes"));
        QVERIFY(starred(roms(), "beta.nes"));
        QVERIFY(starred(roms(), "gamma.nes"));
        // F again takes the mark off.
        QTest::keyClick(roms(), Qt::Key_F);
        QVERIFY(!starred(roms(), "gamma.nes"));

        // Kept by the rom file's full path under its emulator.
        const std::string beta = dir->native("roms/nes/beta.nes");
        QVERIFY(started.main->session().mine().favourites().contains({"Test Emu", beta}));

        // The view: only the marked file, and all of them again.
        auto* view = control<QPushButton>(page(kConsoleTab), "chkFavourites");
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(shown(roms()), QStringList{"beta.nes"});
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(shown(roms()), (QStringList{"alpha.nes", "beta.nes", "gamma.nes"}));

        // Left on the Console tab in the Favourites view with beta.nes picked: so it starts.
        clickRow(roms(), "beta.nes");
        QTest::mouseClick(view, Qt::LeftButton);
        started = {};
        start();
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), kConsoleTab);
        QCOMPARE(control<QComboBox>(w, "Combo3")->currentText(), QString("NES"));
        QCOMPARE(control<QListWidget>(w, "List3")->currentItem()->text(), QString("Test Emu"));
        QVERIFY(control<QPushButton>(page(kConsoleTab), "chkFavourites")->isChecked());
        QCOMPARE(shown(roms()), QStringList{"beta.nes"});
        QVERIFY(starred(roms(), "beta.nes"));
        QCOMPARE(roms()->currentItem()->text(), QString("beta.nes"));
        QVERIFY(roms()->currentItem()->isSelected());
    }

    void simulatorsByTheStarAndTheMenu() {
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kSimulatorsTab);
        QCOMPARE(items(sims()), (QStringList{"Harbour Pilot", "Sky Sim"}));
        // A click on the star's place marks the row.
        const QRect row = sims()->visualItemRect(sims()->findItems("Sky Sim", Qt::MatchExactly).first());
        QTest::mouseClick(sims()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 6, row.center().y()));
        QVERIFY(starred(sims(), "Sky Sim"));
        QVERIFY(!starred(sims(), "Harbour Pilot"));

        // The context menu of the other row: "Add to Favourites".
        const QRect other = sims()->visualItemRect(sims()->findItems("Harbour Pilot", Qt::MatchExactly).first());
        bool found = false;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (a->text() == "Add to Favourites") {
                    found = true;
                    while (menu->activeAction() != a) QTest::keyClick(menu, Qt::Key_Down);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        QWidget* top = sims()->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {},
                          sims()->viewport()->mapTo(top, QPoint(other.left() + 40, other.center().y())));
        QVERIFY(found);
        QVERIFY(starred(sims(), "Harbour Pilot"));

        // The star again takes Sky Sim off; the view keeps Harbour Pilot alone.
        QTest::mouseClick(sims()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 6, row.center().y()));
        QTest::mouseClick(control<QPushButton>(page(kSimulatorsTab), "chkFavourites"), Qt::LeftButton);
        QCOMPARE(shown(sims()), QStringList{"Harbour Pilot"});
    }
};

QTEST_MAIN(SystemFavouritesWindowTest)
#include "system_favourites_window_test.moc"
