#include <gtest/gtest.h>

#include "launch/system_launch.h"
#include "launch_support.h"

using launch::SystemTab;
using launchtest::Install;
using launchtest::RecorderLog;

namespace {

// Registers `name` with its executable (the recorder) in emus/<folder>/.
void registerEmu(const Install& in, const std::string& name, const std::string& folder,
                 const std::string& exe, const std::string& options = "") {
    launchtest::installRecorder(in.dir.native("emus/" + folder), exe);
    in.set(core::kRegistry, "Emu_Dirs", name, in.storedDir("emus/" + folder));
    in.set(core::kRegistry, "Emu_Exes", name, exe);
    if (!options.empty()) in.set(core::kRegistry, "Emu_Cmd", name, options);
}

void writeDefaultDir(const Install& in) {
    in.set(core::kMainIni, "QUIRN", "DefaultDir", in.paths.stored(in.dir.path()));
}

}  // namespace

TEST(SystemLaunch, CommandLinesOfEveryTabReachTheStartedProgram) {
    Install in;
    writeDefaultDir(in);
    registerEmu(in, "Nestopia", "nes", "nes.exe", "-fs");
    registerEmu(in, "Bare", "bare", "bare.exe");
    in.dir.write("roms/game.nes", "x");
    in.dir.write("my roms/Super Game (USA).nes", "x");
    const std::string roms = in.dir.native("roms");
    const std::string spaced = in.dir.native("my roms");
    const std::string nes = in.dir.native("emus/nes");

    struct Row {
        const char* what;
        SystemTab tab;
        std::string emulator, romFile, romFolder, fullPath;
        std::string commandLine;
        std::vector<std::string> args;
        platform::WindowState state;
    } rows[] = {
        {"console file and options", SystemTab::Console, "Nestopia", "game.nes", roms, "none",
         "nes.exe game.nes -fs", {"game.nes", "-fs"}, platform::WindowState::Maximized},
        {"console no file, no options", SystemTab::Console, "Bare", "", roms, "none",
         "bare.exe ", {}, platform::WindowState::Maximized},
        {"empty full-path setting asks for the folder", SystemTab::Console, "Nestopia", "game.nes",
         roms, "", "nes.exe " + roms + "/game.nes -fs", {roms + "/game.nes", "-fs"},
         platform::WindowState::Maximized},
        {"yes asks for the folder", SystemTab::Handhelds, "Nestopia", "game.nes", roms, "yes",
         "nes.exe " + roms + "/game.nes -fs", {roms + "/game.nes", "-fs"},
         platform::WindowState::Maximized},
        {"Yes in other letters does not", SystemTab::Handhelds, "Nestopia", "game.nes", roms, "Yes",
         "nes.exe game.nes -fs", {"game.nes", "-fs"}, platform::WindowState::Maximized},
        {"no does not", SystemTab::Console, "Nestopia", "game.nes", roms, "no",
         "nes.exe game.nes -fs", {"game.nes", "-fs"}, platform::WindowState::Maximized},
        {"a rom path with blanks stays one argument", SystemTab::Handhelds, "Nestopia",
         "Super Game (USA).nes", spaced, "", "nes.exe " + spaced + "/Super Game (USA).nes -fs",
         {spaced + "/Super Game (USA).nes", "-fs"}, platform::WindowState::Maximized},
        {"a file name starting with a dash is no option", SystemTab::Console, "Nestopia", "-x.nes", roms,
         "none", "nes.exe ./-x.nes -fs", {"./-x.nes", "-fs"}, platform::WindowState::Maximized},
        {"a dash further in stays as it is", SystemTab::Handhelds, "Nestopia", "a-x.nes", roms, "no",
         "nes.exe a-x.nes -fs", {"a-x.nes", "-fs"}, platform::WindowState::Maximized},
        {"a full path with a dash name starts with the folder", SystemTab::Console, "Nestopia", "-x.nes",
         roms, "yes", "nes.exe " + roms + "/-x.nes -fs", {roms + "/-x.nes", "-fs"},
         platform::WindowState::Maximized},
        {"computers ignore rom lists", SystemTab::Computers, "Nestopia", "game.nes", roms, "",
         "nes.exe -fs", {"-fs"}, platform::WindowState::Normal},
        {"single arcade", SystemTab::ArcadeSingle, "Nestopia", "game.nes", roms, "",
         "nes.exe -fs", {"-fs"}, platform::WindowState::Maximized},
        {"simulators: the executable alone, no options read", SystemTab::Simulators, "Nestopia",
         "game.nes", roms, "", "nes.exe", {}, platform::WindowState::Minimized},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RecorderLog log(in.dir.native(std::string("log-") + row.what));
        const auto r = launch::launchSystem(
            {row.tab, row.emulator, row.romFile, row.romFolder, row.fullPath}, in.store);
        ASSERT_TRUE(r.started) << r.startError;
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(r.process.commandLine, row.commandLine);
        EXPECT_EQ(r.process.windowState, row.state);
        EXPECT_TRUE(r.minimizeMain);
        EXPECT_EQ(r.hideHistory, row.tab == SystemTab::ArcadeSingle);
        const auto rec = log.wait();
        ASSERT_TRUE(rec) << "the emulator did not start";
        EXPECT_EQ(rec->args, row.args);
        EXPECT_EQ(rec->cwd, row.emulator == "Bare" ? in.dir.native("emus/bare") : nes);
    }
}

