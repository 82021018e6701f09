// A program run for its output: argument vector, working folder, output through the pipe,
// errors to a file, exit status, the time limit and the end of its whole process group.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/child.h"
#include "testutil.h"

using platform::Child;
using platform::ChildStart;
using testutil::TempDir;

namespace {

// Writes a shell script with an sh first line, makes it executable and returns its path.
std::string script(const TempDir& t, const std::string& name, const std::string& body) {
    const std::string p = t.write(name, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), 0755);
    return p;
}

// Everything the program prints, read until the pipe ends (at most ten seconds).
std::string readAll(Child& c) {
    // Reads in 100 ms slices and stops at End or Error. The ten-second deadline keeps a program
    // that never closes its output from hanging the test.
    std::string out;
    char buf[65536];
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        std::size_t got = 0;
        const Child::Read r = c.read(buf, sizeof buf, got, 100);
        if (r == Child::Read::End || r == Child::Read::Error) break;
        out.append(buf, got);
    }
    return out;
}

// kill with signal 0 only checks that the pid exists. The state letter is taken after the last ')'
// of /proc/<pid>/stat, because the command name in parentheses may itself hold spaces or
// parentheses; close[2] skips the ')' and the following space.
bool alive(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    // A zombie waiting for its parent counts as gone.
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return false;
    char line[512] = {};
    std::fgets(line, sizeof line, f);
    std::fclose(f);
    const char* close = std::strrchr(line, ')');
    return close && close[2] != 'Z';
}

// Polls up to 300 times at 10 ms, about three seconds, for the process to end.
bool gone(pid_t pid) {
    for (int i = 0; i < 300 && alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !alive(pid);
}

// Records a start failure together with its reason, but returns the Child either way.
Child start(const ChildStart& childStart) {
    std::string why;
    Child c = Child::start(childStart, why);
    EXPECT_TRUE(c.started()) << why;
    return c;
}

}  // namespace

