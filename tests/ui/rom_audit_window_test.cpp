// The rom folder audit from the Arcade(m) tab, as a user with a real collection meets it:
// "Audit" fills "Available" with the sets really there, the game menu's "Why Not..." tells
// what a set lacks, a zip copied into the rom folder shows up by itself, and "What Would
// Unlock The Most..." ranks what is missing.
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>

#include "../bench/gen_rom_collection.h"
#include "audit/job.h"
#include "audit_fixture.h"
#include "launch_support.h"
#include "facts/facts_db.h"
#include "facts/summary.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/audit_run_window.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/unlock_window.h"
#include "ui/windows.h"
#include "ui/why_not_window.h"
#include "window_helpers.h"

namespace {

constexpr int kArcadeTab = 4;

void writeInstall(const testutil::TempDir& dir, const std::vector<facts::Machine>& machines) {
    std::string games;
    for (const facts::Machine& m : machines)
        if (!m.isDevice) games += "\"" + m.name + "\",\"" + m.description + "\",\"Mame\"\n";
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
        {"cfg/multiarc/multigames.txt", games},
        {"cfg/multiarc/clones.txt", ""},
        {"cfg/multiarc/available.txt", ""},
        {"cfg/quirn.ini", "[QUIRN]\n"},
        {"cfg/multiarc/romdirs.txt", "\"" + platform::PathMap(dir.path()).stored(dir.native("roms")) + "\"\n"},
    });
    // The facts, as a build stores them.
    facts::FactsetInfo info;
    info.emulator = "Mame";
    info.program = "/usr/games/mame";
    core::DbResult why;
    auto w = facts::FactsWriter::begin(dir.native("cfg/facts.db"), info, 100, why);
    QVERIFY2(w, why.reason.c_str());
    facts::SummaryBuilder b;
    for (const facts::Machine& m : machines) {
        b.add(m);
        QVERIFY(w->add(m).ok());
    }
    facts::Changes changes;
    QVERIFY(w->commit(b.finish(), "0.251", changes).ok());
    // Every zip of a split collection made aside; all but galaga's in the rom folder.
    romgen::ZeroRuns runs;
    QVERIFY(romgen::writeCollection(romgen::plan(machines, romgen::Layout::Split), dir.native("spare"), runs));
    std::filesystem::create_directories(dir.native("roms"));
    for (const auto& e : std::filesystem::directory_iterator(dir.native("spare")))
        if (e.path().filename() != "galaga.zip")
            std::filesystem::copy(e.path(), dir.native("roms") + "/" + e.path().filename().string(),
                                  std::filesystem::copy_options::recursive);
}

// Right-clicks the row of `game`, scrolled into view, (through the window, where a right
// button becomes a menu request) and picks the menu item `caption` with the arrow keys and
// Enter.
bool menuItem(QTreeView* v, const QString& game, const QString& caption) {
    v->scrollTo(rowOf(v, game));
    const QPoint at = v->visualRect(rowOf(v, game)).center();
    bool found = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->text() == caption) {
                found = true;
                while (menu->activeAction() != a) QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
    });
    QWidget* top = v->window();
    top->activateWindow();  // the user's click on it makes it active first
    if (!QTest::qWaitForWindowActive(top)) return false;
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, v->viewport()->mapTo(top, at));
    return found;
}

}  // namespace

class RomAuditWindowTest : public QObject {
    Q_OBJECT
private slots:
    void auditFillsAvailableTellsWhyNotAndFollowsTheFolder() {
        const std::vector<facts::Machine> machines = auditfix::loadFacts();
        testutil::TempDir dir;
        writeInstall(dir, machines);
        TestPrompter prompter;
        ui::Started started = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(started.ok);
        ui::MainWindow* w = started.main.get();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadeTab);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        auto* games = control<QTreeView>(w, "List1");
        QTest::mouseClick(control<QPushButton>(w, "Check2"), Qt::LeftButton);  // Available: nothing scanned yet
        QCOMPARE(items(games), QStringList{});

