// The user's own collection in the windows: " Rom Dirs" -> Add two folders -> Done -> Yes ->
// the found message and the "Available" view, "Update" on the arcade tab; and "Update Games"
// for Mame with a stand-in script that writes a small list.
#include <QPushButton>
#include <QRegularExpression>
#include <QHelpEvent>
#include <QToolTip>
#include <cstdio>
#include <csignal>
#include <QFile>
#include <sys/stat.h>
#include <filesystem>
#include <QTest>
#include <QTimer>

#include "core/catalog.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/rom_dirs_window.h"
#include "ui/setup_tools.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

constexpr int kArcadePage = 4;
constexpr int kSetupPage = 7;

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
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n\"Raine\"\n"},
        {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/clones.txt", "\"pacj\",\"pac\"\n"},
        {"cfg/multiarc/multigames.txt",
         "\"pac\",\"Pac Parent\",\"Mame\"\n\"pacj\",\"Pac Japan\",\"Mame\"\n\"gal\",\"Galaxy\",\"Mame\"\n"
         "\"rain\",\"Rainbow\",\"Raine\"\n"},
        {"cfg/quirn.ini", "[QUIRN]\n[Emu_Con]\nMame=none\n[Drives]\nC=/\nD=" + dir.native("gone") + "\n"},
    });
    dir.write("roms1/pac.zip", "z");
    dir.write("roms2/gal/gal.bin", "r");
    dir.write("roms2/rain.zip", "z");
}

// Records what the windows looked like when a message came.
class WatchingPrompter : public TestPrompter {
public:
    QWidget* main = nullptr;
    std::vector<bool> mainEnabled;
    void inform(const std::string& text) override {
        mainEnabled.push_back(main && main->isEnabled());
        TestPrompter::inform(text);
    }
};

// The launcher started on `dir`, with Mame registered in the install's folder "emu".
void startWithMame(const testutil::TempDir& dir, TestPrompter& prompter, ui::Started& s) {
    s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
    QVERIFY(s.ok);
    core::SettingsStore store(s.main->paths());
    QVERIFY(store.write("Emu_Dirs", "Mame", s.main->paths().stored(dir.native("emu")) + "\\", core::kRegistry).ok());
    QVERIFY(store.write("Emu_Exes", "Mame", "mame", core::kRegistry).ok());
}

}  // namespace

class SetupScanWindowTest : public QObject {
    Q_OBJECT
private slots:
    void romDirsAddDoneAndAvailable() {
        testutil::TempDir dir;
        writeInstall(dir);
        WatchingPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        ui::MainWindow* w = s.main.get();
        prompter.main = w;

        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kSetupPage);
        QTest::mouseClick(control<QPushButton>(w, "Command9"), Qt::LeftButton);
        auto* rd = topWindow<ui::RomDirsWindow>("Romdirset");
        QVERIFY(rd);
        QVERIFY(rd->isVisible());
        QCOMPARE(rd->windowTitle(), QString("Directories To Search"));
        QVERIFY(!w->isEnabled());
        QCOMPARE(rd->List1->count(), 0);

        // A drive that cannot be read: the message, and the folder list keeps its folder.
        const std::string before = rd->Dir1->path();
        const int d = rd->Drive1->findText("d:", Qt::MatchStartsWith);
        QVERIFY(d >= 0);
        pick(rd->Drive1, rd->Drive1->itemText(d));
        QCOMPARE(prompter.shown, std::vector<std::string>{"Device Not Available"});
        QCOMPARE(rd->Dir1->path(), before);
        prompter.shown.clear();
        prompter.mainEnabled.clear();

        for (const char* folder : {"roms1", "roms2"}) {
            rd->Dir1->setPath(dir.native(folder));
            QTest::mouseClick(rd->add, Qt::LeftButton);
        }
        QCOMPARE(items(rd->List1),
                 (QStringList{QString::fromStdString(dir.native("roms1")), QString::fromStdString(dir.native("roms2"))}));

