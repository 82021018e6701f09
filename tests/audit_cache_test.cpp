// What the archives held, kept in cfg/audit.db: a restart reads again only what changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../bench/gen_rom_collection.h"
#include "audit/audit.h"
#include "audit/dir_cache.h"
#include "audit_fixture.h"
#include "testutil.h"

namespace fs = std::filesystem;
using audit::Status;

namespace {

// Shared setup for these tests: the fixture's machines, the set table built from them, and a
// split-layout collection written into a temporary roms folder. Members start in declaration
// order, so machines must precede facts and coll, and dir must precede roms and db.
struct Kept {
    std::vector<facts::Machine> machines = auditfix::loadFacts();
    std::shared_ptr<const audit::SetTable> facts = audit::buildSetTable(machines);
    romgen::Collection coll = romgen::plan(machines, romgen::Layout::Split);
    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    std::string roms = dir.native("roms");
    std::string db = dir.native("cfg/audit.db");

    Kept() {
        // The cfg folder is made here because only the database path inside it is named, and the
        // tests save to that path.
        fs::create_directories(dir.native("cfg"));
        EXPECT_TRUE(romgen::writeCollection(coll, roms, runs));
    }
    // Rewrites galaga.zip in place with one CRC changed: same size, same inode, and the
    // modification time put back, so only its contents tell it changed.
    void changeGalagaKeepingItsStamp() {
        const std::string zip = roms + "/galaga.zip";
        const auto before = fs::last_write_time(zip);
        romgen::Collection wrong = coll;
        romgen::setCrc(wrong, "galaga", "gg1_9.4l", 0x0badc0de);
        ASSERT_TRUE(romgen::writeZip(dir.native("new.zip"), wrong.zips["galaga"], runs));
        std::ifstream in(dir.native("new.zip"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The new zip must be exactly as long as the old one, since it is written over the old
        // bytes in place without truncating.
        ASSERT_EQ(bytes.size(), fs::file_size(zip));
        // Opening with in|out writes into the existing file rather than truncating or replacing
        // it, so the inode stays the same.
        std::ofstream(zip, std::ios::binary | std::ios::in | std::ios::out).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        fs::last_write_time(zip, before);
    }
};

}  // namespace

// The directories saved from a first audit and loaded back must give one cache entry per zip
// written and the same result for every set.
TEST(DirectoryCache, SavedDirectoriesComeBackAndTheAuditIsTheSame) {
    Kept k;
    const auto first = audit::Audit::run(k.facts, {k.roms});
    ASSERT_TRUE(audit::saveDirectories(k.db, first->content()).ok());
    std::string problem;
    const auto cache = audit::DirectoryCache::load(k.db, &problem);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(cache.size(), k.coll.zips.size());
    // The same audit, now given the loaded cache.
    const auto again = audit::Audit::run(k.facts, {k.roms}, {}, nullptr, &cache);
    for (audit::SetId id = 0; id < k.facts->size(); ++id) EXPECT_EQ(again->result(id), first->result(id)) << k.facts->name(id);
}

// The cache is loaded before galaga changes, so it holds the old directory under the old stamp.
TEST(DirectoryCache, AnArchiveWhoseStampIsUnchangedIsTakenFromItAndAChangedOneIsRead) {
    Kept k;
    ASSERT_TRUE(audit::saveDirectories(k.db, audit::Audit::run(k.facts, {k.roms})->content()).ok());
    const auto cache = audit::DirectoryCache::load(k.db);
    k.changeGalagaKeepingItsStamp();
    // The stamp says unchanged: the recorded directory stands (nothing was read).
    EXPECT_EQ(audit::Audit::run(k.facts, {k.roms}, {}, nullptr, &cache)->result("galaga").status, Status::Complete);
    // Read for real, the change shows.
    EXPECT_EQ(audit::Audit::run(k.facts, {k.roms})->result("galaga").status, Status::Incomplete);
    // A new time: read again even with the cache.
    fs::last_write_time(k.roms + "/galaga.zip", fs::file_time_type::clock::now());
    EXPECT_EQ(audit::Audit::run(k.facts, {k.roms}, {}, nullptr, &cache)->result("galaga").status, Status::Incomplete);
}

// A database file holding plain text: loading says so and yields an empty cache, the audit still
// reads every archive, and saving fails without overwriting the text.
TEST(DirectoryCache, AFileThatIsNoDatabaseIsToldAndLeftUntouched) {
    Kept k;
    std::ofstream(k.db) << "my notes, not a database";
    std::string problem;
    const auto cache = audit::DirectoryCache::load(k.db, &problem);
    EXPECT_TRUE(cache.empty());
    EXPECT_NE(problem.find("not a database"), std::string::npos) << problem;
    const auto a = audit::Audit::run(k.facts, {k.roms}, {}, nullptr, &cache);
    EXPECT_EQ(a->result("galaga").status, Status::Complete);
    EXPECT_FALSE(audit::saveDirectories(k.db, a->content()).ok());
    EXPECT_EQ(k.dir.read("cfg/audit.db"), "my notes, not a database");
    // None at all is no problem: everything is read.
    problem.clear();
    // A database that does not exist gives an empty cache and no problem.
    EXPECT_TRUE(audit::DirectoryCache::load(k.dir.native("cfg/none.db"), &problem).empty());
    EXPECT_TRUE(problem.empty());
}

TEST(DirectoryCache, EntriesRoundTripAndDamagedRecordsAreRefused) {
    // The second name holds a newline and a 0xff byte, with its length of 10 given explicitly; its
    // size of 2^33 needs more than 32 bits; the third entry has an empty name.
    const std::vector<audit::ArchiveEntry> entries = {
        {"gg1_1b.3p", 4096, 0xab036c9f, true}, {std::string("odd\n\xff name", 10), 1ull << 33, 0, false}, {"", 0, 0, true}};
    const std::string packed = audit::packEntries(entries);
    std::vector<audit::ArchiveEntry> back;
    ASSERT_TRUE(audit::unpackEntries(packed, back));
    ASSERT_EQ(back.size(), entries.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].name, entries[i].name);
        EXPECT_EQ(back[i].size, entries[i].size);
        EXPECT_EQ(back[i].crc, entries[i].crc);
        EXPECT_EQ(back[i].hasCrc, entries[i].hasCrc);
    }
    // One byte short, one byte extra, four 0xff bytes and an empty string must each be refused.
    for (const std::string& bad : {packed.substr(0, packed.size() - 1), packed + "x", std::string("\xff\xff\xff\xff", 4),
                                   std::string()}) {
        EXPECT_FALSE(audit::unpackEntries(bad, back));
    }
}
