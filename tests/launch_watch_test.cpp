// The watch of started emulators: the log of each emulator, the last lines of its output,
// and the report of an emulator that ends at once, through the system-tab launch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "launch/system_launch.h"
#include "launch/watch.h"
#include "launch_support.h"

using launch::EarlyEnd;
using launch::lastLines;
using launchtest::Install;
using Lines = std::vector<std::string>;

namespace {

// A stand-in emulator: a shell script registered under `name` in emus/<folder>/.
void registerStandIn(const Install& in, const std::string& name, const std::string& folder,
                     const std::string& body) {
    const std::string p = in.dir.write("emus/" + folder + "/emu", "#!/bin/sh\n" + body + "\n");
    ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
    in.set(core::kRegistry, "Emu_Dirs", name, in.storedDir("emus/" + folder));
    in.set(core::kRegistry, "Emu_Exes", name, "emu");
    in.set(core::kMainIni, "QUIRN", "DefaultDir", in.paths.stored(in.dir.path()));
}

launch::SystemLaunchResult run(const Install& in, const std::string& name) {
    launch::SystemLaunchRequest req;
    req.tab = launch::SystemTab::Computers;
    req.emulator = name;
    return launch::launchSystem(req, in.store);
}

// Polls the watch for up to `seconds`, as the window's notifier would.
std::optional<EarlyEnd> waitForReport(launch::EmulatorWatch& w, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (auto e = w.check()) return e;
        if (w.finished()) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

bool running(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

}  // namespace

TEST(LaunchWatch, LogFileNames) {
    const struct {
        std::string emulator, file;
    } rows[] = {
        {"Mame", "Mame.log"},
        {"Final Burn Alpha", "Final Burn Alpha.log"},
        {"../../etc/x", ".._.._etc_x.log"},
        {"a\\b", "a_b.log"},
        {"tab\there", "tab_here.log"},
        {"..", "_...log"},
        {".", "_..log"},
        {"", "_.log"},
        {"Caf\xe9", "Caf\xe9.log"},  // other bytes stay as they are
    };
    for (const auto& r : rows) EXPECT_EQ(launch::logFileName(r.emulator), r.file) << r.emulator;
}

TEST(LaunchWatch, LastLinesOfTheOutput) {
    testutil::TempDir t;
    std::string many;
    for (int i = 1; i <= 30; ++i) many += "line " + std::to_string(i) + "\n";
    std::string big(100 * 1024, 'x');  // a first line longer than the tail read
    big += "\nend of big\n";
    const struct {
        const char* what;
        std::string contents;
        std::size_t count;
        Lines lines;
    } rows[] = {
        {"fewer lines than asked", "one\ntwo\n", 10, {"one", "two"}},
        {"the last ones only", many, 3, {"line 28", "line 29", "line 30"}},
        {"no final newline", "a\nb", 10, {"a", "b"}},
        {"CR LF and progress CRs", "a\r\n10%\r20%\r\nb\r\n", 10, {"a", "10%", "20%", "b"}},
        {"blank lines skipped", "a\n\n   \n\tb\n\n", 10, {"a", " b"}},
        {"colours and controls left out", "\x1b[1;31mred\x1b[0m text\x07\n", 10, {"red text"}},
        {"Windows-1252 shown as text", "Caf\xe9\n", 10, {"Caf\xc3\xa9"}},
        {"UTF-8 kept", "Caf\xc3\xa9\n", 10, {"Caf\xc3\xa9"}},
        // Windows-1252 has no character for 0x81, 0x8D, 0x8F, 0x90 and 0x9D: read as the C1
        // controls of those numbers they would be shown as boxes or not at all.
        {"C1 controls left out", "a\x8f" "b\x81\nc\xc2\x9b" "d\n", 10, {"ab", "cd"}},
        {"a line that shows as nothing is blank", "a\n\xef\xbb\xbf\n\x9d \n", 10, {"a"}},
        {"long line cut", std::string(400, 'y') + "\n", 10, {std::string(300, 'y') + "…"}},
        {"tail of a big file", big, 10, {"end of big"}},
        {"empty", "", 10, {}},
        {"none asked", "a\n", 0, {}},
        {"a line of a byte order mark alone is blank", "a\n\xEF\xBB\xBF\r\nb\n", 2, {"a", "b"}},
        {"a byte order mark before text is left out", "\xEF\xBB\xBFstart\n", 10, {"start"}},
    };
    for (const auto& r : rows) {
        const std::string p = t.write("log.txt", r.contents);
        EXPECT_EQ(lastLines(p, r.count), r.lines) << r.what;
    }
    EXPECT_EQ(lastLines(t.native("missing.log"), 10), Lines{});
    ASSERT_EQ(::mkfifo(t.native("fifo.log").c_str(), 0644), 0);
    EXPECT_EQ(lastLines(t.native("fifo.log"), 10), Lines{});  // returns at once
}

TEST(LaunchWatch, MessageSaysWhichEmulatorHowItEndedAndItsLastLines) {
    const struct {
        const char* what;
        platform::ExitStatus status;
        Lines lines;
        std::string log, message;
    } rows[] = {
        {"status and lines", {false, 2}, {"pacman.zip NOT FOUND", "Fatal error: Required files are missing"},
         "/home/u/q/cfg/logs/Mame.log",
         "Mame ended right after it was started, with exit status 2.\n\n"
         "Its last output:\npacman.zip NOT FOUND\nFatal error: Required files are missing\n\n"
         "All of its output is in /home/u/q/cfg/logs/Mame.log"},
        {"signal", {true, SIGSEGV}, {"boom"}, "/q/cfg/logs/Mame.log",
         "Mame ended right after it was started, killed by signal 11 (SIGSEGV, Segmentation fault).\n\n"
         "Its last output:\nboom\n\nAll of its output is in /q/cfg/logs/Mame.log"},
        {"no output", {false, 1}, {}, "/q/cfg/logs/Mame.log",
         "Mame ended right after it was started, with exit status 1.\n\nIt wrote no output.\n\n"
         "All of its output is in /q/cfg/logs/Mame.log"},
        {"output not kept", {false, 127}, {}, "",
         "Mame ended right after it was started, with exit status 127.\n\nIts output could not be "
         "kept: the folder cfg/logs of the install folder cannot be written."},
    };
    for (const auto& r : rows)
        EXPECT_EQ(launch::earlyEndMessage("Mame", r.status, r.lines, r.log), r.message) << r.what;
}

TEST(LaunchWatch, EmulatorFailingAtOnceIsReported) {
    Install in;
    registerStandIn(in, "Mame", "mame",
                    "echo 'galaga88.zip NOT FOUND'\n"
                    "echo 'Fatal error: Required files are missing, the machine cannot be run.' >&2\n"
                    "exit 2");
    auto r = run(in, "Mame");
    ASSERT_TRUE(r.started) << r.startError;
    ASSERT_TRUE(r.process.watch);
    auto report = waitForReport(*r.process.watch, 10);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->emulator, "Mame");
    EXPECT_FALSE(report->status.signaled);
    EXPECT_EQ(report->status.code, 2);
    EXPECT_EQ(report->logFile, in.dir.native("cfg/logs/Mame.log"));
    EXPECT_EQ(report->lastLines,
              (Lines{"galaga88.zip NOT FOUND", "Fatal error: Required files are missing, the machine cannot be run."}));
    EXPECT_EQ(report->message, launch::earlyEndMessage("Mame", report->status, report->lastLines, report->logFile));
    EXPECT_FALSE(r.process.watch->check());  // said once
    EXPECT_TRUE(r.process.watch->finished());
}

TEST(LaunchWatch, NormalEndsAndRunningEmulatorsAreNotReported) {
    Install in;
    registerStandIn(in, "Quick", "quick", "echo bye\nexit 0");
    registerStandIn(in, "Keeps", "keeps", "echo $$ > \"$0.pid\"\nwhile :; do echo running; sleep 0.05; done");

    auto quick = run(in, "Quick");
    ASSERT_TRUE(quick.started) << quick.startError;
    EXPECT_FALSE(waitForReport(*quick.process.watch, 10));
    EXPECT_TRUE(quick.process.watch->finished());
    EXPECT_EQ(in.dir.read("cfg/logs/Quick.log"), "bye\n");

    long pid = 0;
    {
        auto keeps = run(in, "Keeps");
        ASSERT_TRUE(keeps.started) << keeps.startError;
        pid = keeps.process.watch->pid();
        EXPECT_FALSE(waitForReport(*keeps.process.watch, 0.5));
        EXPECT_FALSE(keeps.process.watch->finished());
    }  // the launcher's result and watch go away
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(running(pid));
    EXPECT_EQ(in.dir.read("emus/keeps/emu.pid"), std::to_string(pid) + "\n");
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST(LaunchWatch, LogFolderThatCannotBeMadeStillStartsAndReports) {
    Install in;
    registerStandIn(in, "Mame", "mame", "echo lost\nexit 4");
    in.dir.write("cfg/logs", "a file where the folder would go");
    auto r = run(in, "Mame");
    ASSERT_TRUE(r.started) << r.startError;
    auto report = waitForReport(*r.process.watch, 10);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status.code, 4);
    EXPECT_EQ(report->logFile, "");
    EXPECT_NE(report->message.find("could not be kept"), std::string::npos);
}

TEST(LaunchWatch, LogFolderThatIsALinkIsNotWrittenThrough) {
    // A link to a folder and a dangling link: neither gets the output, nor is made.
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling);
        Install in;
        registerStandIn(in, "Mame", "mame", "echo secret output\nexit 4");
        const std::string outside = in.dir.native("outside");
        if (!dangling) in.dir.mkdir("outside");
        std::filesystem::create_symlink(outside, in.dir.native("cfg/logs"));
        EXPECT_EQ(launch::prepareLogFile(in.paths, "Mame"), "");
        auto r = run(in, "Mame");
        ASSERT_TRUE(r.started) << r.startError;
        auto report = waitForReport(*r.process.watch, 10);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->logFile, "");
        EXPECT_NE(report->message.find("could not be kept"), std::string::npos);
        EXPECT_EQ(std::filesystem::exists(outside), !dangling);
        if (!dangling) {
            EXPECT_TRUE(std::filesystem::is_empty(outside));
        }
        EXPECT_TRUE(std::filesystem::is_symlink(in.dir.native("cfg/logs")));
    }
}
