// The options editor: its three modes, the per-game file and its backup, and the cases the
// editor decides itself (no option file, read-only or odd files, a missing option list).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/settings_store.h"
#include "options/command_options.h"
#include "options/editor.h"
#include "options/option_list.h"
#include "platform/paths.h"
#include "testutil.h"

using options::Editor;
using options::Mode;
using testutil::TempDir;
using Names = std::vector<std::string>;

namespace {

// The option list as shipped lists look, with the awkward lines the editor must survive: a
// record with gaps in its further settings, one with an empty second setting, an option
// listed twice, a short line before a good one, another emulator's and a differently
// spelt emulator's records.
const char* kOptionList =
    "\"IniEmu\",\"sdl\",\"fullscreen\",\"true\",\"false\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"IniEmu\",\"cpu\",\"core\",\"auto\",\"dynamic\",\"normal\",\"simple\",\"\",\"\",\"\",\"\"\n"
    "\"IniEmu\",\"render\",\"scaler\",\"none\",\"normal2x\",\"\",\"hq2x\",\"\",\"\",\"\",\"tv2x\"\n"
    "\"IniEmu\",\"render\",\"aspect\",\"true\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"IniEmu\",\"sdl\",\"dup\",\"a\",\"b\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"IniEmu\",\"cpu\",\"dup\",\"c\",\"d\",\"e\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"IniEmu\",\"short\",\"Xtra\"\n"
    "\"IniEmu\",\"mixer\",\"nosound\",\"true\",\"false\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"OtherEmu\",\"sdl\",\"fullscreen\",\"yes\",\"no\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"iniemu\",\"sdl\",\"spelt\",\"x\",\"y\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"CmdEmu\",\"\",\"window\",\" -window\",\" -nowindow\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"CmdEmu\",\"\",\"video\",\" -video soft\",\" -video opengl\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"Ini2Emu\",\"video\",\"vga\",\"VGA\",\"EGA\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"Ini2Emu\",\"sound\",\"sb16\",\"SB16\",\"SBPRO\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
    "\"OddEmu\",\"sdl\",\"fullscreen\",\"true\",\"false\",\"\",\"\",\"\",\"\",\"\",\"\"\n";

// An emulator's option file as a real one looks: comments, blank lines, LF line ends.
const char* kEmuIni =
    "# emulator settings\n"
    "[sdl]\n"
    "# fullscreen: start in full screen\n"
    "fullscreen=false\n"
    "output=surface\n"
    "\n"
    "[cpu]\n"
    "core=auto\n"
    "cycles=auto\n"
    "\n"
    "[autoexec]\n"
    "mount c ~/dos\n";

struct Install {
    TempDir dir;
    platform::PathMap paths;

    // Drive E: is a folder of the test, so the registered option files are full stored paths.
    static platform::DriveTable setUp(TempDir& d) {
        d.mkdir("drive_e/emu");
        d.writeCrlf("cfg/quirn.ini",
                    "[Drives]\nC=/\nE=" + d.native("drive_e") +
                        "\n[Emu_Con]\nCmdEmu=cmd\nIniEmu=ini\nIni2Emu=ini2\nNoIni=ini\n"
                        "EmptyIni=ini\nOddEmu=odd\nGoneIni=ini\nNoDrive=ini\nNoIni2=ini2\n");
        d.writeCrlf("cfg/quirn2.ini",
                    "[Emu_Cmd]\nCmdEmu=-old -options\n[Emu_INI]\nIniEmu=E:\\emu\\emu.ini\n"
                    "Ini2Emu=E:\\emu\\emu2.ini\nEmptyIni=\nOddEmu=E:\\emu\\emu.ini\n"
                    "GoneIni=E:\\emu\\gone.ini\nNoDrive=Q:\\emu\\emu.ini\n");
        d.writeCrlf("cfg/inikeys.dat", kOptionList);
        d.write("drive_e/emu/emu.ini", kEmuIni);
        d.write("drive_e/emu/emu2.ini", "[old]\nkept=1\n");
        return core::loadDriveTable(d.path());
    }
    Install() : paths(dir.path(), setUp(dir)) {}

