// Shell scripts run with /bin/sh in a folder of their own, in their own process group,
// waited for within a time limit.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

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
