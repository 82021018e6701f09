// The drive search window (`searchemu`) and the skin chooser (`Skins`) from the Setup tab.
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <sys/stat.h>

#include "app/skin_choice.h"
#include "core/settings_store.h"
#include "setup/emu_search.h"
#include "test_prompter.h"
#include "testutil.h"
#include "ui/mainwindow.h"
#include "ui/searchemu.h"
#include "ui/skins_window.h"
#include "ui/startup.h"
#include "ui/windows.h"
#include "window_helpers.h"

namespace {

const char* const kImages[] = {"Image6", "Image7", "Image8", "Image9", "Image10",
                               "Image11", "Image12", "Image13", "Image14"};
const char* const kSkinFiles[] = {"main.jpg", "multi.jpg", "console.jpg", "sims.jpg", "comp.jpg",
                                  "hand.jpg", "setup.jpg", "singl.jpg", "back.jpg"};

// An install folder under inst/ whose drive C is disk/.
struct Install {
    // main stays null until start() succeeds, and after that it owns the main window.
    testutil::TempDir t;
    TestPrompter prompter;
    std::unique_ptr<ui::MainWindow> main;

    // Writes the install under inst/, storing skin in quirn.ini's Skin key and mapping drive C to
    // disk/; the skins list is deliberately unsorted. With withList false, exefind.txt, the list
    // of emulators and program names the search looks for, is left out.
    explicit Install(const std::string& skin = "None", bool withList = true) {
        t.writeAll({
            {"inst/cfg/computer/computer.txt", "\"Amiga\"\n"},
            {"inst/cfg/handheld/handheld.txt", "\"Game Boy\"\n"},
            {"inst/cfg/console/console.txt", "\"NES\"\n"},
            {"inst/cfg/computer/computeremus.txt", "\"Amiga\",\"FS-UAE\"\n"},
            {"inst/cfg/handheld/handheldemus.txt", "\"Game Boy\",\"mGBA\"\n"},
            {"inst/cfg/console/consoleemus.txt", "\"NES\",\"FCEUX\"\n"},
            {"inst/cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
            {"inst/cfg/multiarc/cat/cats.txt", "\"Shooter\"\n"},
            {"inst/cfg/singlearc/single.txt", "\"dkong\",\"DK Emu\"\n"},
            {"inst/cfg/simulator/sims.txt", "\"x\",\"FlightGear\"\n"},
            {"inst/cfg/quirn.ini", "[QUIRN]\nSkin=" + skin + "\n[Drives]\nC=" + t.native("disk") + "\n"},
            {"inst/skins/skins.txt", "\"Midnight\"\n\"(None)\"\n\"Half\"\n\"Carbon\"\n"},
        });
        // Each record pairs an emulator with a program name; mGBA's entry is the pattern mgba-?t,
        // which the found count in autoSearchRegistersWhatTheWalkFinds shows matching the mgba-qt
        // script.
        if (withList) t.writeAll({{"inst/cfg/exefind.txt", "\"Mame\",\"mame\"\n\"FCEUX\",\"fceux\"\n\"mGBA\",\"mgba-?t\"\n"}});
        // Drive C's folder has to exist even in tests that put no program on it.
        t.mkdir("disk");
        // Skins: one colour per skin and picture, so a background tells where it came from.
        picture("inst/skins/Carbon/all.jpg", Qt::darkGray);
        for (int i = 0; i < 9; ++i) {
            picture(std::string("inst/skins/Carbon/") + kSkinFiles[i], Qt::yellow);
            picture(std::string("inst/skins/Midnight/") + kSkinFiles[i], Qt::blue);
        }
        picture("inst/skins/Half/main.jpg", Qt::red);
        picture("inst/skins/Half/multi.jpg", Qt::red);
    }
    // Kept separate from the constructor so a test can place programs and files first and the
    // launcher sees the finished disk. A failing QVERIFY here only leaves this helper, so main
    // stays null.
    void start() {
        ui::Started s = ui::startLauncher(QString::fromStdString(t.native("inst")), prompter);
        QVERIFY(s.ok);
        main = std::move(s.main);
    }
    // Creates the parent folder and saves a 16 by 16 single-colour JPEG at quality 100, so the
    // centre pixel stays close to the colour despite compression; shown allows for the rest.
    void picture(const std::string& rel, Qt::GlobalColor colour) const {
        t.mkdir(rel.substr(0, rel.rfind('/')));
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(colour);
        QVERIFY(img.save(QString::fromStdString(t.native(rel)), "JPG", 100));
    }
    // Writes a shell script under disk/ and marks it 0755, so it is an executable program for the
    // walk to find.
    void program(const std::string& rel) const {
        std::string p = t.write("disk/" + rel, "#!/bin/sh\n");
        ::chmod(p.c_str(), 0755);
    }
    // Reads a key from quirn2.ini, where the tests expect the search to register Emu_Dirs and
    // Emu_Exes; "<absent>" as the default keeps a missing key apart from an empty one.
    std::string reg(const char* section, const char* key) const {
        return core::SettingsStore::readNative(section, key, "<absent>", 200, t.native("inst/cfg/quirn2.ini")).text;
    }
    // Reads the Skin key from quirn.ini itself, as the chooser stores it.
    std::string storedSkin() const {
        return core::SettingsStore::readNative("QUIRN", "Skin", "<absent>", 50, t.native("inst/cfg/quirn.ini")).text;
    }
    QPushButton* setupButton(const char* name) const { return control<QPushButton>(main.get(), name); }
    QLabel* image(const char* name) const { return control<QLabel>(main.get(), name); }
};

// The colour a background shows, or "none".
QString shown(QLabel* l) {
    // A label without a pixmap counts as "none".
    QPixmap p = l->pixmap();
    if (p.isNull()) return "none";
    // Only the centre pixel is sampled; a colour counts as one of the four reference colours when
    // each of its channels is within 12 of that colour's.
    QColor c = p.toImage().pixelColor(p.width() / 2, p.height() / 2);
    for (auto [name, g] : {std::pair{"red", Qt::red}, {"blue", Qt::blue}, {"yellow", Qt::yellow},
                           {"gray", Qt::darkGray}}) {
        QColor want(g);
        if (std::abs(c.red() - want.red()) < 12 && std::abs(c.green() - want.green()) < 12 &&
            std::abs(c.blue() - want.blue()) < 12)
            return name;
    }
    // Any other colour is returned as its hex name, so a failed comparison shows the colour that
    // was really there.
    return c.name();
}

// The nine label colours, in kImages order.
QStringList backgrounds(const Install& in) {
    QStringList out;
    for (const char* name : kImages) out << shown(in.image(name));
    return out;
}

QStringList nine(const QString& v) {
    QStringList out;
    for (int i = 0; i < 9; ++i) out << v;
    return out;
}

// Command22 opens the chooser; null means no window named Skins appeared.
ui::SkinsWindow* openSkins(const Install& in) {
    QTest::mouseClick(in.setupButton("Command22"), Qt::LeftButton);
    return topWindow<ui::SkinsWindow>("Skins");
}

// Picks a skin either by double-click or by selecting a row and pressing O.K. It returns only
// after the chooser is gone, so the caller checks the stored and applied skin afterwards. The
// single click before the double-click copies what a person does.
void chooseSkin(const Install& in, const QString& name, bool doubleClick = false) {
    ui::SkinsWindow* w = openSkins(in);
    QVERIFY(w);
    auto* list = control<QListWidget>(w, "List1");
    if (doubleClick) {
        auto found = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        QRect r = list->visualItemRect(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        clickRow(list, name);
        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
    }
    // Polls, since the window may only go away once events have been processed.
    QTRY_VERIFY(!topWindow<ui::SkinsWindow>("Skins"));
}

}  // namespace

class SearchSkinWindowTest : public QObject {
    Q_OBJECT
private slots:
    void autoSearchRegistersWhatTheWalkFinds() {
        Install in;
        // mame exists in both aaa/ and usr/games/; the checks below expect usr/games/ to be the
        // folder registered.
        in.program("aaa/mame");
        in.program("usr/games/mame");
        in.program("usr/games/fceux");
        in.program("usr/games/mgba-qt");
        // A plain text file named mame, written without the executable bit; the found count of 4
        // covers only the four scripts.
        in.t.write("disk/usr/share/lintian/overrides/mame", "text, not the program\n");
        in.start();
        QCOMPARE(in.setupButton("Command23")->toolTip(), QString("Auto Search a hard drive for emus."));
        QCOMPARE(in.setupButton("Command9")->toolTip(),
                 QString("Set up Rom Directories you want The QUIRN to search."));

        QTest::mouseClick(in.setupButton("Command23"), Qt::LeftButton);
        auto* w = topWindow<ui::SearchEmuWindow>("searchemu");
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Search for Emus"));
        QVERIFY(in.main->isEnabled());  // modeless: the main window stays in use
        QCOMPARE(control<QLabel>(w, "Label5")->text(), QString("0"));
        QCOMPARE(control<QLabel>(w, "Label7")->text(), QString("0"));
        QCOMPARE(control<QLabel>(w, "Label10")->text(),
                 QString("Please Note this is still buggy and may not find all emus."));
        auto* drives = control<QComboBox>(w, "Drive1");
        // The drive list shows the lowercase letter with its mapped folder in brackets, and Label9
        // shows the letter alone.
        QCOMPARE(drives->currentText(), QString::fromStdString("c: [" + in.t.native("disk") + "]"));
        QCOMPARE(control<QLabel>(w, "Label9")->text(), QString("c:"));

        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
        // Polls until Label2 reads FINISHED, because the walk runs on after the click returns.
        QTRY_COMPARE(control<QLabel>(w, "Label2")->text(), QString("FINISHED"));
        QCOMPARE(control<QLabel>(w, "Label5")->text(), QString("4"));  // aaa/ and usr/games/ for mame
        QCOMPARE(control<QLabel>(w, "Label7")->text(), QString("3"));  // the records searched
        QVERIFY(control<QPushButton>(w, "Command1")->isEnabled());
        // Folders are registered in drive-letter form with backslashes and a trailing backslash,
        // while Emu_Exes keeps the name from exefind.txt, so mGBA keeps its pattern rather than
        // the name mgba-qt that was found.
        QCOMPARE(in.reg("Emu_Dirs", "Mame"), std::string("C:\\usr\\games\\"));
        QCOMPARE(in.reg("Emu_Exes", "Mame"), std::string("mame"));
        QCOMPARE(in.reg("Emu_Dirs", "FCEUX"), std::string("C:\\usr\\games\\"));
        QCOMPARE(in.reg("Emu_Exes", "mGBA"), std::string("mgba-?t"));

        // "Auto Search" again while the window is open: the same window, counters at "0".
        QTest::mouseClick(in.setupButton("Command23"), Qt::LeftButton);
        // A second click reuses the open window, the same pointer, and resets its counters.
        QCOMPARE(topWindow<ui::SearchEmuWindow>("searchemu"), w);
        QCOMPARE(control<QLabel>(w, "Label5")->text(), QString("0"));
        QCOMPARE(control<QLabel>(w, "Label7")->text(), QString("0"));

        // "Done" closes it; the next opening starts with both counters at "0".
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QTRY_VERIFY(!topWindow<ui::SearchEmuWindow>("searchemu"));
        QVERIFY(in.main->isEnabled());
        QTest::mouseClick(in.setupButton("Command23"), Qt::LeftButton);
        w = topWindow<ui::SearchEmuWindow>("searchemu");
        QVERIFY(w);
        QCOMPARE(control<QLabel>(w, "Label5")->text(), QString("0"));
        // A newly opened window also starts with an empty Label2.
        QCOMPARE(control<QLabel>(w, "Label2")->text(), QString(""));
    }

