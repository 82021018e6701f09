// The personal database's file: what a cfg folder may hold instead of it, a writer killed
// in the middle, two launchers at once, a full disk. Earlier data is never lost and a file
// that is not ours is never written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "child_process.h"
#include "personal/personal.h"
#include "personal_support.h"

namespace {

using personal::Key;
using personal::Personal;
using personaltest::dbPath;

constexpr const char* kTab = "Arcade(m)";

// Numbered keys for one emulator. writePair and expectPairs use the same i, so their checks line
// up.
Key setKey(int i) { return {"Mame", "set" + std::to_string(i)}; }

// Opens a read-only connection and returns the first integer of the query's first row. It returns
// -1 when the file cannot be opened or the query yields no row.
std::int64_t count(const std::string& path, const char* sql) {
    core::DbResult why;
    auto db = core::Database::open(path, core::Database::Access::Read, core::Database::Sync::Fast, why);
    if (!db) return -1;
    auto s = db->prepare(sql);
    return s.step() ? s.integer(0) : -1;
}

// True only when the file opens and SQLite's integrity check answers with the single row ok.
bool intact(const std::string& path) {
    core::DbResult why;
    auto db = core::Database::open(path, core::Database::Access::Read, core::Database::Sync::Fast, why);
    if (!db) return false;
    auto s = db->prepare("PRAGMA integrity_check");
    return s.step() && s.text(0) == "ok";
}

// One favourite and one play, each in its own durable write.
void writePair(Personal& p, int i) {
    // The favourite's time is 1000+i. The play starts at 5000+i, ends at 6000+i and lasts 1000 ms.
    // expectPairs checks these same numbers.
    ASSERT_TRUE(p.favourites().set(setKey(i), kTab, true, 1000 + i).saved.ok());
    std::int64_t id = 0;
    ASSERT_TRUE(p.plays().recordStart(setKey(i), kTab, personaltest::goneProcess(i), 5000 + i, id).ok());
    ASSERT_TRUE(p.plays().recordEnd(id, 6000 + i, 1000).ok());
}

// Opens the file afresh and checks that exactly the committed pairs are present. Each must have
// one play of 1000 ms whose last start is 5000+i, and the file must pass the integrity check.
void expectPairs(const std::string& path, const std::set<int>& committed) {
    Personal p(path);
    ASSERT_TRUE(p.message().empty()) << p.message();
    EXPECT_EQ(p.favourites().size(), committed.size());
    for (const int i : committed) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(p.favourites().contains(setKey(i).view()));
        const personal::PlayTotals* t = p.plays().totals(setKey(i).view());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->plays, 1);
        EXPECT_EQ(t->totalMs, 1000);
        EXPECT_EQ(t->lastMs, 5000 + i);
    }
    EXPECT_TRUE(intact(path));
}

