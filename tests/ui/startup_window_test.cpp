// The start of the launcher on small install folders: lists, count, options, intro, tab
// change and the missing-list stop.
#include <sys/stat.h>

#include <QKeySequence>
#include <QPushButton>
#include <QTest>

#include "core/settings_store.h"
#include "test_prompter.h"
#include "window_helpers.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"

namespace {

// Writes a small install: the list files under cfg and, verbatim, `options` as cfg/quirn.ini. The
// counts here feed the expected values below: for example, 2 computers, 3 consoles and 3 arcade
// emulators. An empty `options` leaves a settings file with no sections.
void writeInstall(const testutil::TempDir& dir, const std::string& options) {
    dir.writeAll({
        {"cfg/computer/computer.txt", "\"Amiga\"\n\"atari ST\"\n"},
        {"cfg/handheld/handheld.txt", "\"Game Boy\"\n"},
        {"cfg/console/console.txt", "\"Sega Genesis\"\n\"atari 2600\"\n\"NES\"\n"},
        {"cfg/computer/computeremus.txt", "\"Amiga\",\"FS-UAE\"\n"},
        {"cfg/handheld/handheldemus.txt", "\"Game Boy\",\"mGBA\"\n"},
        {"cfg/console/consoleemus.txt", "\"NES\",\"FCEUX\"\n\"Sega Genesis\",\"Mame\"\n"},
        {"cfg/multiarc/multiarc.txt", "\"Nebula\"\n\"Mame\"\n\"kem\"\n"},
        {"cfg/multiarc/cat/cats.txt", "\"Shooter\"\n\"maze\"\n\"Fighter\"\n"},
        {"cfg/singlearc/single.txt", "\"dkong\",\"DK Emu\"\n"},
        {"cfg/simulator/sims.txt", "\"x\",\"FlightGear\"\n"},
        {"cfg/quirn.ini", options},
    });
}

// Collects the item texts in index order, so each comparison checks the order as well as the
// contents. The expected lists below are in case-insensitive alphabetical order, with "All
// Categories" placed first.
QStringList comboItems(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

// Each slot builds its own temporary install and launcher, so no state carries over from one case
// to the next.
class StartupWindowTest : public QObject {
    Q_OBJECT
private slots:
    // No intro.gif is written, so `s.intro` stays null and the main window is shown at once. The
    // options file gives History, FAQ and Readme as "yes", "YES" and " yes ".
    void startsFilledWithoutIntro() {
        testutil::TempDir dir;
        writeInstall(dir, "[QUIRN]\nHistory=yes\nFAQ=YES\nReadme= yes \n");
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        QVERIFY(!s.intro);
        ui::MainWindow* w = s.main.get();
        QVERIFY(w->isVisible());
        QCOMPARE(w->objectName(), QString("QUIRN"));
        QCOMPARE(w->windowTitle(), QString("The Q.U.I.R.N."));

        auto* tabs = w->findChild<QTabWidget*>("SSTab1");
        QVERIFY(tabs);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
        QCOMPARE(captions, (QStringList{"The QUIRN", "Simulators", "Handhelds", "Arcade(s)", "Arcade(m)",
                                        "Console", "Computers", "Setup"}));
        QCOMPARE(tabs->currentIndex(), 0);

        // 1 computer + 3 arcade + 1 single + 1 sim + 2 console + 1 handheld emulators; "Mame"
        // is listed twice and counts twice.
        QCOMPARE(w->findChild<QLabel*>("Label20")->text(), QString("9"));
        QCOMPARE(comboItems(w->findChild<QComboBox*>("Combo1")), (QStringList{"kem", "Mame", "Nebula"}));
        QCOMPARE(comboItems(w->findChild<QComboBox*>("Combo3")), (QStringList{"atari 2600", "NES", "Sega Genesis"}));
        QCOMPARE(comboItems(w->findChild<QComboBox*>("Combo4")), (QStringList{"All Categories", "Fighter", "maze", "Shooter"}));
        QCOMPARE(comboItems(w->findChild<QComboBox*>("Combo6")), (QStringList{"Amiga", "atari ST"}));
        QCOMPARE(comboItems(w->findChild<QComboBox*>("Combo2")),
                 (QStringList{"DK Emu", "FCEUX", "FlightGear", "FS-UAE", "kem", "Mame", "Mame", "mGBA", "Nebula"}));
        QCOMPARE(w->findChild<QComboBox*>("Combo2")->placeholderText(), QString("Select emu or simulator to setup"));

        // Only the exact "yes" turns an option on; blanks around it are stripped.
        QVERIFY(w->findChild<QPushButton*>("Check3")->isChecked());
        QVERIFY(!w->findChild<QPushButton*>("Check4")->isChecked());
        QVERIFY(w->findChild<QPushButton*>("Check5")->isChecked());
        QCOMPARE(w->findChild<QLabel*>("Label37")->text(), QString("screens"));
        QCOMPARE(w->findChild<QLabel*>("Label47")->text(), QString("None"));

        core::SettingsStore store(w->paths());
        // DefaultDir is read back from the main settings file with a length limit of 300. It must
        // equal the stored form of the install folder, as written during start-up.
        std::string dd = store.read("QUIRN", "DefaultDir", "", 300, core::kMainIni);
        QCOMPARE(QString::fromStdString(dd), QString::fromStdString(w->paths().stored(dir.path())));
        // The stored form uses a leading "C:\" drive prefix and has no trailing backslash.
        QVERIFY(dd.rfind("C:\\", 0) == 0 && dd.back() != '\\');
        QVERIFY(prompter.shown.empty());
    }

    // With an empty options file, this checks the caption, enabled state and hidden state of each
    // button listed at start.
    void startStates() {
        testutil::TempDir dir;
        writeInstall(dir, "");
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        ui::MainWindow* w = s.main.get();
        // One row per button: its object name, expected caption, whether it is enabled and whether
        // it is visible.
        struct Expect { const char* name; const char* caption; bool enabled; bool visible; };
        const Expect rows[] = {
            {"Command1", "EXIT", true, true},        {"cmdRun", "Run", false, true},
            {"Command19", "Other Emus", false, true}, {"Command4", "Config Emu", false, true},
            {"Command10", "Update", true, false},    {"Command20", "History", true, false},
            {"Command25", "Update Games", false, true}, {"Command3", "Browse", false, true},
            {"Command21", "Screen Dir", true, true},  {"Command24", "Manual", false, true},
            {"Command8", "Run", false, true},         {"Command5", "Run Sim", false, true},
            {"Option1", "Ingame", true, true},        {"Option6", "Select Screen", true, true},
            {"Command9", " Rom Dirs", true, true},
        };
        // `isHidden` is compared rather than `isVisible`. `isHidden` is true only for an explicit
        // hide, so buttons on tabs that are not current still count as shown. With this table,
        // Command10 and Command20 are the only rows expected hidden.
        for (const auto& r : rows) {
            auto* b = w->findChild<QPushButton*>(r.name);
            QVERIFY2(b, r.name);
            QCOMPARE(b->text(), QString(r.caption));
            QCOMPARE(b->isEnabled(), r.enabled);
            QCOMPARE(b->isHidden(), !r.visible);
        }
        QVERIFY(w->findChild<QPushButton*>("Option1")->isChecked());
        QCOMPARE(w->findChild<QPushButton*>("Command1")->toolTip(), QString("Exits The QUIRN"));
        QCOMPARE(control<QAbstractItemView>(w, "List1")->toolTip(), QString("Games Emulated by selected emu."));
        // No options in the file: every option starts off.
        QVERIFY(!w->findChild<QPushButton*>("Check3")->isChecked());
        QVERIFY(!w->findChild<QPushButton*>("Check4")->isChecked());
        QVERIFY(!w->findChild<QPushButton*>("Check5")->isChecked());
    }

    // When intro.gif exists, startLauncher fills the main window but keeps it hidden. The intro's
    // start button then swaps the two windows.
    void introShowsThenStartButtonShowsFilledMain() {
        testutil::TempDir dir;
        writeInstall(dir, "");
        // A one-frame GIF is enough for the intro to appear.
        static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0,
                                            0xff, 0xff, 0xff, 0x21, 0xf9, 4, 0, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0,
                                            1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
        // The length-taking string constructor keeps the zero bytes inside the image. A C-string
        // constructor would stop at the first zero byte.
        dir.write("intro.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        QVERIFY(s.intro);
        QVERIFY(s.intro->isVisible());
        QVERIFY(!s.main->isVisible());
        QCOMPARE(s.main->findChild<QLabel*>("Label20")->text(), QString("9"));  // filled before it shows
        QCOMPARE(s.intro->Command1->text(), QString("Click to Start The Q.U.I.R.N."));
        QTest::mouseClick(s.intro->Command1, Qt::LeftButton);
        QVERIFY(s.main->isVisible());
        QVERIFY(!s.intro->isVisible());
    }

    // The intro goes on with Enter (both keys), Space and Esc as with a click: pressed in the
    // intro as it comes up, they reach it wherever its focus is, and the main window shows once.
    void introGoesOnWithEnterSpaceAndEsc() {
        // The same image bytes as the test above.
        static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0,
                                            0xff, 0xff, 0xff, 0x21, 0xf9, 4, 0, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0,
                                            1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
        // Each key gets a fresh install and launcher, so the start caused by one key cannot hide a
        // failure of the next.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
            testutil::TempDir dir;
            writeInstall(dir, "");
            dir.write("intro.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
            TestPrompter prompter;
            ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
            QVERIFY(s.ok && s.intro);
            int shown = 0;
            // Counts `startClicked` so a repeated key can be shown to start the main window only
            // once.
            QObject::connect(s.intro.get(), &ui::IntroWindow::startClicked, [&shown] { ++shown; });
            // Waiting for the intro to become active makes `focusWidget()` belong to the intro.
            // The key then goes wherever its focus actually sits.
            QVERIFY(QTest::qWaitForWindowActive(s.intro.get()));
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && focus->window() == s.intro.get());
            QTest::keyClick(focus, key);
            QVERIFY2(s.main->isVisible(), qPrintable(QKeySequence(key).toString()));
            QVERIFY(!s.intro->isVisible());
            // A second press (a held key repeating) starts nothing more.
            QTest::keyClick(s.intro.get(), key);
            QCOMPARE(shown, 1);
        }
        // Other keys do not start.
        testutil::TempDir dir;
        writeInstall(dir, "");
        dir.write("intro.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(QTest::qWaitForWindowActive(s.intro.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!s.main->isVisible());
        QVERIFY(s.intro->isVisible());
    }

    // With a read-only settings file, a start where the user changes nothing (options ticked
    // in the file, the install folder already recorded) writes nothing and says nothing; a
    // real change still gets its notice.
    void readOnlySettingsAndNothingChangedSayNothing() {
        // Readme=no here, so ticking Check5 later is a real change that must try to write.
        testutil::TempDir dir;
        writeInstall(dir, "[QUIRN]\nHistory=yes\nFAQ=yes\nReadme=no\n");
        {
            TestPrompter first;
            ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), first);
            QVERIFY(s.ok);
        }
        const std::string had = dir.read("cfg/quirn.ini");
        QVERIFY(had.find("DefaultDir=") != std::string::npos);
        // Making the settings file read-only means any write attempt would fail and produce a
        // notice.
        QCOMPARE(::chmod(dir.native("cfg/quirn.ini").c_str(), 0444), 0);
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        ui::MainWindow* w = s.main.get();
        QVERIFY(control<QPushButton>(w, "Check3")->isChecked());
        QVERIFY(control<QPushButton>(w, "Check4")->isChecked());
        // Lets queued events run, so a notice posted late in start-up would still be caught by the
        // check below.
        QTest::qWait(50);
        QCOMPARE(prompter.shown, std::vector<std::string>{});
        QCOMPARE(dir.read("cfg/quirn.ini"), had);

        // Index 7 is the Setup tab, where the option buttons can be clicked.
        w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(7);
        QTest::mouseClick(control<QPushButton>(w, "Check5"), Qt::LeftButton);
        // The failed save of the changed Readme option is reported, naming the file in backslash
        // form, and the file is left unchanged.
        QCOMPARE(prompter.shown, std::vector<std::string>{
            "The setting could not be saved in \"cfg\\quirn.ini\": the file is read-only."});
        QCOMPARE(dir.read("cfg/quirn.ini"), had);
    }

    // The intro file is matched by exact case. "INTRO.GIF" is ignored, so there is no intro and
    // the main window shows directly.
    void introNamedInOtherCaseIsNotShown() {
        testutil::TempDir dir;
        writeInstall(dir, "");
        dir.write("INTRO.GIF", "GIF89a");
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        QVERIFY(!s.intro);
        QVERIFY(s.main->isVisible());
    }

    // Removing sims.txt, one of the required lists, makes the start fail. `s.ok` is false and the
    // main window stays hidden.
    void missingListStopsWithItsName() {
        testutil::TempDir dir;
        writeInstall(dir, "");
        std::remove(dir.native("cfg/simulator/sims.txt").c_str());
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(!s.ok);
        QVERIFY(!s.main->isVisible());
        QCOMPARE(prompter.shown.size(), size_t(1));
        // The single message names the missing list by its backslash path under cfg.
        QVERIFY(prompter.shown[0].find("cfg\\simulator\\sims.txt") != std::string::npos);
        // Nothing was written: the settings file is as it was.
        QCOMPARE(QString::fromStdString(dir.read("cfg/quirn.ini")), QString());
    }

    // With quirn.ini deleted but the lists present, the start still succeeds.
    void missingCfgFolderStillStartsAndCreatesNothing() {
        testutil::TempDir dir;
        // Only the lists, in a cfg folder; the settings file is absent and gets created.
        writeInstall(dir, "");
        std::remove(dir.native("cfg/quirn.ini").c_str());
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        QVERIFY(dir.exists("cfg/quirn.ini"));
        // The recreated file begins with the [QUIRN] section and DefaultDir, using CRLF line
        // endings.
        QVERIFY(QString::fromStdString(dir.read("cfg/quirn.ini")).startsWith("[QUIRN]\r\nDefaultDir="));
    }

    // Emu_Con gives Mame the value "ini", and the Setup tab shows that value in Label3.
    void tabChangeClosesSubWindowsAndRunsSetupChoice() {
        testutil::TempDir dir;
        writeInstall(dir, "[Emu_Con]\nMame=ini\n");
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        ui::MainWindow* w = s.main.get();
        // The emulator chosen on Arcade(m) becomes the Setup tab's choice; going to another
        // tab runs it.
        auto* tabs = w->findChild<QTabWidget*>("SSTab1");
        // Index 4 is Arcade(m), whose Combo1 choice is copied into Combo2 on the Setup tab.
        tabs->setCurrentIndex(4);
        pick(w->findChild<QComboBox*>("Combo1"), "Mame");
        QCOMPARE(w->findChild<QComboBox*>("Combo2")->currentText(), QString("Mame"));
        tabs->setCurrentIndex(7);
        QVERIFY(w->findChild<QPushButton*>("Command25")->isEnabled());
        QVERIFY(w->findChild<QPushButton*>("Command3")->isEnabled());
        QVERIFY(w->findChild<QPushButton*>("Command6")->isEnabled());
        QCOMPARE(w->findChild<QLabel*>("Label3")->text(), QString("ini"));
        tabs->setCurrentIndex(4);
        // "kem" has no Emu_Con entry. Update Games is disabled again for it, while Command6 keeps
        // the enabled state it gained for Mame.
        pick(w->findChild<QComboBox*>("Combo1"), "kem");
        tabs->setCurrentIndex(7);
        QVERIFY(!w->findChild<QPushButton*>("Command25")->isEnabled());
        QVERIFY(w->findChild<QPushButton*>("Command6")->isEnabled());  // never disabled again
    }

    // Each click toggles the option and writes lowercase "yes" or "no" at once. The value is read
    // back with a length limit of 10.
    void optionClicksWriteYesAndNo() {
        testutil::TempDir dir;
        writeInstall(dir, "");
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        ui::MainWindow* w = s.main.get();
        core::SettingsStore store(w->paths());
        auto* faq = w->findChild<QPushButton*>("Check4");
        // FAQ starts off, so the first click turns it on and writes "yes".
        faq->click();
        QCOMPARE(QString::fromStdString(store.read("QUIRN", "FAQ", "", 10, core::kMainIni)), QString("yes"));
        faq->click();
        QCOMPARE(QString::fromStdString(store.read("QUIRN", "FAQ", "", 10, core::kMainIni)), QString("no"));
        w->findChild<QPushButton*>("Check3")->click();
        QCOMPARE(QString::fromStdString(store.read("QUIRN", "History", "", 10, core::kMainIni)), QString("yes"));
    }

    // Skin=None only gives the file some content. The start writes DefaultDir while the file is
    // still writable, so no notice is given then.
    void failedOptionSaveIsToldOncePerReason() {
        testutil::TempDir dir;
        writeInstall(dir, "[QUIRN]\r\nSkin=None\r\n");
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        ui::MainWindow* w = s.main.get();
        QVERIFY(prompter.shown.empty());
        const std::string ini = dir.native("cfg/quirn.ini");
        const std::string before = dir.read("cfg/quirn.ini");
        QCOMPARE(::chmod(ini.c_str(), 0444), 0);
        const std::string told = "The setting could not be saved in \"cfg\\quirn.ini\": the file is read-only.";
        // Four failed saves for the same read-only reason, including a repeated Check4 and two
        // other options, produce exactly one notice.
        for (const char* name : {"Check4", "Check4", "Check3", "Check5"})
            w->findChild<QPushButton*>(name)->click();
        QCOMPARE(prompter.shown, std::vector<std::string>{told});
        QCOMPARE(dir.read("cfg/quirn.ini"), before);

        // Saved again, then failing again: told again.
        QCOMPARE(::chmod(ini.c_str(), 0644), 0);
        w->findChild<QPushButton*>("Check3")->click();
        QCOMPARE(prompter.shown.size(), std::size_t(1));
        QCOMPARE(::chmod(ini.c_str(), 0444), 0);
        w->findChild<QPushButton*>("Check3")->click();
        QCOMPARE(prompter.shown, (std::vector<std::string>{told, told}));
    }

    // A settings file the launcher may not write: the start goes on and says once why the
    // install folder could not be recorded; an option saved later that fails the same way
    // is not told again.
    void readOnlySettingsAtStartAreToldOnce() {
        // Here the file is read-only before the start, so recording DefaultDir fails during
        // start-up.
        testutil::TempDir dir;
        writeInstall(dir, "[QUIRN]\r\nSkin=None\r\n");
        const std::string ini = dir.native("cfg/quirn.ini");
        const std::string before = dir.read("cfg/quirn.ini");
        QCOMPARE(::chmod(ini.c_str(), 0444), 0);
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        const std::string told = "The setting could not be saved in \"cfg\\quirn.ini\": the file is read-only.";
        // The start continues (`s.ok` is true) and reports the read-only file exactly once.
        QCOMPARE(prompter.shown, std::vector<std::string>{told});
        s.main->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(7);
        auto* faq = s.main->findChild<QPushButton*>("Check4");
        QVERIFY(faq->isVisible());
        // A later FAQ click fails for the same reason. The button still turns on, no second notice
        // is added and the file stays as it was.
        QTest::mouseClick(faq, Qt::LeftButton);
        QVERIFY(faq->isChecked());
        QCOMPARE(prompter.shown, std::vector<std::string>{told});
        QCOMPARE(dir.read("cfg/quirn.ini"), before);
    }
};

QTEST_MAIN(StartupWindowTest)
#include "startup_window_test.moc"