    void doneDuringASearchStopsItAndKeepsTheKeys() {
        Install in;
        in.program("aaa/mame");
        // 400 extra folders between aaa/ and zzz/ make the walk long enough that Done arrives
        // while it is still running.
        for (int i = 0; i < 400; ++i) in.t.mkdir("disk/tree/d" + std::to_string(i) + "/sub");
        in.program("zzz/mame");
        in.start();
        QTest::mouseClick(in.setupButton("Command23"), Qt::LeftButton);
        auto* w = topWindow<ui::SearchEmuWindow>("searchemu");
        QVERIFY(w);
        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
        // The search is still running after the click returns, and Command1 stays disabled until
        // it ends.
        QVERIFY(w->running());
        QVERIFY(!control<QPushButton>(w, "Command1")->isEnabled());  // one search at a time
        QTest::mouseClick(control<QPushButton>(w, "Command2"), Qt::LeftButton);
        QTRY_VERIFY(!topWindow<ui::SearchEmuWindow>("searchemu"));
        // Whatever the walk had found when it stopped is written, and nothing else.
        const std::string dirs = in.reg("Emu_Dirs", "Mame");
        // Depending on how far the walk got, Mame is either absent or registered from one of its
        // two folders, and Emu_Exes has to agree with whatever Emu_Dirs holds.
        QVERIFY2(dirs == "<absent>" || dirs == "C:\\aaa\\" || dirs == "C:\\zzz\\", dirs.c_str());
        QCOMPARE(in.reg("Emu_Exes", "Mame"), std::string(dirs == "<absent>" ? "<absent>" : "mame"));
    }

