// The Arcade(m) search box over the real 45,294-set list: the list and the count follow the
// text, clearing it restores the view, type-ahead still works; Enter on a game starts it as
// "Run" does; Esc closes a small window.
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "core/catalog.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

struct Set {
    std::string name, description;
};

// Reads the reference set listing and skips its first line as a header. Each later line gives the
// set name up to its first space and the description between its first and last double quote;
// lines without such a pair are dropped. An unreadable file gives an empty list, which the size
// check in initTestCase then fails.
std::vector<Set> realList() {
    std::ifstream in(std::string(QUIRN_TEST_DATA) + "/arcade-listfull-0.251.lst", std::ios::binary);
    std::vector<Set> sets;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        auto first = line.find('"'), last = line.rfind('"');
        if (first == std::string::npos || last <= first) continue;
        sets.push_back({line.substr(0, line.find(' ')), line.substr(first + 1, last - first - 1)});
    }
    return sets;
}

std::string lower(std::string s) {
    // Lowers only the ASCII letters A to Z, by adding 32, and leaves every other byte as it is;
    // the expected count is computed with it.
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return s;
}

// Reads the first column of every row the view's model has at the moment, which after a search are
// only the rows that matched.
QStringList rows(QAbstractItemView* v) {
    QStringList out;
    for (int i = 0; i < v->model()->rowCount(); ++i) out << v->model()->index(i, 0).data().toString();
    return out;
}

}  // namespace

// A single launcher is shared by all the slots: initTestCase builds it once, so the search text
// left by one slot is still there in the next, which is why the second slot clears the search
// first.
class SearchKeyboardWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir dir;
    TestPrompter prompter;
    ui::Started started;
    ui::MainWindow* w = nullptr;
    std::vector<Set> sets;

private slots:
    void initTestCase() {
        sets = realList();
        // The exact count ties the test to that listing file; it is also the unfiltered value
        // later expected in Text1 and as the list's row count.
        QCOMPARE(sets.size(), std::size_t(45294));
        std::string games;
        // Each set becomes one catalog record with Mame as its emulator.
        for (const auto& s : sets) games += core::formatRecord({s.name, s.description, "Mame"});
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
            {"cfg/multiarc/clones.txt", ""},
            {"cfg/multiarc/available.txt", ""},
            {"cfg/quirn.ini", "[QUIRN]\n"},
        });
        dir.write("cfg/multiarc/multigames.txt", games);
        started = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(4);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
    }
    // Dropping started destroys the launcher and its main window once every slot has run.
    void cleanupTestCase() { started = {}; }

    void searchNarrowsTheFullListAndClearingRestoresIt() {
        auto* search = control<QLineEdit>(w, "txtSearch");
        auto* list = control<QTreeView>(w, "List1");
        auto* count = control<QLineEdit>(w, "Text1");
        QCOMPARE(count->text(), QString("45294"));
        QCOMPARE(list->model()->rowCount(), 45294);

        // Mixed-case text, while the expected count below is worked out from lowered names and
        // descriptions, so the search has to ignore case.
        QTest::keyClicks(search, "Street FIGHTER ii");
        std::size_t expected = 0;
        for (const auto& s : sets)
            expected += lower(s.description).find("street fighter ii") != std::string::npos ||
                        lower(s.name).find("street fighter ii") != std::string::npos;
        // Makes sure the text matches many sets, so comparing the counts actually tests the
        // filter.
        QVERIFY(expected > 50);
        QCOMPARE(count->text(), QString::number(expected));
        const QStringList shown = rows(list);
        QCOMPARE(shown.size(), int(expected));
        // Each row shown has to contain the text in some case; a failing row is printed.
        for (const QString& r : shown) QVERIFY2(r.contains("street fighter ii", Qt::CaseInsensitive), qPrintable(r));
        QVERIFY(shown.contains("Street Fighter II': Champion Edition (World 920513)"));

        // A rom set name matches too: "sf2ce" is no description's text.
        search->clear();
        QTest::keyClicks(search, "sf2ce");
        QVERIFY(rows(list).contains("Street Fighter II': Champion Edition (World 920513)"));

        search->clear();
        QCOMPARE(count->text(), QString("45294"));
        QCOMPARE(list->model()->rowCount(), 45294);

        // Type-ahead in the list is still there.
        list->setFocus();
        // Keys typed into the focused list view move the current row to the first item starting
        // with what was typed, without touching the search box.
        QTest::keyClicks(list, "Pac-Man");
        QVERIFY2(list->currentIndex().data().toString().startsWith("Pac-Man"),
                 qPrintable(list->currentIndex().data().toString()));
        QCOMPARE(w->state().romSet.empty(), false);  // the keyboard move picked the game
    }

    void enterOnAGameRunsItAndEscClosesASmallWindow() {
        auto* search = control<QLineEdit>(w, "txtSearch");
        auto* list = control<QTreeView>(w, "List1");
        search->clear();
        QTest::keyClicks(search, "puckman");
        // The search has to leave at least one row, because the first row is clicked next.
        QVERIFY(list->model()->rowCount() >= 1);
        clickRow(list, list->model()->index(0, 0).data().toString());  // the user's pick
        // Clears the prompts left from earlier steps, so the comparison below sees only what Enter
        // produced.
        prompter.shown.clear();
        QTest::keyClick(list, Qt::Key_Return);
        // Mame has no registration here: the launch ran and said so.
        QCOMPARE(prompter.shown, (std::vector<std::string>{"Emu Not Found Please Goto Setup"}));

        // Esc closes the other-emulators window and gives the main window back.
        clickRow(list, list->model()->index(0, 0).data().toString());
        // Command19 opens the "other" window; while it is open the main window is disabled, as
        // checked next.
        QTest::mouseClick(control<QPushButton>(w, "Command19"), Qt::LeftButton);
        auto* other = topWindow<QWidget>("other");
        QVERIFY(other && other->isVisible());
        QVERIFY(!w->isEnabled());
        QTest::keyClick(other, Qt::Key_Escape);
        QVERIFY(!other->isVisible());
        QVERIFY(w->isEnabled());
    }
};

QTEST_MAIN(SearchKeyboardWindowTest)
#include "search_keyboard_window_test.moc"
