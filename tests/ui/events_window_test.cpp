// The events a user meets within minutes: a click on the row or option button already
// selected, a click on the current emulator after its rom folder is set, focus entering a
// list, the small windows' kind and Esc; and names in Windows-1252 carried byte-exact from
// the list to the started emulator and to the category file.
#include <QFocusEvent>
#include <functional>
#include <QImage>
#include <QTest>

#include "core/settings_store.h"
#include "launch_support.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/pickers.h"
#include "ui/startup.h"
#include "ui/util.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

const std::string kCafe = "caf\xe9";            // a rom set name in Windows-1252
const std::string kCafeGame = "Caf\xe9 Racer";  // its description
const QString kCafeShown = QString::fromUtf8("Caf\u00e9 Racer");

void writeInstall(const testutil::TempDir& dir) {
    dir.writeAll({
        {"cfg/computer/computer.txt", ""},
        {"cfg/handheld/handheld.txt", ""},
        {"cfg/console/console.txt", "\"NES\"\n"},
        {"cfg/computer/computeremus.txt", ""},
        {"cfg/handheld/handheldemus.txt", ""},
        {"cfg/console/consoleemus.txt", "\"NES\",\"Test Emu\"\n"},
        {"cfg/singlearc/single.txt", "\"dkong\",\"DK Emu\"\n\"galaga\",\"Galaga Emu\"\n"},
        {"cfg/simulator/sims.txt", ""},
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
        {"cfg/multiarc/cat/cats.txt", "\"Caf\xe9s\"\n"},
        {"cfg/multiarc/cat/Caf\xe9s.txt", "\"" + kCafe + "\"\n\"dkong\"\n"},
        {"cfg/multiarc/multigames.txt",
         "\"dkong\",\"Donkey Kong (US set 1)\",\"Mame\"\n"
         "\"galaga\",\"Galaga (Namco rev. B)\",\"Mame\"\n"
         "\"" + kCafe + "\",\"" + kCafeGame + "\",\"Mame\"\n"},
        {"cfg/multiarc/clones.txt", ""},
        {"cfg/multiarc/available.txt", ""},
        {"cfg/quirn.ini", "[QUIRN]\nHistory=yes\nFAQ=yes\n"},
        {"history.dat", "$info=dkong,\n$bio\nDonkey Kong text\n$end\n"},
    });
    dir.write("roms/" + kCafe + ".zip", "zip");
    dir.write("roms/dkong.zip", "zip");
    dir.write("roms/nes/game.nes", "rom");
    // An in-game picture (PNG bytes: pictures are read by their content).
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    dir.mkdir("screens/ingame");
    QVERIFY(img.save(QString::fromStdString(dir.native("screens/ingame/dkong.jpg")), "PNG"));
}

}  // namespace

class EventsWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir* dir = nullptr;
    TestPrompter* prompter = nullptr;
    ui::Started started;
    ui::MainWindow* w = nullptr;

    QTabWidget* tabs() { return control<QTabWidget>(w, "SSTab1"); }
    QTreeView* games() { return control<QTreeView>(w, "List1"); }
    QString romSetLabel() { return control<QLabel>(w, "Label11")->text(); }
    ui::HistoryWindow* history() { return topWindow<ui::HistoryWindow>("History"); }
    bool historyShown() { return history() && history()->isVisible(); }

    void registerEmulator(const std::string& name, const std::string& folderRel, const std::string& exe) {
        const std::string folder = dir->mkdir(folderRel);
        launchtest::installRecorder(folder, exe);
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_Dirs", name, w->paths().stored(folder) + "\\", core::kRegistry).ok());
        QVERIFY(store.write("Emu_Exes", name, exe, core::kRegistry).ok());
    }