// Six kinds of thing are placed where the database belongs. Each must be refused with the path and
// a reason in the message, and must be left exactly as it was.
TEST(PersonalStore, RefusesWhatIsNotItsFileAndLeavesItAlone) {
    testutil::TempDir dir;
    const std::string text = "[QUIRN]\r\nSkin=None\r\n" + std::string(5000, 'x');
    // A real SQLite file of another purpose, with a version table of its own.
    const std::string other = dir.native("other.db");
    {
        core::DbResult why;
        auto db = core::Database::open(other, core::Database::Access::Write, core::Database::Sync::Durable, why);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("CREATE TABLE machines(name TEXT)").ok());
        // The other file gets a version number of its own, yet it must still be refused as some
        // other database.
        ASSERT_TRUE(db->setSchemaVersion(1).ok());
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;  // puts something at the path
        const char* reason;
    };
    // The last case is a hard link, so a write through the path would land in other. That is
    // checked after the loop.
    const Case cases[] = {
        {"text file", [&](const std::string& p) { std::ofstream(p, std::ios::binary) << text; }, "not a database"},
        {"link to a text file",
         [&](const std::string& p) { ASSERT_EQ(::symlink(dir.write("t.txt", text).c_str(), p.c_str()), 0); },
         "link"},
        {"dangling link",
         [&](const std::string& p) { ASSERT_EQ(::symlink(dir.native("nowhere.db").c_str(), p.c_str()), 0); },
         "link"},
        {"folder", [&](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }, "not an ordinary file"},
        {"fifo", [&](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not an ordinary file"},
        {"another database", [&](const std::string& p) { ASSERT_EQ(::link(other.c_str(), p.c_str()), 0); },
         "some other database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::TempDir install;
        const std::string path = dbPath(install);
        c.make(path);
        // lstat, not stat, so a link's own times and size are compared rather than its target's.
        struct stat before {};
        ::lstat(path.c_str(), &before);
        // A FIFO is never opened here: reading it would wait for a writer.
        const bool plain = S_ISREG(before.st_mode);
        const std::string bytes = plain ? install.read("cfg/personal.db") : "";
        Personal p(path);
        EXPECT_NE(p.message().find("cfg\\personal.db"), std::string::npos) << p.message();
        EXPECT_NE(p.message().find(c.reason), std::string::npos) << p.message();
        EXPECT_FALSE(p.keeps());
        // The launcher goes on: no marks, a change refused with a reason, nothing written.
        const auto changed = p.favourites().toggle(setKey(1), kTab, 1);
        EXPECT_FALSE(changed.saved.ok());
        EXPECT_FALSE(changed.on);
        EXPECT_FALSE(p.favourites().contains(setKey(1).view()));
        EXPECT_FALSE(p.remember({"Console", {}, "g", "s"}).ok());
        EXPECT_EQ(p.remembered(), personal::Remembered{});
        struct stat after {};
        ::lstat(path.c_str(), &after);
        // The same modification nanoseconds and size show nothing touched the entry. This also
        // covers the folder and FIFO, whose bytes are never read.
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_size, before.st_size);
        if (plain) {
            EXPECT_EQ(install.read("cfg/personal.db"), bytes);
        }
        // No SQLite write-ahead log appears beside the path.
        EXPECT_FALSE(install.exists("cfg/personal.db-wal"));
    }
    // After the loop: the linked database gained no favourites table, the text target is
    // unchanged, and the dangling link's target was never created.
    EXPECT_EQ(count(other, "SELECT count(*) FROM sqlite_master WHERE name='favourites'"), 0);
    EXPECT_EQ(dir.read("t.txt"), text);
    EXPECT_FALSE(dir.exists("nowhere.db"));
}

// A file this store wrote, then made read-only with mode 0444. Its data is still shown, every
// change is refused with ReadOnly, and its bytes stay the same.
TEST(PersonalStore, ReadOnlyFileIsShownAndNeverChanged) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    {
        Personal p(path);
        ASSERT_TRUE(p.keeps()) << p.message();
        writePair(p, 1);
        ASSERT_TRUE(p.remember({"Console", {}, "geom", ""}).ok());
    }
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string bytes = dir.read("cfg/personal.db");
    Personal p(path);
    EXPECT_NE(p.message().find("can only be read"), std::string::npos) << p.message();
    EXPECT_FALSE(p.keeps());
    EXPECT_TRUE(p.favourites().contains(setKey(1).view()));
    ASSERT_NE(p.plays().totals(setKey(1).view()), nullptr);
    EXPECT_EQ(p.remembered().geometry, "geom");
    const auto changed = p.favourites().toggle(setKey(1), kTab, 9);
    EXPECT_EQ(changed.saved.error, core::DbError::ReadOnly);
    // The toggle from on was refused, so the mark stays on in memory, as it is in the file.
    EXPECT_TRUE(changed.on) << "a change that was not kept is not shown";
    EXPECT_TRUE(p.favourites().contains(setKey(1).view()));
    std::int64_t id = 0;
    EXPECT_FALSE(p.plays().recordStart(setKey(2), kTab, personaltest::goneProcess(), 1, id).ok());
    EXPECT_EQ(dir.read("cfg/personal.db"), bytes);
}

