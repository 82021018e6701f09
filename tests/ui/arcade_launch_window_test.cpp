// "Run" on the multi-game arcade tab as the user meets it: what the launch has to tell comes
// before anything is touched, the emulator starts with the staged rom and the per-game
// options in place, and the two questions after the game take both back.
#include <QTest>

#include <functional>

#include "core/settings_store.h"
#include "launch_support.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

constexpr int kArcadeTab = 4;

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
        {"cfg/multiarc/multiarc.txt", "\"Other\"\n"},
        {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/multigames.txt", "\"mspacman\",\"Ms. Pac-Man\",\"Other\"\n"},
        {"cfg/multiarc/clones.txt", "\"mspacman\",\"pacman\"\n"},
        {"cfg/quirn.ini", "[QUIRN]\n"},
        {"cfg/gameini/OtherMs. Pac-Man.ini", "per game"},
        {"emus/Other/other.ini", "my options"},
        {"scan/pacman.zip", "parent zip"},
    });
}

// Keeps, beside each message, the state of the files at the moment it was shown.
class WatchingPrompter : public TestPrompter {
public:
    std::function<std::string()> state;
    std::vector<std::string> states;
    void inform(const std::string& text) override {
        TestPrompter::inform(text);
        states.push_back(state());
    }
};

}  // namespace

class ArcadeLaunchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void noticeBeforeTheRunAndCleanUpsAfterIt() {
        testutil::TempDir dir;
        writeInstall(dir);
        dir.writeCrlf("cfg/multiarc/available.txt", "\"pacman\",\"Pac-Man\",\"Other\",\"" +
                                                        platform::PathMap(dir.path()).stored(dir.native("scan")) +
                                                        "\\\"\n");
        WatchingPrompter prompter;
        prompter.state = [&] {
            return dir.read("emus/Other/other.ini") + "|" + (dir.exists("roms/pacman.zip") ? "staged" : "-");
        };
        ui::Started s = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
        QVERIFY(s.ok);
        ui::MainWindow* w = s.main.get();
        const std::string emuFolder = dir.mkdir("emus/Other");
        launchtest::installRecorder(emuFolder, "mame");
        core::SettingsStore store(w->paths());
        QVERIFY(store.write("Emu_Dirs", "Other", w->paths().stored(emuFolder) + "\\", core::kRegistry).ok());
        QVERIFY(store.write("Emu_Exes", "Other", "mame", core::kRegistry).ok());
        QVERIFY(store.write("Emu_INI", "Other", w->paths().stored(dir.native("emus/Other/other.ini")), core::kRegistry).ok());

        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(kArcadeTab);
        pick(control<QComboBox>(w, "Combo1"), "Other");
        clickRow(control<QTreeView>(w, "List1"), "Ms. Pac-Man");

        // No default rom folder: told first, while the option file is still the user's.
        {
            launchtest::RecorderLog log(dir.native("first.log"));
            QTest::mouseClick(control<QPushButton>(w, "cmdRun"), Qt::LeftButton);
            QVERIFY2(log.wait(), "the emulator was not started");
            QCOMPARE(prompter.shown, (std::vector<std::string>{"No Default Rom Dir Will Not Copy Rom",
                                                               "Click OK To Restore Emu Defaults"}));
            QCOMPARE(prompter.states, (std::vector<std::string>{"my options|-", "per game|-"}));
            QCOMPARE(QString::fromStdString(dir.read("emus/Other/other.ini")), QString("my options"));
        }

        // With a rom folder: the parent's zip is staged, and both questions come after the
        // start, the delete first.
        dir.mkdir("roms");
        QVERIFY(store.write("Emu_romdir", "Other", w->paths().stored(dir.native("roms")), core::kRegistry).ok());
        prompter.shown.clear();
        prompter.states.clear();
        launchtest::RecorderLog log(dir.native("second.log"));
        QTest::mouseClick(control<QPushButton>(w, "cmdRun"), Qt::LeftButton);
        const auto rec = log.wait();
        QVERIFY2(rec, "the emulator was not started");
        QCOMPARE(rec->args, std::vector<std::string>{"mspacman"});
        QCOMPARE(prompter.shown, (std::vector<std::string>{"Click OK To Delete Temp Rom",
                                                           "Click OK To Restore Emu Defaults"}));
        QCOMPARE(prompter.states, (std::vector<std::string>{"per game|staged", "per game|-"}));
        QCOMPARE(QString::fromStdString(dir.read("emus/Other/other.ini")), QString("my options"));
        QVERIFY(!dir.exists("roms/pacman.zip"));
        QCOMPARE(QString::fromStdString(dir.read("scan/pacman.zip")), QString("parent zip"));
        QCOMPARE(QString::fromStdString(w->lastProcess().commandLine), QString("mame mspacman "));
    }
};

QTEST_MAIN(ArcadeLaunchWindowTest)
#include "arcade_launch_window_test.moc"
