// The stored form of a set's lists, and reading the facts database: a missing file, damaged
// values, a database of a newer launcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/database.h"
#include "facts/facts_db.h"
#include "facts/pack.h"
#include "testutil.h"

using facts::Disk;
using facts::Rom;

namespace {

// One full rom, one with merge, bios, optional, a bad dump and an all-ones crc, and one with a NUL
// and a 0xff byte in its name, the largest size, no crc and no dump. These are the edge values the
// packed form must carry.
std::vector<Rom> someRoms() {
    std::vector<Rom> roms(3);
    roms[0].name = "pacman.6e";
    roms[0].size = 4096;
    roms[0].hasCrc = true;
    roms[0].crc = 0xc1e6ab10;
    roms[0].sha1 = "e87e059c5be45753f7e9f33dff851f16d6751181";
    roms[0].region = "maincpu";
    roms[1].name = "82s123.7f";
    roms[1].size = 32;
    roms[1].hasCrc = true;
    roms[1].crc = 0xffffffff;
    roms[1].merge = "pm1-1.7f";
    roms[1].bios = "bios0";
    roms[1].optional = true;
    roms[1].status = facts::DumpStatus::BadDump;
    // The length argument keeps the embedded NUL. Built from the literal alone, the name would end
    // at it.
    roms[2].name = std::string("odd\0name\xff", 9);
    roms[2].size = UINT64_MAX;
    roms[2].status = facts::DumpStatus::NoDump;
    return roms;
}

// Compares every field of Rom one by one.
bool same(const Rom& a, const Rom& b) {
    return a.name == b.name && a.size == b.size && a.hasCrc == b.hasCrc && a.crc == b.crc && a.sha1 == b.sha1 &&
           a.merge == b.merge && a.bios == b.bios && a.region == b.region && a.optional == b.optional &&
           a.status == b.status;
}

// A facts database with one emulator's factset, written by the writer itself.
std::string smallDatabase(const testutil::TempDir& t) {
    // The cfg directory is made before begin opens the database inside it.
    const std::string path = t.native("cfg/facts.db");
    t.mkdir("cfg");
    facts::FactsetInfo info;
    info.emulator = "Mame";
    info.program = "/usr/games/mame";
    core::DbResult why;
    // begin gives a writer that tests false on failure, with the reason in `why`.
    auto w = facts::FactsWriter::begin(path, info, 100, why);
    EXPECT_TRUE(w) << why.reason;
    facts::Machine m;
    m.name = "pacman";
    m.description = "Pac-Man";
    m.roms = someRoms();
    // The summary is built from the same set that is added, and commit stores it with the build
    // text. `changes` is filled by commit and not checked here.
    facts::SummaryBuilder b;
    b.add(m);
    EXPECT_TRUE(w->add(m).ok());
    facts::Changes changes;
    EXPECT_TRUE(w->commit(b.finish(), "0.251", changes).ok());
    return path;
}

}  // namespace

TEST(FactsPack, ListsComeBackTheSame) {
    const std::vector<Rom> roms = someRoms();
    std::vector<Rom> back;
    ASSERT_TRUE(facts::unpackRoms(facts::packRoms(roms), back));
    ASSERT_EQ(back.size(), roms.size());
    // Each rom is checked field by field through same, including the odd name and the largest
    // size.
    for (std::size_t i = 0; i < roms.size(); ++i) EXPECT_TRUE(same(back[i], roms[i])) << i;

    std::vector<Disk> disks(2);
    disks[0].name = "dvp-0027a";
    disks[0].sha1 = "da1aacee9e32e813844f4d434981e69cc5c80682";
    disks[1].name = "cd";
    disks[1].merge = "cd";
    disks[1].optional = true;
    disks[1].status = facts::DumpStatus::NoDump;
    std::vector<Disk> diskBack;
    ASSERT_TRUE(facts::unpackDisks(facts::packDisks(disks), diskBack));
    ASSERT_EQ(diskBack.size(), 2u);
    EXPECT_EQ(diskBack[0].sha1, disks[0].sha1);
    EXPECT_EQ(diskBack[1].merge, "cd");
    EXPECT_TRUE(diskBack[1].optional);
    EXPECT_EQ(diskBack[1].status, facts::DumpStatus::NoDump);

    // An empty name in the middle and a name with a space must both come back.
    const std::vector<std::string> names = {"z80", "", "namco 51xx"};
    std::vector<std::string> namesBack;
    ASSERT_TRUE(facts::unpackNames(facts::packNames(names), namesBack));
    EXPECT_EQ(namesBack, names);
    // An empty list round-trips to an empty list. Since the empty value "" is refused below, the
    // packed form of no names cannot be zero bytes.
    ASSERT_TRUE(facts::unpackNames(facts::packNames({}), namesBack));
    EXPECT_TRUE(namesBack.empty());
}