// Arguments holding a space, $HOME, quotes and a semicolon must each arrive as one unchanged
// argument, which would not happen if a shell parsed them. The final pwd shows the working folder.
TEST(PlatformChild, ArgumentsReachTheProgramWholeWithoutAShell) {
    TempDir t;
    ChildStart childStart;
    childStart.program = script(t, "emu/prog", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\npwd\n");
    childStart.args = {"-listxml", "two words", "$HOME", "'q'", "a;b"};
    childStart.workingDir = t.mkdir("work");
    Child c = start(childStart);
    EXPECT_EQ(readAll(c), "[-listxml]\n[two words]\n[$HOME]\n['q']\n[a;b]\n" + childStart.workingDir + "\n");
    ASSERT_TRUE(c.wait(5000));
    EXPECT_FALSE(c.status().failed());
}

TEST(PlatformChild, LargeOutputComesWholeThroughThePipe) {
    TempDir t;
    ChildStart childStart;
    // 8 MB: far beyond the pipe's own buffer, so reading and writing must interleave.
    childStart.program = script(t, "prog", "head -c 8388608 /dev/zero | tr '\\0' 'x'\n");
    childStart.workingDir = t.path();
    Child c = start(childStart);
    const std::string out = readAll(c);
    EXPECT_EQ(out.size(), 8388608u);
    EXPECT_EQ(out.find_first_not_of('x'), std::string::npos);
}

// The script writes to stderr, then runs cat, which ends at once only if its input is empty, and
// then prints to stdout.
TEST(PlatformChild, ErrorsGoToTheirFileAndInputIsEmpty) {
    TempDir t;
    ChildStart childStart;
    childStart.program = script(t, "prog", "echo oops >&2\ncat\necho out\n");
    childStart.workingDir = t.path();
    childStart.errorFile = t.native("errors.txt");
    Child c = start(childStart);
    EXPECT_EQ(readAll(c), "out\n");  // cat met the end of its input at once
    ASSERT_TRUE(c.wait(5000));
    EXPECT_EQ(t.read("errors.txt"), "oops\n");
}

TEST(PlatformChild, OutputToAFileInsteadOfThePipe) {
    TempDir t;
    ChildStart childStart;
    childStart.program = script(t, "prog", "echo listed\n");
    childStart.workingDir = t.path();
    childStart.outputFile = t.native("out.txt");
    Child c = start(childStart);
    std::size_t got = 0;
    char buf[16];
    // With output sent to a file, reading reports End immediately, even with a zero timeout.
    EXPECT_EQ(c.read(buf, sizeof buf, got, 0), Child::Read::End);
    ASSERT_TRUE(c.wait(5000));
    EXPECT_EQ(t.read("out.txt"), "listed\n");
}

// kill -9 $$ kills the shell itself, so the status is signaled with code 9. For normal exits, code
// is the exit status.
TEST(PlatformChild, ExitStatusAndSignal) {
    struct Case {
        const char* body;
        bool signaled;
        int code;
    } cases[] = {
        {"exit 0\n", false, 0},
        {"exit 3\n", false, 3},
        {"kill -9 $$\n", true, 9},
    };
    for (const Case& k : cases) {
        TempDir t;
        ChildStart childStart;
        childStart.program = script(t, "prog", k.body);
        childStart.workingDir = t.path();
        Child c = start(childStart);
        readAll(c);
        ASSERT_TRUE(c.wait(5000)) << k.body;
        EXPECT_EQ(c.status().signaled, k.signaled) << k.body;
        EXPECT_EQ(c.status().code, k.code) << k.body;
    }
}

// Each start failure gives its own fixed reason: a missing program, a file without the execute
// bit, and a working folder that does not exist.
TEST(PlatformChild, ProgramsThatCannotStartSayWhy) {
    TempDir t;
    const std::string plain = t.write("plain", "#!/bin/sh\necho hi\n");  // not executable
    struct Case {
        std::string program;
        std::string workingDir;
        const char* why;
    } cases[] = {
        {t.native("missing"), t.path(), "there is no such file"},
        {plain, t.path(), "it may not be run"},
        {"/bin/true", t.native("no-folder"), "its working folder cannot be entered"},
    };
    for (const Case& k : cases) {
        ChildStart childStart;
        childStart.program = k.program;
        childStart.workingDir = k.workingDir;
        std::string why;
        Child c = Child::start(childStart, why);
        EXPECT_FALSE(c.started()) << k.program;
        EXPECT_EQ(why, k.why) << k.program;
    }
}

TEST(PlatformChild, EndingTheGroupEndsWhatTheProgramStarted) {
    TempDir t;
    ChildStart childStart;
    // The program starts a helper in its group and waits for ever; the helper keeps the pipe.
    childStart.program = script(t, "prog", "sleep 1000 &\necho $! > helper.pid\necho started\nwait\n");
    childStart.workingDir = t.path();
    Child c = start(childStart);
    std::string out;
    char buf[64];
    std::size_t got = 0;
    // Reads until the first line arrives, allowing 2 s per read. By then helper.pid has been
    // written, since the script writes it before echoing.
    while (out.find('\n') == std::string::npos && c.read(buf, sizeof buf, got, 2000) == Child::Read::Data)
        out.append(buf, got);
    ASSERT_EQ(out, "started\n");
    EXPECT_FALSE(c.wait(200));  // still running: the wait gives up at its limit
    const pid_t program = static_cast<pid_t>(c.pid());
    const pid_t helper = std::stoi(t.read("helper.pid"));
    // Ending the group must also kill the helper. The read afterwards sees End because the helper
    // was the last holder of the pipe.
    c.endGroup(1000);
    EXPECT_TRUE(c.status().signaled);
    EXPECT_TRUE(gone(program));
    EXPECT_TRUE(gone(helper));
    EXPECT_EQ(c.read(buf, sizeof buf, got, 1000), Child::Read::End);
}

TEST(PlatformChild, AProgramThatEndsWhileItsHelperHoldsThePipe) {
    TempDir t;
    ChildStart childStart;
    childStart.program = script(t, "prog", "sleep 1000 &\necho $! > helper.pid\necho done\nexit 0\n");
    childStart.workingDir = t.path();
    Child c = start(childStart);
    char buf[64];
    std::size_t got = 0;
    ASSERT_EQ(c.read(buf, sizeof buf, got, 2000), Child::Read::Data);
    ASSERT_TRUE(c.wait(5000));
    EXPECT_FALSE(c.status().failed());
    // The helper still holds the pipe: no end of output until the group is ended.
    EXPECT_EQ(c.read(buf, sizeof buf, got, 100), Child::Read::Idle);
    c.endGroup(0);
    EXPECT_FALSE(c.status().failed());  // the program's own status stays
    EXPECT_TRUE(gone(std::stoi(t.read("helper.pid"))));
    EXPECT_EQ(c.read(buf, sizeof buf, got, 1000), Child::Read::End);
}

// exec makes sleep replace the shell, so pid is the sleeping program itself. Leaving the block
// destroys the Child while it still runs.
TEST(PlatformChild, DroppingARunningChildEndsIt) {
    TempDir t;
    ChildStart childStart;
    childStart.program = script(t, "prog", "exec sleep 1000\n");
    childStart.workingDir = t.path();
    pid_t pid = 0;
    {
        Child c = start(childStart);
        pid = static_cast<pid_t>(c.pid());
        ASSERT_TRUE(alive(pid));
    }
    EXPECT_TRUE(gone(pid));
}

// The folder is created with mode 0700. A file sits inside a sub-folder whose write bit is
// removed, so the file cannot be unlinked until that bit is restored; destroying the PrivateFolder
// must still remove the whole tree.
TEST(PlatformChild, PrivateFolderIsOwnAndGoesWithEverythingInIt) {
    std::string path;
    {
        platform::PrivateFolder f("quirn-childtest");
        ASSERT_TRUE(f.ready());
        path = f.path();
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        std::filesystem::create_directories(path + "/sub");
        // A file in a read-only sub-folder must not keep it alive.
        std::FILE* out = std::fopen((path + "/sub/file").c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fclose(out);
        ::chmod((path + "/sub").c_str(), 0500);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// fileStamp gives a link the same stamp as its file and gives nothing for a FIFO, a folder or a
// missing path. Its stamp differs when only the modification time changes.
TEST(PlatformChild, FileStampFollowsLinksAndTellsChanges) {
    TempDir t;
    const std::string file = t.write("prog", "12345");
    std::filesystem::create_symlink(file, t.native("link"));
    ::mkfifo(t.native("fifo").c_str(), 0600);
    const auto a = platform::fileStamp(file);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size, 5u);
    EXPECT_EQ(platform::fileStamp(t.native("link")), a);
    EXPECT_FALSE(platform::fileStamp(t.native("fifo")));
    EXPECT_FALSE(platform::fileStamp(t.path()));
    EXPECT_FALSE(platform::fileStamp(t.native("missing")));
    // Same size, another modification time: another version of the program.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
    // UTIME_OMIT leaves the access time alone, and the modification time is set to 1000 seconds
    // after the epoch. The size stays 5.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const auto b = platform::fileStamp(file);
    ASSERT_TRUE(b);
    EXPECT_NE(*a, *b);
}