    std::string read(const std::string& rel) const { return dir.read(rel); }
    std::string registry(const std::string& section, const std::string& key) const {
        core::SettingsStore store(paths);
        return store.readCounted(section, key, "<absent>", 1000, core::kRegistry).text;
    }
};

// Opens, picks an option and a setting, and accepts: what a user does for one setting.
Names pick(Editor& ed, const std::string& option, const std::string& setting) {
    Names shown;
    for (auto& m : ed.optionChosen(option).messages) shown.push_back(m);
    for (auto& m : ed.settingChosen(setting).messages) shown.push_back(m);
    for (auto& m : ed.accept().messages) shown.push_back(m);
    return shown;
}

void makeReadOnly(const std::string& native) { ASSERT_EQ(::chmod(native.c_str(), 0444), 0); }

}  // namespace

TEST(OptionsEditor, OpeningSetsTheWindowForEachMode) {
    struct Row {
        const char* what;
        std::string emulator, game;
        Mode mode;
        std::string accept, back;
        bool command, thisGame;
        std::string iniFile;
        Names messages;
        std::string commandText = "";
    } rows[] = {
        // The command options the emulator has now are where the editing starts.
        {"cmd", "CmdEmu", "Galaga", Mode::Cmd, "Add", "O.K.", true, false, "", {}, "-old -options"},
        {"ini with a game", "IniEmu", "Galaga", Mode::Ini, "Accept", "Back", false, true,
         "E:\\emu\\emu.ini", {}},
        {"ini without a game", "IniEmu", "", Mode::Ini, "Accept", "Back", false, false,
         "E:\\emu\\emu.ini", {}},
        {"ini2", "Ini2Emu", "Galaga", Mode::Ini2, "Accept", "Back", false, false,
         "E:\\emu\\emu2.ini", {}},
        {"ini, no option file registered", "NoIni", "Galaga", Mode::Ini, "Accept", "Back", false,
         true, "", {options::kTellIni}},
        {"ini, option file registered empty", "EmptyIni", "", Mode::Ini, "Accept", "Back", false,
         false, "", {options::kTellIni}},
        {"another mode: lists, no file read", "OddEmu", "Galaga", Mode::Other, "Accept", "Back",
         false, true, "", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Install in;
        Editor ed(in.paths);
        auto fx = ed.open(r.emulator, r.game);
        const auto& s = ed.state();
        EXPECT_EQ(fx.messages, r.messages);
        EXPECT_FALSE(fx.close);
        EXPECT_EQ(s.mode, r.mode);
        EXPECT_EQ(s.emulator, r.emulator);
        EXPECT_EQ(s.game, r.game);
        EXPECT_EQ(s.acceptCaption, r.accept);
        EXPECT_EQ(s.backCaption, r.back);
        EXPECT_EQ(s.commandVisible, r.command);
        EXPECT_EQ(s.commandText, r.commandText);
        EXPECT_EQ(s.commandOptions, options::splitOptions(r.commandText));
        EXPECT_FALSE(s.removeEnabled);
        EXPECT_FALSE(s.nowShown);
        EXPECT_EQ(s.thisGameEnabled, r.thisGame);
        EXPECT_FALSE(s.thisGame);
        EXPECT_EQ(s.iniFile, r.iniFile);
        EXPECT_FALSE(s.settingsEnabled);
        EXPECT_FALSE(s.acceptEnabled);
        EXPECT_EQ(s.option, "Option");
        EXPECT_EQ(s.setting, "Setting");
    }
}

TEST(OptionsEditor, OptionsAndTheirSettingsFromTheList) {
    Install in;
    Editor ed(in.paths);
    ed.open("IniEmu", "");
    // Sorted without regard to case, a name listed twice appears twice, the short line keeps
    // its place, other emulators' records (also "iniemu") are not listed.
    EXPECT_EQ(ed.state().options,
              (Names{"aspect", "core", "dup", "dup", "fullscreen", "nosound", "scaler", "Xtra"}));

    struct Row {
        const char* option;
        std::string section;
        Names settings;
    } rows[] = {
        {"fullscreen", "sdl", {"true", "false"}},
        {"core", "cpu", {"auto", "dynamic", "normal", "simple"}},
        {"scaler", "render", {"none", "normal2x", "hq2x", "tv2x"}},  // gaps skipped
        {"aspect", "render", {"true", ""}},  // an empty second setting is still listed
        {"dup", "cpu", {"c", "d", "e"}},     // the later record decides
        {"Xtra", "short", {"", ""}},         // a short line gives empty fields
        {"nosound", "mixer", {"true", "false"}},  // the line after the short one is intact
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.option);
        ed.settingChosen("x");  // a setting chosen before: the next option disables Accept
        auto fx = ed.optionChosen(r.option);
        EXPECT_TRUE(fx.messages.empty());
        EXPECT_EQ(ed.state().section, r.section);
        EXPECT_EQ(ed.state().settings, r.settings);
        EXPECT_EQ(ed.state().setting, "Select");
        EXPECT_TRUE(ed.state().settingsEnabled);
        EXPECT_FALSE(ed.state().acceptEnabled);
    }
    ed.settingChosen("e");
    EXPECT_TRUE(ed.state().acceptEnabled);
}

