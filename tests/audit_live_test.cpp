// The audit kept live: one zip or set folder added, changed or removed re-audits only the
// sets that look there, and the result equals a full audit's. And a rom folder full of
// things that are no archive: a plain message per file, the audit goes on, nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "../bench/gen_rom_collection.h"
#include "audit/audit.h"
#include "audit/live.h"
#include "audit_fixture.h"
#include "testutil.h"

namespace fs = std::filesystem;
using audit::Status;
using romgen::Layout;

namespace {

// SetUp builds the set table from the facts and writes a complete split collection into roms/.
// Each test plants its own faults, then runs the audit into `live` itself, so the faults are seen
// from the first result on.
class Live : public ::testing::Test {
protected:
    void SetUp() override {
        machines = auditfix::loadFacts();
        facts = audit::buildSetTable(machines);
        coll = romgen::plan(machines, Layout::Split);
        folder = dir.native("roms");
        // An ASSERT in SetUp ends the test before its body runs, so no test runs against a
        // half-written folder.
        ASSERT_TRUE(romgen::writeCollection(coll, folder, runs));
    }
    std::string zipPath(const std::string& set) const { return folder + "/" + set + ".zip"; }
    // Writes the set's zip from coll's planned entries, which undoes any wrong file written over
    // it before.
    void writeZip(const std::string& set) { ASSERT_TRUE(romgen::writeZip(zipPath(set), coll.zips[set], runs)); }

    // The live audit equals a full audit of the folder as it is now, set by set, and the
    // changes it told are exactly the sets whose result differs from `before`.
    void expectAsFullAudit(const audit::UpdateResult& u, const std::vector<audit::SetResult>& before) {
        // A fresh audit of the folder as it is now serves as the reference.
        const auto full = audit::Audit::run(facts, {folder});
        std::set<audit::SetId> changed;
        for (const auto& c : u.changed) changed.insert(c.set);
        // Set ids run from 0 to size-1, so this visits every set.
        for (audit::SetId id = 0; id < facts->size(); ++id) {
            SCOPED_TRACE(std::string(facts->name(id)));
            EXPECT_EQ(live->result(id), full->result(id));
            // Both directions are checked: a set reported as changed whose result is the same
            // fails, and so does a set whose result differs but was not reported.
            EXPECT_EQ(changed.count(id) == 1, !(before[id] == full->result(id)));
        }
    }
    // Copies every set's current result, indexed by id, to serve as `before` for
    // expectAsFullAudit.
    std::vector<audit::SetResult> snapshot() const {
        std::vector<audit::SetResult> out;
        for (audit::SetId id = 0; id < facts->size(); ++id) out.push_back(live->result(id));
        return out;
    }
    std::set<std::string> changedNames(const audit::UpdateResult& u) const {
        std::set<std::string> out;
        for (const auto& c : u.changed) out.insert(std::string(facts->name(c.set)));
        return out;
    }

    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    std::vector<facts::Machine> machines;
    std::shared_ptr<const audit::SetTable> facts;
    romgen::Collection coll;
    std::string folder;
    std::unique_ptr<audit::Audit> live;
};

// Every name under `root` with its size and time (links and FIFOs by their own entry).
std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> treeStamps(const std::string& root) {
    // lstat does not follow links, so a link or FIFO is stamped by its own entry. The time is in
    // nanoseconds: 2 s and 5 ns give 2000000005. Any new, removed or touched entry makes two maps
    // differ.
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out[e.path()] = {static_cast<std::uintmax_t>(st.st_size), st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec};
    }
    return out;
}

}  // namespace

TEST_F(Live, AddingAMissingDeviceZipReauditsOnlyItsUsers) {
    // The device zip is gone before the first audit, so its users start incomplete.
    fs::remove(zipPath("namco54"));
    live = audit::Audit::run(facts, {folder});
    EXPECT_EQ(live->result("galaga").status, Status::Incomplete);
    const auto before = snapshot();
    writeZip("namco54");
    const audit::UpdateResult u = live->update(zipPath("namco54"));
    EXPECT_TRUE(u.handled);
    // Only sets that use namco54 change status.
    EXPECT_EQ(changedNames(u), (std::set<std::string>{"galaga", "galagamf", "galagamk", "galagamw", "galagao", "gatsbee"}));
    // The re-audit covers namco54's users and no more; fewer than ten shows the whole table was
    // not audited again.
    EXPECT_EQ(u.reaudited, live->usersOf(facts->find("namco54")).size());
    EXPECT_LT(u.reaudited, 10u);
    expectAsFullAudit(u, before);
}

