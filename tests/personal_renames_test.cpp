// A new emulator version renames sets: favourites and plays follow through the rename map,
// once; dropped sets keep their data.
#include <gtest/gtest.h>

#include "personal/personal.h"
#include "personal_support.h"

namespace {

using personal::Key;
using personal::KeyView;
using personal::Personal;
using personal::RenameMap;

// Table of resolveRenames cases. Chains collapse to their final name, swaps and cycles keep each
// pair as given, a repeated old name keeps only its first pair, and pairs that change nothing or
// have an empty side are dropped.
TEST(PersonalRenames, ResolvesChainsCyclesAndDuplicates) {
    struct Case {
        const char* name;
        RenameMap in;
        RenameMap out;
    };
    const Case cases[] = {
        {"one", {{"a", "b"}}, {{"a", "b"}}},
        {"chain", {{"a", "b"}, {"b", "c"}}, {{"a", "c"}, {"b", "c"}}},
        {"chain given backwards", {{"b", "c"}, {"a", "b"}}, {{"b", "c"}, {"a", "c"}}},
        {"swap", {{"a", "b"}, {"b", "a"}}, {{"a", "b"}, {"b", "a"}}},
        {"cycle of three", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}},
        {"chain into a cycle", {{"x", "a"}, {"a", "b"}, {"b", "a"}}, {{"x", "a"}, {"a", "b"}, {"b", "a"}}},
        {"first pair of a name wins", {{"a", "b"}, {"a", "c"}}, {{"a", "b"}}},
        {"no change, empty names", {{"a", "a"}, {"", "b"}, {"c", ""}}, {}},
        {"case matters", {{"Pong", "pong"}}, {{"Pong", "pong"}}},
    };
    // Each case's name goes to the failure message, and EXPECT_EQ does not stop the loop, so every
    // failing row is reported.
    for (const Case& c : cases) EXPECT_EQ(personal::resolveRenames(c.in), c.out) << c.name;
}

// Fixture with a fresh database file per test, plus helpers that write or read one emulator's
// favourites and plays.
class PersonalRenamesDb : public ::testing::Test {
protected:
    void SetUp() override { p = std::make_unique<Personal>(personaltest::dbPath(dir)); }
    void mark(const char* set, const char* emulator = "Mame") {
        ASSERT_TRUE(p->favourites().set({emulator, set}, "Arcade(m)", true, 1).saved.ok());
    }
    // Records one finished play: it starts at start, ends at start+ms and lasts ms. The process
    // given is one that is not running.
    void play(const char* set, std::int64_t start, std::int64_t ms) {
        std::int64_t id = 0;
        ASSERT_TRUE(p->plays().recordStart({"Mame", set}, "Arcade(m)", personaltest::goneProcess(), start, id).ok());
        ASSERT_TRUE(p->plays().recordEnd(id, start + ms, ms).ok());
    }
    bool marked(const char* set, const char* emulator = "Mame") const {
        return p->favourites().contains(KeyView{emulator, set});
    }
    // -1 stands for no totals row at all, which lets the tests tell a key that lost its data from
    // one that kept it.
    std::int64_t played(const char* set) const {
        const personal::PlayTotals* t = p->plays().totals(KeyView{"Mame", set});
        return t ? t->totalMs : -1;
    }
    testutil::TempDir dir;
    std::unique_ptr<Personal> p;
};

