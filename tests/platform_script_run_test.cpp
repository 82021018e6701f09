// Shell scripts run with /bin/sh in a folder of their own, in their own process group,
// waited for within a time limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/script_run.h"
#include "testutil.h"

using platform::ScriptOutcome;
using testutil::TempDir;

namespace {

platform::ScriptRun scriptRun(const TempDir& t, const std::string& body, double limit = 10) {
    platform::ScriptRun r;
    r.script = t.write("s.bat", body);
    r.workingDir = t.mkdir("work");
    r.limitSeconds = limit;
    return r;
}

// A process that is gone, or ended and waiting to be reaped by whoever adopted it.
bool ended(long pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), {});
    auto state = stat.rfind(") ");
    return stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
}

// Waits a little for `pid` to end: init reaps adopted processes in its own time.
bool endsSoon(long pid) {
    for (int i = 0; i < 200 && !ended(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ended(pid);
}

}  // namespace

TEST(PlatformScriptRun, OutcomeFollowsHowTheScriptEnded) {
    struct Row {
        const char* body;
        ScriptOutcome want;
    } rows[] = {
        {"exit 0\n", ScriptOutcome::Finished},
        {"true\n", ScriptOutcome::Finished},
        {"exit 3\n", ScriptOutcome::Failed},
        {"kill -9 $$\n", ScriptOutcome::Failed},
        {"syntax error (\n", ScriptOutcome::Failed},
    };
    for (const Row& r : rows) {
        TempDir t;
        EXPECT_EQ(platform::runScript(scriptRun(t, r.body)), r.want) << r.body;
    }
}

TEST(PlatformScriptRun, ScriptGetsItsArgumentsEnvironmentFolderAndNoInput) {
    TempDir t;
    ::setenv("QUIRN_TEST_KEPT", "kept", 1);
    ::setenv("QUIRN_TEST_SET", "old", 1);
    auto run = scriptRun(t,
                         "printf '%s|' \"$0\" \"$1\" \"$2\" \"$#\" \"$QUIRN_TEST_KEPT\" \"$QUIRN_TEST_SET\" "
                         "\"$(pwd)\" > out\n"
                         "env | grep -c '^QUIRN_TEST_SET=' >> out\n"
                         "read line; echo \"[$line]\" >> out\n");
    run.args = {"/usr/games/", "mame \"x\""};
    run.environment = {{"QUIRN_TEST_SET", "new value"}};
    EXPECT_EQ(platform::runScript(run), ScriptOutcome::Finished);
    ::unsetenv("QUIRN_TEST_KEPT");
    ::unsetenv("QUIRN_TEST_SET");
    EXPECT_EQ(t.read("work/out"), run.script + "|/usr/games/|mame \"x\"|2|kept|new value|" + t.native("work") +
                                      "|1\n[]\n");
}

TEST(PlatformScriptRun, FolderThatCannotBeEnteredFailsTheRun) {
    TempDir t;
    auto run = scriptRun(t, "touch ran\n");
    run.workingDir = t.native("missing");
    EXPECT_EQ(platform::runScript(run), ScriptOutcome::Failed);
    EXPECT_FALSE(t.exists("missing/ran"));
}

TEST(PlatformScriptRun, AtTheLimitTheWholeGroupIsEndedAndThePumpRanMeanwhile) {
    TempDir t;
    // A helper in the background and a shell that will not end on SIGTERM.
    auto run = scriptRun(t, "trap '' TERM\nsleep 30 & echo $! > bg\nwhile :; do sleep 1; done\n", 0.5);
    int pumps = 0;
    const double start = platform::secondsNow();
    EXPECT_EQ(platform::runScript(run, [&] { ++pumps; }), ScriptOutcome::TimedOut);
    const double took = platform::secondsNow() - start;
    EXPECT_GE(took, 0.5);
    EXPECT_LT(took, 5.0);  // SIGTERM ignored: killed two seconds later
    EXPECT_GT(pumps, 5);
    const std::string bg = t.read("work/bg");
    ASSERT_FALSE(bg.empty());
    EXPECT_TRUE(endsSoon(std::stol(bg))) << "the background helper was left running";
}

TEST(PlatformScriptRun, HelpersLeftBehindByAFinishedScriptAreEnded) {
    TempDir t;
    auto run = scriptRun(t, "sleep 30 & echo $! > bg\n");
    EXPECT_EQ(platform::runScript(run), ScriptOutcome::Finished);
    const std::string bg = t.read("work/bg");
    ASSERT_FALSE(bg.empty());
    EXPECT_TRUE(endsSoon(std::stol(bg)));
}

namespace {

// Gone altogether: not running, and not left as anybody's zombie.
bool goneSoon(long pid) {
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (int i = 0; i < 200 && ::access(stat.c_str(), F_OK) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ::access(stat.c_str(), F_OK) != 0;
}

// The number in `file` once the script has written it, or 0 after a few seconds.
long pidIn(const TempDir& t, const std::string& file) {
    for (int i = 0; i < 500; ++i) {
        const std::string text = t.exists(file) ? t.read(file) : "";
        if (!text.empty() && text.back() == '\n') return std::stol(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace

// A helper that left the group and the session (setsid) is ended with the run however the
// run ends: cancelled from another thread, at the limit, or after the script finished.
TEST(PlatformScriptRun, HelpersThatLeftTheGroupAreEndedAndReaped) {
    const std::string helpers = "setsid sleep 1000 & echo $! > escaped.tmp && mv escaped.tmp escaped\n"
                                "sleep 1000 & echo $! > grouped.tmp && mv grouped.tmp grouped\n";
    struct Row {
        const char* name;
        std::string body;
        bool cancel;
        double limit;
        ScriptOutcome want;
    } rows[] = {
        {"cancelled", helpers + "wait\n", true, 60, ScriptOutcome::Cancelled},
        {"timed out", helpers + "wait\n", false, 1.0, ScriptOutcome::TimedOut},
        {"finished", helpers + "sleep 0.3\n", false, 60, ScriptOutcome::Finished},
    };
    for (const Row& r : rows) {
        TempDir t;
        auto run = scriptRun(t, r.body, r.limit);
        std::atomic<bool> cancel{false};
        run.cancel = &cancel;
        long escaped = 0, grouped = 0;
        std::thread user([&] {
            escaped = pidIn(t, "work/escaped");
            grouped = pidIn(t, "work/grouped");
            if (r.cancel) cancel = true;
        });
        const ScriptOutcome got = platform::runScript(run);
        user.join();
        EXPECT_EQ(got, r.want) << r.name;
        ASSERT_GT(escaped, 0) << r.name;
        ASSERT_GT(grouped, 0) << r.name;
        EXPECT_TRUE(goneSoon(escaped)) << r.name << ": the setsid helper was left running";
        EXPECT_TRUE(goneSoon(grouped)) << r.name << ": the helper in the group was left running";
        ::kill(static_cast<pid_t>(escaped), SIGKILL);  // a failed check leaves nothing behind
        ::kill(static_cast<pid_t>(grouped), SIGKILL);
    }
}

// Cancel ends a script that ignores SIGTERM too (killed after the grace time).
TEST(PlatformScriptRun, CancelEndsAScriptThatIgnoresTerm) {
    TempDir t;
    auto run = scriptRun(t, "trap '' TERM\necho $$ > me.tmp && mv me.tmp me\nwhile :; do sleep 1; done\n", 60);
    std::atomic<bool> cancel{false};
    run.cancel = &cancel;
    long me = 0;
    std::thread user([&] {
        me = pidIn(t, "work/me");
        cancel = true;
    });
    EXPECT_EQ(platform::runScript(run), ScriptOutcome::Cancelled);
    user.join();
    ASSERT_GT(me, 0);
    EXPECT_TRUE(goneSoon(me));
}