    void secondDriveIsSearchedFromItsRoot() {
        Install in;
        // Rewrites quirn.ini with CRLF line ends and a second drive, D, mapped to disk2, so both
        // the line ends and the second drive have to be read.
        in.t.write("inst/cfg/quirn.ini",
                   "[QUIRN]\r\nSkin=None\r\n[Drives]\r\nC=" + in.t.native("disk") + "\r\nD=" +
                       in.t.native("disk2") + "\r\n");
        in.program("usr/games/mame");
        // Written by hand because program() only writes under disk/.
        in.t.write("disk2/emus/fceux", "#!/bin/sh\n");
        ::chmod(in.t.native("disk2/emus/fceux").c_str(), 0755);
        in.start();
        QTest::mouseClick(in.setupButton("Command23"), Qt::LeftButton);
        auto* w = topWindow<ui::SearchEmuWindow>("searchemu");
        QVERIFY(w);
        auto* drives = control<QComboBox>(w, "Drive1");
        QCOMPARE(drives->count(), 2);
        // Picking the second entry switches Label9 to d:.
        pick(drives, drives->itemText(1));  // "d: [...]"
        QCOMPARE(control<QLabel>(w, "Label9")->text(), QString("d:"));
        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
        QTRY_COMPARE(control<QLabel>(w, "Label2")->text(), QString("FINISHED"));
        QCOMPARE(control<QLabel>(w, "Label5")->text(), QString("1"));
        // A folder found on drive D is registered from D's root, as D:\emus\.
        QCOMPARE(in.reg("Emu_Dirs", "FCEUX"), std::string("D:\\emus\\"));
        QCOMPARE(in.reg("Emu_Dirs", "Mame"), std::string("<absent>"));  // drive C was not walked

        // The close box during a search ends the walk too; what it wrote stays consistent.
        pick(drives, drives->itemText(0));
        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
        // Closing the window while the walk runs, as the close box does.
        w->close();
        QTRY_VERIFY(!topWindow<ui::SearchEmuWindow>("searchemu"));
        const std::string dirs = in.reg("Emu_Dirs", "Mame");
        QVERIFY2(dirs == "<absent>" || dirs == "C:\\usr\\games\\", dirs.c_str());
        QCOMPARE(in.reg("Emu_Exes", "Mame"), std::string(dirs == "<absent>" ? "<absent>" : "mame"));
        QVERIFY(in.main->isEnabled());
    }

