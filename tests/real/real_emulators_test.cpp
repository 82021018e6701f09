// Every emulator of the shipped demo, started for real from its tab.
//
// One row per demo emulator. Each row copies the shipped demo install folder (data/) as it
// is, starts it the way the launcher starts (lists read, DefaultDir written), picks the
// row's system and emulator on its tab, makes a small rom file where the tab takes one, and
// presses "Run" through the same operations the window calls. Then it looks at the real
// process through /proc: the program file, its arguments and its working folder, and that
// it still runs after two seconds (an emulator that rejects its command line ends at once).
// Rows whose emulator ends by itself say why and check how it ended. Every started process
// is ended by its pid afterwards.
//
// Rows of Debian's emulators are skipped, naming the package, when it is not installed,
// and when no display is given: they open windows, so they run only on the X display named
// by QUIRN_REAL_DISPLAY (scripts/real-emulators.sh starts an Xvfb for it), never on the
// developer's own desktop. The demo's own stand-ins need neither and always run.
// FlightGear also needs a D-Bus session bus, as every desktop has: the script runs the
// suite inside dbus-run-session.
#include <memory>
#include <optional>
#include <csignal>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/catalog.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "launch/arcade_launch.h"
#include "launch/selection.h"
#include "launch/system_launch.h"
#include "platform/paths.h"
#include "setup/registration.h"
#include "small_roms.h"
#include "started_process.h"

namespace fs = std::filesystem;
using realtest::Rom;