TEST(OptionsEditor, CmdAppendsSettingsWithoutSeparatorAndOkStoresThem) {
    Install in;
    Editor ed(in.paths);
    ed.open("CmdEmu", "");
    EXPECT_TRUE(pick(ed, "window", " -nowindow").empty());
    EXPECT_TRUE(pick(ed, "video", " -video opengl").empty());
    EXPECT_EQ(ed.state().commandText, "-old -options -nowindow -video opengl");
    // Accept stays enabled: the same setting can be added again.
    ed.accept();
    EXPECT_EQ(ed.state().commandText, "-old -options -nowindow -video opengl -video opengl");
    EXPECT_EQ(ed.state().commandOptions,
              (Names{"-old", "-options", "-nowindow", "-video opengl", "-video opengl"}));
    // Settings that do not begin with a blank are joined directly.
    ed.commandEdited("-a");
    ed.settingChosen("-b");
    ed.accept();
    EXPECT_EQ(ed.state().commandText, "-a-b");
    // Nothing is stored before O.K.
    EXPECT_EQ(in.registry("Emu_Cmd", "CmdEmu"), "-old -options");
    ed.commandEdited("");
    pick(ed, "window", " -window");
    pick(ed, "video", " -video soft");
    auto fx = ed.finish();
    EXPECT_TRUE(fx.close);
    EXPECT_TRUE(fx.messages.empty());
    EXPECT_NE(in.read("cfg/quirn2.ini").find("CmdEmu= -window -video soft\r\n"), std::string::npos);
}

TEST(OptionsEditor, CmdOkAtOnceKeepsTheOptionsAndAfterClearStoresAnEmptyValue) {
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "after Clear" : "at once");
        Install in;
        const std::string before = in.read("cfg/quirn2.ini");
        Editor ed(in.paths);
        ed.open("CmdEmu", "Galaga");
        if (clear) {
            pick(ed, "window", " -window");
            ed.clearCommand();
            EXPECT_EQ(ed.state().commandText, "");
            EXPECT_TRUE(ed.state().commandOptions.empty());
        }
        auto fx = ed.finish();
        EXPECT_TRUE(fx.close);
        EXPECT_TRUE(fx.messages.empty());
        if (!clear) {
            // O.K. with nothing done drops nothing: the file holds what it held.
            EXPECT_EQ(in.read("cfg/quirn2.ini"), before);
            continue;
        }
        // The key line stays, with nothing after the equals sign.
        EXPECT_NE(in.read("cfg/quirn2.ini").find("[Emu_Cmd]\r\nCmdEmu=\r\n"), std::string::npos);
        EXPECT_EQ(in.registry("Emu_Cmd", "CmdEmu"), "");
    }
}

TEST(OptionsEditor, CmdOkReportsWhatTheLaunchersCannotUse) {
    Install in;
    Editor ed(in.paths);
    ed.open("CmdEmu", "");
    ed.commandEdited(std::string(100, 'x'));
    EXPECT_EQ(ed.finish().messages, Names{options::commandTooLongMessage()});
    EXPECT_EQ(in.registry("Emu_Cmd", "CmdEmu"), std::string(100, 'x'));

    makeReadOnly(in.dir.native("cfg/quirn2.ini"));
    const std::string before = in.read("cfg/quirn2.ini");
    ed.open("CmdEmu", "");
    ed.commandEdited(std::string(100, 'y'));
    auto fx = ed.finish();
    EXPECT_TRUE(fx.close);
    // The failure goes to the save notice, which names the file and the reason; the editor
    // adds no message of its own (not even the one about the length).
    EXPECT_TRUE(fx.messages.empty());
    EXPECT_EQ(fx.saved.file, core::kRegistry);
    EXPECT_EQ(fx.saved.result.error, platform::FileError::ReadOnly);
    EXPECT_EQ(in.read("cfg/quirn2.ini"), before);
}