    void missingKnownListIsTold() {
        Install in("None", false);
        in.program("usr/games/mame");
        in.start();
        QTest::mouseClick(in.setupButton("Command23"), Qt::LeftButton);
        auto* w = topWindow<ui::SearchEmuWindow>("searchemu");
        QVERIFY(w);
        QTest::mouseClick(control<QPushButton>(w, "Command1"), Qt::LeftButton);
        // Without exefind.txt, Command1 shows the kKnownListMissing prompt, no walk starts, and
        // nothing is registered.
        QCOMPARE(in.prompter.shown, std::vector<std::string>{setup::kKnownListMissing});
        QVERIFY(!w->running());
        QVERIFY(control<QPushButton>(w, "Command1")->isEnabled());
        QCOMPARE(in.reg("Emu_Dirs", "Mame"), std::string("<absent>"));
        w->close();
    }

    void skinChooserListAndOkButton() {
        Install in;
        in.start();
        ui::SkinsWindow* w = openSkins(in);
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Select a Skin"));
        QCOMPARE(control<QLabel>(w, "Label1")->text(), QString("Select A Skin:"));
        // The chooser is modal: the main window stays disabled while it is open.
        QVERIFY(!in.main->isEnabled());
        auto* list = control<QListWidget>(w, "List1");
        // Listed in sorted order, although skins.txt holds them unsorted.
        QCOMPARE(items(list), (QStringList{"(None)", "Carbon", "Half", "Midnight"}));
        auto* ok = control<QPushButton>(w, "Command1");
        QCOMPARE(ok->text(), QString("O.K."));
        // O.K. stays disabled until a row is picked.
        QVERIFY(!ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);  // disabled: nothing happens
        QVERIFY(w->isVisible());
        clickRow(list, "Carbon");
        QVERIFY(ok->isEnabled());
        // The close box: the main window is back, nothing stored, nothing applied.
        w->close();
        QTRY_VERIFY(!topWindow<ui::SkinsWindow>("Skins"));
        QVERIFY(in.main->isEnabled());
        QCOMPARE(in.storedSkin(), std::string("None"));
        QCOMPARE(backgrounds(in), nine("none"));
    }