TEST_F(Live, RemovingReplacingAndRestoringAParentZip) {
    live = audit::Audit::run(facts, {folder});
    auto before = snapshot();
    fs::remove(zipPath("galaga"));
    // One path is given, as a watcher would give it.
    auto u = live->update(zipPath("galaga"));
    EXPECT_EQ(live->result("galaga").status, Status::NotFound);
    // The clone needs its parent's files, so losing the parent zip makes it incomplete rather than
    // not found.
    EXPECT_EQ(live->result("galagao").status, Status::Incomplete);
    expectAsFullAudit(u, before);

    before = snapshot();
    romgen::Collection wrong = coll;
    // A zip that holds a file with the wrong CRC exists, so galaga is incomplete, not not found.
    romgen::setCrc(wrong, "galaga", "gg1_9.4l", 0x12345678);
    ASSERT_TRUE(romgen::writeZip(zipPath("galaga"), wrong.zips["galaga"], runs));
    u = live->update(zipPath("galaga"));
    EXPECT_EQ(live->result("galaga").status, Status::Incomplete);
    expectAsFullAudit(u, before);

    before = snapshot();
    // Writing the planned zip again restores every file, and galaga is complete once more.
    writeZip("galaga");
    u = live->update(zipPath("galaga"));
    EXPECT_EQ(live->result("galaga").status, Status::Complete);
    expectAsFullAudit(u, before);
}

TEST_F(Live, DiskFolderGoneAndBackByTheFolderOrItsFile) {
    live = audit::Audit::run(facts, {folder});
    ASSERT_EQ(live->result("cliffhgr").status, Status::Complete);
    auto before = snapshot();
    // The disk folder is moved aside, not deleted, so its chd can be copied back later.
    fs::rename(folder + "/cliffhgr", dir.native("away"));
    auto u = live->update(folder + "/cliffhgr");
    // The two clones share the parent's disk, so all three change.
    EXPECT_EQ(changedNames(u), (std::set<std::string>{"cliffhgr", "cliffhgra", "cliffhgra2"}));
    expectAsFullAudit(u, before);

    before = snapshot();
    fs::create_directory(folder + "/cliffhgr");
    u = live->update(folder + "/cliffhgr");  // an empty folder: still missing the disk
    EXPECT_EQ(live->result("cliffhgra").status, Status::Incomplete);
    fs::copy_file(dir.native("away/cliffhgr.chd"), folder + "/cliffhgr/cliffhgr.chd");
    const auto u2 = live->update(folder + "/cliffhgr/cliffhgr.chd");
    EXPECT_EQ(live->result("cliffhgra").status, Status::Complete);
    // The two updates' changes are joined, because `before` was taken ahead of both of them.
    u.changed.insert(u.changed.end(), u2.changed.begin(), u2.changed.end());
    expectAsFullAudit(u, before);
}

TEST_F(Live, PathsOfNoInterestChangeNothing) {
    live = audit::Audit::run(facts, {folder});
    std::ofstream(folder + "/readme.txt") << "hello";
    std::ofstream(dir.native("elsewhere.zip")) << "x";
    // A file that is no archive, a zip outside the rom folder, a hidden name, a sibling folder
    // whose name begins with the rom folder's name, and the root: none of these is a place any set
    // looks.
    for (const std::string& p : {folder + "/readme.txt", dir.native("elsewhere.zip"), folder + "/.hidden.zip",
                                 folder + "x/galaga.zip", std::string("/")}) {
        SCOPED_TRACE(p);
        const auto u = live->update(p);
        EXPECT_FALSE(u.handled);
        EXPECT_TRUE(u.changed.empty());
        EXPECT_EQ(u.reaudited, 0u);
    }
}

// Changes the watcher missed (its queue overflowed): the folder itself is given, and only
// what differs from what was known is read again.
TEST_F(Live, TheFolderItselfCatchesEveryChangeMissed) {
    live = audit::Audit::run(facts, {folder});
    const auto before = snapshot();
    // Several changes at once, of which no single path is told.
    fs::remove(zipPath("namco51"));
    fs::remove(zipPath("marble"));
    romgen::Collection wrong = coll;
    romgen::setCrc(wrong, "peterpak", "136028.142", 7);
    ASSERT_TRUE(romgen::writeZip(zipPath("peterpak"), wrong.zips["peterpak"], runs));
    // The folder's own path makes the audit compare the whole folder with what it knew.
    const auto u = live->update(folder);
    EXPECT_TRUE(u.handled);
    EXPECT_EQ(live->result("marble").status, Status::NotFound);
    EXPECT_EQ(live->result("peterpak").status, Status::Incomplete);
    expectAsFullAudit(u, before);
}

