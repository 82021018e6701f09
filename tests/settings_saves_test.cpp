// The launcher's settings as declared values: each reader reads its key with its own size
// and default, the yes/no options are typed both ways, and every operation that saves a
// setting hands its outcome back, so that a save that fails reaches the save notice and is
// never reported as done.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/skin_choice.h"
#include "app/startup.h"
#include "arcade/history.h"
#include "core/catalog.h"
#include "core/settings_store.h"
#include "media/documents.h"
#include "options/editor.h"
#include "setup/emu_search.h"
#include "setup/registration.h"
#include "testutil.h"

namespace fs = std::filesystem;
namespace settings = core::settings;
using platform::FileError;
using testutil::TempDir;

namespace {

// The stored file name as the test writes it: "cfg\quirn.ini" -> "cfg/quirn.ini".
std::string rel(const char* stored) {
    std::string s = stored;
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// This text is 60 characters long. A size-50 reader keeps its first 49 characters, a size-100
// reader keeps all 60, and a size-10 reader keeps "C:\emulat".
const std::string kSixty = "C:\\emulators\\arcade\\multi-game\\mame-0.251-64bit\\release\\xyz\\";

}  // namespace

// The names are spelt here by hand, as the delivered files spell them: a declaration that
// names the wrong file, section or key, or reads with another size or default, fails here.
TEST(DeclaredSettings, EachTableReaderKeepsItsFileSectionSizeAndDefault) {
    // Each row names a reader declaration together with the file (slash-spelt for TempDir),
    // section, size and default it must resolve to.
    struct Row {
        const char* what;
        core::TableReader reader;
        const char* file;
        const char* section;
        std::size_t size;
        const char* def;
    } rows[] = {
        {"mode, tab choice", settings::kModeForChoice, "cfg/quirn.ini", "Emu_Con", 50, "none"},
        {"mode, setup choice", settings::kModeForSetup, "cfg/quirn.ini", "Emu_Con", 50, "cfg\\quirn.ini"},
        {"mode, options editor", settings::kModeForEditor, "cfg/quirn.ini", "Emu_Con", 100, ""},
        {"game switch", settings::kGameSwitch, "cfg/quirn.ini", "Emu_Ext", 100, "space"},
        {"full path", settings::kFullPath, "cfg/quirn.ini", "PATH", 50, "none"},
        {"folder, lists", settings::kEmuDirsForList, "cfg/quirn2.ini", "Emu_Dirs", 50, ""},
        {"folder, launch", settings::kEmuDirsForLaunch, "cfg/quirn2.ini", "Emu_Dirs", 100, ""},
        {"folder, console", settings::kEmuDirsForConsole, "cfg/quirn2.ini", "Emu_Dirs", 100, "cfg\\quirn.ini"},
        {"folder, simulator", settings::kEmuDirsForSimulator, "cfg/quirn2.ini", "Emu_Dirs", 50, "cfg\\quirn.ini"},
        {"folder, list update", settings::kEmuDirsForListUpdate, "cfg/quirn2.ini", "Emu_Dirs", 100, "None"},
        {"program, lists", settings::kEmuExesForList, "cfg/quirn2.ini", "Emu_Exes", 50, ""},
        {"program, launch", settings::kEmuExesForLaunch, "cfg/quirn2.ini", "Emu_Exes", 100, "cfg\\quirn.ini"},
        {"program, simulator", settings::kEmuExesForSimulator, "cfg/quirn2.ini", "Emu_Exes", 50, "cfg\\quirn.ini"},
        {"program, list update", settings::kEmuExesForListUpdate, "cfg/quirn2.ini", "Emu_Exes", 100, ""},
        {"command options", settings::kCommandOptions, "cfg/quirn2.ini", "Emu_Cmd", 100, ""},
        {"option file", settings::kOptionFile, "cfg/quirn2.ini", "Emu_INI", 100, ""},
        {"rom folder, launch", settings::kRomdirForLaunch, "cfg/quirn2.ini", "Emu_romdir", 100, ""},
        {"rom folder, choice", settings::kRomdirForChoice, "cfg/quirn2.ini", "Emu_romdir", 50, "none"},
        {"category, file 3", settings::kCategoryFacts[2], "cfg/cat3.ini", "Category", 50, "unknown"},
        {"rating, file 1", settings::kRatingFacts[0], "cfg/rat.ini", "Rating", 50, "unknown"},
        {"version, file 4", settings::kVersionFacts[3], "cfg/ver4.ini", "VerAdded", 50, "unknown"},
        {"driver, file 2", settings::kDriverFacts[1], "cfg/drv2.ini", "Drv", 50, "unknown"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a fresh install folder, so a file written for one row never reaches the
        // next.
        TempDir t;
        t.mkdir("cfg");
        const platform::PathMap paths(t.path());
        const core::SettingsStore store(paths);
        // Absent file, then absent key: the reader's default.
        EXPECT_EQ(store.read(row.reader, "Mame"), row.def);
        // A file that holds the section but another key still gives the default, so the reader
        // looks up the key itself, not just the section.
        t.writeCrlf(row.file, std::string("[") + row.section + "]\nOther=x\n");
        EXPECT_EQ(store.read(row.reader, "Mame"), row.def);
        // A value longer than the reader's size is cut to size - 1 for this reader only.
        t.writeCrlf(row.file, std::string("[") + row.section + "]\nMame=" + kSixty + "\n");
        EXPECT_EQ(store.read(row.reader, "Mame"), kSixty.substr(0, row.size - 1));
        // readCounted reports the length it kept: 49 for a size-50 reader and min(60, 99) = 60 for
        // a size-100 reader.
        EXPECT_EQ(store.readCounted(row.reader, "Mame").count, static_cast<int>(std::min(kSixty.size(), row.size - 1)));
    }
}

// Key readers carry no file or section in the row. Every key is written under [QUIRN] in
// cfg/quirn.ini, so each reader must look there.
TEST(DeclaredSettings, EachKeyReaderAndFlagKeepsItsPlace) {
    struct Row {
        const char* what;
        core::KeyReader reader;
        const char* key;
        std::size_t size;
        const char* def;
    } rows[] = {
        {"install folder, launchers", settings::kInstallDirForLaunch, "DefaultDir", 100, "cfg\\quirn.ini"},
        {"install folder, simulator", settings::kInstallDirForSimulator, "DefaultDir", 50, "cfg\\quirn.ini"},
        {"screens at start", settings::kScreensAtStart, "Screens", 50, "screens"},
        {"skin at start", settings::kSkinAtStart, "Skin", 50, "None"},
        {"History Box", settings::kHistory.reader, "History", 10, "none"},
        {"Game FAQ", settings::kFaq.reader, "FAQ", 10, "none"},
        {"Readme.txt", settings::kReadme.reader, "Readme", 10, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir t;
        t.mkdir("cfg");
        const platform::PathMap paths(t.path());
        const core::SettingsStore store(paths);
        EXPECT_EQ(store.read(row.reader), row.def);
        t.writeCrlf("cfg/quirn.ini", std::string("[QUIRN]\n") + row.key + "=" + kSixty + "\n");
        EXPECT_EQ(store.read(row.reader), kSixty.substr(0, row.size - 1));
    }
}

TEST(DeclaredSettings, FlagsReadOnlyTheExactYesAndWriteYesOrNo) {
    struct Row {
        const char* stored;  // nullptr: no key at all
        bool on;
    } rows[] = {
        {"yes", true}, {"  yes  ", true}, {"YES", false}, {"Yes", false},
        {"no", false}, {"", false},       {"yess", false}, {nullptr, false},
    };
    // Each flag is tried against every stored text. Only "yes" reads as on, with surrounding
    // blanks allowed; other case, longer text, an empty value and an absent key all read as off.
    for (const core::Flag* flag : {&settings::kHistory, &settings::kFaq, &settings::kReadme}) {
        SCOPED_TRACE(flag->reader.where.key);
        for (const Row& row : rows) {
            TempDir t;
            t.mkdir("cfg");
            const platform::PathMap paths(t.path());
            const core::SettingsStore store(paths);
            if (row.stored) t.writeCrlf("cfg/quirn.ini", std::string("[QUIRN]\n") + flag->reader.where.key + "=" + row.stored + "\n");
            EXPECT_EQ(store.read(*flag), row.on) << (row.stored ? row.stored : "(absent)");
        }
        TempDir t;
        t.mkdir("cfg");
        const platform::PathMap paths(t.path());
        const core::SettingsStore store(paths);
        // Writing on, off, on in one folder shows that each write replaces the value before it.
        for (bool on : {true, false, true}) {
            const core::Saved saved = store.write(*flag, on);
            EXPECT_TRUE(saved.ok());
            EXPECT_EQ(saved.file, "cfg\\quirn.ini");
            // The raw read with size 10 shows the stored text is exactly "yes" or "no". The
            // outcome names the file backslash-spelt, the way the stored names are spelt.
            EXPECT_EQ(store.read(flag->reader.where.section, flag->reader.where.key, "", 10, "cfg\\quirn.ini"),
                      on ? "yes" : "no");
            EXPECT_EQ(store.read(*flag), on);
        }
    }
}

// The three check boxes of the Setup tab each save their own key, "yes" or "no".
TEST(DeclaredSettings, OptionCheckBoxesSaveTheirOwnKey) {
    using Save = std::function<core::Saved(const core::SettingsStore&, bool)>;
    struct Row {
        const char* key;
        Save save;
    } rows[] = {
        {"History", arcade::saveHistoryOption},
        {"FAQ", media::saveFaqOption},
        {"Readme", media::saveReadmeOption},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        TempDir t;
        t.mkdir("cfg");
        const platform::PathMap paths(t.path());
        const core::SettingsStore store(paths);
        // true is written and then false, so "no" is the last value, which the whole-file
        // comparison below expects.
        for (bool on : {true, false}) {
            const core::Saved saved = row.save(store, on);
            EXPECT_TRUE(saved.ok());
            EXPECT_EQ(saved.file, "cfg\\quirn.ini");
            EXPECT_EQ(store.read("QUIRN", row.key, "", 10, "cfg\\quirn.ini"), on ? "yes" : "no");
        }
        // Only its own key: the file holds that one line.
        EXPECT_EQ(t.read("cfg/quirn.ini"), std::string("[QUIRN]\r\n") + row.key + "=no\r\n");
    }
}

// Only [drives] counts. D under [QUIRN] is ignored, and a key longer than one letter (Long) gives
// no drive, which leaves exactly D and E.
TEST(DeclaredSettings, DriveTableComesFromTheDrivesSection) {
    TempDir t;
    t.writeCrlf("cfg/quirn.ini", "[QUIRN]\nD=/not/a/drive\n[drives]\nD=/media/d\nE=/media/e\nLong=/x\n");
    const platform::DriveTable table = core::loadDriveTable(t.path());
    ASSERT_EQ(table.drives().size(), 2u);
    EXPECT_EQ(table.root('D'), "/media/d");
    EXPECT_EQ(table.root('E'), "/media/e");
}

namespace {

// An install with everything the saving operations need: the start-up lists, a skin, an
// emulator in options mode "cmd", folders to register.
struct SavingInstall {
    // Members are built in declaration order, so t must come first: paths is built from its
    // folder, and store and catalog are built from paths.
    TempDir t;
    platform::PathMap paths{t.path()};
    core::SettingsStore store{paths};
    core::Catalog catalog{paths};

    SavingInstall() {
        // Every list the start-up reads exists but is empty, so loadMainWindow and the skin
        // chooser can run.
        for (const char* list : {"cfg/computer/computer.txt", "cfg/handheld/handheld.txt",
                                 "cfg/multiarc/cat/cats.txt", "cfg/computer/computeremus.txt",
                                 "cfg/multiarc/multiarc.txt", "cfg/singlearc/single.txt",
                                 "cfg/simulator/sims.txt", "cfg/console/console.txt",
                                 "cfg/console/consoleemus.txt", "cfg/handheld/handheldemus.txt"})
            t.write(list, "");
        t.writeCrlf("skins/skins.txt", "\"Carbon\"\n");
        t.mkdir("skins/Carbon");
        t.mkdir("emus/nes");
        t.mkdir("roms");
        t.mkdir("shots");
        // Skin=None and an absent DefaultDir give the skin and start-up operations a value to
        // change. CmdEmu in mode cmd, with -old in Emu_Cmd, gives the options editor a command to
        // replace.
        t.writeCrlf("cfg/quirn.ini", "[QUIRN]\nSkin=None\n[Emu_Con]\nCmdEmu=cmd\n");
        t.writeCrlf("cfg/quirn2.ini", "[Emu_Cmd]\nCmdEmu=-old\n");
    }
};

// What an operation reports: whether it says it saved, and the outcome it hands on.
struct Report {
    // written is what the operation itself claims, and saved is the outcome it hands on to the
    // notice. Both tests below require the two to agree.
    bool written;
    core::Saved saved;
};
using Operation = std::function<Report(SavingInstall&)>;

struct SavingOperation {
    const char* what;
    const char* file;  // the settings file it saves to
    Operation run;
};

// Each entry drives one saving path the way the window does and folds its result into a Report.
// The EXPECTs inside check side results that must hold in both tests, whether the save works or is
// refused.
std::vector<SavingOperation> savingOperations() {
    return {
        {"executable registration", core::kRegistry,
         [](SavingInstall& in) {
             auto r = setup::registerExecutable(in.store, in.paths, "Nestopia", in.t.native("emus/nes"), "nestopia");
             EXPECT_EQ(r.refreshTabs, r.written);  // nothing changed: the tabs stay as they are
             return Report{r.written, r.saved};
         }},
        {"option file registration", core::kRegistry,
         [](SavingInstall& in) {
             auto r = setup::registerOptionFile(in.store, in.paths, "Nestopia", in.t.native("emus/nes"), "nes.ini");
             return Report{r.written, r.saved};
         }},
        {"rom folder", core::kRegistry,
         [](SavingInstall& in) {
             auto r = setup::registerFolder(in.store, in.paths, "Nestopia", in.t.native("roms"));
             return Report{r.written, r.saved};
         }},
        {"screens folder", core::kMainIni,
         [](SavingInstall& in) {
             auto r = setup::registerFolder(in.store, in.paths, setup::kScreensKey, in.t.native("shots"));
             EXPECT_TRUE(r.screens);
             return Report{r.written, r.saved};
         }},
        {"skin choice", core::kMainIni,
         [](SavingInstall& in) {
             app::SkinChooser chooser = app::loadSkinChooser(in.catalog);
             // Row 0 is Carbon, the only listed skin, which differs from the stored None.
             chooser.click(0);
             app::SkinChoice c = app::chooseSkin(chooser, in.store);
             EXPECT_TRUE(c.chosen);  // applied for this session whatever the save did
             return Report{c.saved.ok(), c.saved};
         }},
        {"DefaultDir at start", core::kMainIni,
         [](SavingInstall& in) {
             app::StartupResult r = app::loadMainWindow(in.store, in.catalog);
             EXPECT_TRUE(r.ok);  // the start goes on
             return Report{r.saved.ok(), r.saved};
         }},
        {"History Box", core::kMainIni,
         [](SavingInstall& in) {
             core::Saved s = arcade::saveHistoryOption(in.store, true);
             return Report{s.ok(), s};
         }},
        {"options editor O.K.", core::kRegistry,
         [](SavingInstall& in) {
             options::Editor ed(in.paths);
             ed.open("CmdEmu", "");
             // The edited command differs from the stored -old, so finish has a value to save.
             ed.commandEdited(" -window");
             options::Effects fx = ed.finish();
             EXPECT_TRUE(fx.close);
             EXPECT_TRUE(fx.messages.empty());  // the notice tells it, not the editor
             return Report{fx.saved.ok(), fx.saved};
         }},
        {"emulator search", core::kRegistry,
         [](SavingInstall& in) {
             setup::SearchRegistrar reg(in.store, {{"Nestopia", "nestopia"}});
             // The folder carries a trailing slash, as walk hits do. reg.saved() must then be the
             // outcome of this apply, and applyBatch of the same hit must count one exactly when
             // apply wrote.
             auto a = reg.apply({0, in.t.native("emus/nes") + "/"});
             EXPECT_EQ(reg.saved().file, a.saved.file);
             EXPECT_EQ(reg.saved().result.error, a.saved.result.error);
             EXPECT_EQ(reg.applyBatch({{0, in.t.native("emus/nes") + "/"}}), a.written ? 1u : 0u);
             return Report{a.written, a.saved};
         }},
    };
}

}  // namespace

// The file is read before and after the run and must differ, so an operation that reports success
// without writing fails here.
TEST(SettingsSaves, EachOperationSavesAndSaysSo) {
    for (const SavingOperation& op : savingOperations()) {
        SCOPED_TRACE(op.what);
        SavingInstall in;
        const std::string before = in.t.read(rel(op.file));
        const Report r = op.run(in);
        EXPECT_TRUE(r.written);
        EXPECT_TRUE(r.saved.ok());
        EXPECT_EQ(r.saved.file, op.file);
        EXPECT_NE(in.t.read(rel(op.file)), before);
        core::SaveNotices notices;
        // A successful outcome gives SaveNotices nothing to say.
        EXPECT_EQ(notices.note(r.saved), "");
    }
}

// Each operation is run against each of three ways of breaking its settings file, and each
// breakage must surface as its own FileError.
TEST(SettingsSaves, EveryFailedSaveReachesTheNoticeAndIsNotReportedAsDone) {
    struct Breakage {
        const char* what;
        FileError error;
        std::function<void(const std::string& native)> apply;
    } breakages[] = {
        {"read-only", FileError::ReadOnly,
         [](const std::string& p) { ASSERT_EQ(::chmod(p.c_str(), 0444), 0); }},
        {"a link", FileError::Link,
         [](const std::string& p) {
             // The link points at the renamed real file, so reading through the link still gives
             // the old content for the comparison below.
             const std::string target = p + ".real";
             fs::rename(p, target);
             fs::create_symlink(target, p);
         }},
        {"a folder", FileError::NotOrdinary,
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
    };
    for (const SavingOperation& op : savingOperations()) {
        for (const Breakage& b : breakages) {
            SCOPED_TRACE(std::string(op.what) + ", " + b.what);
            SavingInstall in;
            const std::string native = in.t.native(rel(op.file));
            b.apply(native);
            // before is taken after the breakage, so the comparison checks only what the operation
            // itself did.
            const std::string before = in.t.read(rel(op.file));
            const Report r = op.run(in);
            EXPECT_FALSE(r.written);
            EXPECT_EQ(r.saved.file, op.file);
            // The outcome must carry the exact error of the breakage, which the notice then turns
            // into text through platform::describe.
            EXPECT_EQ(r.saved.result.error, b.error);
            EXPECT_EQ(in.t.read(rel(op.file)), before);
            // What the window hands to the notice is told once, with the file and the reason.
            core::SaveNotices notices;
            EXPECT_EQ(notices.note(r.saved), std::string("The setting could not be saved in \"") + op.file +
                                                 "\": " + platform::describe(b.error) + ".");
            EXPECT_EQ(notices.note(r.saved), "");
        }
    }
}

// Registering an executable writes the folder, then the program: when the folder is refused,
// the program name is not written alone.
TEST(SettingsSaves, RefusedFolderLeavesTheProgramNameAsItWas) {
    SavingInstall in;
    in.t.writeCrlf("cfg/quirn2.ini", "[Emu_Exes]\nNestopia=old.exe\n");
    // A line feed in the folder name cannot be a profile value, so the folder write is refused
    // with Invalid before the program name would be written.
    const std::string folder = in.t.native("emus/bad\nname");
    fs::create_directories(folder);
    auto r = setup::registerExecutable(in.store, in.paths, "Nestopia", folder, "new.exe");
    EXPECT_FALSE(r.written);
    // Nothing was written, so the tabs are not refreshed either.
    EXPECT_FALSE(r.refreshTabs);
    EXPECT_EQ(r.saved.result.error, FileError::Invalid);
    // The list reader still finds old.exe, so new.exe was never stored on its own.
    EXPECT_EQ(in.store.read(settings::kEmuExesForList, "Nestopia"), "old.exe");
}