namespace {

enum class Tab { ArcadeMulti, Console, Handhelds, Computers, Simulators };

enum class Outcome {
    Runs,         // still running after two seconds
    EndsItself,   // ends at once by design; `exitCode` and `output` say how
};

struct Row {
    const char* emulator;  // as the demo's lists name it
    const char* package;   // Debian package; empty for the demo's own stand-ins
    Tab tab;
    const char* system;    // the system combo's text (Console, Handhelds, Computers)
    // The program the launch must start: absolute, or relative to the install folder.
    const char* program;
    const char* displayLine;  // "Emu EXE:" / "Sim EXE:" after the choice (system tabs)
    Rom rom;
    // Where the rom goes (relative to the install folder), and whether the row first saves
    // that folder as the emulator's default rom folder ("Browse", then "Save"), because the
    // demo registers none for it.
    const char* romFolder;
    bool registerRomFolder;
    const char* romSet;     // Arcade(m): the game picked in the list
    const char* listEntry;
    std::vector<std::string> optionArgs;  // what follows the rom (or the set) on the command line
    Outcome outcome;
    int exitCode;          // EndsItself
    const char* output;    // EndsItself: a text the program writes (empty: none checked)
    const char* why;       // EndsItself: why it ends
};

const Row kRows[] = {
    {"Mame", "mame", Tab::ArcadeMulti, "", "/usr/games/mame", "", Rom::None, "", false,
     "pong", "Pong (Rev E) [TTL]", {"-window", "-skip_gameinfo"}, Outcome::Runs, 0, "", ""},
    {"Raine", "", Tab::ArcadeMulti, "", "emus/raine/raine", "", Rom::None, "", false,
     "rastan", "Rastan (World Rev 1)", {}, Outcome::EndsItself, 0,
     "arguments: -game rastan",
     "the demo's stand-in prints its command line and exits"},
    {"FCEUX", "fceux", Tab::Console, "Nintendo Entertainment System", "/usr/games/fceux",
     "C:\\usr\\games\\fceux", Rom::Nes, "roms/nes", false, "", "", {"--fullscreen", "0"},
     Outcome::Runs, 0, "", ""},
    {"Mednafen", "mednafen", Tab::Console, "Nintendo Entertainment System",
     "/usr/games/mednafen", "C:\\usr\\games\\mednafen", Rom::Nes, "roms/nes", false, "", "",
     {"-video.fs", "0"}, Outcome::Runs, 0, "", ""},
    {"Stella", "stella", Tab::Console, "Atari 2600", "/usr/bin/stella", "C:\\usr\\bin\\stella",
     Rom::Atari2600, "roms/a2600", true, "", "", {"-fullscreen", "0"}, Outcome::Runs, 0, "",
     ""},
    {"mGBA", "mgba-qt", Tab::Handhelds, "Game Boy Advance", "/usr/games/mgba-qt",
     "C:\\usr\\games\\mgba-qt", Rom::Gba, "roms/gba", false, "", "", {}, Outcome::Runs, 0, "",
     ""},
    {"DeSmuME", "desmume", Tab::Handhelds, "Nintendo DS", "/usr/games/desmume",
     "C:\\usr\\games\\desmume", Rom::Nds, "roms/nds", true, "", "", {}, Outcome::Runs, 0, "",
     ""},
    {"Mednafen Lynx", "mednafen", Tab::Handhelds, "Atari Lynx", "/usr/games/mednafen",
     "C:\\usr\\games\\mednafen", Rom::Lynx, "roms/lynx", true, "", "", {},
     Outcome::EndsItself, 255, "lynxboot.img",
     "Mednafen loads the Lynx rom, then ends: it needs the Lynx boot rom lynxboot.img, which "
     "Debian does not ship"},
    {"DOSBox", "dosbox", Tab::Computers, "MS-DOS PC", "/usr/bin/dosbox", "C:\\usr\\bin\\dosbox",
     Rom::None, "", false, "", "", {}, Outcome::Runs, 0, "", ""},
    {"Hatari", "hatari", Tab::Computers, "Atari ST", "/usr/bin/hatari", "C:\\usr\\bin\\hatari",
     Rom::None, "", false, "", "", {}, Outcome::Runs, 0, "", ""},
    {"FS-UAE", "fs-uae", Tab::Computers, "Amiga", "/usr/bin/fs-uae", "C:\\usr\\bin\\fs-uae",
     Rom::None, "", false, "", "", {}, Outcome::Runs, 0, "", ""},
    {"FlightGear", "flightgear", Tab::Simulators, "", "/usr/games/fgfs", "C:\\usr\\games\\fgfs",
     Rom::None, "", false, "", "", {}, Outcome::Runs, 0, "", ""},
    {"SkySim", "", Tab::Simulators, "", "emus/skysim/skysim", "emus\\skysim\\skysim", Rom::None,
     "", false, "", "", {}, Outcome::EndsItself, 0, "",
     "the demo's stand-in simulator has nothing to fly and exits"},
};

// Failure messages name the row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.emulator; }

launch::SystemTab systemTab(Tab tab) {
    switch (tab) {
        case Tab::Console: return launch::SystemTab::Console;
        case Tab::Handhelds: return launch::SystemTab::Handhelds;
        case Tab::Computers: return launch::SystemTab::Computers;
        default: return launch::SystemTab::Simulators;
    }
}

class NoQuestions : public core::Prompter {
public:
    void inform(const std::string& text) override { shown.push_back(text); }
    bool ask(const std::string& text) override {
        shown.push_back(text);
        return false;
    }
    std::vector<std::string> shown;
};

bool contains(const std::vector<std::string>& items, const std::string& item) {
    for (const auto& i : items) {
        if (i == item) return true;
    }
    return false;
}

std::string tail(const std::string& text, std::size_t n = 1500) {
    return text.size() <= n ? text : "..." + text.substr(text.size() - n);
}

// The demo install folder and the environment its started emulators see.
class RealEmulator : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        ASSERT_TRUE(realtest::becomeSubreaper());
        ASSERT_TRUE(realtest::ownChildren().empty()) << "a process of an earlier row is left";
        char tmpl[] = "/tmp/quirn-real-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        install_ = root_ + "/demo";
        fs::copy(QUIRN_DEMO_DATA, install_, fs::copy_options::recursive);
        log_ = root_ + "/started.log";