TEST(OptionsEditor, IniWritesTheKeyInItsSectionAndKeepsEveryOtherByte) {
    Install in;
    Editor ed(in.paths);
    ed.open("IniEmu", "");
    EXPECT_TRUE(pick(ed, "fullscreen", "true").empty());
    EXPECT_TRUE(pick(ed, "core", "dynamic").empty());
    EXPECT_TRUE(pick(ed, "nosound", "true").empty());  // a section the file does not have yet
    std::string want = kEmuIni;
    want.replace(want.find("fullscreen=false"), 16, "fullscreen=true");
    want.replace(want.find("core=auto"), 9, "core=dynamic");
    want += "[mixer]\r\nnosound=true\r\n";
    EXPECT_EQ(in.read("drive_e/emu/emu.ini"), want);
    EXPECT_FALSE(in.dir.exists("cfg/gameini"));
    EXPECT_FALSE(ed.finish().messages.size());
    EXPECT_EQ(in.read("drive_e/emu/emu.ini"), want);  // Back writes nothing more
}

TEST(OptionsEditor, Ini2BuildsTheFileFromThisOpeningsSettingsOnly) {
    Install in;
    Editor ed(in.paths);
    ed.open("Ini2Emu", "Galaga");
    // Opening and leaving without Accept keeps the old file.
    EXPECT_TRUE(ed.finish().close);
    EXPECT_EQ(in.read("drive_e/emu/emu2.ini"), "[old]\nkept=1\n");

    ed.open("Ini2Emu", "Galaga");
    EXPECT_TRUE(pick(ed, "vga", "EGA").empty());
    EXPECT_EQ(in.read("drive_e/emu/emu2.ini"), "[video]\r\nEGA=\r\n");
    EXPECT_TRUE(pick(ed, "sb16", "SB16").empty());
    EXPECT_TRUE(pick(ed, "vga", "EGA").empty());  // twice: the key is written once
    EXPECT_EQ(in.read("drive_e/emu/emu2.ini"), "[video]\r\nEGA=\r\n[sound]\r\nSB16=\r\n");

    // The next opening starts a new file again at its first Accept.
    ed.open("Ini2Emu", "");
    EXPECT_EQ(in.read("drive_e/emu/emu2.ini"), "[video]\r\nEGA=\r\n[sound]\r\nSB16=\r\n");
    pick(ed, "sb16", "SBPRO");
    EXPECT_EQ(in.read("drive_e/emu/emu2.ini"), "[sound]\r\nSBPRO=\r\n");
}

TEST(OptionsEditor, ThisGameMakesThePerGameFileAndBackupOnce) {
    Install in;
    Editor ed(in.paths);
    ed.open("IniEmu", "Pac-Man / Puck Man");
    auto fx = ed.thisGameClicked();
    EXPECT_TRUE(fx.messages.empty());
    EXPECT_TRUE(ed.state().thisGame);
    // The description's '/' is escaped as the launch escapes it when it swaps the file in.
    const std::string perGame = "cfg/gameini/IniEmuPac-Man %2F Puck Man.ini";
    EXPECT_EQ(ed.perGameFile(), "cfg\\gameini\\IniEmuPac-Man %2F Puck Man.ini");
    EXPECT_EQ(in.read(perGame), kEmuIni);
    EXPECT_EQ(in.read("cfg/gameini/IniEmu.bak"), kEmuIni);

    pick(ed, "fullscreen", "true");
    std::string perGameWant = kEmuIni;
    perGameWant.replace(perGameWant.find("fullscreen=false"), 16, "fullscreen=true");
    EXPECT_EQ(in.read(perGame), perGameWant);
    EXPECT_EQ(in.read("drive_e/emu/emu.ini"), kEmuIni);  // only the per-game file changes

    // "Default" again: the emulator's own file.
    ed.defaultClicked();
    pick(ed, "core", "simple");
    EXPECT_NE(in.read("drive_e/emu/emu.ini").find("core=simple"), std::string::npos);
    EXPECT_EQ(in.read(perGame), perGameWant);

    // Another opening for the same game: the per-game file keeps its choices, neither it nor
    // the backup is copied again, even though the emulator's file has changed meanwhile.
    in.dir.write("cfg/gameini/IniEmu.bak", "older backup");
    ed.open("IniEmu", "Pac-Man / Puck Man");
    EXPECT_TRUE(ed.thisGameClicked().messages.empty());
    EXPECT_TRUE(ed.state().thisGame);
    EXPECT_EQ(in.read(perGame), perGameWant);
    EXPECT_EQ(in.read("cfg/gameini/IniEmu.bak"), "older backup");

    // A new per-game file for another game replaces the older backup.
    ed.open("IniEmu", "Galaga");
    ed.thisGameClicked();
    EXPECT_EQ(in.read("cfg/gameini/IniEmuGalaga.ini"), in.read("drive_e/emu/emu.ini"));
    EXPECT_EQ(in.read("cfg/gameini/IniEmu.bak"), in.read("drive_e/emu/emu.ini"));
}

