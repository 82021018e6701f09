// The careful opening of the launcher's databases: what a user's cfg folder may hold instead
// of a database is refused with a plain reason, and never overwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/database.h"
#include "testutil.h"

namespace {

using core::Database;
using core::DbError;

// Opens for writing with durable saves and returns null when the open is refused, with the reason
// in `why`; a read-only file still gives a database, with `why` set to ReadOnly, so callers check
// both the pointer and `why`.
std::unique_ptr<Database> openWrite(const std::string& path, core::DbResult& why) {
    return Database::open(path, Database::Access::Write, Database::Sync::Durable, why);
}

TEST(CoreDatabase, WritesAndReadsBackBytesAndVersion) {
    testutil::TempDir dir;
    const std::string path = dir.native("cfg/x.db");
    dir.mkdir("cfg");
    core::DbResult why;
    {
        // The inner block ends the writing connection before the same file is opened again for
        // reading below.
        auto db = openWrite(path, why);
        ASSERT_TRUE(db && why.ok()) << why.reason;
        // A new database reads as schema version 0 until one is set.
        EXPECT_EQ(db->schemaVersion(), 0);
        ASSERT_TRUE(db->exec("CREATE TABLE t(k TEXT, v INTEGER)").ok());
        ASSERT_TRUE(db->setSchemaVersion(3).ok());
        const std::string odd("caf\xe9\0x", 6);  // Windows-1252 and a NUL: kept as bytes
        // The ?1 and ?2 placeholders are bound by number, starting at 1; `bind` returns the
        // statement, so the binds and `run` chain.
        ASSERT_TRUE(db->prepare("INSERT INTO t VALUES(?1, ?2)").bind(1, odd).bind(2, 42).run().ok());
    }
    // Read access with fast sync; the schema version and the row must come back as they were
    // written.
    auto db = Database::open(path, Database::Access::Read, Database::Sync::Fast, why);
    ASSERT_TRUE(db && why.ok()) << why.reason;
    EXPECT_EQ(db->schemaVersion(), 3);
    auto s = db->prepare("SELECT k, v FROM t");
    ASSERT_TRUE(s.step());
    // The length 6 keeps the NUL and the byte after it; a plain literal would stop at the NUL.
    EXPECT_EQ(s.text(0), std::string("caf\xe9\0x", 6));
    EXPECT_EQ(s.integer(1), 42);
    // After the last row `step` is false, and an ok `error()` tells the end of the rows apart from
    // a failed step.
    EXPECT_FALSE(s.step());
    EXPECT_TRUE(s.error().ok());
}

TEST(CoreDatabase, RefusesWhatIsNotADatabaseAndLeavesItAlone) {
    testutil::TempDir dir;
    const std::string text = "[QUIRN]\r\nSkin=None\r\n" + std::string(4096, 'x');
    struct Case {
        const char* name;
        std::function<std::string()> make;  // gives the path to open
        DbError expected;
    };
    // Each case builds its file only when the loop calls `make`, so one case's file is not there
    // yet when an earlier case is opened.
    const Case cases[] = {
        {"text file", [&] { return dir.write("a.db", text); }, DbError::NotDatabase},
        {"link to a file",
         [&] {
             const std::string target = dir.write("target.txt", text);
             const std::string link = dir.native("b.db");
             // EXPECT rather than ASSERT: an ASSERT cannot stand in a lambda that returns a
             // string.
             EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0);
             return link;
         },
         DbError::Link},
        {"dangling link",
         [&] {
             const std::string link = dir.native("c.db");
             EXPECT_EQ(::symlink(dir.native("nowhere.db").c_str(), link.c_str()), 0);
             return link;
         },
         DbError::Link},
        {"folder", [&] { return dir.mkdir("d.db"); }, DbError::NotOrdinary},
        {"fifo",
         [&] {
             const std::string p = dir.native("e.db");
             EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
             return p;
         },
         DbError::NotOrdinary},
    };
    // Every kind is opened for writing and must give null, its own error and a non-empty message
    // for the user.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        core::DbResult why;
        EXPECT_EQ(openWrite(path, why), nullptr);
        EXPECT_EQ(why.error, c.expected) << why.reason;
        EXPECT_FALSE(core::databaseMessage("cfg\\x.db", why).empty());
    }
    // Once the loop is over, the refused files and the link target hold their old bytes, the
    // dangling link's target was not created, and no -wal file was made beside a.db.
    EXPECT_EQ(dir.read("a.db"), text);
    EXPECT_EQ(dir.read("target.txt"), text);
    EXPECT_FALSE(dir.exists("nowhere.db"));
    EXPECT_FALSE(dir.exists("a.db-wal"));
}

TEST(CoreDatabase, ReadOnlyFileOpensForReadingOnly) {
    testutil::TempDir dir;
    const std::string path = dir.native("r.db");
    core::DbResult why;
    {
        auto db = openWrite(path, why);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->exec("CREATE TABLE t(v INTEGER); INSERT INTO t VALUES(7)").ok());
    }
    // The mode is changed only after the writing connection above has closed.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Asked for write access on a read-only file, open still gives a database and reports ReadOnly
    // as a note rather than a failure.
    auto db = openWrite(path, why);
    ASSERT_TRUE(db) << why.reason;
    EXPECT_EQ(why.error, DbError::ReadOnly);
    EXPECT_TRUE(db->readOnly());
    auto s = db->prepare("SELECT v FROM t");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.integer(0), 7);
    // Reads work, but a write through this connection fails.
    EXPECT_FALSE(db->exec("INSERT INTO t VALUES(8)").ok());
}

TEST(CoreDatabase, SecondWriterIsToldLockedNotBlockedForever) {
    testutil::TempDir dir;
    const std::string path = dir.native("l.db");
    core::DbResult why;
    auto first = openWrite(path, why);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->exec("CREATE TABLE t(v INTEGER)").ok());
    // The first writer holds an open transaction with a pending insert, so the second cannot begin
    // its own.
    ASSERT_TRUE(first->begin().ok());
    ASSERT_TRUE(first->exec("INSERT INTO t VALUES(1)").ok());
    auto second = openWrite(path, why);
    ASSERT_TRUE(second) << why.reason;
    // A short busy timeout keeps the second writer's wait bounded.
    second->setBusyTimeout(50);
    const core::DbResult r = second->begin();
    // The second writer's begin ends with Locked instead of waiting on the first.
    EXPECT_EQ(r.error, DbError::Locked) << r.reason;
    ASSERT_TRUE(first->commit().ok());
    // Once the first has committed, the same begin succeeds; the rollback then ends it.
    EXPECT_TRUE(second->begin().ok());
    second->rollback();
}

// Read access never creates a database: a missing path gives Missing and leaves no file behind.
TEST(CoreDatabase, MissingFileForReadingIsToldNotMade) {
    testutil::TempDir dir;
    core::DbResult why;
    EXPECT_EQ(Database::open(dir.native("none.db"), Database::Access::Read, Database::Sync::Fast, why), nullptr);
    EXPECT_EQ(why.error, DbError::Missing);
    EXPECT_FALSE(dir.exists("none.db"));
}

}  // namespace