        // The emulators keep their settings under the home folder: give them one of their
        // own, so the run leaves the user's alone and starts from Debian's defaults.
        // XDG_RUNTIME_DIR stays as it is: pointed at an empty folder, it keeps SDL 1.2
        // programs (DOSBox) from opening the X display.
        const std::string home = root_ + "/home";
        fs::create_directories(home);
        setEnv("HOME", home);
        setEnv("XDG_CONFIG_HOME", home + "/.config");
        setEnv("XDG_DATA_HOME", home + "/.local/share");
        setEnv("XDG_CACHE_HOME", home + "/.cache");
        setEnv("XDG_STATE_HOME", home + "/.local/state");
        // Qt emulators draw on the X display, not on the test's offscreen platform.
        unsetEnv("QT_QPA_PLATFORM");
        unsetEnv("WAYLAND_DISPLAY");
        const char* display = std::getenv("QUIRN_REAL_DISPLAY");
        if (display && *display) setEnv("DISPLAY", display);
        else unsetEnv("DISPLAY");
    }

    void TearDown() override {
        realtest::endAllChildren();
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
        if (!root_.empty()) {
            std::error_code ec;
            fs::remove_all(root_, ec);
        }
    }

    void setEnv(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unsetEnv(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }
    void remember(const std::string& name) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }

    // What the started program wrote: the launcher keeps each emulator's output in
    // cfg/logs/<emulator>.log of the install folder; anything the launcher itself printed
    // is in log_.
    std::string startedOutput() const {
        std::string out = realtest::readWholeFile(log_);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(install_) / "cfg" / "logs", ec))
            out += realtest::readWholeFile(e.path().string());
        return out;
    }

    std::string root_, install_, log_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(RealEmulator, StartsFromItsTab) {
    const Row& row = GetParam();
    const bool debian = *row.package != '\0';
    if (debian && !realtest::debianPackageInstalled(row.package))
        GTEST_SKIP() << "Debian package " << row.package << " is not installed "
                     << "(scripts/real-emulators.sh installs it)";
    if (debian && !std::getenv("DISPLAY"))
        GTEST_SKIP() << row.emulator << " (Debian package " << row.package
                     << ") opens windows: it runs only on the X display named by "
                        "QUIRN_REAL_DISPLAY (scripts/real-emulators.sh)";

    // The launcher starts in its install folder: lists read, DefaultDir recorded.
    platform::PathMap paths(install_, core::loadDriveTable(install_));
    core::SettingsStore store(paths);
    core::Catalog catalog(paths);
    const app::StartupResult start = app::loadMainWindow(store, catalog);
    ASSERT_TRUE(start.ok) << start.message;

    const std::string program =
        row.program[0] == '/' ? std::string(row.program) : install_ + "/" + row.program;
    const std::string programFolder = fs::path(program).parent_path().string();
    std::vector<std::string> expectedArgs;
    // The launcher's own watch of what it started: the emulator's pid, and how it ended when
    // it ends within the watch time (it is then the child of the watcher, not ours).
    std::shared_ptr<launch::EmulatorWatch> watch;

    // The row's tab: its system, its emulator, its rom; then "Run".
    {
        const realtest::OutputToFile toLog(log_);
        if (row.tab == Tab::ArcadeMulti) {
            ASSERT_TRUE(contains(start.state.arcadeEmus, row.emulator));
            NoQuestions prompter;
            launch::ArcadeLaunchRequest req{row.emulator, row.romSet, row.listEntry, false};
            const launch::ArcadePlanned planned =
                launch::planArcadeLaunch(req, launch::readArcadeLaunch(req, store, catalog), paths);
            for (const std::string& notice : launch::notices(planned)) prompter.inform(notice);
            const launch::LaunchReport r = launch::runArcadeLaunch(planned, paths);
            ASSERT_TRUE(r.started) << r.message << " " << r.startError;
            watch = r.process.watch;
            expectedArgs = {row.romSet};
        } else {
            const launch::SystemTab tab = systemTab(row.tab);
            if (row.tab == Tab::Simulators) {
                ASSERT_TRUE(contains(start.state.simulators, row.emulator));
            } else {
                const std::vector<std::string>& systems =
                    row.tab == Tab::Console     ? start.state.consoleSystems
                    : row.tab == Tab::Handhelds ? start.state.handheldSystems
                                                : start.state.computerSystems;
                ASSERT_TRUE(contains(systems, row.system));
                const launch::SystemChosen chosen = launch::chooseSystem(tab, row.system, catalog);
                ASSERT_TRUE(contains(chosen.emulators, row.emulator))
                    << row.system << " does not list " << row.emulator;
            }

            launch::SystemLaunchRequest req;
            req.tab = tab;
            req.emulator = row.emulator;
            if (row.rom != Rom::None) {
                const std::string romFolder = install_ + "/" + row.romFolder;
                fs::create_directories(romFolder);
                const std::string romName = realtest::romFileName(row.rom);
                std::ofstream(romFolder + "/" + romName, std::ios::binary)
                    << realtest::romBytes(row.rom);
                if (row.registerRomFolder) {
                    // "Browse" beside the rom list, the folder picked, "Save".
                    const setup::RegisterFolderResult saved =
                        setup::registerFolder(store, paths, row.emulator, romFolder);
                    ASSERT_TRUE(saved.written);
                }
                const launch::EmulatorChosen emu =
                    launch::chooseEmulator(tab, row.emulator, false, "", store);
                ASSERT_TRUE(emu.romListContents) << "no rom list for " << row.emulator;
                EXPECT_EQ(emu.romListContents->folder, romFolder);
                ASSERT_TRUE(contains(emu.romListContents->files, romName))
                    << "the rom list does not show " << romName;
                ASSERT_TRUE(emu.fullPathSetting);
                EXPECT_EQ(emu.displayLine.value_or(""), row.displayLine);
                req.romFile = romName;
                req.romFolder = emu.romListContents->folder;
                req.fullPathSetting = *emu.fullPathSetting;
                expectedArgs = {romFolder + "/" + romName};
            } else {
                const launch::EmulatorChosen emu =
                    launch::chooseEmulator(tab, row.emulator, false, "", store);
                EXPECT_EQ(emu.displayLine.value_or(""), row.displayLine);
                EXPECT_NE(emu.run, launch::ControlChange::Disable);
            }
            const launch::SystemLaunchResult r = launch::launchSystem(req, store);
            ASSERT_TRUE(r.started) << r.message << " " << r.startError;
            EXPECT_EQ(r.process.workingDir, programFolder);
            watch = r.process.watch;
        }
    }
    for (const auto& a : row.optionArgs) expectedArgs.push_back(a);

    // The one process the launch started, as the launcher's watch names it.
    ASSERT_TRUE(watch) << "the launch kept no watch of what it started";
    const pid_t pid = static_cast<pid_t>(watch->pid());

    if (row.outcome == Outcome::EndsItself) {
        // Ends by itself (see `why`): how it ended, as the launcher learns it, and what it wrote.
        std::optional<launch::EarlyEnd> end;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!end && !watch->finished() && std::chrono::steady_clock::now() < deadline) {
            end = watch->check();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!end) end = watch->check();
        ASSERT_TRUE(end || watch->finished()) << row.why << ", but it still runs";
        const int code = !end ? 0 : end->status.signaled ? -end->status.code : end->status.code;
        EXPECT_EQ(code, row.exitCode) << row.why << "\n" << tail(startedOutput());
        if (*row.output) {
            EXPECT_NE(startedOutput().find(row.output), std::string::npos)
                << row.why << "; its output lacks \"" << row.output << "\":\n"
                << tail(startedOutput());
        }
        return;
    }

    // While the kernel swaps the program in, the process shows no command line for a moment;
    // on a loaded machine that moment can be seen. What it runs once it runs is what counts.
    realtest::ProcessView view = realtest::viewProcess(pid);
    for (int i = 0; i < 250 && (view.argv.empty() || view.exe != fs::canonical(program).string()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        view = realtest::viewProcess(pid);
    }
    EXPECT_EQ(view.exe, fs::canonical(program).string());
    EXPECT_EQ(view.cwd, programFolder);
    ASSERT_FALSE(view.argv.empty());
    EXPECT_EQ(fs::path(view.argv[0]).filename(), fs::path(program).filename());
    EXPECT_EQ(std::vector<std::string>(view.argv.begin() + 1, view.argv.end()), expectedArgs);

    // An emulator that rejects its command line, its rom or the display ends at once.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::optional<launch::EarlyEnd> early = watch->check();
    EXPECT_FALSE(early) << (early ? early->message : std::string());
    EXPECT_FALSE(realtest::viewProcess(pid).exe.empty())
        << row.emulator << " ended within two seconds:\n" << tail(startedOutput());
    // Not our child yet (the watcher's): SIGTERM, then SIGKILL; the watcher goes in TearDown.
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 75 && !realtest::viewProcess(pid).exe.empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGKILL);
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char c : std::string(info.param.emulator))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(DemoEmulators, RealEmulator, ::testing::ValuesIn(kRows), rowName);

}  // namespace