// The schema version is set one past what this build knows. The data is still read, but writes are
// refused, so the file keeps one favourite.
TEST(PersonalStore, NewerLaunchersFileIsReadNotWritten) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    {
        Personal p(path);
        writePair(p, 1);
    }
    {
        core::DbResult why;
        auto db = core::Database::open(path, core::Database::Access::Write, core::Database::Sync::Durable, why);
        ASSERT_TRUE(db->setSchemaVersion(personal::kSchemaVersion + 1).ok());
    }
    Personal p(path);
    EXPECT_NE(p.message().find("newer version"), std::string::npos) << p.message();
    EXPECT_TRUE(p.favourites().contains(setKey(1).view()));
    EXPECT_FALSE(p.favourites().toggle(setKey(1), kTab, 2).saved.ok());
    EXPECT_EQ(count(path, "SELECT count(*) FROM favourites"), 1);
}

// After the fork, the child writes and is killed while the parent waits, then the parent checks
// the file.
TEST(PersonalStore, WriterKilledInTheMiddleOfAWriteLosesOnlyThatWrite) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    // The child commits ten favourites and plays, then dies holding a write transaction
    // that has already written more.
    const pid_t child = ::fork();
    if (child == 0) {
        Personal p(path);
        for (int i = 0; i < 10; ++i) writePair(p, i);
        core::DbResult why;
        auto raw = core::Database::open(path, core::Database::Access::Write, core::Database::Sync::Durable, why);
        // Exit code 3 means the raw open or begin failed. The parent's check then reports that the
        // child ended otherwise than by SIGKILL.
        if (!raw || !raw->begin().ok()) ::_exit(3);
        // 1900 inserts and an update of every totals row are made inside the open transaction, so
        // the kill leaves real pending changes behind.
        for (int i = 100; i < 2000; ++i)
            (void)raw->prepare("INSERT INTO favourites VALUES(?1, ?2, 'Arcade(m)', 0)").bind(1, "Mame").bind(2, "set" + std::to_string(i)).run();
        (void)raw->exec("UPDATE play_totals SET plays = plays + 100");
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended otherwise: " << status;
    std::set<int> committed;
    for (int i = 0; i < 10; ++i) committed.insert(i);
    // Only sets 0 to 9 may be present: none of the 1900 extra favourites, and every play count
    // still 1, not 101.
    expectPairs(path, committed);
}

// The child writes pairs without end and sends each index down the pipe after its write returns.
// The parent kills it once it knows of at least 40, then compares the file with what it was told.
TEST(PersonalStore, WriterKilledAtAnyMomentKeepsEveryCommittedWrite) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    { Personal p(path); }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        Personal p(path);
        for (int i = 0;; ++i) {
            writePair(p, i);
            (void)!::write(fds[1], &i, sizeof i);  // told only once committed
        }
    }
    ::close(fds[1]);
    std::set<int> committed;
    // After the kill, the second read loop drains indices already in the pipe. It sees end of file
    // once the dead child's write end closes, since the parent closed its own copy first.
    int i = 0;
    while (committed.size() < 40 && ::read(fds[0], &i, sizeof i) == sizeof i) committed.insert(i);
    ::kill(child, SIGKILL);
    while (::read(fds[0], &i, sizeof i) == sizeof i) committed.insert(i);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    ASSERT_GE(committed.size(), 40u);
    // The child may have committed one more write that it could not tell: at most one.
    Personal p(path);
    EXPECT_LE(p.favourites().size(), committed.size() + 1);
    for (const int c : committed) EXPECT_TRUE(p.favourites().contains(setKey(c).view())) << c;
    for (const int c : committed) {
        const personal::PlayTotals* t = p.plays().totals(setKey(c).view());
        ASSERT_NE(t, nullptr) << c;
        EXPECT_EQ(t->plays, 1);
    }
    EXPECT_TRUE(intact(path));
}