    void choosingSkinsAppliesThemAtOnce() {
        Install in;
        in.start();
        chooseSkin(in, "Carbon");  // all.jpg wins over the nine files
        QVERIFY(in.main->isEnabled());
        // The stored Skin value is the skin's relative folder with backslashes, and Label47 shows
        // the same text.
        QCOMPARE(in.storedSkin(), std::string("skins\\Carbon\\"));
        QCOMPARE(control<QLabel>(in.main.get(), "Label47")->text(), QString("skins\\Carbon\\"));
        QCOMPARE(backgrounds(in), nine("gray"));

        chooseSkin(in, "Midnight", true);  // a double-click is O.K.
        QCOMPARE(in.storedSkin(), std::string("skins\\Midnight\\"));
        QCOMPARE(backgrounds(in), nine("blue"));

        // Only the first two pictures: the third is missing, the rest keep what they showed.
        chooseSkin(in, "Half");
        QStringList half = nine("blue");
        half[0] = half[1] = "red";
        QCOMPARE(backgrounds(in), half);

        chooseSkin(in, "(None)");
        // "(None)" is stored as None, the same value the Install default writes, and it clears all
        // nine backgrounds.
        QCOMPARE(in.storedSkin(), std::string("None"));
        QCOMPARE(backgrounds(in), nine("none"));
    }

    void storedSkinIsAppliedBeforeTheWindowIsShown() {
        // Starts with Midnight already in quirn.ini.
        Install in("skins\\Midnight\\");
        // Builds the main window directly instead of through startLauncher, so it is loaded but
        // never shown; the backgrounds checked next must already be set by load().
        platform::PathMap paths(in.t.native("inst"), core::loadDriveTable(in.t.native("inst")));
        ui::MainWindow w(paths, in.prompter);
        QVERIFY(w.load());
        QVERIFY(!w.isVisible());
        QStringList got;
        for (const char* name : kImages) got << shown(control<QLabel>(&w, name));
        QCOMPARE(got, nine("blue"));
    }
};

QTEST_MAIN(SearchSkinWindowTest)
#include "search_skin_window_test.moc"
