// The file pickers of the Setup tab as a person uses them to register an emulator's own
// option file, which lives in a dot folder of the home folder: typed into the path field,
// reached through "Show hidden", or offered when the picker opens.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "test_prompter.h"
#include "testutil.h"
#include "window_helpers.h"
#include "core/settings_store.h"
#include "ui/mainwindow.h"
#include "ui/pickers.h"
#include "ui/startup.h"
#include "ui/windows.h"

namespace {

// Lays out a minimal install with one computer platform, "PC", whose two emulators DOSBox and Test
// Emu are both listed under Emu_Con with the value ini, plus a fake home folder holding two dot
// folders and one plain file.
void writeInstall(const testutil::TempDir& dir) {
    dir.writeAll({
        {"cfg/computer/computer.txt", "\"PC\"\n"},
        {"cfg/handheld/handheld.txt", ""},
        {"cfg/console/console.txt", ""},
        {"cfg/computer/computeremus.txt", "\"PC\",\"DOSBox\"\n\"PC\",\"Test Emu\"\n"},
        {"cfg/handheld/handheldemus.txt", ""},
        {"cfg/console/consoleemus.txt", ""},
        {"cfg/singlearc/single.txt", ""},
        {"cfg/simulator/sims.txt", ""},
        {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
        {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/clones.txt", ""},
        {"cfg/multiarc/multigames.txt", ""},
        {"cfg/quirn.ini", "[QUIRN]\n[Emu_Con]\nDOSBox=ini\nTest Emu=ini\n"},
    });
    // Two DOSBox option files that differ only in the last version digit;
    // emulatorsOwnOptionFileIsOffered expects the -3 file to be the one offered when the picker
    // opens.
    dir.write("home/.dosbox/dosbox-0.74-3.conf", "[sdl]\n");
    dir.write("home/.dosbox/dosbox-0.74-2.conf", "[sdl]\n");
    dir.write("home/.config/testemu/test.cfg", "x=1\n");
    // The only file in home that is not in a dot folder, so it is the sole entry File1 lists there
    // while Show hidden is off.
    dir.write("home/visible.txt", "v");
}

// Each test builds its own Setup, so every test gets a fresh temp install and launcher. Member
// order matters: dir and prompter are declared before started, so both exist when the constructor
// calls startLauncher.
struct Setup {
    testutil::TempDir dir;
    TestPrompter prompter;
    ui::Started started;
    // Initialised before the constructor body runs, so it holds the real HOME, which the
    // destructor puts back after the test.
    QByteArray oldHome = qgetenv("HOME");
    Setup() {
        writeInstall(dir);
        // With HOME pointing into the temp folder, a "~" typed into a path field and the
        // emulator's own option file are both looked up under the temp home.
        qputenv("HOME", QByteArray::fromStdString(dir.native("home")));
        // The launcher starts only after HOME has been changed, so whatever it reads from HOME
        // already sees the temp folder.
        started = ui::startLauncher(QString::fromStdString(dir.path()), prompter);
    }
    ~Setup() { qputenv("HOME", oldHome); }
    // Non-owning pointer; started.main keeps ownership for as long as the Setup lives.
    ui::MainWindow* w() const { return started.main.get(); }
    // The Setup tab, the emulator chosen, "Browse" beside "Set Emu INI file:" clicked.
    ui::PickerWindow* openIniPicker(const QString& emulator) {
        control<QTabWidget>(w(), "SSTab1")->setCurrentIndex(7);
        pick(control<QComboBox>(w(), "Combo2"), emulator);
        auto* browse = control<QPushButton>(w(), "Command6");
        // Returns null instead of clicking when Browse is disabled, so the test fails at its
        // QVERIFY(p) rather than looking for a window that cannot open.
        if (!browse->isEnabled()) return nullptr;
        QTest::mouseClick(browse, Qt::LeftButton);
        // The picker is found among the top-level windows by its object name; a window that exists
        // but is hidden counts as not opened.
        auto* p = topWindow<ui::PickerWindow>("frmINI");
        return p && p->isVisible() ? p : nullptr;
    }
    // Reads the emulator's Emu_INI key from the registry-backed settings with an empty default and
    // a 300-character limit, so an emulator with nothing registered gives an empty string.
    std::string registered(const char* emulator) const {
        core::SettingsStore store(w()->paths());
        return store.read("Emu_INI", emulator, "", 300, core::kRegistry);
    }
    // Converts a path relative to the temp folder into the stored form the launcher's PathMap
    // writes, so an expectation such as stored(folder) + "\\test.cfg" matches what the picker
    // registers.
    std::string stored(const std::string& rel) const { return w()->paths().stored(dir.native(rel)); }
};

}  // namespace

class PickerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void typedPathIsTakenWithEnter() {
        Setup s;
        QVERIFY(s.started.ok);
        ui::PickerWindow* p = s.openIniPicker("Test Emu");
        QVERIFY(p);
        // A path that is not there is said so, and nothing is registered.
        p->PathText->selectAll();
        QTest::keyClicks(p->PathText, "~/.config/testemu/nothing.cfg");
        QTest::keyClick(p->PathText, Qt::Key_Return);
        // Exactly one prompt so far; the same check at the end of the test shows that the folder
        // and file entries that follow add none.
        QCOMPARE(s.prompter.shown.size(), std::size_t(1));
        QVERIFY2(s.prompter.shown[0].find("does not exist") != std::string::npos, s.prompter.shown[0].c_str());
        QVERIFY(p->isVisible());
        QCOMPARE(s.registered("Test Emu"), std::string());
        // A folder is gone to; a file is taken, as its native path was typed.
        p->PathText->selectAll();
        QTest::keyClicks(p->PathText, QString::fromStdString(s.dir.native("home/.config/testemu")));
        QTest::keyClick(p->PathText, Qt::Key_Return);
        QVERIFY(p->isVisible());
        // Enter on a folder moves Dir1 into it without closing the picker, and File1 then lists
        // that folder's only file.
        QCOMPARE(p->Dir1->path(), s.dir.native("home/.config/testemu"));
        QCOMPARE(items(p->File1), QStringList{"test.cfg"});
        p->PathText->selectAll();
        QTest::keyClicks(p->PathText, "~/.config/testemu/test.cfg");
        QTest::keyClick(p->PathText, Qt::Key_Return);
        // Enter on a file that exists accepts it and hides the picker, as the OK button does.
        QVERIFY(!p->isVisible());
        // The registered value is the folder's stored form, a backslash and the file name, even
        // though the path was typed in its "~" form.
        QCOMPARE(s.registered("Test Emu"), s.stored("home/.config/testemu") + "\\test.cfg");
        QCOMPARE(s.prompter.shown.size(), std::size_t(1));
    }

    void showHiddenListsDotFoldersToClickThrough() {
        Setup s;
        QVERIFY(s.started.ok);
        ui::PickerWindow* p = s.openIniPicker("Test Emu");
        QVERIFY(p);
        p->PathText->selectAll();
        QTest::keyClicks(p->PathText, "~");
        QTest::keyClick(p->PathText, Qt::Key_Return);
        QCOMPARE(p->Dir1->path(), s.dir.native("home"));
        // While Show hidden is off, the dot folders are missing from Dir1 and File1 lists only
        // visible.txt.
        QVERIFY(rowOf(p->Dir1, ".dosbox").isValid() == false);
        QCOMPARE(items(p->File1), QStringList{"visible.txt"});
        QTest::mouseClick(p->ShowHidden, Qt::LeftButton);
        QVERIFY(p->ShowHidden->isChecked());
        QVERIFY(rowOf(p->Dir1, ".dosbox").isValid());
        const QModelIndex row = rowOf(p->Dir1, ".dosbox");
        // A single click and then a double-click on the same row, as a person does; the
        // double-click is what enters the folder.
        QTest::mouseClick(p->Dir1->viewport(), Qt::LeftButton, {}, p->Dir1->visualRect(row).center());
        QTest::mouseDClick(p->Dir1->viewport(), Qt::LeftButton, {}, p->Dir1->visualRect(row).center());
        QCOMPARE(p->Dir1->path(), s.dir.native("home/.dosbox"));
        // Both option files are listed, in name order.
        QCOMPARE(items(p->File1), (QStringList{"dosbox-0.74-2.conf", "dosbox-0.74-3.conf"}));
        clickRow(p->File1, "dosbox-0.74-2.conf");
        // Clicking a file puts its full native path into PathText, which Command1 then accepts.
        QCOMPARE(p->PathText->text(), QString::fromStdString(s.dir.native("home/.dosbox/dosbox-0.74-2.conf")));
        QTest::mouseClick(p->Command1, Qt::LeftButton);
        QVERIFY(!p->isVisible());
        QCOMPARE(s.registered("Test Emu"), s.stored("home/.dosbox") + "\\dosbox-0.74-2.conf");
        // No prompt appears anywhere along the clicked route.
        QVERIFY(s.prompter.shown.empty());
    }

    void romFolderWindowTakesATypedFolderAndShowsHiddenOnes() {
        Setup s;
        QVERIFY(s.started.ok);
        control<QTabWidget>(s.w(), "SSTab1")->setCurrentIndex(7);
        pick(control<QComboBox>(s.w(), "Combo2"), "Test Emu");
        QTest::mouseClick(control<QPushButton>(s.w(), "Command18"), Qt::LeftButton);
        auto* r = topWindow<ui::RomDirWindow>("Romdirect");
        QVERIFY(r && r->isVisible());
        r->PathText->selectAll();
        QTest::keyClicks(r->PathText, "~/roms");
        QTest::keyClick(r->PathText, Qt::Key_Return);
        // The temp home has no roms folder, so one "does not exist" prompt is shown and Dir1 stays
        // at the install folder the window opened in.
        QCOMPARE(s.prompter.shown.size(), std::size_t(1));
        QVERIFY2(s.prompter.shown[0].find("does not exist") != std::string::npos, s.prompter.shown[0].c_str());
        QCOMPARE(r->Dir1->path(), s.dir.path());
        r->PathText->selectAll();
        QTest::keyClicks(r->PathText, "~");
        QTest::keyClick(r->PathText, Qt::Key_Return);
        QCOMPARE(r->Dir1->path(), s.dir.native("home"));
        // .config is a dot folder, so it is only listed after ShowHidden is clicked.
        QVERIFY(!rowOf(r->Dir1, ".config").isValid());
        QTest::mouseClick(r->ShowHidden, Qt::LeftButton);
        const QModelIndex row = rowOf(r->Dir1, ".config");
        QVERIFY(row.isValid());
        QTest::mouseClick(r->Dir1->viewport(), Qt::LeftButton, {}, r->Dir1->visualRect(row).center());
        QTest::mouseDClick(r->Dir1->viewport(), Qt::LeftButton, {}, r->Dir1->visualRect(row).center());
        QCOMPARE(r->Dir1->path(), s.dir.native("home/.config"));
        // Entering a folder also writes its path into PathText, and that is what Command2 takes.
        QCOMPARE(r->PathText->text(), QString::fromStdString(s.dir.native("home/.config")));
        QTest::mouseClick(r->Command2, Qt::LeftButton);
        core::SettingsStore store(s.w()->paths());
        // The rom folder is stored under Emu_romdir for the emulator, in the stored path form with
        // no trailing backslash.
        QCOMPARE(store.read("Emu_romdir", "Test Emu", "", 300, core::kRegistry), s.stored("home/.config"));
    }

    void emulatorsOwnOptionFileIsOffered() {
        Setup s;
        QVERIFY(s.started.ok);
        ui::PickerWindow* p = s.openIniPicker("DOSBox");
        QVERIFY(p);
        // Of the two DOSBox files, the -3 one is expected to be offered; it is already in the path
        // field, its folder is open and its name is selected, so OK alone registers it.
        const std::string newest = s.dir.native("home/.dosbox/dosbox-0.74-3.conf");
        QCOMPARE(p->PathText->text(), QString::fromStdString(newest));
        QCOMPARE(p->Dir1->path(), s.dir.native("home/.dosbox"));
        QCOMPARE(QString::fromStdString(p->File1->selectedName()), QString("dosbox-0.74-3.conf"));
        QTest::mouseClick(p->Command1, Qt::LeftButton);
        QVERIFY(!p->isVisible());
        QCOMPARE(s.registered("DOSBox"), s.stored("home/.dosbox") + "\\dosbox-0.74-3.conf");
    }
};

QTEST_MAIN(PickerWindowTest)
#include "picker_window_test.moc"