        // No: nothing happens, the window stays open.
        prompter.answers = {false};
        QTest::mouseClick(rd->Command1, Qt::LeftButton);
        QVERIFY(rd->isVisible());
        QVERIFY(!dir.exists("cfg/multiarc/available.txt"));
        // Yes, with "Merged Sets": the scan, then the found message.
        QTest::mouseClick(rd->Check2, Qt::LeftButton);
        QTest::mouseClick(rd->Command1, Qt::LeftButton);
        QCOMPARE(prompter.shown,
                 (std::vector<std::string>{"This Process Cannot Be Stopped! Do you wish to Proceed?",
                                           "This Process Cannot Be Stopped! Do you wish to Proceed?",
                                           "  Found 3 Rom Sets"}));
        QCOMPARE(prompter.mainEnabled, std::vector<bool>{false});  // the main window waited for the scan
        QVERIFY(w->isEnabled());
        QVERIFY(!rd->isVisible());
        auto* search = topWindow<ui::SearchWindow>("search");
        QVERIFY(search);
        QVERIFY(!search->isVisible());
        QVERIFY(!search->Label2->text().isEmpty());  // it showed the sets being tested
        auto avail = core::Catalog::readNative(dir.native("cfg/multiarc/available.txt"), 4);
        QVERIFY(avail);
        QCOMPARE(avail->size(), std::size_t(4));
        QCOMPARE(QString::fromStdString((*avail)[0][0]), QString("pacj"));  // the clone before its parent
        QCOMPARE(QString::fromStdString((*avail)[1][0]), QString("pac"));

        // Reopened: the same list and box, without reading the list again.
        QTest::mouseClick(control<QPushButton>(w, "Command9"), Qt::LeftButton);
        QCOMPARE(rd->List1->count(), 2);
        QVERIFY(rd->Check2->isChecked());
        rd->close();
        QVERIFY(w->isEnabled());

