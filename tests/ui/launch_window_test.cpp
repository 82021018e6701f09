// From setup to play in the windows: register an emulator through the executable picker,
// choose it on the Console tab with a rom file selected, press "Run", and find the started
// program with the rom file and the options, in its own folder.
#include <sys/stat.h>

#include <QPushButton>
#include <QTest>

#include "launch_support.h"
#include "test_prompter.h"
#include "window_helpers.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/pickers.h"
#include "ui/startup.h"
#include "ui/util.h"
#include "ui/windows.h"

namespace {

void writeInstall(const testutil::TempDir& dir) {
    dir.writeAll({
        {"cfg/computer/computer.txt", ""},
        {"cfg/handheld/handheld.txt", "\"Game Boy\"\n"},
        {"cfg/console/console.txt", "\"NES\"\n"},
        {"cfg/computer/computeremus.txt", ""},
        {"cfg/handheld/handheldemus.txt", "\"Game Boy\",\"Test Emu\"\n"},
        {"cfg/console/consoleemus.txt", "\"NES\",\"Test Emu\"\n\"nes\",\"Wrong Case\"\n"},
        {"cfg/singlearc/single.txt", "\"pong\",\"Pong Emu\"\n"},
        {"cfg/simulator/sims.txt", "\"x\",\"Sky Sim\"\n"},
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
        {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/clones.txt", ""},
        {"cfg/multiarc/multigames.txt", "\"pong\",\"Pong\",\"Mame\"\n"},
        {"cfg/quirn.ini", "[QUIRN]\n[Emu_Con]\nTest Emu=cmd\n[PATH]\nTest Emu=none\n"},
    });
    dir.write("roms/nes/game one.nes", "rom");
    dir.write("roms/nes/.hidden.nes", "rom");
}

}  // namespace

class LaunchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void registerChooseAndRunOnConsole() {
        testutil::TempDir dir;
        writeInstall(dir);
        const std::string emuFolder = dir.mkdir("emus/test emu");
        launchtest::installRecorder(emuFolder, "testemu");
        launchtest::RecorderLog log(dir.native("record.log"));

        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        ui::MainWindow* w = s.main.get();
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_Cmd", "Test Emu", "-fs --quiet", core::kRegistry).ok());
        QVERIFY(store.write("Emu_romdir", "Test Emu", w->paths().stored(dir.native("roms/nes")), core::kRegistry).ok());