private slots:
    void init() {
        dir = new testutil::TempDir;
        writeInstall(*dir);
        prompter = new TestPrompter;
        started = ui::startLauncher(QString::fromStdString(dir->path()), *prompter);
        QVERIFY(started.ok);
        w = started.main.get();
        tabs()->setCurrentIndex(4);
    }
    void cleanup() {
        started = {};
        delete prompter;
        delete dir;
    }

    // A click on the game already selected answers like any other click.
    void clickOnTheSelectedGameAfterATabChangeShowsItsMediaAgain() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        clickRow(games(), "Donkey Kong (US set 1)");
        QVERIFY(historyShown());
        tabs()->setCurrentIndex(5);
        QVERIFY(!historyShown());
        tabs()->setCurrentIndex(4);
        clickRow(games(), "Donkey Kong (US set 1)");
        QVERIFY(historyShown());
        QCOMPARE(history()->Label1->text(), QString("Donkey Kong (US set 1)"));
        QVERIFY(topWindow<ui::FaqWindow>("Faqfrm")->isVisible());
    }

    // "Screen Shots" shows the in-game picture at once; "Ingame" already selected: a click on
    // it still shows it.
    void optionButtonAlreadySelectedShowsItsPicture() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        clickRow(games(), "Donkey Kong (US set 1)");
        auto* panel = control<QLabel>(w, "Image1");
        auto* ingame = control<QPushButton>(w, "Option1");
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QVERIFY(w->isWidened());
        // The panel opens on the in-game picture at once; a click on the selected button
        // shows it still.
        QVERIFY(ingame->isChecked());
        QVERIFY(!panel->pixmap().isNull());
        QCOMPARE(panel->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        QTest::mouseClick(ingame, Qt::LeftButton);
        QVERIFY(!panel->pixmap().isNull());
        QCOMPARE(panel->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        // Another kind (no picture) empties it; Ingame brings it back.
        QTest::mouseClick(control<QPushButton>(w, "Option2"), Qt::LeftButton);
        QVERIFY(panel->pixmap().isNull());
        QTest::mouseClick(ingame, Qt::LeftButton);
        QVERIFY(!panel->pixmap().isNull());
    }

    // A window made wide (as a maximised one is) shows the pictures inside itself, beside
    // the list, without growing past the screen; the list takes the room back after.
    void picturesOfAWideWindowStandBesideTheList() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        w->resize(w->width() + 900, w->height());
        QTRY_VERIFY(games()->width() > 900);
        clickRow(games(), "Donkey Kong (US set 1)");
        const int windowWidth = w->width();
        const int listWidth = games()->width();
        auto* panel = control<QLabel>(w, "Image1");
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QVERIFY(w->isWidened());
        QCOMPARE(w->width(), windowWidth);
        QVERIFY(panel->isVisible());
        QVERIFY(!panel->pixmap().isNull());
        const QRect inWindow = QRect(panel->mapTo(w, QPoint(0, 0)), panel->size());
        QVERIFY2(w->rect().contains(inWindow), "the pictures lie outside the window");
        QVERIFY(games()->mapTo(w, QPoint(games()->width(), 0)).x() <= inWindow.left());
        QVERIFY(games()->width() < listWidth);

        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QVERIFY(!w->isWidened());
        QCOMPARE(w->width(), windowWidth);
        QCOMPARE(games()->width(), listWidth);
    }

    // The emulator already current on Console: a click runs its choice again, so a rom
    // folder set meanwhile shows.
    void clickOnTheCurrentConsoleEmulatorAfterItsRomFolderIsSet() {
        registerEmulator("Test Emu", "emus/test", "testemu");
        tabs()->setCurrentIndex(5);
        pick(control<QComboBox>(w, "Combo3"), "NES");
        auto* emus = control<QListWidget>(w, "List3");
        auto* roms = control<QListWidget>(w, "File1");
        clickRow(emus, "Test Emu");
        QVERIFY(!roms->isEnabled());  // no default rom folder yet
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_romdir", "Test Emu", w->paths().stored(dir->native("roms/nes")), core::kRegistry).ok());
        clickRow(emus, "Test Emu");
        QVERIFY(roms->isEnabled());
        QCOMPARE(items(roms), QStringList{"game.nes"});
    }

    // Focus entering a list picks nothing; keyboard moves and type-ahead pick.
    void focusEnteringAListSelectsNothingButKeyboardMovesDo() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(games(), &focusIn);
        QVERIFY(!games()->currentIndex().isValid());
        QCOMPARE(romSetLabel(), QString());
        QVERIFY(!control<QPushButton>(w, "cmdRun")->isEnabled());
        QVERIFY(!historyShown());

        QTest::keyClick(games(), Qt::Key_Down);
        QCOMPARE(games()->currentIndex().row(), 0);
        QCOMPARE(romSetLabel(), QString::fromUtf8("caf\u00e9"));
        QVERIFY(control<QPushButton>(w, "cmdRun")->isEnabled());
        QVERIFY(historyShown());
        QTest::keyClick(games(), Qt::Key_Down);
        QCOMPARE(romSetLabel(), QString("dkong"));
        QTest::keyClicks(games(), "G");
        QCOMPARE(games()->currentIndex().data().toString(), QString("Galaga (Namco rev. B)"));
        QCOMPARE(romSetLabel(), QString("galaga"));

        // The same on a system tab's emulator list.
        tabs()->setCurrentIndex(3);
        auto* single = control<QListWidget>(w, "List4");
        QApplication::sendEvent(single, &focusIn);
        QCOMPARE(control<QLabel>(w, "Label29")->text(), QString());
        QVERIFY(!control<QPushButton>(w, "Command12")->isEnabled());
        QTest::keyClick(single, Qt::Key_Down);
        QCOMPARE(control<QLabel>(w, "Label29")->text(), QString("dkong"));
    }

    // History, documents viewer and other emulators: tool windows that Esc closes; the main
    // window is given back when the one that took it closes by Esc.
    void smallWindowsAreToolWindowsThatCloseWithEsc() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        clickRow(games(), "Donkey Kong (US set 1)");
        QTest::mouseClick(control<QPushButton>(w, "Command19"), Qt::LeftButton);
        QVERIFY(!w->isEnabled());
        for (const char* name : {"other", "History", "Faqfrm"}) {
            QWidget* sub = topWindow(name);
            QVERIFY2(sub && sub->isVisible(), name);
            QVERIFY2(sub->windowType() == Qt::Tool, name);
            QTest::keyClick(sub, Qt::Key_Escape);
            QVERIFY2(!sub->isVisible(), name);
            QVERIFY2(w->isEnabled(), name);
        }
        // The pickers and the rom folder window too, and closing the last gives the main
        // window back.
        tabs()->setCurrentIndex(7);
        pick(control<QComboBox>(w, "Combo2"), "Mame");
        QTest::mouseClick(control<QPushButton>(w, "Command21"), Qt::LeftButton);
        QWidget* romdir = topWindow("Romdirect");
        QVERIFY(romdir && romdir->isVisible() && romdir->windowType() == Qt::Tool);
        QVERIFY(!w->isEnabled());
        QTest::keyClick(romdir, Qt::Key_Escape);
        QVERIFY(w->isEnabled());
    }

    // A window that takes the main window gives it back by every way out.
    void mainWindowComesBackByEveryWayOut() {
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        clickRow(games(), "Donkey Kong (US set 1)");
        struct Way {
            const char* name;
            std::function<void(QWidget*)> out;
        } ways[] = {
            {"close box", [](QWidget* sub) { sub->close(); }},
            {"hidden", [](QWidget* sub) { sub->hide(); }},
            {"Esc", [](QWidget* sub) { QTest::keyClick(sub, Qt::Key_Escape); }},
            {"deleted", [](QWidget* sub) { delete sub; }},
            {"opened twice, then closed", [this](QWidget* sub) {
                 QTest::mouseClick(control<QPushButton>(w, "Command19"), Qt::LeftButton);
                 sub->close();
             }},
        };
        for (const Way& way : ways) {
            QVERIFY2(w->isEnabled(), way.name);
            QTest::mouseClick(control<QPushButton>(w, "Command19"), Qt::LeftButton);
            QWidget* sub = topWindow("other");
            QVERIFY2(sub && sub->isVisible(), way.name);
            QVERIFY2(!w->isEnabled(), way.name);
            way.out(sub);
            QVERIFY2(w->isEnabled(), way.name);
        }
    }

    // A rom set named in Windows-1252 reaches the started emulator as the list's bytes.
    void windows1252GameReachesTheEmulatorByteExact() {
        registerEmulator("Mame", "emus/mame", "mame");
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_romdir", "Mame", w->paths().stored(dir->native("roms")), core::kRegistry).ok());
        launchtest::RecorderLog log(dir->native("record.log"));
        pick(control<QComboBox>(w, "Combo1"), "Mame");
        clickRow(games(), kCafeShown);
        QCOMPARE(romSetLabel(), QString::fromUtf8("caf\u00e9"));  // shown as text
        QCOMPARE(history()->Label1->text(), kCafeShown);
        QTest::mouseClick(control<QPushButton>(w, "cmdRun"), Qt::LeftButton);
        auto rec = log.wait();
        QVERIFY2(rec, "the emulator was not started");
        // The set's name is the last argument, after the rom folder's prefix when there is one.
        QVERIFY(!rec->args.empty());
        const std::string& arg = rec->args.back();
        QVERIFY2(arg == kCafe || arg.ends_with("/" + kCafe), arg.c_str());
        QVERIFY(w->lastProcess().commandLine.find(kCafe) != std::string::npos);
        QVERIFY(prompter->shown.empty());
    }

    // The executable picker walks into a folder named in Windows-1252 and registers the
    // folder and the program by their bytes.
    void windows1252FolderAndProgramAreRegisteredByTheirBytes() {
        const std::string folder = dir->mkdir("emus/" + kCafe);
        launchtest::installRecorder(folder, kCafe + "emu");
        tabs()->setCurrentIndex(7);
        pick(control<QComboBox>(w, "Combo2"), "Mame");
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);
        auto* picker = topWindow<ui::PickerWindow>("emudir");
        QVERIFY(picker && picker->isVisible());
        picker->Dir1->setPath(dir->native("emus"));
        auto found = picker->Dir1->findItems(QString::fromUtf8("caf\u00e9"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        emit picker->Dir1->itemActivated(found.first());
        QCOMPARE(picker->Dir1->path(), folder);
        QCOMPARE(items(picker->File1), QStringList{QString::fromUtf8("caf\u00e9emu")});
        clickRow(picker->File1, QString::fromUtf8("caf\u00e9emu"));
        QTest::mouseClick(picker->Command1, Qt::LeftButton);
        core::SettingsStore store(w->paths());
        QCOMPARE(store.read("Emu_Dirs", "Mame", "", 300, core::kRegistry), w->paths().stored(folder) + "\\");
        QCOMPARE(store.read("Emu_Exes", "Mame", "", 300, core::kRegistry), kCafe + "emu");
    }

    // A category named in Windows-1252 finds its list file and shows its games.
    void windows1252CategoryShowsItsEntries() {
        auto* categories = control<QComboBox>(w, "Combo4");
        pick(categories, QString::fromUtf8("Caf\u00e9s"));
        QCOMPARE(items(games()), (QStringList{kCafeShown + " (Mame)", "Donkey Kong (US set 1) (Mame)"}));
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("2"));
        clickRow(games(), kCafeShown + " (Mame)");
        QCOMPARE(romSetLabel(), QString::fromUtf8("caf\u00e9"));
    }
};

QTEST_MAIN(EventsWindowTest)
#include "events_window_test.moc"
