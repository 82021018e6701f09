// Command-line splitting and the detached process start, with real started programs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "testutil.h"

using platform::startDetached;
using platform::tokenizeCommandLine;
using testutil::TempDir;

namespace {

using Args = std::vector<std::string>;

// An fd the test holds open without close-on-exec: a started program must not inherit it.
constexpr int kProbeFd = 47;

// A shell script that records its arguments (one a line), its working folder, whether it
// inherited the probe fd, and its session and parent, into `out`. It writes a temp file and
// renames it, so a poller never sees half a record.
std::string recorderScript(const std::string& out) {
    return "#!/bin/sh\n"
           "tmp='" + out + ".tmp'\n"
           ": > \"$tmp\"\n"
           "for a in \"$@\"; do printf 'arg=%s\\n' \"$a\" >> \"$tmp\"; done\n"
           "printf 'pwd=%s\\n' \"$(pwd)\" >> \"$tmp\"\n"
           "if [ -e /proc/self/fd/" + std::to_string(kProbeFd) + " ]; then echo fd=open; else echo fd=closed; fi >> \"$tmp\"\n"
           "set -- $(sed 's/^.*) //' /proc/$$/stat)\n"
           "printf 'ppid=%s\\nsid=%s\\n' \"$2\" \"$4\" >> \"$tmp\"\n"
           "mv \"$tmp\" '" + out + "'\n";
}

std::string writeScript(const TempDir& t, const std::string& rel, const std::string& out, mode_t mode) {
    std::string p = t.write(rel, recorderScript(out));
    EXPECT_EQ(::chmod(p.c_str(), mode), 0);
    return p;
}

// Polls for the recorder's output for up to five seconds.
std::string waitForFile(const TempDir& t, const std::string& rel) {
    for (int i = 0; i < 500; ++i) {
        if (t.exists(rel)) return t.read(rel);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        out.push_back(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
    return out;
}

struct Recorded {
    Args args;
    std::string pwd, fd;
    long ppid = 0, sid = 0;
};

Recorded parse(const std::string& text) {
    Recorded r;
    for (const auto& l : lines(text)) {
        if (l.rfind("arg=", 0) == 0) r.args.push_back(l.substr(4));
        else if (l.rfind("pwd=", 0) == 0) r.pwd = l.substr(4);
        else if (l.rfind("fd=", 0) == 0) r.fd = l.substr(3);
        else if (l.rfind("ppid=", 0) == 0) r.ppid = std::stol(l.substr(5));
        else if (l.rfind("sid=", 0) == 0) r.sid = std::stol(l.substr(4));
    }
    return r;
}

void expectNoChildLeft() {
    int status = 0;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Holds the probe fd open (inheritable) for the life of a test.
class ProbeFd {
public:
    ProbeFd() {
        int fd = ::open("/dev/null", O_RDONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::dup2(fd, kProbeFd), kProbeFd);
        ::close(fd);
    }
    ~ProbeFd() { ::close(kProbeFd); }
};

}  // namespace

TEST(PlatformProcess, TokenizeCommandLine) {
    struct Case {
        std::string line;
        Args args;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"mame", {"mame"}},
        {"  mame   pacman  ", {"mame", "pacman"}},  // blanks around and a trailing blank
        {"mame\tpacman", {"mame", "pacman"}},
        {"mame -game pacman", {"mame", "-game", "pacman"}},
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog \"My Roms\\pac man.zip\"", {"prog", "My Roms\\pac man.zip"}},
        {"prog a\"b c\"d", {"prog", "ab cd"}},          // quotes group inside an argument
        {"prog \"\"", {"prog", ""}},                    // an empty quoted argument stays
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog a\"\"b", {"prog", "ab"}},
        {"prog \"say \"\"hi\"\" now\"", {"prog", "say \"hi\" now"}},  // "" inside quotes
        {"prog \"unterminated arg", {"prog", "unterminated arg"}},
        {"prog C:\\games\\mame\\ x", {"prog", "C:\\games\\mame\\", "x"}},  // lone backslashes stay
        {"prog a\\\\b", {"prog", "a\\\\b"}},
        {"prog a\\\"b", {"prog", "a\"b"}},              // \" is a quote
        {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},        // \\\" is a backslash and a quote
        {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},     // \\" is a backslash, then the quote ends
        {"prog \"C:\\roms\\\" x", {"prog", "C:\\roms\" x"}},  // \" inside quotes does not end them
        {"\"C:\\Program Files\\mame\\mame.exe\" -rompath roms pacman",
         {"C:\\Program Files\\mame\\mame.exe", "-rompath", "roms", "pacman"}},
        {"\"/opt/my emus/mame\" pacman", {"/opt/my emus/mame", "pacman"}},
        {"  \"/opt/my emus/mame\"", {"/opt/my emus/mame"}},
        {"C:\\emu\\a\\\"b\\prog.exe x", {"C:\\emu\\a\\\"b\\prog.exe", "x"}},  // the program takes no escapes
    };
    for (const auto& c : cases) EXPECT_EQ(tokenizeCommandLine(c.line), c.args) << "line: " << c.line;
}