TEST(AuditBadInput, EachBadFileGetsAPlainMessageAndTheAuditGoesOn) {
    const auto machines = auditfix::loadFacts();
    const auto facts = audit::buildSetTable(machines);
    romgen::Collection c = romgen::plan(machines, Layout::Split);
    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    const std::string roms = dir.native("roms");
    ASSERT_TRUE(romgen::writeCollection(c, roms, runs));
    fs::remove(roms + "/galaga.zip");
    // A FIFO stands where a zip should be.
    ASSERT_EQ(::mkfifo((roms + "/galaga.zip").c_str(), 0644), 0);
    fs::remove(roms + "/marble.zip");
    // A link to itself loops when it is resolved.
    fs::create_symlink("marble.zip", roms + "/marble.zip");
    // Cut to half its size, the zip can no longer be read as an archive.
    fs::resize_file(roms + "/peterpak.zip", fs::file_size(roms + "/peterpak.zip") / 2);
    std::ofstream(roms + "/odd\nname.zip") << "not a zip";
    // 300 bytes of 0xff over gallag.zip: a file by a set's name that is no zip.
    std::ofstream(roms + "/gallag.zip", std::ios::trunc) << std::string(300, '\xff');
    // A 7z beside: its roms are found by name and size.
    fs::remove(roms + "/galagamw.zip");
    ASSERT_TRUE(romgen::write7z(roms + "/galagamw.7z", c.zips["galagamw"]));

    // Stamps taken before the audit let the last check prove that the audit wrote nothing.
    const auto stamps = treeStamps(dir.path());
    const auto a = audit::Audit::run(facts, {roms, dir.native("no-such-folder")});
    ASSERT_TRUE(a);

    std::map<std::string, std::string> problems;
    for (const auto& p : a->problems()) problems[p.path] = p.text;
    // Five problems: the four bad files named after sets, and the missing folder.
    EXPECT_EQ(problems.size(), 5u);
    EXPECT_NE(problems[roms + "/galaga.zip"].find("not an ordinary file"), std::string::npos);
    EXPECT_NE(problems[roms + "/marble.zip"].find("link loops"), std::string::npos);
    EXPECT_NE(problems[roms + "/peterpak.zip"].find("not a zip"), std::string::npos);
    EXPECT_NE(problems[roms + "/gallag.zip"].find("not a zip"), std::string::npos);
    EXPECT_NE(problems[dir.native("no-such-folder")].find("does not exist"), std::string::npos);
    EXPECT_EQ(problems.count(roms + "/odd\nname.zip"), 0u);  // named after no set: never read
    // The message names the folder, so the user can tell where the file lies.
    EXPECT_NE(problems[roms + "/gallag.zip"].find(roms), std::string::npos);

    // Unreadable files stand for their set: incomplete, with the reason in the messages.
    EXPECT_EQ(a->result("galaga").status, Status::Incomplete);
    EXPECT_EQ(a->result("marble").status, Status::Incomplete);
    EXPECT_EQ(a->result("peterpak").status, Status::Incomplete);
    EXPECT_EQ(a->result("galagamw").status, Status::Incomplete);  // complete itself, but its parent is unreadable
    const auto mw = a->missingOf(facts->find("galagamw"));
    EXPECT_FALSE(mw.empty());
    // Every missing file of galagamw belongs to another set; its own files were all found in the
    // 7z.
    for (const auto& n : mw) EXPECT_NE(n.rom->belongs, audit::Belongs::Own) << facts->text(n.rom->name);
    EXPECT_EQ(a->result("cliffhgr").status, Status::Complete);
    // Sets with no bad file in their places are unaffected.
    EXPECT_EQ(a->result("8ballact").status, Status::Complete);

    // Nothing was written in the rom folders or beside them.
    EXPECT_EQ(treeStamps(dir.path()), stamps);
}

TEST(AuditBadInput, UnreadableSetFolderIsToldAndSkipped) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    const auto machines = auditfix::loadFacts();
    romgen::Collection c = romgen::plan(machines, Layout::Split);
    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    ASSERT_TRUE(romgen::writeCollection(c, dir.native("roms"), runs));
    ::chmod(dir.native("roms/cliffhgr").c_str(), 0);
    const auto a = audit::Audit::run(audit::buildSetTable(machines), {dir.native("roms")});
    ::chmod(dir.native("roms/cliffhgr").c_str(), 0755);
    ASSERT_EQ(a->problems().size(), 1u);
    EXPECT_NE(a->problems()[0].text.find("cannot be read"), std::string::npos);
    // The unreadable folder counts as present but unread, so the set is incomplete.
    EXPECT_EQ(a->result("cliffhgr").status, Status::Incomplete);
}