TEST(OptionsEditor, ThisGameUnavailableOrWithoutAFileToCopy) {
    struct Row {
        const char* what;
        std::string emulator, game;
        Names messages;
    } rows[] = {
        {"cmd", "CmdEmu", "Galaga", {}},
        {"ini2", "Ini2Emu", "Galaga", {}},
        {"no game selected", "IniEmu", "", {}},
        {"no option file registered", "NoIni", "Galaga", {options::kTellIni}},
        {"option file missing", "GoneIni", "Galaga", {options::iniMissingMessage("E:\\emu\\gone.ini")}},
        {"option file on an unknown drive", "NoDrive", "Galaga", {options::iniMissingMessage("Q:\\emu\\emu.ini")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Install in;
        Editor ed(in.paths);
        ed.open(r.emulator, r.game);
        auto fx = ed.thisGameClicked();
        EXPECT_EQ(fx.messages, r.messages);
        EXPECT_FALSE(ed.state().thisGame);
        EXPECT_FALSE(in.dir.exists("cfg/gameini/" + r.emulator + r.game + ".ini"));
        EXPECT_FALSE(in.dir.exists("cfg/gameini/" + r.emulator + ".bak"));
    }
}

TEST(OptionsEditor, AcceptWithoutAFileToWriteWritesNothing) {
    struct Row {
        const char* what;
        std::string emulator;
        Names messages;
    } rows[] = {
        {"ini, none registered", "NoIni", {options::kTellIni}},
        {"ini2, none registered", "NoIni2", {options::kTellIni}},
        {"another mode", "OddEmu", {options::noModeFileMessage("odd")}},
        {"on a drive the table does not know", "NoDrive", {options::writeFailedMessage("Q:\\emu\\emu.ini")}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Install in;
        Editor ed(in.paths);
        ed.open(r.emulator, "");
        in.dir.writeCrlf("cfg/inikeys.dat", "\"" + r.emulator + "\",\"sdl\",\"fullscreen\",\"true\",\"false\"\n");
        EXPECT_EQ(pick(ed, "fullscreen", "true"), r.messages);
        EXPECT_EQ(in.read("drive_e/emu/emu.ini"), kEmuIni);
        EXPECT_EQ(in.read("cfg/quirn.ini").find("fullscreen"), std::string::npos);
        EXPECT_EQ(in.read("drive_e/emu/emu2.ini"), "[old]\nkept=1\n");
    }
}

TEST(OptionsEditor, OptionFilesThatMustNotBeWrittenStayAsTheyAre) {
    struct Row {
        const char* what;
        std::string emulator, option, setting;
        std::string file;  // relative to the install folder
        enum { ReadOnly, Fifo, Folder } kind;
    } rows[] = {
        {"ini, read-only", "IniEmu", "fullscreen", "true", "drive_e/emu/emu.ini", Row::ReadOnly},
        {"ini2, read-only", "Ini2Emu", "vga", "VGA", "drive_e/emu/emu2.ini", Row::ReadOnly},
        {"ini, a FIFO", "IniEmu", "fullscreen", "true", "drive_e/emu/emu.ini", Row::Fifo},
        {"ini2, a folder", "Ini2Emu", "vga", "VGA", "drive_e/emu/emu2.ini", Row::Folder},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Install in;
        const std::string native = in.dir.native(r.file);
        std::string before;
        if (r.kind == Row::ReadOnly) {
            before = in.read(r.file);
            makeReadOnly(native);
        } else {
            std::filesystem::remove(native);
            if (r.kind == Row::Fifo) ASSERT_EQ(::mkfifo(native.c_str(), 0644), 0);
            else std::filesystem::create_directory(native);
        }
        Editor ed(in.paths);
        ed.open(r.emulator, "");
        const std::string stored = ed.state().iniFile;
        Names want{r.kind == Row::ReadOnly ? options::readOnlyMessage(stored)
                                           : options::notAFileMessage(stored)};
        EXPECT_EQ(pick(ed, r.option, r.setting), want);
        switch (r.kind) {
        case Row::ReadOnly: EXPECT_EQ(in.read(r.file), before); break;
        case Row::Fifo: EXPECT_TRUE(std::filesystem::is_fifo(native)); break;
        case Row::Folder: EXPECT_TRUE(std::filesystem::is_empty(native)); break;
        }
    }
}

TEST(OptionsEditor, AWriteThroughALinkKeepsTheLink) {
    Install in;
    in.dir.write("dotfiles/emu.conf", kEmuIni);
    const std::string link = in.dir.native("drive_e/emu/emu.ini");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(in.dir.native("dotfiles/emu.conf"), link);
    Editor ed(in.paths);
    ed.open("IniEmu", "");
    EXPECT_TRUE(pick(ed, "core", "normal").empty());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(in.read("dotfiles/emu.conf").find("core=normal"), std::string::npos);
}

TEST(OptionsEditor, MissingOptionListIsNamedAndListsNothing) {
    Install in;
    std::filesystem::remove(in.dir.native("cfg/inikeys.dat"));
    Editor ed(in.paths);
    auto fx = ed.open("IniEmu", "Galaga");
    EXPECT_EQ(fx.messages, Names{options::listMissingMessage()});
    EXPECT_NE(fx.messages[0].find("cfg\\inikeys.dat"), std::string::npos);
    EXPECT_TRUE(ed.state().options.empty());
    // Mode and option file are still read, and a second message follows the first.
    EXPECT_EQ(ed.state().iniFile, "E:\\emu\\emu.ini");
    EXPECT_EQ(ed.open("NoIni", "").messages, (Names{options::listMissingMessage(), options::kTellIni}));
    // Back still closes the window.
    EXPECT_TRUE(ed.finish().close);
}

TEST(OptionsEditor, OptionListAsAFifoDoesNotBlock) {
    Install in;
    const std::string native = in.dir.native("cfg/inikeys.dat");
    std::filesystem::remove(native);
    ASSERT_EQ(::mkfifo(native.c_str(), 0644), 0);
    Editor ed(in.paths);
    EXPECT_EQ(ed.open("IniEmu", "").messages, Names{options::listMissingMessage()});
}

// The option list the demo ships: every record whole, in the form its emulator's mode needs
// (command-line settings begin with their own blank and have no section; option-file
// settings have a section and no blank), and every listed emulator has an editor mode.
TEST(OptionsEditor, ShippedOptionListFitsEachEmulatorsMode) {
    const std::string install = std::string(QUIRN_TEST_DATA) + "/../../data";
    platform::PathMap paths(install);
    core::CatalogInfo info;
    auto all = core::Catalog::readNative(paths.native(options::kOptionList), options::kOptionFields, &info);
    ASSERT_TRUE(all);
    EXPECT_TRUE(info.complete);
    std::set<std::string> emulators;
    for (const auto& r : *all) emulators.insert(r[0]);
    for (const char* needed : {"Mame", "DOSBox", "FCEUX", "Stella", "Mednafen", "mGBA"})
        EXPECT_TRUE(emulators.count(needed)) << needed;

    core::SettingsStore store(paths);
    for (const std::string& emu : emulators) {
        SCOPED_TRACE(emu);
        const Mode mode = options::parseMode(store.read("Emu_Con", emu, "", 100, core::kMainIni));
        ASSERT_TRUE(mode == Mode::Cmd || mode == Mode::Ini);
        auto records = options::readOptions(paths, emu);
        ASSERT_TRUE(records && !records->empty());
        for (const auto& rec : *records) {
            SCOPED_TRACE(rec.option);
            EXPECT_FALSE(rec.option.empty());
            EXPECT_EQ(rec.section.empty(), mode == Mode::Cmd);
            EXPECT_FALSE(rec.settings[0].empty());
            for (const auto& s : rec.settings)
                if (!s.empty()) EXPECT_EQ(s.front() == ' ', mode == Mode::Cmd) << "[" << s << "]";
        }
    }
    EXPECT_EQ(store.read("Emu_Con", "Mame", "", 100, core::kMainIni), "cmd");
    EXPECT_EQ(store.read("Emu_Con", "DOSBox", "", 100, core::kMainIni), "ini");
}

// A link under cfg\gameini is refused as the launch refuses it, and "ini2" never empties a
// file through a link: either would let a crafted link send the editor's writes into any
// file of the user's (a shell start-up file, a list of keys allowed to log in).
TEST(OptionsEditor, LinksNeverDecideWhatIsWritten) {
    const std::string perGame = "cfg/gameini/IniEmuGalaga.ini";
    const std::string perGameStored = "cfg\\gameini\\IniEmuGalaga.ini";
    struct Row {
        const char* what;
        std::string emulator;
        std::string link;  // replaced by a link to outside/target
        bool linkBeforeThisGame;
        std::string option, setting;
        std::string refused;  // the stored name in the message
    } rows[] = {
        {"per-game file a link before This Game", "IniEmu", perGame, true, "core", "normal", perGameStored},
        {"per-game file turned into a link after This Game", "IniEmu", perGame, false, "core", "normal",
         perGameStored},
        {"ini2 option file a link", "Ini2Emu", "drive_e/emu/emu2.ini", true, "vga", "EGA", "E:\\emu\\emu2.ini"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Install in;
        const std::string target = in.dir.write("outside/target", "ssh-ed25519 AAAA the user's key\n");
        auto plantLink = [&] {
            std::filesystem::remove(in.dir.native(r.link));
            std::filesystem::create_directories(std::filesystem::path(in.dir.native(r.link)).parent_path());
            std::filesystem::create_symlink(target, in.dir.native(r.link));
        };
        if (r.linkBeforeThisGame) plantLink();
        Editor ed(in.paths);
        ed.open(r.emulator, "Galaga");
        Names shown;
        if (r.emulator == "IniEmu") {
            auto fx = ed.thisGameClicked();
            shown = fx.messages;
            if (!r.linkBeforeThisGame) {
                EXPECT_TRUE(shown.empty());
                EXPECT_TRUE(ed.state().thisGame);
                plantLink();
            } else {
                EXPECT_EQ(shown, Names{options::linkRefusedMessage(r.refused)});
                EXPECT_FALSE(ed.state().thisGame);
                continue;  // Accept now writes the emulator's own file, as "Default" does
            }
        }
        EXPECT_EQ(pick(ed, r.option, r.setting), Names{options::linkRefusedMessage(r.refused)});
        EXPECT_EQ(in.read("outside/target"), "ssh-ed25519 AAAA the user's key\n");
        EXPECT_TRUE(std::filesystem::is_symlink(in.dir.native(r.link)));
        EXPECT_EQ(in.read("drive_e/emu/emu.ini"), kEmuIni);
    }
}

// A launch that died during a game left the per-game copy in the emulator's option file and
// the user's options in the backup (with its mark): a new per-game file starts from the
// user's options, and the backup is not replaced by the per-game copy.
TEST(OptionsEditor, ThisGameAfterAnUnfinishedSwapKeepsTheBackup) {
    Install in;
    in.dir.write("drive_e/emu/emu.ini", "[sdl]\nfullscreen=per game\n");  // the swapped-in copy
    in.dir.write("cfg/gameini/IniEmu.bak", kEmuIni);
    in.dir.write("cfg/gameini/IniEmu.bak.pending", "");
    Editor ed(in.paths);
    ed.open("IniEmu", "Galaga");
    EXPECT_TRUE(ed.thisGameClicked().messages.empty());
    EXPECT_TRUE(ed.state().thisGame);
    EXPECT_EQ(in.read("cfg/gameini/IniEmuGalaga.ini"), kEmuIni);
    EXPECT_EQ(in.read("cfg/gameini/IniEmu.bak"), kEmuIni);
}

// "cmd": a chosen option is removed, the others stay byte for byte, and O.K. stores that.
TEST(OptionsEditor, CmdRemoveTakesOutOnlyTheChosenOption) {
    Install in;
    ASSERT_TRUE(core::SettingsStore(in.paths).write("Emu_Cmd", "CmdEmu", "-window  -skip_gameinfo -video soft",
                                                    core::kRegistry).ok());
    Editor ed(in.paths);
    ed.open("CmdEmu", "");
    EXPECT_EQ(ed.state().commandOptions, (Names{"-window", "-skip_gameinfo", "-video soft"}));
    // Nothing chosen: Remove does nothing.
    ed.removeCommandOption();
    EXPECT_EQ(ed.state().commandText, "-window  -skip_gameinfo -video soft");
    ed.commandOptionChosen(7);  // no such row
    EXPECT_FALSE(ed.state().removeEnabled);

    ed.commandOptionChosen(2);
    EXPECT_TRUE(ed.state().removeEnabled);
    ed.removeCommandOption();
    EXPECT_EQ(ed.state().commandText, "-window  -skip_gameinfo");
    // The row that took its place (here the last one) stays chosen.
    EXPECT_TRUE(ed.state().removeEnabled);
    EXPECT_EQ(ed.state().chosenOption, 1u);
    pick(ed, "window", " -nowindow");
    EXPECT_FALSE(ed.state().removeEnabled);  // the list changed under the choice
    EXPECT_EQ(ed.state().commandOptions, (Names{"-window", "-skip_gameinfo", "-nowindow"}));
    ed.commandOptionChosen(0);
    ed.removeCommandOption();
    EXPECT_EQ(ed.state().commandText, "-skip_gameinfo -nowindow");
    EXPECT_EQ(in.registry("Emu_Cmd", "CmdEmu"), "-window  -skip_gameinfo -video soft");  // not before O.K.
    ed.finish();
    EXPECT_EQ(in.registry("Emu_Cmd", "CmdEmu"), "-skip_gameinfo -nowindow");
}

// Command options longer than the launchers read are opened whole, so O.K. keeps their end.
TEST(OptionsEditor, CmdOpensLongOptionsWhole) {
    Install in;
    std::string longer;
    for (int i = 0; i < 30; ++i) longer += "-opt" + std::to_string(i) + " ";
    longer += "-last";
    ASSERT_GT(longer.size(), 150u);
    ASSERT_TRUE(core::SettingsStore(in.paths).write("Emu_Cmd", "CmdEmu", longer, core::kRegistry).ok());
    Editor ed(in.paths);
    ed.open("CmdEmu", "");
    EXPECT_EQ(ed.state().commandText, longer);
    ed.finish();
    EXPECT_EQ(in.registry("Emu_Cmd", "CmdEmu"), longer);
}

// "ini": the chosen option's value in the file Accept writes to, before and after Accept,
// and in the per-game file once "This Game" is chosen.
TEST(OptionsEditor, IniShowsTheOptionsValueBeforeItChanges) {
    Install in;
    Editor ed(in.paths);
    ed.open("IniEmu", "Galaga");
    struct Row {
        const char* option;
        const char* now;
    } rows[] = {
        {"fullscreen", "Now: false"},
        {"core", "Now: auto"},
        {"nosound", "Now: not set"},  // its section is not in the file
        {"aspect", "Now: not set"},   // the section is, the key is not
    };
    for (const Row& r : rows) {
        ed.optionChosen(r.option);
        EXPECT_TRUE(ed.state().nowShown) << r.option;
        EXPECT_EQ(ed.state().nowText, r.now) << r.option;
    }
    pick(ed, "core", "dynamic");
    EXPECT_EQ(ed.state().nowText, "Now: dynamic");

    // "This Game" copies the file; a change there shows there, not in the default file.
    ed.thisGameClicked();
    ASSERT_TRUE(ed.state().thisGame);
    pick(ed, "fullscreen", "true");
    EXPECT_EQ(ed.state().nowText, "Now: true");
    ed.defaultClicked();
    EXPECT_EQ(ed.state().nowText, "Now: false");

    // A file that is gone: nothing to show but "not set"; other modes show nothing.
    ed.open("GoneIni", "");
    ed.optionChosen("fullscreen");
    EXPECT_EQ(ed.state().nowText, "Now: not set");
    ed.open("CmdEmu", "");
    ed.optionChosen("window");
    EXPECT_FALSE(ed.state().nowShown);
    ed.open("Ini2Emu", "");
    ed.optionChosen("vga");
    EXPECT_FALSE(ed.state().nowShown);
}