TEST(PlatformProcess, StartsDetachedInWorkingFolderWithArguments) {
    TempDir t;
    ProbeFd probe;
    const std::string out = t.native("out.txt");
    writeScript(t, "my tools/rec.sh", out, 0755);
    const std::string work = t.mkdir("emu folder");

    const auto r = startDetached("\"" + t.native("my tools/rec.sh") + "\" -game \"pac man\" \"\" a\\\"b  ",
                                 work, platform::WindowState::Minimized);
    ASSERT_TRUE(r.ok) << r.error;
    expectNoChildLeft();

    const Recorded rec = parse(waitForFile(t, "out.txt"));
    EXPECT_EQ(rec.args, (Args{"-game", "pac man", "", "a\"b"}));
    EXPECT_EQ(rec.pwd, work);
    EXPECT_EQ(rec.fd, "closed");
    EXPECT_NE(rec.ppid, static_cast<long>(::getpid()));  // not our child
    EXPECT_NE(rec.sid, static_cast<long>(::getsid(0)));  // in a session of its own
    EXPECT_NE(rec.sid, 0);
    expectNoChildLeft();
}

TEST(PlatformProcess, BareProgramNameResolvesAgainstWorkingFolder) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    writeScript(t, "emu/rec", t.native("out.txt"), 0755);
    // Also a relative path with a folder part, relative to the working folder.
    writeScript(t, "emu/bin/rec2", t.native("out2.txt"), 0700);

    ASSERT_TRUE(startDetached("rec one", work).ok);
    ASSERT_TRUE(startDetached("bin/rec2 two", work).ok);
    expectNoChildLeft();
    const Recorded a = parse(waitForFile(t, "out.txt"));
    const Recorded b = parse(waitForFile(t, "out2.txt"));
    EXPECT_EQ(a.args, Args{"one"});
    EXPECT_EQ(a.pwd, work);
    EXPECT_EQ(b.args, Args{"two"});
    EXPECT_EQ(b.pwd, work);
}

TEST(PlatformProcess, BatchFileRunsThroughShell) {
    TempDir t;
    const std::string work = t.mkdir("cfg/gamelistbats");
    // Not executable and no reason to be: it is run by /bin/sh.
    t.write("cfg/gamelistbats/mame.bat", recorderScript(t.native("out.txt")).substr(std::string("#!/bin/sh\n").size()));
    ::chmod(t.native("cfg/gamelistbats/mame.bat").c_str(), 0644);
    writeScript(t, "cfg/gamelistbats/UPPER.BAT", t.native("out2.txt"), 0644);

    ASSERT_TRUE(startDetached("mame.bat -listfull", work).ok);
    ASSERT_TRUE(startDetached("\"" + t.native("cfg/gamelistbats/UPPER.BAT") + "\" x y", t.path()).ok);
    expectNoChildLeft();
    const Recorded a = parse(waitForFile(t, "out.txt"));
    EXPECT_EQ(a.args, Args{"-listfull"});
    EXPECT_EQ(a.pwd, work);
    const Recorded b = parse(waitForFile(t, "out2.txt"));
    EXPECT_EQ(b.args, (Args{"x", "y"}));
    EXPECT_EQ(b.pwd, t.path());
}

TEST(PlatformProcess, FailuresReportNotOk) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    writeScript(t, "emu/good", t.native("out.txt"), 0755);
    writeScript(t, "emu/plain", t.native("never.txt"), 0644);  // not executable
    t.write("emu/garbage", "\x01\x02 this is no program\n");   // executable, but not a program
    ::chmod(t.native("emu/garbage").c_str(), 0755);
    t.mkdir("emu/adir");
    t.write("afile", "x");

    struct Case {
        const char* what;
        std::string line;
        std::string dir;
    };
    const Case cases[] = {
        {"missing program", t.native("emu/nothere"), work},
        {"missing bare program", "quirn-no-such-program-xyz", work},
        // A program found only along PATH is some other program: never started.
        {"bare name only on PATH", "sh -c 'echo x > " + t.native("never.txt") + "'", work},
        {"missing batch file", "nothere.bat", work},
        {"non-executable file", t.native("emu/plain"), work},
        {"non-executable bare name", "plain", work},
        {"folder as program", t.native("emu/adir"), work},
        {"exec fails", t.native("emu/garbage"), work},
        {"missing working folder", t.native("emu/good"), t.native("nowhere")},
        {"working folder is a file", t.native("emu/good"), t.native("afile")},
        {"empty working folder", t.native("emu/good"), ""},
        {"empty command line", "   ", work},
        {"empty quoted program", "\"\" x", work},
    };
    for (const auto& c : cases) {
        const auto r = startDetached(c.line, c.dir);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
        expectNoChildLeft();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(t.exists("out.txt"));
    EXPECT_FALSE(t.exists("never.txt"));
}

