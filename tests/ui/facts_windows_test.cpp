// The machine facts windows as a user meets them: the build in progress, live while a
// stand-in emulator prints its list, with "Cancel", Esc and "Close"; and "What Changed"
// after a rebuild from a list with a renamed set.
//
// With QUIRN_SHOT_DIR set (and a real X display), the test also takes screenshots of the
// screen at the moments worth looking at (ImageMagick's import).
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "facts/build.h"
#include "facts/facts_db.h"
#include "testutil.h"
#include "ui/facts_build_window.h"
#include "ui/facts_changes_window.h"
#include "window_helpers.h"

namespace {

std::string slicePath() { return std::string(QUIRN_TEST_DATA) + "/arcade-listxml-0.251-slice.xml"; }

// Reads in binary mode so the bytes come back unchanged when the text is later split or edited; a
// file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns at once unless QUIRN_SHOT_DIR is set. The window is raised, then 300 ms of events are
// served so it is painted before the screen grab; QProcess::execute blocks until the grab ends.
void screenshot(QWidget* w, const char* name) {
    const QByteArray dir = qgetenv("QUIRN_SHOT_DIR");
    if (dir.isEmpty()) return;
    w->raise();
    QTest::qWait(300);
    QProcess::execute("import", {"-window", "root", QString(dir) + "/" + name + ".png"});
}

// An install folder with a stand-in emulator program.
struct Install {
    // t is declared before program, so the folder exists by the time program is built from
    // t.native.
    testutil::TempDir t;
    std::string program = t.native("emus/mame/mame");
    // Makes cfg so the database written by request() has a folder to go in.
    Install() { t.mkdir("cfg"); }
    // Each call overwrites the script, so a test can swap the emulator's behaviour between two
    // builds. The chmod makes it runnable, and the #! line has sh run the body.
    void emulator(const std::string& body) const {
        t.write("emus/mame/mame", "#!/bin/sh\n" + body);
        ::chmod(program.c_str(), 0755);
    }
    // Every request from one Install points at the same database, so a second build replaces the
    // facts of the first one and is compared with them.
    facts::BuildRequest request() const {
        facts::BuildRequest r;
        r.emulator = "Mame";
        r.program = program;
        r.database = t.native("cfg/facts.db");
        r.timeLimitSeconds = 60;
        return r;
    }
};

// Waits (serving events) until `done` or ten seconds.
template <typename F>
bool waitFor(F done) {
    // Polls every 20 ms while serving events. done() is checked once more after the loop, so a
    // condition that turns true right at the deadline still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QTest::qWait(20);
    return done();
}

}  // namespace

class FactsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // The window is driven from the test's own thread, so the wait loops must keep serving events
    // for its updates to arrive.
    void buildShowsProgressStaysLiveAndEnds() {
        Install in;
        // The list in two halves with a pause between: the window must show the sets read
        // so far while the program is still printing.
        const std::string list = slurp(slicePath());
        // The split falls at half the byte count, which can be in the middle of an element. Only
        // the second cat completes the list.
        in.t.write("l1.xml", list.substr(0, list.size() / 2));
        in.t.write("l2.xml", list.substr(list.size() / 2));
        in.emulator("cat '" + in.t.native("l1.xml") + "'\nsleep 1.5\ncat '" + in.t.native("l2.xml") + "'\n");
        ui::FactsBuildWindow w(in.request());
        int builtSignals = 0;
        connect(&w, &ui::FactsBuildWindow::built, [&] { ++builtSignals; });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("Machine Facts"));
        QCOMPARE(w.cmdFactsCancel->text(), QString("Cancel"));

        // The window's own timer keeps firing during the build: its thread is never held.
        int ticks = 0;
        // A 10 ms timer on the same thread: the 1.5 s pause alone leaves room for about 150 ticks,
        // so more than 50 shows the event loop kept running during the build.
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
        heartbeat.start(10);
        w.start();
        // Waits for the first count after "0 sets read", which comes while the first half is still
        // the only part printed.
        QVERIFY(waitFor([&] { return w.lblFactsCount->text() != "0 sets read"; }));
        QVERIFY(w.running());
        QVERIFY(w.lblFactsCount->text().endsWith(" sets read"));
        screenshot(&w, "facts-build-first");
        QVERIFY(waitFor([&] { return !w.running(); }));
        QVERIFY(ticks > 50);
        QCOMPARE(builtSignals, 1);
        QVERIFY(w.result().ok());
        // The count label groups thousands, while the result text prints the same number without a
        // separator.
        QCOMPARE(w.lblFactsCount->text(), QString("1,921 sets read"));
        QCOMPARE(w.lblFactsResult->text(),
                 QString("Facts of 1921 machines read from mame -listxml (0.251 (unknown))."));
        QCOMPARE(w.barFacts->value(), w.barFacts->maximum());
        QCOMPARE(w.cmdFactsCancel->text(), QString("Close"));
        QTest::mouseClick(w.cmdFactsCancel, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // A complete first build gives the facts that a cancelled build must leave untouched.
    void cancelStopsTheBuildAndKeepsTheOldFacts() {
        Install in;
        in.emulator("cat '" + slicePath() + "'\n");
        facts::BuildProgress p;
        QVERIFY(facts::buildFacts(in.request(), p).ok());
        const std::string before = in.t.read("cfg/facts.db");

        // exec hands the shell's process to sleep, so the program never ends by itself and only a
        // cancel can end this build.
        in.emulator("head -c 1500000 '" + slicePath() + "'\nexec sleep 1000\n");
        ui::FactsBuildWindow w(in.request());
        w.show();
        w.start();
        // Over 100 sets read means the build is well under way when Cancel is clicked.
        QVERIFY(waitFor([&] { return w.barFacts->value() > 100; }));
        // The bar's maximum comes from the set count of the existing facts, because the partial
        // list gives no total.
        QCOMPARE(w.barFacts->maximum(), 1921);  // the sets of the facts being replaced
        screenshot(&w, "facts-build-in-progress");
        QTest::mouseClick(w.cmdFactsCancel, Qt::LeftButton);
        QVERIFY(waitFor([&] { return !w.running(); }));
        QCOMPARE(w.result().outcome, facts::BuildOutcome::Cancelled);
        QCOMPARE(w.lblFactsResult->text(), QString("Cancelled. The facts stay as they were."));
        QVERIFY(w.isVisible());  // the user reads the outcome, then closes
        QCOMPARE(in.t.read("cfg/facts.db"), before);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Esc during a build disables the button and waits for the build to stop, then the window
    // closes by itself.
    void escapeWhileRunningCancelsThenCloses() {
        Install in;
        in.emulator("head -c 500000 '" + slicePath() + "'\nexec sleep 1000\n");
        ui::FactsBuildWindow w(in.request());
        w.show();
        w.start();
        QVERIFY(waitFor([&] { return w.lblFactsCount->text() != "0 sets read"; }));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());  // stays until the build has ended
        QVERIFY(!w.cmdFactsCancel->isEnabled());
        QVERIFY(waitFor([&] { return !w.isVisible(); }));
        QCOMPARE(w.result().outcome, facts::BuildOutcome::Cancelled);
    }

    void whatChangedAfterARebuildWithARenamedSet() {
        Install in;
        const std::string list = slurp(slicePath());
        in.t.write("list.xml", list);
        in.emulator("cat '" + in.t.native("list.xml") + "'\n");
        facts::BuildProgress p;
        QVERIFY(facts::buildFacts(in.request(), p).ok());
        std::string next = list;
        // 23 is the length of `<machine name="pacman" ` (15 + 6 + 2), so only the name in the
        // opening tag changes.
        next.replace(next.find("<machine name=\"pacman\" "), 23, "<machine name=\"pacmanm\" ");
        // The tab keeps the search on a tag at the start of an element. The erase then runs
        // through the end of the next "</machine>", which is 10 characters, plus the one character
        // after it.
        const std::size_t gone = next.find("\t<machine name=\"18w2\"");
        next.erase(gone, next.find("</machine>", gone) + 11 - gone);
        // 7 is the length of "</mame>". The new machine goes just before the closing tag, which is
        // written again after it.
        next.replace(next.find("</mame>"), 7,
                     "<machine name=\"newgame\"><description>New Game</description>"
                     "<rom name=\"n.bin\" size=\"4\" crc=\"01020304\"/></machine></mame>");
        in.t.write("list.xml", next);

        ui::FactsBuildWindow b(in.request());
        facts::Changes changes;
        // The changes are copied when built fires, before the window is closed.
        connect(&b, &ui::FactsBuildWindow::built, [&] { changes = b.result().changes; });
        b.show();
        b.start();
        QVERIFY(waitFor([&] { return !b.running(); }));
        QVERIFY(b.result().ok());
        b.close();

        // Created without a parent and never deleted by the test; the QPointer below shows that
        // the window deletes itself when it closes.
        auto* w = new ui::FactsChangesWindow("Mame", changes);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QString("What Changed"));
        QCOMPARE(w->lblChangesSummary->text(), QString("Mame: 1 added, 1 removed, 1 renamed since the last facts."));
        QCOMPARE(w->lblAdded->text(), QString("Added (1)"));
        QCOMPARE(w->lblRemoved->text(), QString("Removed (1)"));
        QCOMPARE(w->lblRenamed->text(), QString("Renamed (1)"));
        QCOMPARE(items(w->lstRemoved), QStringList{"18w2: 18 Wheeler (set 2)"});
        QCOMPARE(items(w->lstRenamed), QStringList{"pacman -> pacmanm: Pac-Man (Midway)"});
        QCOMPARE(items(w->lstAdded), QStringList{"newgame: New Game"});
        // A row can be picked with the mouse, to read it whole.
        clickRow(w->lstRenamed, "pacman -> pacmanm: Pac-Man (Midway)");
        QCOMPARE(w->lstRenamed->currentRow(), 0);
        screenshot(w, "facts-what-changed");
        // QPointer turns null once the object is destroyed, which lets the wait detect the
        // deletion.
        QPointer<ui::FactsChangesWindow> alive(w);
        QTest::mouseClick(w->cmdChangesClose, Qt::LeftButton);
        QVERIFY(waitFor([&] { return alive.isNull(); }));  // closed and deleted
    }

    void whatChangedShowsLongListsAndEscCloses() {
        facts::Changes c;
        c.compared = true;
        // 3000 rows check both the grouped count "3,000" in the label and that the list holds
        // every entry.
        for (int i = 0; i < 3000; ++i) c.added.push_back({"set" + std::to_string(i), "Set " + std::to_string(i), 0});
        // With an empty description, the row shows only "old -> new" and no ": " part.
        c.renamed.push_back({"a", "b", ""});
        auto* w = new ui::FactsChangesWindow("Mame", c);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->lblAdded->text(), QString("Added (3,000)"));
        QCOMPARE(w->lstAdded->count(), 3000);
        QCOMPARE(items(w->lstRenamed), QStringList{"a -> b"});
        QPointer<ui::FactsChangesWindow> alive(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(waitFor([&] { return alive.isNull(); }));
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test.
QTEST_MAIN(FactsWindowsTest)
#include "facts_windows_test.moc"