TEST(FactsPack, DamagedBytesAreRefusedWithoutReadingPastTheEnd) {
    const std::string good = facts::packRoms(someRoms());
    std::vector<Rom> back;
    // Every cut of the value is refused.
    for (std::size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(facts::unpackRoms(good.substr(0, n), back)) << n;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a count beyond the bytes", std::string("\x7f", 1)},
        {"a huge count", std::string("\xff\xff\xff\xff\x0f", 5)},
        {"a length beyond the bytes", std::string("\x01\x7f" "ab", 4)},
        {"a number that never ends", std::string(1, '\x01') + std::string(12, '\xff')},
        {"bytes after the last item", good + "x"},
        {"a dump status the list never gives", std::string("\x01\x00\x00\x0c", 4)},
    };
    // The label is printed only when a case is wrongly accepted.
    for (const Case& c : cases) EXPECT_FALSE(facts::unpackRoms(c.bytes, back)) << c.what;
    std::vector<std::string> names;
    EXPECT_FALSE(facts::unpackNames("", names));
    EXPECT_FALSE(facts::unpackNames(std::string("\x02\x01" "a", 3), names));
}

TEST(FactsStore, MissingNewerAndDamaged) {
    testutil::TempDir t;
    core::DbResult why;
    // A database that does not exist is reported as Missing.
    EXPECT_FALSE(facts::FactsStore::open(t.native("cfg/facts.db"), why));
    EXPECT_EQ(why.error, core::DbError::Missing);

    const std::string path = smallDatabase(t);
    auto store = facts::FactsStore::open(path, why);
    ASSERT_TRUE(store) << why.reason;
    EXPECT_EQ(store->factsets().size(), 1u);
    auto m = store->machine("Mame", "pacman");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->roms.size(), 3u);
    // The rom with the NUL in its name and the largest size comes back through the database
    // unchanged.
    EXPECT_TRUE(same(m->roms[2], someRoms()[2]));

    // Damaged values: the set is not given, the summary says why.
    {
        core::DbResult r;
        // The damage is written through a separate Write connection. Its block closes before the
        // store is opened again.
        auto db = core::Database::open(path, core::Database::Access::Write, core::Database::Sync::Fast, r);
        ASSERT_TRUE(db);
        // Every roms value and every summary value is overwritten with bytes that are not a valid
        // stored form.
        ASSERT_TRUE(db->exec("UPDATE machines SET roms = 'x'; UPDATE factsets SET summary = 'QFS1junk'").ok());
    }
    store = facts::FactsStore::open(path, why);
    // Opening still succeeds: damage shows only when a set or a summary is read.
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->machine("Mame", "pacman"));
    EXPECT_FALSE(store->forEachMachine("Mame", [](const facts::Machine&) { return true; }));
    std::string error;
    EXPECT_FALSE(store->summary("Mame", error));
    EXPECT_EQ(error, "the stored facts are damaged");
    // A factset the database never held gives false with an empty error, so a caller can tell no
    // facts from damaged facts.
    EXPECT_FALSE(store->summary("Raine", error));
    EXPECT_EQ(error, "");  // no facts is no fault

    // A database from a newer launcher is neither read nor written.
    {
        core::DbResult r;
        auto db = core::Database::open(path, core::Database::Access::Write, core::Database::Sync::Fast, r);
        // Raises the schema version one past the version this code knows.
        ASSERT_TRUE(db->setSchemaVersion(facts::kFactsSchema + 1).ok());
    }
    EXPECT_FALSE(facts::FactsStore::open(path, why));
    // The message names the database by its own name, with a backslash separator, not by the
    // temporary path.
    EXPECT_EQ(core::databaseMessage(facts::kFactsDatabase, why),
              "The database \"cfg\\facts.db\" cannot be used: it was made by a newer version of the launcher.");
    facts::FactsetInfo info;
    info.emulator = "Mame";
    // The writer refuses too, and gives the bare reason that databaseMessage wraps.
    EXPECT_FALSE(facts::FactsWriter::begin(path, info, 100, why));
    EXPECT_EQ(why.reason, "it was made by a newer version of the launcher");
}
