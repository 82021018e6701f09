// A started emulator that ends at once with a failure brings the minimised launcher back with
// a message (which emulator, its status, its last output); one that keeps running is not
// reported, and runs on when the launcher's windows go away.
#include <signal.h>
#include <sys/stat.h>

#include <QPushButton>
#include <QTest>
#include <fstream>

#include "test_prompter.h"
#include "testutil.h"
#include "setup/picker_ok.h"
#include "launch/watch.h"
#include "ui/mainwindow.h"
#include "ui/pickers.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

void writeInstall(const testutil::TempDir& dir) {
    dir.writeAll({
        {"cfg/computer/computer.txt", "\"Amiga\"\n"},
        {"cfg/handheld/handheld.txt", ""},
        {"cfg/console/console.txt", ""},
        {"cfg/computer/computeremus.txt", "\"Amiga\",\"Fails\"\n\"Amiga\",\"Keeps\"\n"},
        {"cfg/handheld/handheldemus.txt", ""},
        {"cfg/console/consoleemus.txt", ""},
        {"cfg/singlearc/single.txt", ""},
        {"cfg/simulator/sims.txt", ""},
        {"cfg/multiarc/multiarc.txt", ""},
        {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/clones.txt", ""},
        {"cfg/multiarc/multigames.txt", ""},
        {"cfg/quirn.ini", "[QUIRN]\n"},
    });
}

void standIn(const testutil::TempDir& dir, const std::string& name, const std::string& body) {
    const std::string p = dir.write("emus/" + name + "/emu", "#!/bin/sh\n" + body + "\n");
    ::chmod(p.c_str(), 0755);
}

bool running(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

}  // namespace

class EmulatorWatchWindowTest : public QObject {
    Q_OBJECT
    testutil::TempDir* dir = nullptr;
    TestPrompter* prompter = nullptr;
    ui::Started started;
    ui::MainWindow* w = nullptr;

    void run(const QString& emulator) {
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(6);  // "Computers"
        pick(control<QComboBox>(w, "Combo6"), "Amiga");
        clickRow(control<QListWidget>(w, "List6"), emulator);
        QTest::mouseClick(control<QPushButton>(w, "Command15"), Qt::LeftButton);
    }

private slots:
    void init() {
        dir = new testutil::TempDir;
        writeInstall(*dir);
        standIn(*dir, "fails", "echo 'galaga88.zip NOT FOUND'\necho 'Required files are missing' >&2\nexit 2");
        standIn(*dir, "keeps", "echo $$ > \"$0.pid\"\nwhile :; do sleep 0.05; done");
        const platform::PathMap paths(dir->path());
        core::SettingsStore store(paths);
        for (const char* name : {"Fails", "Keeps"}) {
            const std::string folder = std::string(name) == "Fails" ? "fails" : "keeps";
            QVERIFY(store.write("Emu_Dirs", name, paths.stored(dir->native("emus/" + folder)) + "\\",
                                core::kRegistry).ok());
            QVERIFY(store.write("Emu_Exes", name, "emu", core::kRegistry).ok());
        }
        prompter = new TestPrompter;
        started = ui::startLauncher(QString::fromStdString(dir->path()), *prompter);
        QVERIFY(started.ok);
        w = started.main.get();
    }
    void cleanup() {
        started = {};
        delete prompter;
        delete dir;
    }

    void failingEmulatorBringsTheWindowBackWithItsOutput() {
        run("Fails");
        QVERIFY(w->lastProcess().watch);
        QTRY_COMPARE_WITH_TIMEOUT(prompter->shown.size(), std::size_t(1), 10000);
        const QString msg = QString::fromStdString(prompter->shown[0]);
        QVERIFY2(msg.startsWith("Fails ended right after it was started, with exit status 2."), qPrintable(msg));
        QVERIFY2(msg.contains("galaga88.zip NOT FOUND\nRequired files are missing"), qPrintable(msg));
        QVERIFY2(msg.contains(QString::fromStdString(dir->native("cfg/logs/Fails.log"))), qPrintable(msg));
        QVERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());
        QTRY_COMPARE(w->watchedEmulators(), 0);
    }

    // Setup's executable picker: OK without a selected file keeps the registration.
    void pickerOkWithoutAFileIsRefused() {
        const std::string before = dir->read("cfg/quirn2.ini");
        control<QTabWidget>(w, "SSTab1")->setCurrentIndex(7);
        pick(control<QComboBox>(w, "Combo2"), "Fails");
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);
        auto* picker = topWindow<ui::PickerWindow>("emudir");
        QVERIFY(picker && picker->isVisible());
        QTest::mouseClick(picker->Command1, Qt::LeftButton);
        QCOMPARE(prompter->shown, (std::vector<std::string>{setup::kPickProgramFirst}));
        QVERIFY(picker->isVisible());
        QVERIFY(!w->isEnabled());
        QCOMPARE(dir->read("cfg/quirn2.ini"), before);
        picker->close();
        QVERIFY(w->isEnabled());
    }

    void runningEmulatorIsNotReportedAndOutlivesTheWindows() {
        run("Keeps");
        QVERIFY(w->lastProcess().watch);
        const long pid = w->lastProcess().watch->pid();
        QTest::qWait(800);
        QCOMPARE(prompter->shown.size(), std::size_t(0));
        QCOMPARE(w->watchedEmulators(), 1);
        started = {};  // the launcher's windows and watches go away
        QTest::qWait(300);
        QVERIFY(running(pid));
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
};

QTEST_MAIN(EmulatorWatchWindowTest)
#include "emulator_watch_window_test.moc"
