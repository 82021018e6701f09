// The audit against generated collections of real sets, in the split, merged and non-merged
// layouts with planted faults: every set's status and missing files equal a reference worked
// out here, plainly, from the same facts and from what the generator put on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "../bench/gen_rom_collection.h"
#include "audit/audit.h"
#include "audit_fixture.h"
#include "testutil.h"

namespace fs = std::filesystem;
using audit::Belongs;
using audit::Status;
using romgen::Layout;

namespace {

// ---- the reference ------------------------------------------------------------------------

struct RefMissing {
    std::string name;
    Belongs belongs;
    bool operator<(const RefMissing& o) const { return std::tie(name, belongs) < std::tie(o.name, o.belongs); }
    bool operator==(const RefMissing& o) const { return name == o.name && belongs == o.belongs; }
};

struct Reference {
    const std::vector<facts::Machine>& machines;
    const romgen::Collection& disk;  // what is on disk, all folders together

    const facts::Machine* find(const std::string& n) const {
        for (const auto& m : machines) {
            if (m.name == n) return &m;
        }
        return nullptr;
    }
    std::vector<std::string> chain(const std::string& set) const {
        std::vector<std::string> out;
        for (const facts::Machine* m = find(set); m && out.size() < 8; m = m->romOf.empty() ? nullptr : find(m->romOf))
            out.push_back(m->name);
        return out;
    }
    bool zipHolds(const std::string& zip, const facts::Rom& r) const {
        auto it = disk.zips.find(zip);
        if (it == disk.zips.end()) return false;
        for (const auto& e : it->second) {
            if (e.crc == r.crc && e.size == r.size) return true;
        }
        return false;
    }
    bool diskIn(const std::string& folder, const std::string& name) const {
        auto it = disk.disks.find(folder);
        return it != disk.disks.end() && it->second.count(name);
    }
    // Devices reached through device_ref, nested ones too, that list roms.
    std::vector<const facts::Machine*> devices(const facts::Machine& m) const {
        std::vector<const facts::Machine*> out;
        std::set<std::string> seen{m.name};
        std::deque<std::string> todo(m.deviceRefs.begin(), m.deviceRefs.end());
        while (!todo.empty()) {
            const std::string d = todo.front();
            todo.pop_front();
            if (!seen.insert(d).second) continue;
            const facts::Machine* dm = find(d);
            if (!dm) continue;
            out.push_back(dm);
            todo.insert(todo.end(), dm->deviceRefs.begin(), dm->deviceRefs.end());
        }
        return out;
    }
    static bool counted(const facts::Rom& r) {
        return r.hasCrc && r.status != facts::DumpStatus::NoDump && !r.optional;
    }
    // Where a rom with a merge name belongs: the set up the chain that lists it without one.
    Belongs belongsOf(const facts::Machine& m, const facts::Rom& r) const {
        const facts::Machine* at = &m;
        std::string merge = r.merge;
        while (!merge.empty()) {
            const facts::Machine* up = find(at->romOf);
            if (!up) break;
            const facts::Rom* hit = nullptr;
            for (const auto& u : up->roms) {
                if (u.name == merge) hit = &u;
            }
            if (!hit) break;
            at = up;
            merge = hit->merge;
        }
        if (at == &m) return Belongs::Own;
        return at->isBios ? Belongs::Bios : Belongs::Parent;
    }

