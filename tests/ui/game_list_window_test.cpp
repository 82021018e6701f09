// The Arcade(m) game list as a user with a real collection meets it: the machine facts read
// from the emulator's own list with "Facts", the hide filters and the column order, a window
// made larger, favourites marked with the key and the Favourites view, a play counted when
// the started emulator ends, and the view and game found again after a restart.
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <sys/stat.h>

#include "core/settings_store.h"
#include "facts/build.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

constexpr int kArcadeTab = 4;

// A stand-in for the multi-arcade emulator: its full list on -listxml, else a game that
// runs for a second.
constexpr const char* kEmulator = R"SH(#!/bin/sh
if [ "$1" = "-listxml" ]; then
cat <<'END'
<?xml version="1.0"?>
<mame build="0.251 (stand-in)">
<machine name="dkong" sourcefile="nintendo/dkong.cpp"><description>Donkey Kong (US set 1)</description><year>1981</year><manufacturer>Nintendo of America</manufacturer><driver status="good" emulation="good"/></machine>
<machine name="pacman" sourcefile="pacman/pacman.cpp"><description>Pac-Man (Midway)</description><year>1980</year><manufacturer>Namco (Midway license)</manufacturer><driver status="good" emulation="good"/></machine>
<machine name="puckman" sourcefile="pacman/pacman.cpp" cloneof="pacman" romof="pacman"><description>Puck Man (Japan set 1)</description><year>1980</year><manufacturer>Namco</manufacturer><driver status="good" emulation="good"/></machine>
<machine name="z80" sourcefile="cpu/z80.cpp" isdevice="yes" runnable="no"><description>Zilog Z80</description></machine>
</mame>
END
exit 0
fi
sleep 1
)SH";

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
         "\"z80\",\"Zilog Z80\",\"Mame\"\n"
         "\"dkong\",\"Donkey Kong (US set 1)\",\"Mame\"\n"},
        {"cfg/multiarc/clones.txt", "\"puckman\",\"pacman\"\n"},
        {"cfg/multiarc/available.txt", ""},
        {"cfg/quirn.ini", "[QUIRN]\n"},
    });
    dir.write("emus/mame/mame", kEmulator);  // as is: a carriage return would break the #! line
    ::chmod(dir.native("emus/mame/mame").c_str(), 0755);
}

template <typename F>
bool waitFor(F done, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(20);
    return done();
}

QString cell(QTreeView* v, const QString& game, const char* caption) {
    const QModelIndex row = rowOf(v, game);
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (v->model()->headerData(c, Qt::Horizontal).toString() == caption) return row.siblingAtColumn(c).data().toString();
    return "no column " + QString(caption);
}

// Right-clicks `at` in the list and, once the menu is up, clicks its item `caption`.
void menuItem(QTreeView* v, QPoint at, const QString& caption) {
    bool found = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;

        for (QAction* a : menu->actions())
            if (a->text() == caption) {
                found = true;
                // Down to the item with the arrow key, then Enter.
                while (menu->activeAction() != a) QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    // Through the window, as the system delivers it: that is where a right button becomes
    // a context menu request.
    QWidget* top = v->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, v->viewport()->mapTo(top, at));
    QVERIFY2(found, qPrintable(caption));
}

// Types `path` into the open file dialog and presses Enter.
void chooseFile(const QString& path) {
    QFileDialog* d = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (d = topWindow<QFileDialog>("dlgFavourites")) && d->isVisible(); }, 2000));
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    name->selectAll();
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return !topWindow<QFileDialog>("dlgFavourites"); }, 2000));
}

void clickHeader(QTreeView* v, const char* caption) {
    QHeaderView* h = v->header();
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        if (v->model()->headerData(c, Qt::Horizontal).toString() != caption) continue;
        v->scrollTo(v->model()->index(0, c));
        const int x = h->sectionViewportPosition(c) + h->sectionSize(c) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
        return;
    }
    QFAIL(caption);
}

}  // namespace

class GameListWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir* dir = nullptr;
    TestPrompter* prompter = nullptr;
    ui::Started started;
    ui::MainWindow* w = nullptr;

    void start() {
        started = ui::startLauncher(QString::fromStdString(dir->path()), *prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    QTreeView* games() { return control<QTreeView>(w, "List1"); }
    QString count() { return control<QLineEdit>(w, "Text1")->text(); }

private slots:
    void init() {
        dir = new testutil::TempDir;
        writeInstall(*dir);
        const platform::PathMap paths(dir->path());
        core::SettingsStore store(paths);
        QVERIFY(store.write("Emu_Dirs", "Mame", paths.stored(dir->native("emus/mame")) + "\\", core::kRegistry).ok());
        QVERIFY(store.write("Emu_Exes", "Mame", "mame", core::kRegistry).ok());
        prompter = new TestPrompter;
        start();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadeTab);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
    }
    void cleanup() {
        started = {};
        delete prompter;
        delete dir;
    }

    void factsFromTheEmulatorThenFiltersColumnsAndALargerWindow() {
        // Before any facts: the list as it always was, the filters out of use.
        QCOMPARE(count(), QString("4"));
        QVERIFY(!control<QCheckBox>(w, "chkHideClones")->isEnabled());

        QTest::mouseClick(control<QPushButton>(w, "cmdFacts"), Qt::LeftButton);
        QVERIFY(waitFor([&] { return count() == "3"; }));
        QCOMPARE(count(), QString("3"));  // the device is gone
        QVERIFY(!rowOf(games(), "Zilog Z80").isValid());
        QCOMPARE(cell(games(), "Pac-Man (Midway)", "Year"), QString("1980"));
        QCOMPARE(cell(games(), "Donkey Kong (US set 1)", "Manufacturer"), QString("Nintendo of America"));
        QCOMPARE(cell(games(), "Puck Man (Japan set 1)", "Status"), QString("Good"));
        // The facts of the game clicked, its parent named for a clone.
        clickRow(games(), "Puck Man (Japan set 1)");
        QCOMPARE(control<QLabel>(w, "lblFacts")->text(),
                 QString("1980 \u00b7 Namco \u00b7 Good \u00b7 clone of pacman: Pac-Man (Midway)"));

        // Hide clones with a click on the box.
        auto* clones = control<QCheckBox>(w, "chkHideClones");
        QVERIFY(clones->isEnabled());
        QTest::mouseClick(clones, Qt::LeftButton, {}, QPoint(6, clones->height() / 2));
        QCOMPARE(items(games()), (QStringList{"Donkey Kong (US set 1)", "Pac-Man (Midway)"}));
        QCOMPARE(count(), QString("2"));

        // A pick keeps the rows: the game clicked stays current and selected.
        clickRow(games(), "Pac-Man (Midway)");
        QCOMPARE(games()->currentIndex().data().toString(), QString("Pac-Man (Midway)"));
        QCOMPARE(control<QLabel>(w, "lblFacts")->text().left(4), QString("1980"));

        // Newest first by the Year header, twice for the other way; the current game stays.
        clickHeader(games(), "Year");
        QCOMPARE(items(games()), (QStringList{"Pac-Man (Midway)", "Donkey Kong (US set 1)"}));
        clickHeader(games(), "Year");
        QCOMPARE(items(games()), (QStringList{"Donkey Kong (US set 1)", "Pac-Man (Midway)"}));
        QCOMPARE(games()->currentIndex().data().toString(), QString("Pac-Man (Midway)"));

        // A larger window gives the list the room, and the list gives it to the game's name.
        const QSize before = games()->size();
        w->resize(w->width() + 400, w->height() + 300);
        QVERIFY(waitFor([&] { return games()->width() >= before.width() + 400; }, 2000));
        QCOMPARE(games()->height(), before.height() + 300);
        // Wider still, past the room the other columns take: the game's name fills the rest.
        const int nameBefore = games()->columnWidth(0);
        w->resize(w->width() + 600, w->height());
        auto columnsFill = [&] {
            int total = 0;
            for (int c = 0; c < games()->model()->columnCount(); ++c)
                if (!games()->isColumnHidden(c)) total += games()->columnWidth(c);
            return total >= games()->viewport()->width() && games()->columnWidth(0) > nameBefore;
        };
        QVERIFY(waitFor(columnsFill, 2000));

        // A new version of the emulator: its facts are stale, said once, the rebuild offered.
        dir->write("emus/mame/mame", std::string(kEmulator) + "# 0.252\n");
        prompter->answers = {false};
        prompter->shown.clear();
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QCOMPARE(prompter->shown, std::vector<std::string>{facts::staleQuestion("Mame")});
        QCOMPARE(control<QPushButton>(w, "cmdFacts")->text(), QString("Facts!"));
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QCOMPARE(prompter->shown.size(), std::size_t(1));
        QTest::mouseClick(control<QPushButton>(w, "cmdFacts"), Qt::LeftButton);
        QVERIFY(waitFor([&] { return control<QPushButton>(w, "cmdFacts")->text() == "Facts"; }));
    }

    void favouriteByKeyThenItsViewThenAPlayAndARestart() {
        clickRow(games(), "Pac-Man (Midway)");
        QTest::keyClick(games(), Qt::Key_F);
        QCOMPARE(cell(games(), "Pac-Man (Midway)", "\u2605"), QString("\u2605"));
        QCOMPARE(cell(games(), "Donkey Kong (US set 1)", "\u2605"), QString());

        auto* view = control<QComboBox>(w, "cmbView");
        pick(view, "Favourites");
        QCOMPARE(items(games()), QStringList{"Pac-Man (Midway)"});
        QCOMPARE(count(), QString("1"));

        // Run it: the stand-in plays for a second, then the play counts and the launcher
        // comes back from the task bar.
        clickRow(games(), "Pac-Man (Midway)");
        QTest::mouseClick(control<QPushButton>(w, "cmdRun"), Qt::LeftButton);
        w->showMinimized();
        QVERIFY2(waitFor([&] { return cell(games(), "Pac-Man (Midway)", "Plays") == "1"; }),
                 qPrintable(QString::fromStdString(prompter->shown.empty() ? "" : prompter->shown.back())));
        QVERIFY(waitFor([&] { return !cell(games(), "Pac-Man (Midway)", "Time").isEmpty(); }));
        QVERIFY(cell(games(), "Pac-Man (Midway)", "Time").startsWith("0:00:0"));
        QVERIFY(!cell(games(), "Pac-Man (Midway)", "Last played").isEmpty());
        QVERIFY(!w->isMinimized());

        // Ctrl+D takes the mark back: the Favourites view empties.
        QTest::keyClick(games(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(items(games()), QStringList{});
        QTest::keyClick(games(), Qt::Key_F);  // nothing current: nothing marked
        pick(view, "Recent");
        QCOMPARE(items(games()), QStringList{"Pac-Man (Midway)"});
        clickRow(games(), "Pac-Man (Midway)");

        // The Set column made wider by dragging its right edge.
        QHeaderView* header = games()->header();
        const int setColumn = 2;
        const int widthBefore = header->sectionSize(setColumn);
        const int edge = header->sectionViewportPosition(setColumn) + widthBefore - 1;
        const int mid = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, mid));
        QTest::mouseMove(header->viewport(), QPoint(edge + 20, mid));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, mid));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, mid));
        const int widthSet = header->sectionSize(setColumn);
        QVERIFY2(widthSet > widthBefore + 20, qPrintable(QString::number(widthSet)));

        // Restart: the same tab, emulator, view and game, the column as wide.
        started = {};
        start();
        QCOMPARE(control<QTabWidget>(w, "SSTab1")->currentIndex(), kArcadeTab);
        QCOMPARE(control<QComboBox>(w, "Combo1")->currentText(), QString("Mame"));
        QCOMPARE(control<QComboBox>(w, "cmbView")->currentText(), QString("Recent"));
        QCOMPARE(items(games()), QStringList{"Pac-Man (Midway)"});
        QCOMPARE(games()->currentIndex().data().toString(), QString("Pac-Man (Midway)"));
        QCOMPARE(cell(games(), "Pac-Man (Midway)", "Plays"), QString("1"));
        QCOMPARE(games()->header()->sectionSize(setColumn), widthSet);
    }

    void searchResultsTakeClicksAndKeysAndTabsTheKeyboard() {
        auto* search = control<QLineEdit>(w, "txtSearch");
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, "n");
        const QStringList found{"Donkey Kong (US set 1)", "Pac-Man (Midway)", "Puck Man (Japan set 1)"};
        QCOMPARE(items(games()), found);

        // The result clicked is the one highlighted, and the arrows go on from it.
        clickRow(games(), "Pac-Man (Midway)");
        QCOMPARE(games()->currentIndex().data().toString(), QString("Pac-Man (Midway)"));
        QVERIFY(games()->selectionModel()->isRowSelected(games()->currentIndex().row(), {}));
        QCOMPARE(items(games()), found);  // the pick did not rebuild the list
        QTest::keyClick(games(), Qt::Key_Down);
        QCOMPARE(games()->currentIndex().data().toString(), QString("Puck Man (Japan set 1)"));
        QCOMPARE(control<QLabel>(w, "Label11")->text(), QString("puckman"));

        // Enter starts the game the user sees.
        QTest::keyClick(games(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return w->lastProcess().commandLine.find("puckman") != std::string::npos; }, 3000));

        // Ctrl+F back to the search box, Esc clears it, Down goes into the list.
        QTest::keyClick(games(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(search->hasFocus());
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(search->text(), QString());
        QCOMPARE(items(games()).size(), 4);
        QTest::keyClick(search, Qt::Key_Down);
        QVERIFY(games()->hasFocus());

        // Tabs by the keys: Ctrl+digit, Ctrl+Tab onwards and Ctrl+Shift+Tab back.
        QTest::keyClick(games(), Qt::Key_2, Qt::ControlModifier);
        auto* tabs = control<QTabWidget>(w, "SSTab1");
        QCOMPARE(tabs->currentIndex(), 1);
        QTest::keyClick(w, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 2);
        QTest::keyClick(w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QTest::keyClick(w, Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), kArcadeTab);
    }

    void optionsLeftSwappedByALauncherThatDiedArePutBackAtStart() {
        // As a launcher killed during a game with options of its own leaves them.
        const platform::PathMap paths(dir->path());
        core::SettingsStore store(paths);
        QVERIFY(store.write("Emu_INI", "Mame", paths.stored(dir->native("emus/mame/mame.ini")), core::kRegistry).ok());
        dir->write("emus/mame/mame.ini", "the game's options");
        dir->write("cfg/gameini/Mame.bak", "my options");
        dir->write("cfg/gameini/Mame.bak.pending", "");
        started = {};
        prompter->shown.clear();
        start();
        QCOMPARE(dir->read("emus/mame/mame.ini"), std::string("my options"));
        QVERIFY(!dir->exists("cfg/gameini/Mame.bak.pending"));
        QCOMPARE(prompter->shown.size(), std::size_t(1));
        QVERIFY(prompter->shown[0].rfind("The options of Mame were put back", 0) == 0);
    }

    void favouritesExportedAndImportedFromTheViewsMenu() {
        clickRow(games(), "Donkey Kong (US set 1)");
        QTest::keyClick(games(), Qt::Key_F);
        pick(control<QComboBox>(w, "cmbView"), "Favourites");
        QCOMPARE(items(games()), QStringList{"Donkey Kong (US set 1)"});

        const QString file = QString::fromStdString(dir->native("favourites.txt"));
        menuItem(games(), games()->visualRect(rowOf(games(), "Donkey Kong (US set 1)")).center(), "Export Favourites...");
        chooseFile(file);
        QCOMPARE(QString::fromStdString(dir->read("favourites.txt")).section("\r\n", 1), QString("Mame,dkong\r\n"));
        QCOMPARE(prompter->shown.back(), "Wrote 1 favourites to \"" + file.toStdString() + "\".");

        // Unmarked, then read back from the file, through the menu of the now empty view.
        QTest::keyClick(games(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(items(games()), QStringList{});
        dir->write("favourites.txt", dir->read("favourites.txt") + "Mame,pacman\nbad,line,here\n");
        menuItem(games(), QPoint(20, 20), "Import Favourites...");
        chooseFile(file);
        QCOMPARE(items(games()), (QStringList{"Donkey Kong (US set 1)", "Pac-Man (Midway)"}));
        QCOMPARE(prompter->shown.back(), "Read 2 favourites from \"" + file.toStdString() +
                                             "\", 2 of them new. Lines that could not be read were skipped: 4.");
    }
};

QTEST_MAIN(GameListWindowTest)
#include "game_list_window_test.moc"
