// The "Why Not" and "What Would Unlock The Most" windows, used as a user would: clicks on
// rows, arrow keys, Enter and double clicks, Esc and the Close button.
#include <QListWidget>
#include <QTreeWidget>

#include "ui/unlock_window.h"
#include "ui/why_not_window.h"
#include "window_helpers.h"

namespace {

audit::WhyNot galagao() {
    audit::WhyNot w;
    w.set = "galagao";
    w.status = audit::Status::Incomplete;
    w.summary = "incomplete: 2 files missing (1 parent, 1 device)";
    w.foundIn = "/home/u/roms";
    w.missing = {
        {"gg1-9.4l", "galaga", audit::Belongs::Parent, 4096, 0x58b2f47c, false, "galaga.zip holds it with CRC 12345678",
         {"/home/u/roms/galagao.zip", "/home/u/roms/galaga.zip"}},
        {"54xx.bin", "namco54", audit::Belongs::Device, 1024, 0xee7357e0, false, "",
         {"namco54.zip, namco54.7z or namco54/ (in no rom folder)", "/home/u/roms/galagao.zip", "/home/u/roms/galaga.zip"}},
    };
    return w;
}

std::vector<audit::UnlockRow> ranking() {
    return {
        {"namco51.zip", "device", "not in any rom folder", 3, 3, {"galaga", "galagao", "gallag"}},
        {"atarisy1.zip", "BIOS", "not in any rom folder", 2, 3, {"marble", "marble2"}},
        {"peterpak.zip", "own", "1 file missing: 136028.142", 0, 1, {}},
    };
}

// A user's click on the row of a tree showing `text` in its first column.
void clickTreeRow(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly, 0);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
}

}  // namespace

class AuditWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void whyNotShowsEachMissingFileAndWhereTheOnePickedWasLookedFor() {
        ui::WhyNotWindow w;
        w.showSet(galagao());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QString("Why Not: galagao"));
        QCOMPARE(w.lblSummary->text(), QString("galagao: incomplete: 2 files missing (1 parent, 1 device)"));
        QCOMPARE(w.lblFoundIn->text(), QString("Found in: /home/u/roms"));
        QCOMPARE(w.lstMissing->topLevelItemCount(), 2);
        QTreeWidgetItem* parent = w.lstMissing->topLevelItem(0);
        QCOMPARE(parent->text(1), QString("parent (galaga)"));
        QCOMPARE(parent->text(2), QString("4096"));
        QCOMPARE(parent->text(3), QString("58b2f47c"));
        QCOMPARE(parent->text(4), QString("galaga.zip holds it with CRC 12345678"));
        QCOMPARE(w.lstMissing->topLevelItem(1)->text(1), QString("device (namco54)"));
        // Nothing picked yet: no place shown, and the window says how to see them.
        QCOMPARE(w.lstLookedIn->count(), 0);
        QCOMPARE(w.lblLookedIn->text(), QString("Pick a missing file to see where it was looked for."));
        QVERIFY(!w.lstProblems->isVisible());

        clickTreeRow(w.lstMissing, "54xx.bin");
        QCOMPARE(w.lblLookedIn->text(), QString("54xx.bin was looked for in:"));
        QCOMPARE(items(w.lstLookedIn).first(), QString("namco54.zip, namco54.7z or namco54/ (in no rom folder)"));
        QCOMPARE(w.lstLookedIn->count(), 3);
        // The keys move the pick, and the places follow.
        QTest::keyClick(w.lstMissing, Qt::Key_Up);
        QCOMPARE(items(w.lstLookedIn), QStringList({"/home/u/roms/galagao.zip", "/home/u/roms/galaga.zip"}));
        // A click on the row already picked shows it again.
        clickTreeRow(w.lstMissing, "gg1-9.4l");
        QCOMPARE(w.lstLookedIn->count(), 2);

        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void whyNotListsTheArchivesThatCouldNotBeRead() {
        audit::WhyNot why = galagao();
        const QString long7z = "/home/u/roms/with a long folder name/pacman.7z: it cannot be read as a 7z archive: "
                               "it is truncated or damaged";
        why.problems = {"/home/u/roms/galaga.zip: the zip archive is damaged or truncated", long7z.toStdString()};
        why.foundIn.clear();
        ui::WhyNotWindow w;
        w.showSet(why);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.lblFoundIn->text(), QString("Not found in any rom folder"));
        QVERIFY(w.lstProblems->isVisible());
        QCOMPARE(items(w.lstProblems), QStringList({"/home/u/roms/galaga.zip: the zip archive is damaged or truncated", long7z}));
        // A line longer than the list is wide wraps inside it, and its tooltip holds it whole.
        QListWidgetItem* longItem = w.lstProblems->item(1);
        const QRect shown = w.lstProblems->visualItemRect(longItem);
        QVERIFY2(shown.right() <= w.lstProblems->viewport()->width(), "the long problem runs past the list's edge");
        QVERIFY(shown.height() > w.lstProblems->visualItemRect(w.lstProblems->item(0)).height());
        QCOMPARE(longItem->toolTip(), long7z);
        QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void unlockShowsTheRankingAndTheSetsBehindThePickedLine() {
        ui::UnlockWindow w([](const std::string& set) { return set == "galaga" ? std::string("Galaga (Namco rev. B)") : std::string(); });
        w.showRows(ranking());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.lstUnlock->topLevelItemCount(), 3);
        QCOMPARE(w.lstUnlock->topLevelItem(0)->text(0), QString("namco51.zip"));
        QCOMPARE(w.lstUnlock->topLevelItem(0)->text(1), QString("device"));
        QCOMPARE(w.lstUnlock->topLevelItem(0)->text(2), QString("3"));
        QCOMPARE(w.lstUnlock->topLevelItem(2)->text(4), QString("1 file missing: 136028.142"));
        QCOMPARE(w.lstSets->count(), 0);

        clickTreeRow(w.lstUnlock, "atarisy1.zip");
        QCOMPARE(w.lblSets->text(), QString("atarisy1.zip would complete 2 sets:"));
        QCOMPARE(items(w.lstSets), QStringList({"marble", "marble2"}));
        QTest::keyClick(w.lstUnlock, Qt::Key_Up);
        QCOMPARE(w.lstSets->count(), 3);
        QCOMPARE(items(w.lstSets).first(), QString("galaga  Galaga (Namco rev. B)"));
        QTest::keyClick(w.lstUnlock, Qt::Key_End);
        QCOMPARE(w.lblSets->text(), QString("peterpak.zip alone completes no set; 1 set needs it besides other files"));
        QCOMPARE(w.lstSets->count(), 0);
    }

    void aSetBehindALineIsChosenByDoubleClickOrEnter() {
        ui::UnlockWindow w;
        w.showRows(ranking());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList chosen;
        connect(&w, &ui::UnlockWindow::setChosen, this, [&](const QString& s) { chosen << s; });
        clickTreeRow(w.lstUnlock, "namco51.zip");
        const QModelIndex row = rowOf(w.lstSets, "galagao");
        QVERIFY(row.isValid());
        // A double click: the first press and release, then the second.
        QTest::mouseClick(w.lstSets->viewport(), Qt::LeftButton, {}, w.lstSets->visualRect(row).center());
        QTest::mouseDClick(w.lstSets->viewport(), Qt::LeftButton, {}, w.lstSets->visualRect(row).center());
        QCOMPARE(chosen, QStringList({"galagao"}));
        clickRow(w.lstSets, "gallag");
        QTest::keyClick(w.lstSets, Qt::Key_Return);
        QCOMPARE(chosen, QStringList({"galagao", "gallag"}));
    }

    void anEmptyRankingSaysSo() {
        ui::UnlockWindow w;
        w.showRows({});
        QCOMPARE(w.lstUnlock->topLevelItemCount(), 0);
        QCOMPARE(w.lblSets->text(), QString("Nothing is missing from an incomplete set."));
    }
};

QTEST_MAIN(AuditWindowsTest)
#include "audit_windows_test.moc"