namespace {

using platform::ProcessWatch;
using platform::StartOptions;

// A stand-in emulator: a shell script in `rel` with `body`.
std::string standIn(const TempDir& t, const std::string& rel, const std::string& body) {
    std::string p = t.write(rel, "#!/bin/sh\n" + body + "\n");
    EXPECT_EQ(::chmod(p.c_str(), 0755), 0);
    return p;
}

// Polls until the watch has news or `seconds` pass.
ProcessWatch::State waitForNews(ProcessWatch& w, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (w.poll() == ProcessWatch::State::Watching && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return w.state();
}

// Alive, and not a zombie waiting for a parent.
bool running(long pid) {
    std::string stat;
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return false;
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    stat.assign(buf, n);
    size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// A stand-in that keeps running and keeps writing, stopped at the end of the test.
class Ticker {
public:
    explicit Ticker(const TempDir& t) {
        standIn(t, "emu/ticker", "while :; do echo tick; sleep 0.05; done");
    }
    ~Ticker() {
        if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    long pid = 0;
};

}  // namespace

TEST(PlatformProcessWatch, EarlyEndsAreReportedWithStatusAndOutput) {
    struct Case {
        const char* what;
        std::string body;
        bool signaled;
        int code;
        std::string output;
    };
    const Case cases[] = {
        {"failure status", "echo 'loading'\necho 'Required files are missing' >&2\nexit 3", false, 3,
         "loading\nRequired files are missing\n"},
        {"normal end", "echo done\nexit 0", false, 0, "done\n"},
        {"killed by a signal", "echo crashing\nkill -SEGV $$", true, SIGSEGV, "crashing\n"},
        {"no output", "exit 1", false, 1, ""},
    };
    for (const auto& c : cases) {
        TempDir t;
        const std::string work = t.mkdir("emu");
        standIn(t, "emu/fails", c.body);
        t.write("logs/fails.log", "old run\n");
        StartOptions o;
        o.outputFile = t.native("logs/fails.log");
        o.watchMillis = 5000;
        auto r = startDetached("fails", work, o);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_TRUE(r.outputKept) << c.what;
        EXPECT_GT(r.pid, 0) << c.what;
        EXPECT_EQ(waitForNews(r.watch, 5), ProcessWatch::State::Ended) << c.what;
        EXPECT_EQ(r.watch.status().signaled, c.signaled) << c.what;
        EXPECT_EQ(r.watch.status().code, c.code) << c.what;
        EXPECT_EQ(r.watch.status().failed(), c.signaled || c.code != 0) << c.what;
        EXPECT_EQ(r.watch.fd(), -1) << c.what;  // nothing more to learn
        EXPECT_EQ(t.read("logs/fails.log"), c.output) << c.what;  // emptied at the start
        expectNoChildLeft();
    }
}

TEST(PlatformProcessWatch, RunningProgramOutlivesTheWatchUntouched) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    Ticker ticker(t);
    StartOptions o;
    o.outputFile = t.native("ticker.log");
    o.watchMillis = 300;
    auto r = startDetached("ticker", work, o);
    ASSERT_TRUE(r.ok) << r.error;
    ticker.pid = r.pid;
    EXPECT_EQ(r.watch.poll(), ProcessWatch::State::Watching);
    EXPECT_EQ(waitForNews(r.watch, 5), ProcessWatch::State::Outlived);
    EXPECT_FALSE(r.watch.status().failed());
    EXPECT_TRUE(running(r.pid));
    expectNoChildLeft();
    const long before = fileSize(t.native("ticker.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(fileSize(t.native("ticker.log")), before);  // still writing its log
}

TEST(PlatformProcessWatch, DroppingTheWatchLeavesTheProgramRunning) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    Ticker ticker(t);
    {
        StartOptions o;
        o.outputFile = t.native("ticker.log");
        o.watchMillis = 5000;
        auto r = startDetached("ticker", work, o);
        ASSERT_TRUE(r.ok) << r.error;
        ticker.pid = r.pid;
        EXPECT_EQ(r.watch.poll(), ProcessWatch::State::Watching);
    }  // the launcher's watch goes away while the watcher still waits
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(running(ticker.pid));
    const long before = fileSize(t.native("ticker.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(fileSize(t.native("ticker.log")), before);
    expectNoChildLeft();
}

TEST(PlatformProcessWatch, ProgramOutlivesTheLauncherProcess) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    Ticker ticker(t);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t launcher = ::fork();
    ASSERT_GE(launcher, 0);
    if (launcher == 0) {
        // A launcher that starts the emulator with a watch and ends at once.
        StartOptions o;
        o.outputFile = t.native("ticker.log");
        o.watchMillis = 5000;
        auto r = startDetached("ticker", work, o);
        long pid = r.ok ? r.pid : 0;
        (void)!::write(fds[1], &pid, sizeof pid);
        ::_exit(0);
    }
    ::close(fds[1]);
    long pid = 0;
    ASSERT_EQ(::read(fds[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
    ASSERT_GT(pid, 0);
    ticker.pid = pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(running(pid));
    const long before = fileSize(t.native("ticker.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(fileSize(t.native("ticker.log")), before);  // its output has no broken pipe
    expectNoChildLeft();
}

TEST(PlatformProcessWatch, OutputGoesOnlyToAnOrdinaryFile) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    standIn(t, "emu/talker", "echo spoken");
    t.write("elsewhere.txt", "precious\n");
    ASSERT_EQ(::symlink(t.native("elsewhere.txt").c_str(), t.native("link.log").c_str()), 0);
    ASSERT_EQ(::mkfifo(t.native("fifo.log").c_str(), 0644), 0);
    t.mkdir("folder.log");

    struct Case {
        const char* what;
        std::string file;
        bool kept;
    };
    const Case cases[] = {
        {"new file", t.native("new.log"), true},
        {"link to another file", t.native("link.log"), false},
        {"FIFO without reader", t.native("fifo.log"), false},
        {"folder", t.native("folder.log"), false},
        {"folder that does not exist", t.native("nowhere/x.log"), false},
        {"no file asked for", "", false},
    };
    for (const auto& c : cases) {
        StartOptions o;
        o.outputFile = c.file;
        o.watchMillis = 5000;
        auto r = startDetached("talker", work, o);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        EXPECT_EQ(r.outputKept, c.kept) << c.what;
        EXPECT_EQ(waitForNews(r.watch, 5), ProcessWatch::State::Ended) << c.what;
        EXPECT_FALSE(r.watch.status().failed()) << c.what;
    }
    EXPECT_EQ(t.read("new.log"), "spoken\n");
    EXPECT_EQ(t.read("elsewhere.txt"), "precious\n");
    expectNoChildLeft();
}

TEST(PlatformProcessWatch, FailedStartHasNoWatch) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    t.write("emu/garbage", "\x01\x02 no program\n");
    ::chmod(t.native("emu/garbage").c_str(), 0755);
    StartOptions o;
    o.outputFile = t.native("g.log");
    o.watchMillis = 5000;
    auto r = startDetached("garbage", work, o);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Exec format error"), std::string::npos) << r.error;
    EXPECT_EQ(r.watch.fd(), -1);
    expectNoChildLeft();
}

TEST(PlatformProcessWatch, TheLogKeepsTheLastBytesOfTheRunUnderItsCap) {
    // 20,000 lines, about 200 KB, and last words on the error output: with a cap the log keeps
    // the run's end and never holds more than twice the cap; without one it holds it all.
    std::string all;
    for (int i = 0; i < 20000; ++i) all += "line " + std::to_string(i) + "\n";
    all += "last words\n";
    for (std::uint64_t cap : {std::uint64_t{0}, std::uint64_t{16} << 10}) {
        SCOPED_TRACE(cap);
        TempDir t;
        const std::string work = t.mkdir("emu");
        standIn(t, "emu/chatty",
                "i=0\nwhile [ $i -lt 20000 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                "echo 'last words' >&2\nexit 3");
        StartOptions o;
        o.outputFile = t.native("chatty.log");
        o.watchMillis = 30000;
        o.outputCap = cap;
        auto r = startDetached("chatty", work, o);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(waitForNews(r.watch, 30), ProcessWatch::State::Ended);
        EXPECT_EQ(r.watch.status().code, 3);
        const std::string log = t.read("chatty.log");
        if (cap == 0) {
            EXPECT_EQ(log, all);
            continue;
        }
        EXPECT_GE(log.size(), cap);
        EXPECT_LT(log.size(), 2 * cap);
        ASSERT_LE(log.size(), all.size());
        EXPECT_EQ(log, all.substr(all.size() - log.size()));  // the run's end, byte for byte
        expectNoChildLeft();
    }
}