TEST(ChangeQueue, APathIsGivenOnceItHasBeenQuietLongEnough) {
    using namespace std::chrono_literals;
    // A zero time point as the base keeps the test off the real clock.
    const auto t0 = audit::LiveClock::time_point{};
    // A path is due 200 ms after it was last noted. Here a.zip is noted at 0 and again at 100, so
    // it is due at 300; b.zip is noted at 50, so it is due at 250. nextDue gives the earliest of
    // these.
    audit::ChangeQueue q(200ms);
    EXPECT_FALSE(q.nextDue());
    q.note("/r/a.zip", t0);
    q.note("/r/b.zip", t0 + 50ms);
    q.note("/r/a.zip", t0 + 100ms);  // still being written
    EXPECT_EQ(*q.nextDue(), t0 + 250ms);
    EXPECT_TRUE(q.takeReady(t0 + 249ms).empty());
    EXPECT_EQ(q.takeReady(t0 + 250ms), std::vector<std::string>{"/r/b.zip"});
    EXPECT_EQ(*q.nextDue(), t0 + 300ms);
    EXPECT_EQ(q.takeReady(t0 + 300ms), std::vector<std::string>{"/r/a.zip"});
    EXPECT_TRUE(q.empty());
    EXPECT_TRUE(q.takeReady(t0 + 10s).empty());
}

// The watch, the quiet wait and the audit together, with the kernel's real events: a zip
// copied in, then a set folder made and its disk put in it (the new folder is watched too).
TEST_F(Live, WatchedFoldersFollowZipsAndSetFoldersAsTheyArrive) {
    using namespace std::chrono_literals;
    fs::remove(zipPath("namco54"));
    fs::rename(folder + "/cliffhgr", dir.native("away"));
    live = audit::Audit::run(facts, {folder});
    // Watches the audit's folders with a 50 ms quiet time.
    audit::LiveAudit watch(*live, 50ms);
    ASSERT_TRUE(watch.problems().empty()) << watch.problems()[0];
    // Waits for the watch to speak and the quiet time to pass; gives the batch of changes.
    auto settle = [&] {
        std::set<std::string> names;
        bool applied = false;
        for (int round = 0; round < 40; ++round) {
            pollfd p{watch.descriptor(), POLLIN, 0};
            ::poll(&p, 1, 50);
            watch.takeEvents(audit::LiveClock::now());
            if (watch.nextDue()) {
                std::this_thread::sleep_until(*watch.nextDue());
                for (const auto& c : watch.apply(audit::LiveClock::now()).changed) names.insert(std::string(facts->name(c.set)));
                applied = true;
            } else if (applied) {
                break;
            }
        }
        return names;
    };
    writeZip("namco54");
    EXPECT_EQ(settle(), (std::set<std::string>{"galaga", "galagamf", "galagamk", "galagamw", "galagao", "gatsbee"}));
    EXPECT_EQ(live->result("galaga").status, Status::Complete);

    fs::create_directory(folder + "/cliffhgr");
    // The folder's creation is settled on its own before the disk is copied in; the sets it
    // changes are not checked.
    settle();
    fs::copy_file(dir.native("away/cliffhgr.chd"), folder + "/cliffhgr/cliffhgr.chd");
    EXPECT_EQ(settle(), (std::set<std::string>{"cliffhgr", "cliffhgra", "cliffhgra2"}));
    EXPECT_EQ(live->result("cliffhgra2").status, Status::Complete);
}

TEST_F(Live, AFullAuditTellsItsProgressAndStopsWhenCancelled) {
    std::vector<std::pair<std::size_t, std::size_t>> told;
    // The callback gets done and total on each call; done never falls, and it ends equal to total.
    const auto a = audit::Audit::run(facts, {folder}, [&](std::size_t done, std::size_t total) { told.push_back({done, total}); });
    ASSERT_TRUE(a);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().first, told.back().second);
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_LE(told[i - 1].first, told[i].first);
    // Cancelled: nothing comes back, so the caller keeps the audit it had.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(audit::Audit::run(facts, {folder}, {}, &cancel), nullptr);
}