    Status status(const std::string& set, std::vector<RefMissing>* missing = nullptr) const {
        const facts::Machine& m = *find(set);
        const auto places = chain(set);
        int needed = 0, found = 0, lost = 0;
        bool ownNeeded = false, ownFound = false;
        auto look = [&](bool ok, bool own, RefMissing what) {
            ++needed;
            ownNeeded |= own;
            if (ok) {
                ++found;
                ownFound |= own;
            } else {
                ++lost;
                if (missing) missing->push_back(what);
            }
        };
        for (const auto& r : m.roms) {
            if (!counted(r)) continue;
            bool ok = false;
            for (const auto& p : places) ok = ok || zipHolds(p, r);
            look(ok, r.merge.empty(), {r.name, belongsOf(m, r)});
        }
        for (const facts::Machine* d : devices(m)) {
            auto where = chain(d->name);
            where.insert(where.end(), places.begin(), places.end());
            for (const auto& r : d->roms) {
                if (!counted(r)) continue;
                bool ok = false;
                for (const auto& p : where) ok = ok || zipHolds(p, r);
                look(ok, false, {r.name, Belongs::Device});
            }
        }
        for (const auto& dk : m.disks) {
            if (dk.status == facts::DumpStatus::NoDump || dk.optional) continue;
            bool ok = false;
            for (const auto& p : places) ok = ok || diskIn(p, dk.name) || (!dk.merge.empty() && diskIn(p, dk.merge));
            look(ok, dk.merge.empty(), {dk.name, Belongs::Disk});
        }
        const bool ownThere = disk.zips.count(set) || disk.disks.count(set);
        if (needed == 0) return Status::NothingNeeded;
        if (lost == 0) return Status::Complete;
        if (!ownThere && !ownFound && (ownNeeded || found == 0)) return Status::NotFound;
        return Status::Incomplete;
    }
};

// ---- the collections ----------------------------------------------------------------------

// The faults planted in every layout.
void plantFaults(romgen::Collection& c, Layout layout) {
    // A file the parent gives its clones.
    EXPECT_TRUE(romgen::removeEntry(c, "galaga", "gg1_9.4l"));
    // The BIOS, whole.
    EXPECT_EQ(c.zips.erase("atarisy1"), 1u);
    // A wrong CRC in a set's own file.
    EXPECT_TRUE(romgen::setCrc(c, "peterpak", "136028.142", 0x0badc0de));
    // A device's rom (its only one: the device's zip goes).
    EXPECT_TRUE(romgen::removeEntry(c, "namco54", "54xx.bin"));
    c.zips.erase("namco54");
    // An optional rom the collection lacks: never asked for.
    EXPECT_TRUE(romgen::removeEntry(c, "dauphin", "reflexes.bin"));
    // A clone the user does not have (in a merged collection it lives in its parent's zip).
    EXPECT_EQ(c.zips.erase("galagamk"), layout == Layout::Merged ? 0u : 1u);
    // A zip of a set's name holding nothing it needs.
    c.zips["gallag"] = {{"junk.bin", 1234, 0x1}};
}

std::vector<std::string> namesOf(const std::vector<facts::Machine>& all) {
    std::vector<std::string> out;
    for (const auto& m : all) {
        if (!m.isDevice) out.push_back(m.name);
    }
    return out;
}

std::vector<RefMissing> productMissing(const audit::Audit& a, audit::SetId id) {
    std::vector<RefMissing> out;
    for (const audit::NeedRef& n : a.missingOf(id)) {
        if (n.rom) {
            out.push_back({std::string(a.facts().text(n.rom->name)), n.rom->belongs});
        } else {
            out.push_back({std::string(a.facts().text(n.disk->name)), Belongs::Disk});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

class AuditLayouts : public ::testing::TestWithParam<Layout> {};

}  // namespace

TEST_P(AuditLayouts, StatusesAndMissingFilesEqualTheReference) {
    const auto machines = auditfix::loadFacts();
    romgen::Collection c = romgen::plan(machines, GetParam());
    plantFaults(c, GetParam());
    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    ASSERT_TRUE(romgen::writeCollection(c, dir.native("roms"), runs));

    const auto facts = audit::buildSetTable(machines);
    const auto a = audit::Audit::run(facts, {dir.native("roms")});
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->problems().empty());
    const Reference ref{machines, c};
    std::map<Status, int> seen;
    for (const std::string& set : namesOf(machines)) {
        SCOPED_TRACE(set);
        std::vector<RefMissing> want;
        const Status expected = ref.status(set, &want);
        const audit::SetId id = facts->find(set);
        EXPECT_EQ(a->result(id).status, expected) << audit::statusWord(a->result(id).status) << " vs "
                                                  << audit::statusWord(expected);
        ++seen[expected];
        std::sort(want.begin(), want.end());
        EXPECT_EQ(productMissing(*a, id), want);
        EXPECT_EQ(a->result(id).missing, want.size());
    }
    // The faults show where they should, whatever the layout.
    EXPECT_EQ(a->result("galaga").status, Status::Incomplete);
    EXPECT_EQ(a->result("peterpak").status, Status::Incomplete);
    EXPECT_EQ(a->result("breakout").status, Status::NothingNeeded);
    EXPECT_EQ(a->result("8ballact2").status, Status::Complete);  // its nodump rom is not asked for
    EXPECT_EQ(a->result("dauphin").status, Status::Complete);    // nor an optional one
    EXPECT_EQ(a->result("cliffhgra").status, Status::Complete);  // its disk is the parent's
    // Every status the audit can give is exercised.
    EXPECT_GT(seen[Status::Complete], 0);
    EXPECT_GT(seen[Status::Incomplete], 0);
    EXPECT_GT(seen[Status::NothingNeeded], 0);
    if (GetParam() != Layout::Merged) EXPECT_EQ(a->result("galagamk").status, Status::NotFound);
    EXPECT_NE(a->result("gallag").status, Status::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AuditLayouts, ::testing::Values(Layout::Split, Layout::Merged, Layout::NonMerged),
                         [](const auto& info) { return std::string(info.param == Layout::Split    ? "Split"
                                                                   : info.param == Layout::Merged ? "Merged"
                                                                                                  : "NonMerged"); });

TEST(Audit, FaultsShowWhereEachFileBelongs) {
    const auto machines = auditfix::loadFacts();
    romgen::Collection c = romgen::plan(machines, Layout::Split);
    plantFaults(c, Layout::Split);
    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    ASSERT_TRUE(romgen::writeCollection(c, dir.native("roms"), runs));
    const auto facts = audit::buildSetTable(machines);
    const auto a = audit::Audit::run(facts, {dir.native("roms")});
    struct Case {
        const char* set;
        const char* file;
        Belongs belongs;
    } cases[] = {
        {"galagao", "gg1-9.4l", Belongs::Parent},  // listed under the clone's own name
        {"galaga", "gg1_9.4l", Belongs::Own},
        {"galaga", "54xx.bin", Belongs::Device},
        {"marble2", "136032.205.l13", Belongs::Bios},
        {"peterpak", "136028.142", Belongs::Own},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.set) + " " + k.file);
        const auto missing = productMissing(*a, facts->find(k.set));
        EXPECT_NE(std::find(missing.begin(), missing.end(), RefMissing{k.file, k.belongs}), missing.end());
    }
    // The split clone's own zip is there; its parent's missing file makes it incomplete, not
    // missing; a set with nothing of its own on disk is not found.
    EXPECT_EQ(a->result("galagao").status, Status::Incomplete);
}

TEST(Audit, TwoFoldersListASetOnceAndTakeFilesFromEither) {
    const auto machines = auditfix::loadFacts();
    romgen::Collection c = romgen::plan(machines, Layout::Split);
    romgen::Collection games, shared;
    for (const auto& [name, entries] : c.zips) {
        const auto& m = auditfix::machine(machines, name);
        ((m.isBios || m.isDevice) ? shared : games).zips[name] = entries;
    }
    games.disks = c.disks;
    games.zips["atarisy1"];  // nothing: the BIOS lives in the second folder only
    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    ASSERT_TRUE(romgen::writeCollection(games, dir.native("a"), runs));
    ASSERT_TRUE(romgen::writeCollection(shared, dir.native("b"), runs));
    // The same galaga zip in both folders.
    fs::copy_file(dir.native("a/galaga.zip"), dir.native("b/galaga.zip"));
    const auto facts = audit::buildSetTable(machines);
    const auto a = audit::Audit::run(facts, {dir.native("a"), dir.native("b")});
    EXPECT_EQ(a->result("galaga").status, Status::Complete);
    EXPECT_EQ(a->result("galaga").folder, 0);
    EXPECT_EQ(a->result("marble").status, Status::Complete);  // BIOS from the other folder
    EXPECT_EQ(a->result("atarisy1").folder, 1);
}

// Collections that keep device roms inside each set's zip (a "full" non-merged set) need no
// device zips: the emulator takes a device rom from the set's places as well.
TEST(Audit, DeviceRomsInsideTheSetsZipsAreFound) {
    const auto machines = auditfix::loadFacts();
    romgen::Collection c = romgen::plan(machines, Layout::NonMerged);
    for (const char* dev : {"namco51", "namco54"}) {
        for (const auto& e : c.zips[dev]) c.zips["galaga"].push_back(e);
        c.zips.erase(dev);
    }
    testutil::TempDir dir;
    romgen::ZeroRuns runs;
    ASSERT_TRUE(romgen::writeCollection(c, dir.native("roms"), runs));
    const auto a = audit::Audit::run(audit::buildSetTable(machines), {dir.native("roms")});
    const Reference ref{machines, c};
    for (const char* set : {"galaga", "galagao", "gatsbee", "nebulbee"}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(a->result(set).status, ref.status(set));
    }
    EXPECT_EQ(a->result("galaga").status, Status::Complete);
    EXPECT_EQ(a->result("galagao").status, Status::Complete);  // through its parent's zip
}