        // Setup tab: choose the emulator, open the executable picker, pick the program.
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(7);
        pick(control<QComboBox>(w, "Combo2"), "Test Emu");
        QVERIFY(control<QPushButton>(w, "Command3")->isEnabled());
        QVERIFY(!control<QPushButton>(w, "Command25")->isEnabled());
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);
        auto* picker = topWindow<ui::PickerWindow>("emudir");
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QString("Set  EXE Location"));
        QVERIFY(!w->isEnabled());
        picker->Dir1->setPath(emuFolder);
        QCOMPARE(items(picker->File1), QStringList{"testemu"});
        clickRow(picker->File1, "testemu");
        QTest::mouseClick(picker->Command1, Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        QVERIFY(w->isEnabled());
        const std::string storedEmu = w->paths().stored(emuFolder) + "\\";
        QCOMPARE(QString::fromStdString(store.read("Emu_Dirs", "Test Emu", "", 300, core::kRegistry)),
                 QString::fromStdString(storedEmu));
        QCOMPARE(QString::fromStdString(store.read("Emu_Exes", "Test Emu", "", 300, core::kRegistry)),
                 QString("testemu"));

        // Console tab: the system, then the emulator; the rom list shows the ordinary files.
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(5);
        pick(control<QComboBox>(w, "Combo3"), "NES");
        QCOMPARE(items(control<QListWidget>(w, "List3")), QStringList{"Test Emu"});  // "nes" in other case is not NES
        clickRow(control<QListWidget>(w, "List3"), "Test Emu");
        QVERIFY(control<QPushButton>(w, "Command8")->isEnabled());
        QVERIFY(control<QListWidget>(w, "File1")->isEnabled());
        QVERIFY(control<QPushButton>(w, "Command7")->isEnabled());  // options mode "cmd"
        QCOMPARE(items(control<QListWidget>(w, "File1")), QStringList{"game one.nes"});
        // The label shows the registered place (cut to 49 characters as read) in native form.
        QCOMPARE(control<QLabel>(w, "Label23")->text(),
                 QString::fromStdString(w->paths().native((storedEmu + "testemu").substr(0, 49))));
        QCOMPARE(ui::comboText(control<QComboBox>(w, "Combo2")), QString("Test Emu"));
        clickRow(control<QListWidget>(w, "File1"), "game one.nes");
        ::setenv("QUIRN_RECORDER_STAY_MS", "700", 1);  // played for a while
        QTest::mouseClick(control<QPushButton>(w, "Command8"), Qt::LeftButton);
        ::unsetenv("QUIRN_RECORDER_STAY_MS");
        QVERIFY(w->isMinimized());

        auto rec = log.wait();
        QVERIFY2(rec, "the emulator was not started");
        QCOMPARE(QString::fromStdString(rec->cwd), QString::fromStdString(emuFolder));
        QCOMPARE(rec->args, (std::vector<std::string>{"game one.nes", "-fs", "--quiet"}));
        QVERIFY(prompter.shown.empty());
        QCOMPARE(control<QLabel>(w, "txtvalue")->text(), QString::fromStdString(storedEmu));
        QCOMPARE(control<QLabel>(w, "exe")->text(), QString("testemu"));
        QCOMPARE(control<QLabel>(w, "Label15")->text(), QString("-fs --quiet"));

        // The start is a play of the rom file, by its full path; when the emulator ends, the
        // launcher comes back from the task bar.
        const personal::Plays& plays = w->session().mine().plays();
        const std::string rom = dir.native("roms/nes/game one.nes");
        const personal::PlayTotals* t = plays.totals({"Test Emu", rom});
        QVERIFY(t);
        QCOMPARE(t->plays, 1);
        QVERIFY(QTest::qWaitFor([&] { return !w->isMinimized(); }, 10000));
        QCOMPARE(plays.recent("Console").size(), std::size_t(1));
    }

    void unregisteredEmulatorFailsWithItsMessage() {
        testutil::TempDir dir;
        writeInstall(dir);
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        ui::MainWindow* w = s.main.get();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(3);
        clickRow(control<QListWidget>(w, "List4"), "Pong Emu");
        QCOMPARE(control<QLabel>(w, "Label29")->text(), QString("pong"));
        QCOMPARE(control<QLabel>(w, "Label30")->text(), QString("Please Use Setup to Find"));
        QVERIFY(!control<QPushButton>(w, "Command12")->isEnabled());
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
        clickRow(control<QListWidget>(w, "List2"), "Sky Sim");
        QVERIFY(control<QPushButton>(w, "Command24")->isEnabled());
        QVERIFY(!control<QPushButton>(w, "Command5")->isEnabled());
        QTest::mouseClick(control<QPushButton>(w, "Command24"), Qt::LeftButton);
        QCOMPARE(prompter.shown, (std::vector<std::string>{"No Manual Found"}));
        // Double-click of the simulator list runs the launcher, which fails without setup.
        prompter.shown.clear();
        auto item = control<QListWidget>(w, "List2")->findItems("Sky Sim", Qt::MatchExactly).first();
        emit control<QListWidget>(w, "List2")->itemDoubleClicked(item);
        QCOMPARE(prompter.shown, (std::vector<std::string>{"Not Found Please Goto Setup"}));
        QVERIFY(!w->isMinimized());
    }

    void romFolderSaveRepointsBothRomLists() {
        testutil::TempDir dir;
        writeInstall(dir);
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        ui::MainWindow* w = s.main.get();
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(5);
        pick(control<QComboBox>(w, "Combo3"), "NES");
        clickRow(control<QListWidget>(w, "List3"), "Test Emu");
        QVERIFY(!control<QListWidget>(w, "File1")->isEnabled());  // no default rom folder: the failure path
        QTest::mouseClick(control<QPushButton>(w, "Command17"), Qt::LeftButton);
        auto* romdir = topWindow<ui::RomDirWindow>("Romdirect");
        QVERIFY(romdir && romdir->isVisible());
        QVERIFY(w->isEnabled());  // opened from the console tab: the main window stays usable
        QCOMPARE(romdir->Label1->text(), QString("Test Emu"));
        romdir->Dir1->setPath(dir.native("roms/nes"));
        QTest::mouseClick(romdir->Command2, Qt::LeftButton);
        core::SettingsStore store(w->paths());
        QCOMPARE(QString::fromStdString(store.read("Emu_romdir", "Test Emu", "", 300, core::kRegistry)),
                 QString::fromStdString(w->paths().stored(dir.native("roms/nes"))));
        QCOMPARE(items(control<QListWidget>(w, "File1")), QStringList{"game one.nes"});
        QCOMPARE(items(control<QListWidget>(w, "File2")), QStringList{"game one.nes"});
        QVERIFY(control<QListWidget>(w, "File1")->isEnabled());
    }

    // Registrations the launcher cannot save: the window closes as usual, the save notice
    // names the file and the reason, and nothing is registered. The executable picker's
    // failure is told; after a save that works, the rom folder window's failure is told again.
    void registrationsThatCannotBeSavedAreTold() {
        testutil::TempDir dir;
        writeInstall(dir);
        const std::string emuFolder = dir.mkdir("emus/test emu");
        launchtest::installRecorder(emuFolder, "testemu");
        const std::string registry = dir.writeCrlf("cfg/quirn2.ini", "[Emu_Dirs]\nOther=C:\\x\\\n");
        const std::string before = dir.read("cfg/quirn2.ini");
        QCOMPARE(::chmod(registry.c_str(), 0444), 0);
        TestPrompter prompter;
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        ui::MainWindow* w = s.main.get();
        const std::string told = "The setting could not be saved in \"cfg\\quirn2.ini\": the file is read-only.";

        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(7);
        pick(control<QComboBox>(w, "Combo2"), "Test Emu");
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);
        auto* picker = topWindow<ui::PickerWindow>("emudir");
        QVERIFY(picker && picker->isVisible());
        picker->Dir1->setPath(emuFolder);
        clickRow(picker->File1, "testemu");
        QTest::mouseClick(picker->Command1, Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        QCOMPARE(prompter.shown, std::vector<std::string>{told});
        QCOMPARE(dir.read("cfg/quirn2.ini"), before);

        auto saveRomFolder = [&] {
            QTest::mouseClick(control<QPushButton>(w, "Command18"), Qt::LeftButton);
            // Each opening makes a new window; the one closed before may still be around.
            ui::RomDirWindow* romdir = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "Romdirect" && top->isVisible()) romdir = qobject_cast<ui::RomDirWindow*>(top);
            QVERIFY(romdir);
            romdir->Dir1->setPath(dir.native("roms/nes"));
            QTest::mouseClick(romdir->Command2, Qt::LeftButton);
        };
        QCOMPARE(::chmod(registry.c_str(), 0644), 0);
        saveRomFolder();
        QCOMPARE(prompter.shown.size(), std::size_t(1));
        QCOMPARE(::chmod(registry.c_str(), 0444), 0);
        const std::string saved = dir.read("cfg/quirn2.ini");
        saveRomFolder();
        QCOMPARE(prompter.shown, (std::vector<std::string>{told, told}));
        QCOMPARE(dir.read("cfg/quirn2.ini"), saved);
    }
};

QTEST_MAIN(LaunchWindowTest)
#include "launch_window_test.moc"