        QTest::mouseClick(control<QPushButton>(w, "cmdAudit"), Qt::LeftButton);
        auto* run = topWindow<ui::AuditRunWindow>("AuditRun");
        QVERIFY(run);
        QVERIFY(QTest::qWaitFor([&] { return !run->running(); }, 20000));
        QVERIFY2(run->lblAuditResult->text().startsWith("Audited "), qPrintable(run->lblAuditResult->text()));
        QTest::mouseClick(run->cmdAuditCancel, Qt::LeftButton);  // now "Close"
        QVERIFY(!run->isVisible());

        // The sets there are listed, each once; galaga's zip is missing, so galaga is not,
        // and its clones are there but incomplete.
        const QStringList there = items(games);
        QVERIFY(there.contains("Marble Madness (set 1)"));
        QVERIFY(there.contains("Galaga (Namco)"));
        QVERIFY(!there.contains("Galaga (Namco rev. B)"));
        QCOMPARE(QStringList(there).removeDuplicates(), 0);

        // Why not: the parent's files, and where they were looked for.
        QVERIFY(menuItem(games, "Galaga (Namco)", "Why Not..."));
        auto* why = topWindow<ui::WhyNotWindow>("frmWhyNot");
        QVERIFY(why && why->isVisible());
        QCOMPARE(why->windowTitle(), QString("Why Not: galagao"));
        QVERIFY(why->lstMissing->topLevelItemCount() > 0);
        QVERIFY(why->lstMissing->topLevelItem(0)->text(1).startsWith("parent (galaga)"));
        QTest::keyClick(why, Qt::Key_Escape);

        // The unlock ranking puts galaga's zip first: it completes the most sets.
        QVERIFY(menuItem(games, "Galaga (Namco)", "What Would Unlock The Most..."));
        auto* unlock = topWindow<ui::UnlockWindow>("frmUnlock");
        QVERIFY(unlock && unlock->isVisible());
        QCOMPARE(unlock->lstUnlock->topLevelItem(0)->text(0), QString("galaga.zip"));
        QTest::keyClick(unlock, Qt::Key_Escape);

        // The missing zip copied in: the list follows by itself, no audit pressed.
        std::filesystem::copy_file(dir.native("spare/galaga.zip"), dir.native("roms/galaga.zip.part"));
        std::filesystem::rename(dir.native("roms/galaga.zip.part"), dir.native("roms/galaga.zip"));
        QVERIFY(QTest::qWaitFor([&] { return items(games).contains("Galaga (Namco rev. B)"); }, 3000));
        QVERIFY(prompter.shown.empty());

        // "Available" unticked: a set the audit found whole still starts from its rom folder.
        const std::string emuFolder = dir.mkdir("emus/mame");
        launchtest::installRecorder(emuFolder, "mame");
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_Dirs", "Mame", w->paths().stored(emuFolder) + "\\", core::kRegistry).ok());
        QVERIFY(store.write("Emu_Exes", "Mame", "mame", core::kRegistry).ok());
        QTest::mouseClick(control<QPushButton>(w, "Check2"), Qt::LeftButton);
        QVERIFY(!control<QPushButton>(w, "Check2")->isChecked());
        games->scrollTo(rowOf(games, "Marble Madness (set 1)"));
        clickRow(games, "Marble Madness (set 1)");
        launchtest::RecorderLog log(dir.native("run.log"));
        QTest::mouseClick(control<QPushButton>(w, "cmdRun"), Qt::LeftButton);
        const auto rec = log.wait();
        QVERIFY2(rec, prompter.shown.empty() ? "not started" : prompter.shown.back().c_str());
        QCOMPARE(rec->args, std::vector<std::string>{dir.native("roms") + "/marble"});
    }
};

QTEST_MAIN(RomAuditWindowTest)
#include "rom_audit_window_test.moc"