        // The arcade tab's "Available" view, and its "Update".
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadePage);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QTest::mouseClick(control<QPushButton>(w, "Check2"), Qt::LeftButton);
        auto* list = control<QTreeView>(w, "List1");
        QCOMPARE(items(list), (QStringList{"Galaxy", "Pac Japan", "Pac Parent"}));
        QVERIFY(control<QPushButton>(w, "Command10")->isVisible());

        std::remove(dir.native("roms1/pac.zip").c_str());
        prompter.shown.clear();
        prompter.answers = {false};  // No: the "Available" step still runs
        QTest::mouseClick(control<QPushButton>(w, "Command10"), Qt::LeftButton);
        QCOMPARE(prompter.shown.size(), std::size_t(1));
        QCOMPARE(items(list), (QStringList{"Galaxy", "Pac Japan", "Pac Parent"}));
        QTest::mouseClick(control<QPushButton>(w, "Command10"), Qt::LeftButton);
        QCOMPARE(prompter.shown.back(), std::string("  Found 2 Rom Sets"));
        QCOMPARE(items(list), QStringList{"Galaxy"});
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("1"));
        QVERIFY(w->isEnabled());

        // A rom folder gone: the message, and the list the user had stays.
        const std::string had = dir.read("cfg/multiarc/available.txt");
        std::filesystem::remove_all(dir.native("roms2"));
        QTest::mouseClick(control<QPushButton>(w, "Command10"), Qt::LeftButton);
        QCOMPARE(prompter.shown.back(), std::string("Please Reconfigure Rom Directories"));
        QCOMPARE(dir.read("cfg/multiarc/available.txt"), had);
        QVERIFY(w->isEnabled());
    }

    // An emulator that gives its full list: its facts are read right after the update, in
    // their window, and the arcade list shows them.
    void updateGamesThenTheFactsOfTheNewList() {
        testutil::TempDir dir;
        writeInstall(dir);
        dir.mkdir("emu");
        dir.write("emu/mame",
                  "#!/bin/sh\n[ \"$1\" = -listxml ] || exit 1\n"
                  "echo '<mame><machine name=\"zed\"><description>Zed Blade</description><year>1994</year>"
                  "<manufacturer>NMK</manufacturer></machine></mame>'\n");
        ::chmod(dir.native("emu/mame").c_str(), 0755);
        dir.write("cfg/gamelistbats/Mame.bat", "printf 'Name:             Description:\\n"
                                               "zed               \"Zed Blade\"\\n' > GameList.lst\n");
        TestPrompter prompter;
        ui::Started s;
        startWithMame(dir, prompter, s);
        if (QTest::currentTestFailed()) return;
        ui::MainWindow* w = s.main.get();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadePage);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kSetupPage);
        QTest::mouseClick(control<QPushButton>(w, "Command25"), Qt::LeftButton);
        auto* facts = topWindow<QWidget>("FactsBuild");
        QVERIFY2(facts && facts->isVisible(), "no facts build after the update");
        auto* result = facts->findChild<QLabel*>("lblFactsResult");
        QVERIFY(QTest::qWaitFor([&] { return !result->text().isEmpty() && result->text() != "Cancelling..."; }, 10000));
        auto* list = control<QTreeView>(w, "List1");
        QVERIFY(QTest::qWaitFor([&] {
            const QModelIndex row = rowOf(list, "Zed Blade");
            return row.isValid() && row.siblingAtColumn(3).data().toString() == "1994";
        }, 5000));
    }

    void updateGamesForMame() {
        testutil::TempDir dir;
        writeInstall(dir);
        dir.mkdir("emu");
        TestPrompter prompter;
        ui::Started s;
        startWithMame(dir, prompter, s);
        if (QTest::currentTestFailed()) return;
        ui::MainWindow* w = s.main.get();
        dir.write("cfg/gamelistbats/Mame.bat",
                  "sleep 0.4\nprintf 'Name:             Description:\\n"
                  "zed               \"Zed Blade\"\\nalpha             \"Alpha \"One\" Mission\"\\n' > GameList.lst\n");

        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadePage);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        auto* list = control<QTreeView>(w, "List1");
        QCOMPARE(items(list), (QStringList{"Galaxy", "Pac Japan", "Pac Parent"}));

        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kSetupPage);
        auto* update = control<QPushButton>(w, "Command25");
        QVERIFY(update->isEnabled());  // the setup combo follows the arcade tab's emulator
        // While the script runs: the progress window is up and the main window waits.
        bool seenUpdating = false, mainWaited = false;
        QTimer::singleShot(150, [&] {
            auto* u = topWindow<ui::UpdateWindow>("updat");
            seenUpdating = u && u->isVisible() && u->Label1->text() == "Updating Games List";
            mainWaited = !w->isEnabled();
        });
        QTest::mouseClick(update, Qt::LeftButton);
        QVERIFY(seenUpdating);
        QVERIFY(mainWaited);
        // It says what it did: the games of each name now and before, what was kept, and the
        // time the script took at least.
        QCOMPARE(prompter.shown.size(), size_t(1));
        const QString told = QString::fromStdString(prompter.shown[0]);
        const QRegularExpression said(
            "^Games List Updated in (\\d+\\.\\d) seconds\\.\n"
            "Mame: 2 games, 3 before\nMame32: 2 games, 0 before\nStretchMame32: 2 games, 0 before\n"
            "1 game of other emulators kept\\.$");
        const QRegularExpressionMatch m = said.match(told);
        QVERIFY2(m.hasMatch(), qPrintable(told));
        QVERIFY(m.captured(1).toDouble() >= 0.4);
        prompter.shown.clear();
        QVERIFY(w->isEnabled());
        QVERIFY(!topWindow<ui::UpdateWindow>("updat")->isVisible());
        QCOMPARE(QString::fromStdString(dir.read("cfg/multiarc/multigames.txt")),
                 QString("\"rain\",\"Rainbow\",\"Raine\"\r\n"
                         "\"zed\",\"Zed Blade\",\"Mame\"\r\n\"zed\",\"Zed Blade\",\"Mame32\"\r\n"
                         "\"zed\",\"Zed Blade\",\"StretchMame32\"\r\n"
                         "\"alpha\",\"Alpha \"\"One\"\" Mission\",\"Mame\"\r\n"
                         "\"alpha\",\"Alpha \"\"One\"\" Mission\",\"Mame32\"\r\n"
                         "\"alpha\",\"Alpha \"\"One\"\" Mission\",\"StretchMame32\"\r\n"));
        // The arcade tab shows the new list at once.
        QCOMPARE(items(list), (QStringList{"Alpha \"One\" Mission", "Zed Blade"}));
        QVERIFY(std::filesystem::is_empty(dir.native("emu")));

        // A script that fails: the message, and the game list as it was.
        const std::string had = dir.read("cfg/multiarc/multigames.txt");
        dir.write("cfg/gamelistbats/Mame.bat", "echo 'x   \"half\"' > GameList.lst\nexit 2\n");
        QTest::mouseClick(update, Qt::LeftButton);
        QCOMPARE(prompter.shown, std::vector<std::string>{"Emu Not Found/Supported By this function."});
        QCOMPARE(dir.read("cfg/multiarc/multigames.txt"), had);
        QVERIFY(w->isEnabled());
        QVERIFY(!topWindow<ui::UpdateWindow>("updat")->isVisible());
    }

    // Cancel while the script runs: the window is live (the click lands), the script, its
    // long sleep and a helper that left its group are ended, and the game list stays.
    void updateGamesCancelEndsTheScriptAndKeepsTheList() {
        testutil::TempDir dir;
        writeInstall(dir);
        dir.mkdir("emu");
        TestPrompter prompter;
        ui::Started s;
        startWithMame(dir, prompter, s);
        if (QTest::currentTestFailed()) return;
        ui::MainWindow* w = s.main.get();
        const std::string escaped = dir.native("escaped"), grouped = dir.native("grouped");
        dir.write("cfg/gamelistbats/Mame.bat",
                  "echo 'zed  \"Zed\"' > GameList.lst\n"
                  "setsid sleep 1000 & echo $! > '" + escaped + ".tmp'; mv '" + escaped + ".tmp' '" + escaped + "'\n"
                  "sleep 1000 & echo $! > '" + grouped + ".tmp'; mv '" + grouped + ".tmp' '" + grouped + "'\n"
                  "wait\n");
        const std::string had = dir.read("cfg/multiarc/multigames.txt");
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadePage);
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kSetupPage);

        bool mainWaited = false, clicked = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (clicked || !dir.exists("escaped") || !dir.exists("grouped")) return;
            auto* u = topWindow<ui::UpdateWindow>("updat");
            if (!u || !u->isVisible()) return;
            mainWaited = !w->isEnabled();
            clicked = true;
            QTest::mouseClick(u->cmdUpdateCancel, Qt::LeftButton);
        });
        poll.start();
        QTest::mouseClick(control<QPushButton>(w, "Command25"), Qt::LeftButton);
        poll.stop();
        QVERIFY2(clicked, "the update ended before Cancel could be clicked");
        QVERIFY(mainWaited);
        QCOMPARE(prompter.shown, std::vector<std::string>{"Update Games cancelled: the game list was left as it was."});
        QCOMPARE(dir.read("cfg/multiarc/multigames.txt"), had);
        QVERIFY(w->isEnabled());
        QVERIFY(!topWindow<ui::UpdateWindow>("updat")->isVisible());
        for (const char* file : {"escaped", "grouped"}) {
            const long pid = std::stol(dir.read(file));
            const QString stat = QString("/proc/%1/stat").arg(pid);
            QVERIFY2(QTest::qWaitFor([&] { return !QFile::exists(stat); }, 2000), file);
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        QVERIFY(!topWindow<QWidget>("FactsBuild"));
    }

    // The rom folder list shows the folders as the user knows them: native paths, whatever
    // drive they were stored on; what is stored keeps its drive-letter form.
    void romDirsShowNativeFolders() {
        testutil::TempDir dir;
        writeInstall(dir);
        dir.mkdir("gone/arcade");
        dir.write("cfg/multiarc/romdirs.txt", "\"C:\\old\\roms\"\n\"D:\\arcade\"\n");
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        ui::MainWindow* w = s.main.get();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kSetupPage);
        QTest::mouseClick(control<QPushButton>(w, "Command9"), Qt::LeftButton);
        auto* rd = topWindow<ui::RomDirsWindow>("Romdirset");
        QVERIFY(rd && rd->isVisible());
        QCOMPARE(items(rd->List1), (QStringList{"/old/roms", QString::fromStdString(dir.native("gone/arcade"))}));

        // Into "roms1" as a user goes: a double click on it in the folder list, then Add.
        const QModelIndex roms1 = rowOf(rd->Dir1, "roms1");
        QVERIFY(roms1.isValid());
        const QPoint at = rd->Dir1->visualRect(roms1).center();
        QTest::mouseClick(rd->Dir1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rd->Dir1->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(QString::fromStdString(rd->Dir1->path()), QString::fromStdString(dir.native("roms1")));
        QTest::mouseClick(rd->add, Qt::LeftButton);
        QCOMPARE(items(rd->List1).last(), QString::fromStdString(dir.native("roms1")));
        for (int i = 0; i < rd->List1->count(); ++i)
            QVERIFY(!rd->List1->item(i)->text().startsWith("C:"));
        // Stored as before: drive letter and backslashes.
        const std::string list = dir.read("cfg/multiarc/romdirs.txt");
        QVERIFY2(list.find("\"" + w->paths().stored(dir.native("roms1")) + "\"") != std::string::npos, list.c_str());
        QVERIFY(list.find("\"D:\\arcade\"") != std::string::npos);
    }

    // Raine's and Nebula's list scripts can never work here: the button is off and says why,
    // on hover, and a click on it starts nothing. A working emulator gets it back, tip cleared.
    void updateGamesOffWithReasonWhereItCannotWork() {
        testutil::TempDir dir;
        writeInstall(dir);
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        ui::MainWindow* w = s.main.get();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kSetupPage);
        auto* combo = control<QComboBox>(w, "Combo2");
        auto* update = control<QPushButton>(w, "Command25");
        const auto hoverTip = [update] {
            QHelpEvent hover(QEvent::ToolTip, update->rect().center(), update->mapToGlobal(update->rect().center()));
            QApplication::sendEvent(update, &hover);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };

        pickByKeys(combo, "Raine");
        QVERIFY(!update->isEnabled());
        QCOMPARE(update->toolTip(),
                 QString("Raine has no option on Linux that prints its game list, so its games cannot be updated here."));
        QCOMPARE(hoverTip(), update->toolTip());
        const std::string had = dir.read("cfg/multiarc/multigames.txt");
        QTest::mouseClick(update, Qt::LeftButton);
        QVERIFY(!topWindow<ui::UpdateWindow>("updat"));
        QVERIFY(prompter.shown.empty());
        QCOMPARE(dir.read("cfg/multiarc/multigames.txt"), had);

        pickByKeys(combo, "Mame");
        QVERIFY(update->isEnabled());
        QCOMPARE(update->toolTip(), QString());
        QToolTip::hideText();
    }
};

QTEST_MAIN(SetupScanWindowTest)
#include "setup_scan_window_test.moc"