TEST_F(PersonalRenamesDb, DataFollowsTheRenameAndMergesWithTheNewName) {
    mark("pacmanf");
    play("pacmanf", 100, 1000);
    play("pacmanf", 200, 2000);
    mark("pacmanf", "Raine");  // another emulator's set of that name stays
    mark("galaxian");
    play("galaxian", 300, 10);
    mark("galaxiann");         // already played and marked under the new name
    play("galaxiann", 400, 5);
    mark("dropped");           // the new version dropped it: kept as it is

    // Only the first two pairs touch stored data; nothing was ever stored under none.
    const personal::RenameResult r =
        p->applyRenames("Mame", {{"pacmanf", "pacmanfast"}, {"galaxian", "galaxiann"}, {"none", "other"}});
    ASSERT_TRUE(r.saved.ok()) << r.saved.reason;
    // Worked counts: two favourites move (pacmanf, galaxian) and three plays move (two of pacmanf,
    // one of galaxian). applied is 3, so the none pair counts although it moved nothing.
    EXPECT_EQ(r.favourites, 2u);
    EXPECT_EQ(r.plays, 3u);
    EXPECT_EQ(r.applied, 3u);

    EXPECT_FALSE(marked("pacmanf"));
    EXPECT_TRUE(marked("pacmanfast"));
    EXPECT_TRUE(marked("pacmanf", "Raine"));
    EXPECT_EQ(played("pacmanf"), -1);
    // 3000 is the 1000 + 2000 ms of pacmanf's two plays, now held under the new name.
    EXPECT_EQ(played("pacmanfast"), 3000);
    EXPECT_EQ(p->plays().totals(KeyView{"Mame", "pacmanfast"})->plays, 2);
    EXPECT_FALSE(marked("galaxian"));
    EXPECT_TRUE(marked("galaxiann"));
    // The totals merge: galaxian's 10 ms plus the 5 ms galaxiann already had makes 15, and lastMs
    // keeps the later start, 400.
    EXPECT_EQ(played("galaxiann"), 15);
    EXPECT_EQ(p->plays().totals(KeyView{"Mame", "galaxiann"})->lastMs, 400);
    EXPECT_TRUE(marked("dropped"));
    // Four marks remain: pacmanfast, galaxiann (two marks merged into one), the other emulator's
    // pacmanf, and dropped.
    EXPECT_EQ(p->favourites().size(), 4u);

    // Kept in the file: a later start sees the same.
    Personal again(personaltest::dbPath(dir));
    EXPECT_TRUE(again.favourites().contains(KeyView{"Mame", "pacmanfast"}));
    EXPECT_EQ(again.plays().totals(KeyView{"Mame", "pacmanfast"})->totalMs, 3000);
}

// The swap exchanges a's and b's data instead of merging them. The chain x->y->z sends x's data
// straight to z and leaves nothing at y.
TEST_F(PersonalRenamesDb, SwapsAndChainsNeverMixTwoGames) {
    mark("a");
    play("a", 1, 100);
    play("b", 2, 20);
    play("x", 3, 3);
    ASSERT_TRUE(p->applyRenames("Mame", {{"a", "b"}, {"b", "a"}, {"x", "y"}, {"y", "z"}}).saved.ok());
    EXPECT_TRUE(marked("b"));
    EXPECT_FALSE(marked("a"));
    EXPECT_EQ(played("b"), 100);
    EXPECT_EQ(played("a"), 20);
    EXPECT_EQ(played("z"), 3);
    EXPECT_EQ(played("y"), -1);
    EXPECT_EQ(played("x"), -1);
}

TEST_F(PersonalRenamesDb, EachPairIsAppliedOnceSoAReturningOldNameKeepsItsData) {
    mark("old");
    ASSERT_EQ(p->applyRenames("Mame", {{"old", "new"}}).applied, 1u);
    EXPECT_TRUE(marked("new"));
    // A later version brings a set called "old" back; the user marks and plays it. The
    // next list's map still holds the old pair: the new set's data stays where it is.
    mark("old");
    play("old", 10, 50);
    // Only new->newer counts as applied. old->new was applied before and is skipped, so the
    // returning old set keeps its mark and play.
    const personal::RenameResult again = p->applyRenames("Mame", {{"old", "new"}, {"new", "newer"}});
    ASSERT_TRUE(again.saved.ok());
    EXPECT_EQ(again.applied, 1u);
    EXPECT_TRUE(marked("old"));
    EXPECT_EQ(played("old"), 50);
    EXPECT_TRUE(marked("newer"));
    EXPECT_FALSE(marked("new"));
    // A third call with the same map applies nothing, because both pairs have now been applied
    // once.
    EXPECT_EQ(p->applyRenames("Mame", {{"old", "new"}, {"new", "newer"}}).applied, 0u);
}

TEST(PersonalRenamesNoFile, IsRefusedWithoutAFile) {
    testutil::TempDir dir;
    const std::string path = personaltest::dbPath(dir);
    // Plain text sits where the database belongs, so Personal keeps nothing and the rename is
    // refused.
    dir.write("cfg/personal.db", "not a database at all, just some text that is long enough");
    Personal p(path);
    EXPECT_FALSE(p.applyRenames("Mame", {{"a", "b"}}).saved.ok());
}

}  // namespace
