// The options editor window in each mode, opened from the tabs' "Config Emu": pick an option
// and a setting, Add or Accept, then O.K., Back or the close box, and check what was stored:
// the command options and the command line they end up in, the emulator's option file, the
// per-game file. The main window takes no input while the editor is open.
#include <sys/stat.h>

#include <QRadioButton>
#include <QTest>

#include "core/settings_store.h"
#include "launch_support.h"
#include "options/editor.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/frmconfig.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/util.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

const char* kDosboxConf =
    "# This is the configuration file for DOSBox.\n"
    "[sdl]\n"
    "#       fullscreen: Start dosbox directly in fullscreen.\n"
    "fullscreen=false\n"
    "output=surface\n"
    "\n"
    "[cpu]\n"
    "core=auto\n"
    "cycles=auto\n"
    "\n"
    "[autoexec]\n"
    "# Lines in this section will be run at startup.\n";

void writeInstall(const testutil::TempDir& dir) {
    dir.writeAll({
        {"cfg/computer/computer.txt", "\"MS-DOS PC\"\n"},
        {"cfg/computer/computeremus.txt", "\"MS-DOS PC\",\"DOSBox\"\n"},
        {"cfg/handheld/handheld.txt", "\"Game Boy\"\n"},
        {"cfg/handheld/handheldemus.txt", "\"Game Boy\",\"Hand Emu\"\n"},
        {"cfg/console/console.txt", "\"NES\"\n"},
        {"cfg/console/consoleemus.txt", "\"NES\",\"Nes Emu\"\n\"NES\",\"No File Emu\"\n"},
        {"cfg/singlearc/single.txt", ""},
        {"cfg/simulator/sims.txt", ""},
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
        {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/clones.txt", ""},
        {"cfg/multiarc/available.txt", ""},
        {"cfg/multiarc/multigames.txt",
         "\"pong\",\"Pong (Rev E) [TTL]\",\"Mame\"\n\"dkong\",\"Donkey Kong\",\"Mame\"\n"},
        {"cfg/quirn.ini",
         "[QUIRN]\n[Emu_Con]\nMame=cmd\nDOSBox=ini\nHand Emu=ini2\nNes Emu=ini\nNo File Emu=ini\n"},
        {"cfg/inikeys.dat",
         "\"Mame\",\"\",\"window\",\" -window\",\" -nowindow\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"Mame\",\"\",\"video\",\" -video soft\",\" -video opengl\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"DOSBox\",\"cpu\",\"cycles\",\"auto\",\"max\",\"fixed 3000\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"DOSBox\",\"sdl\",\"fullscreen\",\"true\",\"false\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"Nes Emu\",\"video\",\"scale\",\"1\",\"2\",\"3\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"Hand Emu\",\"video\",\"vga\",\"VGA\",\"EGA\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"Hand Emu\",\"sound\",\"sb16\",\"SB16\",\"SBPRO\",\"\",\"\",\"\",\"\",\"\",\"\"\n"},
    });
    dir.write("home/.dosbox/dosbox.conf", kDosboxConf);
    dir.write("emus/nes/nes.ini", "[video]\r\nscale=1\r\n");
    dir.write("emus/hand/hand.ini", "[old]\r\nkept=1\r\n");
}

struct Launcher {
    testutil::TempDir dir;
    TestPrompter prompter;
    ui::Started started;
    ui::MainWindow* w = nullptr;

    Launcher() {
        writeInstall(dir);
        started = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        w = started.main.get();
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_INI", "DOSBox", w->paths().stored(dir.native("home/.dosbox/dosbox.conf")), core::kRegistry).ok());
        QVERIFY(store.write("Emu_INI", "Nes Emu", w->paths().stored(dir.native("emus/nes/nes.ini")), core::kRegistry).ok());
        QVERIFY(store.write("Emu_INI", "Hand Emu", w->paths().stored(dir.native("emus/hand/hand.ini")), core::kRegistry).ok());
    }
    std::string registry(const char* section, const char* key) const {
        core::SettingsStore store(w->paths());
        return store.read(section, key, "<absent>", 1000, core::kRegistry);
    }
    // Arcade(m): the emulator, then a game of its list.
    void selectArcadeGame(const char* emu, const char* game) {
        w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(4);
        pick(control<QComboBox>(w, "Combo1"), emu);
        clickRow(control<QTreeView>(w, "List1"), game);
    }
    // A tab's "Config Emu" for the emulator chosen in that tab's list.
    ui::FrmConfig* openFromSystemTab(int page, const char* systemCombo, const char* system, const char* emuList,
                                     const char* emu, const char* button) {
        w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(page);
        pick(control<QComboBox>(w, systemCombo), system);
        clickRow(control<QListWidget>(w, emuList), emu);
        auto* config = control<QPushButton>(w, button);
        if (!config->isEnabled()) return nullptr;
        QTest::mouseClick(config, Qt::LeftButton);
        return topWindow<ui::FrmConfig>("frmConfig");
    }
};

// Picks an option and a setting in the editor and presses Add / Accept.
void choose(ui::FrmConfig* f, const QString& option, const QString& setting) {
    pick(control<QComboBox>(f, "Combo1"), option);
    QVERIFY(control<QComboBox>(f, "Combo2")->isEnabled());
    QCOMPARE(control<QComboBox>(f, "Combo2")->placeholderText(), QString("Select"));
    QVERIFY(!control<QPushButton>(f, "Command1")->isEnabled());
    pick(control<QComboBox>(f, "Combo2"), setting);
    QVERIFY(control<QPushButton>(f, "Command1")->isEnabled());
    QTest::mouseClick(control<QPushButton>(f, "Command1"), Qt::LeftButton);
}

// The editor goes away (it deletes itself) and the main window is usable again.
void expectClosed(ui::MainWindow* w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!topWindow<ui::FrmConfig>("frmConfig"));
    QVERIFY(w->isEnabled());
}

}  // namespace

class OptionsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Mode "cmd" from Arcade(m): two settings appended, O.K. stores them, and "Run" starts
    // the emulator with them on its command line.
    void cmdFromArcadeThenRun() {
        Launcher l;
        ui::MainWindow* w = l.w;
        QVERIFY(l.started.ok);
        const std::string emuFolder = l.dir.mkdir("emus/mame");
        launchtest::installRecorder(emuFolder, "mame");
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_Dirs", "Mame", w->paths().stored(emuFolder) + "\\", core::kRegistry).ok());
        QVERIFY(store.write("Emu_Exes", "Mame", "mame", core::kRegistry).ok());
        QVERIFY(store.write("Emu_romdir", "Mame", w->paths().stored(l.dir.mkdir("roms")), core::kRegistry).ok());
        QVERIFY(store.write("Emu_Cmd", "Mame", "-old", core::kRegistry).ok());

        l.selectArcadeGame("Mame", "Pong (Rev E) [TTL]");
        auto* config = control<QPushButton>(w, "Command4");
        QVERIFY(config->isEnabled());
        QTest::mouseClick(config, Qt::LeftButton);
        ui::FrmConfig* f = topWindow<ui::FrmConfig>("frmConfig");
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->windowTitle(), QString("Config Emulator"));
        QVERIFY(!w->isEnabled());
        QCOMPARE(control<QLabel>(w, "Label21")->text(), QString("Mame"));
        QCOMPARE(f->Label1->text(), QString("Mame"));
        QCOMPARE(f->Label5->text(), QString("Pong (Rev E) [TTL]"));
        QCOMPARE(f->Label4->text(), QString("cmd"));
        QVERIFY(f->Text1->isVisible() && f->Command3->isVisible());
        QCOMPARE(f->Text1->text(), QString("-old"));  // the editing starts from what is set
        QCOMPARE(f->Command1->text(), QString("Add"));
        QCOMPARE(f->Command2->text(), QString("O.K."));
        QVERIFY(!f->Option2->isEnabled());
        QVERIFY(f->Option1->isChecked());
        QCOMPARE(f->Combo1->placeholderText(), QString("Option"));
        QVERIFY(!f->Combo2->isEnabled());

        choose(f, "window", " -nowindow");
        choose(f, "video", " -video soft");
        QCOMPARE(f->Text1->text(), QString("-old -nowindow -video soft"));
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        expectClosed(w);
        QCOMPARE(QString::fromStdString(l.registry("Emu_Cmd", "Mame")), QString("-old -nowindow -video soft"));
        QVERIFY(l.prompter.shown.empty());

        launchtest::RecorderLog log(l.dir.native("record.log"));
        QTest::mouseClick(control<QPushButton>(w, "cmdRun"), Qt::LeftButton);
        auto rec = log.wait();
        QVERIFY2(rec, "the emulator was not started");
        QCOMPARE(rec->args, (std::vector<std::string>{"pong", "-old", "-nowindow", "-video", "soft"}));
    }

    // Mode "cmd" keeps what is set: the editor opens on the emulator's options, one a row;
    // Add appends; a row is removed with Remove or Delete; O.K. stores the rest, and the
    // game starts with it.
    void cmdStartsFromTheSetOptionsAndRemovesOnlyWhatIsPicked() {
        Launcher l;
        ui::MainWindow* w = l.w;
        const std::string emuFolder = l.dir.mkdir("emus/mame");
        launchtest::installRecorder(emuFolder, "mame");
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_Dirs", "Mame", w->paths().stored(emuFolder) + "\\", core::kRegistry).ok());
        QVERIFY(store.write("Emu_Exes", "Mame", "mame", core::kRegistry).ok());
        QVERIFY(store.write("Emu_romdir", "Mame", w->paths().stored(l.dir.mkdir("roms")), core::kRegistry).ok());
        QVERIFY(store.write("Emu_Cmd", "Mame", "-window -skip_gameinfo", core::kRegistry).ok());

        l.selectArcadeGame("Mame", "Pong (Rev E) [TTL]");
        QTest::mouseClick(control<QPushButton>(w, "Command4"), Qt::LeftButton);
        ui::FrmConfig* f = topWindow<ui::FrmConfig>("frmConfig");
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->Text1->text(), QString("-window -skip_gameinfo"));
        QVERIFY(f->List1->isVisible());
        QCOMPARE(items(f->List1), (QStringList{"-window", "-skip_gameinfo"}));
        QVERIFY(!f->Command4->isEnabled());  // nothing picked to remove
        QVERIFY(f->List1->geometry().bottom() < f->Option1->geometry().top());
        QVERIFY(f->Command1->geometry().bottom() <= f->height());

        // Add appends to what is there.
        pickByKeys(f->Combo1, "video");
        pickByKeys(f->Combo2, " -video soft");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(f->Text1->text(), QString("-window -skip_gameinfo -video soft"));
        QCOMPARE(items(f->List1), (QStringList{"-window", "-skip_gameinfo", "-video soft"}));

        // Remove: the picked row only.
        clickRow(f->List1, "-window");
        QVERIFY(f->Command4->isEnabled());
        QTest::mouseClick(f->Command4, Qt::LeftButton);
        QCOMPARE(f->Text1->text(), QString("-skip_gameinfo -video soft"));
        QCOMPARE(items(f->List1), (QStringList{"-skip_gameinfo", "-video soft"}));

        // Delete on a row picked with the keys does the same.
        pickByKeys(f->Combo1, "window");
        pickByKeys(f->Combo2, " -nowindow");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(items(f->List1), (QStringList{"-skip_gameinfo", "-video soft", "-nowindow"}));
        clickRow(f->List1, "-skip_gameinfo");
        QTest::keyClick(f->List1, Qt::Key_Down);
        QTest::keyClick(f->List1, Qt::Key_Down);
        QCOMPARE(f->List1->currentItem()->text(), QString("-nowindow"));
        QTest::keyClick(f->List1, Qt::Key_Delete);
        QCOMPARE(f->Text1->text(), QString("-skip_gameinfo -video soft"));

        // Typing in the box is followed by the rows.
        f->Text1->setFocus();
        f->Text1->end(false);
        QTest::keyClicks(f->Text1, " -cheat");
        QCOMPARE(items(f->List1), (QStringList{"-skip_gameinfo", "-video soft", "-cheat"}));

        QTest::mouseClick(f->Command2, Qt::LeftButton);
        expectClosed(w);
        QCOMPARE(QString::fromStdString(l.registry("Emu_Cmd", "Mame")), QString("-skip_gameinfo -video soft -cheat"));
        launchtest::RecorderLog log(l.dir.native("record.log"));
        QTest::mouseClick(control<QPushButton>(w, "cmdRun"), Qt::LeftButton);
        auto rec = log.wait();
        QVERIFY2(rec, "the emulator was not started");
        QCOMPARE(rec->args, (std::vector<std::string>{"pong", "-skip_gameinfo", "-video", "soft", "-cheat"}));
    }

    // O.K. at once changes nothing of what is set.
    void cmdOkAtOnceKeepsTheOptions() {
        Launcher l;
        QVERIFY(core::SettingsStore(l.w->paths()).write("Emu_Cmd", "Mame", "-window -skip_gameinfo", core::kRegistry).ok());
        const std::string before = l.dir.read("cfg/quirn2.ini");
        l.w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(4);
        pickByKeys(control<QComboBox>(l.w, "Combo1"), "Mame");
        QTest::mouseClick(control<QPushButton>(l.w, "Command4"), Qt::LeftButton);
        ui::FrmConfig* f = topWindow<ui::FrmConfig>("frmConfig");
        QVERIFY(f);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        expectClosed(l.w);
        QCOMPARE(l.dir.read("cfg/quirn2.ini"), before);
    }

    // O.K. with a registry the launcher may not write: the editor closes, the save notice
    // names the file and the reason once, and the registry is left as it was.
    void cmdOkOnAReadOnlyRegistryIsToldOnce() {
        Launcher l;
        const std::string registry = l.dir.native("cfg/quirn2.ini");
        const std::string before = l.dir.read("cfg/quirn2.ini");
        QCOMPARE(::chmod(registry.c_str(), 0444), 0);
        const std::string told = "The setting could not be saved in \"cfg\\quirn2.ini\": the file is read-only.";
        for (int round = 0; round < 2; ++round) {
            l.w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(4);
            pick(control<QComboBox>(l.w, "Combo1"), "Mame");
            QTest::mouseClick(control<QPushButton>(l.w, "Command4"), Qt::LeftButton);
            ui::FrmConfig* f = topWindow<ui::FrmConfig>("frmConfig");
            QVERIFY(f);
            choose(f, "window", " -window");
            QTest::mouseClick(f->Command2, Qt::LeftButton);
            expectClosed(l.w);
            QCOMPARE(l.prompter.shown, std::vector<std::string>{told});  // the first O.K. only
        }
        QCOMPARE(l.dir.read("cfg/quirn2.ini"), before);
    }

    // "Clear" and a typed text: O.K. stores what the box holds, also when it is empty.
    void cmdClearAndTypedText() {
        Launcher l;
        QVERIFY(core::SettingsStore(l.w->paths()).write("Emu_Cmd", "Mame", "-old", core::kRegistry).ok());
        l.w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(4);
        pick(control<QComboBox>(l.w, "Combo1"), "Mame");
        QTest::mouseClick(control<QPushButton>(l.w, "Command4"), Qt::LeftButton);
        ui::FrmConfig* f = topWindow<ui::FrmConfig>("frmConfig");
        QVERIFY(f);
        QCOMPARE(f->Label5->text(), QString());  // no game selected
        choose(f, "window", " -window");
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        QCOMPARE(f->Text1->text(), QString());
        QTest::keyClicks(f->Text1, "-speed 2");
        choose(f, "window", " -window");
        QCOMPARE(f->Text1->text(), QString("-speed 2 -window"));
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        expectClosed(l.w);
        QVERIFY(l.dir.read("cfg/quirn2.ini").find("Mame=\r\n") != std::string::npos);
    }

    // Mode "ini" from Computers: Accept writes the key under its section, the rest of the
    // file stays byte for byte; Back closes.
    void iniFromComputers() {
        Launcher l;
        ui::FrmConfig* f = l.openFromSystemTab(6, "Combo6", "MS-DOS PC", "List6", "DOSBox", "Command16");
        QVERIFY(f);
        QVERIFY(!l.w->isEnabled());
        QCOMPARE(f->Command1->text(), QString("Accept"));
        QCOMPARE(f->Command2->text(), QString("Back"));
        QVERIFY(!f->Text1->isVisible());
        QVERIFY(!f->Option2->isEnabled());  // no game selected on Arcade(m)
        QCOMPARE(f->Label3->text(), QString::fromStdString(l.w->paths().stored(l.dir.native("home/.dosbox/dosbox.conf"))));
        pick(f->Combo1, "cycles");
        QStringList settings;
        for (int i = 0; i < f->Combo2->count(); ++i) settings << f->Combo2->itemText(i);
        QCOMPARE(settings, (QStringList{"auto", "max", "fixed 3000"}));
        choose(f, "cycles", "fixed 3000");
        QCOMPARE(f->Label2->text(), QString("cpu"));
        choose(f, "fullscreen", "true");
        std::string want = kDosboxConf;
        want.replace(want.find("cycles=auto"), 11, "cycles=fixed 3000");
        want.replace(want.find("fullscreen=false"), 16, "fullscreen=true");
        QCOMPARE(QString::fromStdString(l.dir.read("home/.dosbox/dosbox.conf")), QString::fromStdString(want));
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        expectClosed(l.w);
        QVERIFY(l.prompter.shown.empty());
    }

    // Mode "ini": the option's value in the emulator's file shows as soon as the option is
    // picked, before any Accept, and follows the Accept.
    void iniShowsEachOptionsValueBeforeItChanges() {
        Launcher l;
        ui::FrmConfig* f = l.openFromSystemTab(6, "Combo6", "MS-DOS PC", "List6", "DOSBox", "Command16");
        QVERIFY(f);
        auto* now = control<QLabel>(f, "lblNow");
        QVERIFY(!now->isVisible());  // no option picked yet
        pickByKeys(f->Combo1, "cycles");
        QVERIFY(now->isVisible());
        QCOMPARE(now->text(), QString("Now: auto"));
        pickByKeys(f->Combo1, "fullscreen");
        QCOMPARE(now->text(), QString("Now: false"));
        pickByKeys(f->Combo2, "true");
        QCOMPARE(now->text(), QString("Now: false"));  // picked, not yet written
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QCOMPARE(now->text(), QString("Now: true"));
        QVERIFY(!f->List1->isVisible());
        QVERIFY(!f->Text1->isVisible());
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        expectClosed(l.w);
        QVERIFY(l.prompter.shown.empty());
    }

    // Mode "ini" from Console with a game selected on Arcade(m): "This Game" makes the
    // per-game file of this emulator and that game; Accept changes only that file.
    void iniThisGameFromConsole() {
        Launcher l;
        l.selectArcadeGame("Mame", "Donkey Kong");
        ui::FrmConfig* f = l.openFromSystemTab(5, "Combo3", "NES", "List3", "Nes Emu", "Command7");
        QVERIFY(f);
        QCOMPARE(f->Label5->text(), QString("Donkey Kong"));
        QVERIFY(f->Option2->isEnabled());
        QTest::mouseClick(f->Option2, Qt::LeftButton);
        QVERIFY(f->Option2->isChecked());
        QCOMPARE(l.dir.read("cfg/gameini/Nes EmuDonkey Kong.ini"), std::string("[video]\r\nscale=1\r\n"));
        QCOMPARE(l.dir.read("cfg/gameini/Nes Emu.bak"), std::string("[video]\r\nscale=1\r\n"));
        choose(f, "scale", "3");
        QCOMPARE(l.dir.read("cfg/gameini/Nes EmuDonkey Kong.ini"), std::string("[video]\r\nscale=3\r\n"));
        QCOMPARE(l.dir.read("emus/nes/nes.ini"), std::string("[video]\r\nscale=1\r\n"));
        // Back to "Default": the emulator's own file.
        QTest::mouseClick(f->Option1, Qt::LeftButton);
        choose(f, "scale", "2");
        QCOMPARE(l.dir.read("emus/nes/nes.ini"), std::string("[video]\r\nscale=2\r\n"));
        // Esc leaves the editor like its close box.
        QTest::keyClick(f, Qt::Key_Escape);
        expectClosed(l.w);
    }

    // "This Game" without an option file to copy: the message, the choice stays "Default".
    void thisGameWithoutOptionFile() {
        Launcher l;
        l.selectArcadeGame("Mame", "Donkey Kong");
        ui::FrmConfig* f = l.openFromSystemTab(5, "Combo3", "NES", "List3", "No File Emu", "Command7");
        QVERIFY(f);
        QCOMPARE(l.prompter.shown, (std::vector<std::string>{options::kTellIni}));
        QTest::mouseClick(f->Option2, Qt::LeftButton);
        QCOMPARE(l.prompter.shown.size(), size_t(2));
        QCOMPARE(l.prompter.shown[1], std::string(options::kTellIni));
        QVERIFY(f->Option1->isChecked());
        QVERIFY(!l.dir.exists("cfg/gameini"));
        f->close();
        expectClosed(l.w);
    }

    // Mode "ini2" from Handhelds: the file holds exactly this opening's settings, each a
    // key with an empty value; the close box gives the main window back.
    void ini2FromHandhelds() {
        Launcher l;
        ui::FrmConfig* f = l.openFromSystemTab(2, "Combo5", "Game Boy", "List5", "Hand Emu", "Command14");
        QVERIFY(f);
        QVERIFY(!f->Option2->isEnabled());
        QCOMPARE(l.dir.read("emus/hand/hand.ini"), std::string("[old]\r\nkept=1\r\n"));  // kept until Accept
        choose(f, "vga", "EGA");
        choose(f, "sb16", "SB16");
        QTest::mouseClick(f->Command1, Qt::LeftButton);  // the same setting again
        QCOMPARE(l.dir.read("emus/hand/hand.ini"), std::string("[video]\r\nEGA=\r\n[sound]\r\nSB16=\r\n"));
        f->close();
        expectClosed(l.w);
        QVERIFY(l.prompter.shown.empty());
    }
};

QTEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"