// Two processes, each with its own Personal on the same file, each write 60 favourites, toggle one
// shared mark and record plays of one shared set. No write may fail and none may be lost.
TEST(PersonalStore, TwoLaunchersWritingAtOnceLoseNothing) {
    testutil::TempDir dir;
    const std::string path = dbPath(dir);
    { Personal p(path); }
    constexpr int kEach = 60;
    // writer(first) returns a closure over keys first to first+59 that collects failure words. An
    // empty string means every write succeeded.
    auto writer = [&](int first) {
        return [&, first] {
            Personal p(path);
            std::string failures;
            for (int i = first; i < first + kEach; ++i) {
                if (!p.favourites().set(setKey(i), kTab, true, i).saved.ok()) failures += "fav ";
                // Both flip one shared mark, as the file has it: an even number of flips.
                const auto t = p.favourites().toggle({"Mame", "shared"}, kTab, i);
                if (!t.saved.ok()) failures += "toggle:" + t.saved.reason + " ";
                std::int64_t id = 0;
                if (!p.plays().recordStart({"Mame", "both"}, kTab, personaltest::goneProcess(i), i, id).ok() ||
                    !p.plays().recordEnd(id, i + 10, 10).ok())
                    failures += "play ";
            }
            return failures;
        };
    };
    const pid_t a = ::fork();
    if (a == 0) {
        // The forked child runs keys 0 to 59 and reports through its exit status, while the parent
        // runs 1000 to 1059 at the same time.
        const std::string f = writer(0)();
        ::_exit(f.empty() ? 0 : 1);
    }
    const std::string mine = writer(1000)();
    int status = 0;
    ::waitpid(a, &status, 0);
    EXPECT_EQ(mine, "");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other launcher failed a write";
    Personal p(path);
    // 120 distinct marks (60 + 60). The shared mark was toggled 120 times, an even count, so it
    // ends off and adds none.
    EXPECT_EQ(p.favourites().size(), 2u * kEach) << "the shared mark is flipped an even number of times";
    EXPECT_FALSE(p.favourites().contains(Key{"Mame", "shared"}.view()));
    const personal::PlayTotals* t = p.plays().totals(Key{"Mame", "both"}.view());
    ASSERT_NE(t, nullptr);
    // Every play is counted: 120 plays of 10 ms each make 1200 ms, stored as 120 rows in plays.
    EXPECT_EQ(t->plays, 2 * kEach);
    EXPECT_EQ(t->totalMs, 2 * kEach * 10);
    EXPECT_EQ(count(path, "SELECT count(*) FROM plays"), 2 * kEach);
    EXPECT_TRUE(intact(path));
}

// In a child process, a 1 MiB file system is mounted at cfg and favourites with long names are
// added until a write fails. The child reports four fields: the count kept, the count found on
// reopening, the error code, and integrity.
TEST(PersonalStore, FullDiskRefusesTheWriteAndKeepsEveryEarlierOne) {
    testutil::TempDir dir;
    const std::string cfg = dir.mkdir("cfg");
    const auto got = testchild::run([&]() -> std::string {
        if (!testchild::mountSmallDisk(cfg, 1024 * 1024)) return testchild::kSkip;
        const std::string path = cfg + "/personal.db";
        int kept = 0;
        core::DbResult failure;
        {
            Personal p(path);
            if (!p.keeps()) return "open: " + p.message();
            const std::string filler(200, 'x');
            // The loop stops at the first failed save; 100000 is only an upper bound.
            for (int i = 0; i < 100000 && failure.ok(); ++i) {
                // The 200-character filler makes each key large, so the small disk fills after a
                // modest number of writes.
                failure = p.favourites().set({"FCEUX", "/roms/" + filler + std::to_string(i)}, "Console", true, i).saved;
                if (failure.ok()) ++kept;
            }
        }
        Personal again(path);
        std::size_t found = again.favourites().size();
        // Four space-separated fields, parsed back by sscanf in the parent.
        return std::to_string(kept) + " " + std::to_string(found) + " " + std::to_string(static_cast<int>(failure.error)) +
               " " + (intact(path) ? "intact" : "damaged");
    });
    ASSERT_TRUE(got) << "the child died";
    if (*got == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    int kept = 0, error = 0;
    std::size_t found = 0;
    char state[16] = {};
    // %15s leaves room for the terminator in the 16-byte state buffer.
    ASSERT_EQ(std::sscanf(got->c_str(), "%d %zu %d %15s", &kept, &found, &error, state), 4) << *got;
    // More than 10 kept shows the disk filled after real writes. found equal to kept shows the
    // failed write added no row and removed none before it.
    EXPECT_GT(kept, 10) << *got;
    EXPECT_EQ(found, static_cast<std::size_t>(kept));
    EXPECT_EQ(error, static_cast<int>(core::DbError::DiskFull));
    EXPECT_STREQ(state, "intact");
}

}  // namespace
