// Play history: starts and ends recorded with their totals, the Recent view, plays left
// open by a launcher that was closed, and real processes watched to their end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "personal/personal.h"
#include "personal/views.h"
#include "personal_support.h"

namespace {

using personal::Key;
using personal::KeyView;
using personal::Personal;
using personaltest::dbPath;
using personaltest::goneProcess;

// A child that runs `millis` and ends; reaped by the test when it is done.
pid_t startChild(int millis) {
    // The child sleeps and leaves through _exit, which skips the atexit handlers and stdio
    // flushing it inherited from the test process. The parent gets the pid and reaps the child
    // later with waitpid.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::usleep(static_cast<useconds_t>(millis) * 1000);
        ::_exit(0);
    }
    return pid;
}

// Checks every 10 ms until the watch reports the end or the deadline passes. A false result
// therefore means a timeout.
bool waitEnded(personal::RunningPlay& play, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!play.watch.ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return play.watch.ended();
}

// goneProcess() stands in for the pid, so no real process is watched. A negative duration leaves
// the play open, for tests that end, discard or reconcile it themselves.
std::int64_t record(Personal& p, const Key& key, const char* tab, std::int64_t start, std::int64_t duration) {
    std::int64_t id = 0;
    // EXPECT rather than ASSERT because the gtest ASSERT macros return void, which a function
    // returning a value cannot do.
    EXPECT_TRUE(p.plays().recordStart(key, tab, goneProcess(), start, id).ok());
    if (duration >= 0) {
        EXPECT_TRUE(p.plays().recordEnd(id, start + duration, duration).ok());
    }
    return id;
}

TEST(PersonalPlays, TotalsAndTheRecentViewFollowEveryStartAndEnd) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    {
        Personal p(path);
        record(p, {"Mame", "pong"}, "Arcade(m)", 1000, 60000);
        record(p, {"Mame", "galaga"}, "Arcade(m)", 2000, 30000);
        record(p, {"Mame", "pong"}, "Arcade(m)", 3000, 5000);
        record(p, {"FCEUX", "/roms/smb.nes"}, "Console", 4000, 1000);
        const std::int64_t failed = record(p, {"Mame", "galaga"}, "Arcade(m)", 5000, -1);
        ASSERT_TRUE(p.plays().discard(failed).ok()) << "a start that failed at once is no play";
        const std::int64_t running = record(p, {"Mame", "1942"}, "Arcade(m)", 6000, -1);
        // The play counts from its start, before any end is recorded.
        EXPECT_EQ(p.plays().totals(KeyView{"Mame", "1942"})->plays, 1) << "counted from its start";
        ASSERT_TRUE(p.plays().recordEnd(running, 9000, 3000).ok());
        // A second launcher watching the same emulator closes it again: counted once.
        ASSERT_TRUE(p.plays().recordEnd(running, 9500, 3500).ok());
    }
    Personal p(path);
    struct Row {
        Key key;
        std::int64_t plays, total, last;
    };
    // pong has 2 plays of 60000 + 5000 = 65000 ms, and its last is 3000, the later start rather
    // than an end time. The discarded galaga start at 5000 leaves galaga with 1 play and a last of
    // 2000.
    const Row rows[] = {
        {{"Mame", "pong"}, 2, 65000, 3000},
        {{"Mame", "galaga"}, 1, 30000, 2000},
        {{"Mame", "1942"}, 1, 3000, 6000},
        {{"FCEUX", "/roms/smb.nes"}, 1, 1000, 4000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key.item);
        const personal::PlayTotals* t = p.plays().totals(r.key.view());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->plays, r.plays);
        EXPECT_EQ(t->totalMs, r.total);
        EXPECT_EQ(t->lastMs, r.last);
    }
    EXPECT_EQ(p.plays().totals(KeyView{"Mame", "zaxxon"}), nullptr);

    // Recent lists a tab's keys by their last start, newest first: 1942 at 6000, pong at 3000,
    // galaga at 2000. The Console play stays in its own tab.
    const auto recent = p.plays().recent("Arcade(m)");
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0].key.item, "1942");
    EXPECT_EQ(recent[1].key.item, "pong");
    EXPECT_EQ(recent[2].key.item, "galaga");
    ASSERT_EQ(p.plays().recent("Arcade(m)", 1).size(), 1u);
    EXPECT_EQ(p.plays().recent("Console").at(0).key.emulator, "FCEUX");
    EXPECT_EQ(p.plays().recent("Handhelds").size(), 0u);
}