TEST(SystemLaunch, LaunchValuesHeldForTheLabels) {
    Install in;
    writeDefaultDir(in);
    registerEmu(in, "Nestopia", "nes", "nes.exe", "  -fs  ");
    const RecorderLog log(in.dir.native("log"));
    auto r = launch::launchSystem({SystemTab::Console, "Nestopia", "", "", "none"}, in.store);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.labels.folder, in.storedDir("emus/nes"));
    EXPECT_EQ(r.labels.executable, "nes.exe");
    EXPECT_EQ(r.labels.installDir, in.paths.stored(in.dir.path()));
    EXPECT_EQ(r.labels.options, "-fs");
    ASSERT_TRUE(log.wait());

    // The simulator launcher does not touch the options label.
    const RecorderLog log2(in.dir.native("log2"));
    r = launch::launchSystem({SystemTab::Simulators, "Nestopia", "", "", ""}, in.store);
    ASSERT_TRUE(r.started);
    EXPECT_FALSE(r.labels.options.has_value());
    ASSERT_TRUE(log2.wait());
}

TEST(SystemLaunch, FailuresSayNotFoundAndStartNothing) {
    Install in;
    writeDefaultDir(in);
    registerEmu(in, "Good", "good", "good.exe");
    in.set(core::kRegistry, "Emu_Dirs", "GoneFolder", in.storedDir("emus/gone"));
    in.set(core::kRegistry, "Emu_Exes", "GoneFolder", "good.exe");
    in.set(core::kRegistry, "Emu_Dirs", "GoneExe", in.storedDir("emus/good"));
    in.set(core::kRegistry, "Emu_Exes", "GoneExe", "quirn-no-such-program.exe");
    in.set(core::kRegistry, "Emu_Dirs", "NoDrive", "Q:\\emus\\");
    in.set(core::kRegistry, "Emu_Exes", "NoDrive", "good.exe");
    in.set(core::kRegistry, "Emu_Exes", "ExeOnly", "good.exe");

    struct Row {
        SystemTab tab;
        const char* emulator;
        const char* message;
    } rows[] = {
        // Unregistered: the folder reads as the settings file's name, which is no folder.
        {SystemTab::Console, "Unknown", launch::kNotFound},
        {SystemTab::Simulators, "Unknown", launch::kNotFound},
        {SystemTab::Computers, "GoneFolder", launch::kNotFound},
        {SystemTab::Handhelds, "GoneExe", launch::kNotFound},
        {SystemTab::Console, "NoDrive", launch::kNotFound},
        {SystemTab::ArcadeSingle, "GoneExe", launch::kNotFound},
        // "Arcade(s)" reads an empty default folder and stops at once.
        {SystemTab::ArcadeSingle, "ExeOnly", launch::kEmuNotFound},
        {SystemTab::ArcadeSingle, "Unknown", launch::kEmuNotFound},
        // The other tabs go on and fail at the start.
        {SystemTab::Computers, "ExeOnly", launch::kNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.emulator);
        const RecorderLog log(in.dir.native(std::string("log-") + row.emulator));
        const auto r = launch::launchSystem({row.tab, row.emulator, "", "", "none"}, in.store);
        EXPECT_FALSE(r.started);
        EXPECT_EQ(r.message, row.message);
        EXPECT_FALSE(r.minimizeMain);
        EXPECT_EQ(r.labels.installDir, in.paths.stored(in.dir.path()));
        EXPECT_TRUE(log.staysAbsent(0.2));
    }
    const auto unknown = launch::launchSystem({SystemTab::Console, "Unknown", "", "", ""}, in.store);
    EXPECT_EQ(unknown.labels.folder, "cfg\\quirn.ini");
    EXPECT_EQ(unknown.labels.executable, "cfg\\quirn.ini");
}

TEST(SystemLaunch, FolderCutToTheReadersSize) {
    // A folder of more than 49 characters works for the computer launcher (size 100) and is
    // cut, so fails, for the simulator launcher (size 50).
    Install in;
    writeDefaultDir(in);
    const std::string longName(40, 'a');
    registerEmu(in, "Long", longName, "long.exe");
    ASSERT_GT(in.storedDir("emus/" + longName).size(), 49u);
    ASSERT_LT(in.storedDir("emus/" + longName).size(), 100u);

    const RecorderLog log(in.dir.native("log"));
    auto r = launch::launchSystem({SystemTab::Computers, "Long", "", "", ""}, in.store);
    EXPECT_TRUE(r.started) << r.startError;
    ASSERT_TRUE(log.wait());

    r = launch::launchSystem({SystemTab::Simulators, "Long", "", "", ""}, in.store);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.message, launch::kNotFound);
    EXPECT_EQ(r.labels.folder->size(), 49u);
}