TEST(PersonalPlays, RecentViewAndPlayColumnsOrderTheRowsOfTheList) {
    testutil::TempDir dir;
    Personal p(dbPath(dir));
    record(p, {"Mame", "b"}, "Arcade(m)", 3000, 100);
    record(p, {"Mame", "b"}, "Arcade(m)", 4000, 100);
    record(p, {"Mame", "c"}, "Arcade(m)", 5000, 900);
    // gone has the newest play but is not in the list. recentRows gives only list rows: c at 5000
    // (row 2), then b at 4000 (row 1). Rows a and d were never played and are left out.
    record(p, {"Mame", "gone"}, "Arcade(m)", 9000, 10);  // not in the list
    const std::vector<Key> list = {{"Mame", "a"}, {"Mame", "b"}, {"Mame", "c"}, {"Mame", "d"}};
    const personal::RowKeys keys = [&](std::size_t r) { return list[r].view(); };

    EXPECT_EQ(personal::recentRows(p.plays(), list.size(), keys), (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(personal::recentRows(p.plays(), list.size(), keys, 1), (std::vector<std::size_t>{2}));
    struct Case {
        personal::PlayColumn column;
        bool descending;
        std::vector<std::size_t> rows;
    };
    // Unplayed rows 0 and 3 keep list order in both directions. With Plays descending, b has 2 and
    // c has 1, then come rows 0 and 3. Ascending puts rows 0 and 3 first, then c, then b. With
    // Time descending, c has 900 ms and b has 200 ms.
    const Case cases[] = {
        {personal::PlayColumn::Plays, true, {1, 2, 0, 3}},
        {personal::PlayColumn::Plays, false, {0, 3, 2, 1}},
        {personal::PlayColumn::Time, true, {2, 1, 0, 3}},
        {personal::PlayColumn::LastPlayed, true, {2, 1, 0, 3}},
        {personal::PlayColumn::LastPlayed, false, {0, 3, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(personal::rowsByPlayColumn(p.plays(), list.size(), keys, c.column, c.descending), c.rows)
            << static_cast<int>(c.column) << " " << c.descending;
}

TEST(PersonalPlays, RealProcessIsWatchedToItsEndWithItsOwnRunTime) {
    testutil::TempDir dir;
    Personal p(dbPath(dir));
    // Both clocks are read before the fork, so the child starts after launchBoot. begin uses
    // launchBoot to tell the started program from an older process holding the same pid.
    const std::int64_t launchBoot = platform::bootMillisNow();
    const std::int64_t launchWall = platform::wallMillisNow();
    const pid_t child = startChild(700);
    auto begun = p.plays().begin({"Mame", "pong"}, "Arcade(m)", child, launchBoot);
    ASSERT_TRUE(begun.play);
    ASSERT_TRUE(begun.saved.ok()) << begun.saved.reason;
    EXPECT_GT(begun.play->id, 0);
    EXPECT_GE(begun.play->watch.fd(), 0);
    EXPECT_EQ(p.plays().totals(KeyView{"Mame", "pong"})->plays, 1);
    const std::int64_t started = p.plays().totals(KeyView{"Mame", "pong"})->lastMs;
    // lastMs is the wall-clock time of the start, so it lies close to the time read before the
    // fork.
    EXPECT_NEAR(static_cast<double>(started), static_cast<double>(launchWall), 60.0);
    // finish refuses while the child is still running.
    EXPECT_FALSE(p.plays().finish(*begun.play, platform::wallMillisNow()).ok()) << "it still runs";

    ASSERT_TRUE(waitEnded(*begun.play));
    ASSERT_TRUE(p.plays().finish(*begun.play, platform::wallMillisNow()).ok());
    ::waitpid(child, nullptr, 0);
    const personal::PlayTotals* t = p.plays().totals(KeyView{"Mame", "pong"});
    // The child sleeps 700 ms, so a total between 690 and 900 ms shows the time comes from the
    // process's own run.
    EXPECT_GE(t->totalMs, 690);
    EXPECT_LE(t->totalMs, 900);

    // A pid that names a process older than the launch is not the started program.
    const pid_t older = startChild(2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // This child has run for about 100 ms before the boot time passed here, so it is older than
    // the launch, and begin refuses it.
    EXPECT_FALSE(p.plays().begin({"Mame", "x"}, "Arcade(m)", older, platform::bootMillisNow()).play);
    ::kill(older, SIGKILL);
    ::waitpid(older, nullptr, 0);
    // After the kill and the reap the pid names no process, so even the earlier launch time gets
    // no play. No refused begin leaves any totals behind.
    EXPECT_FALSE(p.plays().begin({"Mame", "x"}, "Arcade(m)", older, launchBoot).play) << "it has ended";
    EXPECT_EQ(p.plays().totals(KeyView{"Mame", "x"}), nullptr);
}

TEST(PersonalPlays, PlaysLeftOpenAreWatchedAgainOrClosedAtTheNextStart) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    const std::int64_t launchBoot = platform::bootMillisNow();
    // The child runs 1200 ms, longer than the first launcher's scope plus the 300 ms pause, so it
    // is still running when the second launcher looks.
    const pid_t child = startChild(1200);
    std::int64_t runningId = 0;
    {
        // The first launcher starts two emulators and is closed while they run.
        Personal first(path);
        auto begun = first.plays().begin({"Mame", "pong"}, "Arcade(m)", child, launchBoot);
        ASSERT_TRUE(begun.play && begun.saved.ok());
        runningId = begun.play->id;
        std::int64_t id = 0;
        // goneProcess() names no live process, so reconcile must close this play rather than watch
        // it.
        ASSERT_TRUE(first.plays().recordStart({"Mame", "lost"}, "Arcade(m)", goneProcess(), 500, id).ok());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Personal second(path);
    // reconcile closes the play whose process is gone and hands back pong, still running, with its
    // id, key and tab. The second launcher then watches pong to its end.
    auto found = second.plays().reconcile(platform::wallMillisNow());
    ASSERT_TRUE(found.saved.ok()) << found.saved.reason;
    EXPECT_EQ(found.closed, 1u);
    ASSERT_EQ(found.running.size(), 1u);
    personal::RunningPlay& play = found.running[0];
    EXPECT_EQ(play.id, runningId);
    EXPECT_EQ(play.key, (Key{"Mame", "pong"}));
    EXPECT_EQ(play.tab, "Arcade(m)");

    ASSERT_TRUE(waitEnded(play));
    ASSERT_TRUE(second.plays().finish(play, platform::wallMillisNow()).ok());
    ::waitpid(child, nullptr, 0);
    // Its time runs from the program's own start, not from the second launcher's.
    const personal::PlayTotals* pong = second.plays().totals(KeyView{"Mame", "pong"});
    // 1190 to 1400 ms matches the child's 1200 ms from launchBoot. Timing from the second
    // launcher's start would give about 300 ms less.
    EXPECT_GE(pong->totalMs, 1190);
    EXPECT_LE(pong->totalMs, 1400);
    // The one whose process was gone counts as a play, its unknown time does not.
    const personal::PlayTotals* lost = second.plays().totals(KeyView{"Mame", "lost"});
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->plays, 1);
    // The closed play counts as one play, and its unknown run adds 0 ms.
    EXPECT_EQ(lost->totalMs, 0);
    // Nothing is left open.
    Personal third(path);
    // A third launcher finds nothing closed and nothing running, so reconcile left no play open.
    const auto again = third.plays().reconcile(platform::wallMillisNow());
    EXPECT_EQ(again.closed, 0u);
    EXPECT_TRUE(again.running.empty());
}

TEST(PersonalPlays, WithoutAUsableFileTheEmulatorIsStillWatched) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    // A FIFO at the database path keeps the file from being used, so Personal reports a message.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    Personal p(path);
    ASSERT_FALSE(p.message().empty());
    const std::int64_t launchBoot = platform::bootMillisNow();
    const pid_t child = startChild(200);
    auto begun = p.plays().begin({"Mame", "pong"}, "Arcade(m)", child, launchBoot);
    // begin still returns a watch on the child, but nothing is saved and the play id stays 0.
    ASSERT_TRUE(begun.play) << "the window still learns when the emulator ends";
    EXPECT_FALSE(begun.saved.ok());
    EXPECT_EQ(begun.play->id, 0);
    ASSERT_TRUE(waitEnded(*begun.play));
    // With nothing saved, finish fails. The play list stays empty, and reconcile finds nothing
    // running.
    EXPECT_FALSE(p.plays().finish(*begun.play, 0).ok());
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(p.plays().size(), 0u);
    EXPECT_TRUE(p.plays().reconcile(0).running.empty());
}

}  // namespace
