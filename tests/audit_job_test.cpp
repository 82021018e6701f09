// The audit as the window runs it: facts read back from the facts database, the rom folder
// list's folders, the tally, the available-games list written from the result, and the
// ways it cannot run.
#include <gtest/gtest.h>

#include "../bench/gen_rom_collection.h"
#include "audit/job.h"
#include "audit_fixture.h"
#include "core/catalog.h"
#include "facts/facts_db.h"
#include "facts/summary.h"
#include "testutil.h"

namespace {

using audit::Status;

// The facts of the test slice, stored for "Mame" as a build stores them.
void storeFacts(const testutil::TempDir& t, const std::vector<facts::Machine>& machines) {
    t.mkdir("cfg");
    facts::FactsetInfo info;
    info.emulator = "Mame";
    info.program = "/usr/games/mame";
    core::DbResult why;
    auto w = facts::FactsWriter::begin(t.native("cfg/facts.db"), info, 100, why);
    ASSERT_TRUE(w) << why.reason;
    facts::SummaryBuilder b;
    for (const facts::Machine& m : machines) {
        b.add(m);
        ASSERT_TRUE(w->add(m).ok());
    }
    facts::Changes changes;
    ASSERT_TRUE(w->commit(b.finish(), "0.251", changes).ok());
}

struct Fixture {
    testutil::TempDir t;
    platform::PathMap paths{t.path()};
    std::vector<facts::Machine> machines = auditfix::loadFacts();
    std::vector<std::string> stored;

    // A split collection of the slice, less galaga's zip, in roms/.
    Fixture() {
        storeFacts(t, machines);
        t.mkdir("cfg/multiarc");
        romgen::Collection c = romgen::plan(machines, romgen::Layout::Split);
        c.zips.erase("galaga");
        romgen::ZeroRuns runs;
        EXPECT_TRUE(romgen::writeCollection(c, t.native("roms"), runs));
        stored = {paths.stored(t.native("roms"))};
    }
};

}  // namespace

// The counts add up to the sets audited: the sets that need no rom files are counted too.
TEST(AuditJob, TallyTextCountsEverySet) {
    const struct {
        audit::Tally tally;
        const char* text;
    } rows[] = {
        {{1204, 12, 43911, 167}, "Audited 45,294 sets of Mame: 1,204 complete, 12 incomplete, 43,911 not found, 167 need "
                                 "no rom files."},
        {{2, 1, 0, 0}, "Audited 3 sets of Mame: 2 complete, 1 incomplete, 0 not found."},
    };
    for (const auto& row : rows) EXPECT_EQ(audit::tallyText("Mame", row.tally), row.text);
}

TEST(AuditJob, FactsFromTheDatabaseAuditAsTheListItself) {
    Fixture f;
    std::string message;
    const auto request = audit::jobRequest(f.paths, "Mame", f.stored, message);
    ASSERT_TRUE(request) << message;
    audit::JobProgress progress;
    const audit::JobResult r = audit::runJob(*request, progress);
    ASSERT_TRUE(r.audit) << r.message;

    // The same audit straight from the list's machines: nothing the audit needs is lost on
    // the way through the database.
    const auto direct = audit::Audit::run(audit::buildSetTable(f.machines), {f.t.native("roms")});
    ASSERT_EQ(r.audit->facts().size(), direct->facts().size());
    for (const facts::Machine& m : f.machines)
        EXPECT_EQ(r.audit->result(m.name), direct->result(m.name)) << m.name;
    EXPECT_EQ(r.audit->result("galaga").status, Status::NotFound);
    EXPECT_EQ(r.audit->result("galagao").status, Status::Incomplete);  // its parent's files are gone

    const audit::Tally t = audit::tallyOf(*direct);
    EXPECT_GT(t.complete, 0u);
    EXPECT_EQ(r.message, audit::tallyText("Mame", t));
    EXPECT_EQ(progress.done.load(), progress.total.load());
    EXPECT_GT(progress.total.load(), 0u);
}

TEST(AuditJob, AvailableListHasTheSetsFoundEachOnce) {
    Fixture f;
    std::string message;
    audit::JobProgress progress;
    const audit::JobResult r = audit::runJob(*audit::jobRequest(f.paths, "Mame", f.stored, message), progress);
    ASSERT_TRUE(r.audit);
    const std::vector<core::Record> games = {
        {"galagao", "Galaga (Namco rev. B)", "Mame"},
        {"galaga", "Galaga (Namco rev. B)", "Mame"},
        {"marble", "Marble Madness (set 1)", "Mame"},
        {"nosuchset", "Not In The Facts", "Other"},
    };
    ASSERT_TRUE(audit::publishAvailable(f.paths, *r.audit, games, f.stored).ok());
    const std::string folder = "\"" + f.stored[0] + "\\\"";
    // galagao incomplete but the user has it: listed; galaga not found: not listed.
    EXPECT_EQ(f.t.read("cfg/multiarc/available.txt"),
              "\"galagao\",\"Galaga (Namco rev. B)\",\"Mame\"," + folder + "\r\n"
              "\"marble\",\"Marble Madness (set 1)\",\"Mame\"," + folder + "\r\n");
}

TEST(AuditJob, WhatKeepsItFromRunningIsSaid) {
    Fixture f;
    std::string message;
    EXPECT_FALSE(audit::jobRequest(f.paths, "Mame", {}, message));
    EXPECT_EQ(message, "There are no rom folders to audit: add them with \"Rom Dirs\" on the Setup tab.");

    struct Case {
        const char* emulator;
        bool damage;
        std::string said;
    } cases[] = {
        {"Other", false, "There are no machine facts of Other yet: press \"Facts\" first, then audit."},
        {"Mame", true, "The facts database cannot be read: "},
    };
    for (const Case& c : cases) {
        if (c.damage) f.t.write("cfg/facts.db", std::string(4096, 'x'));
        audit::JobProgress progress;
        const audit::JobResult r = audit::runJob(*audit::jobRequest(f.paths, c.emulator, f.stored, message), progress);
        EXPECT_FALSE(r.audit);
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(r.message.substr(0, c.said.size()), c.said) << r.message;
    }
}

TEST(AuditJob, CancelLeavesNoAudit) {
    Fixture f;
    std::string message;
    audit::JobProgress progress;
    progress.cancel = true;
    const audit::JobResult r = audit::runJob(*audit::jobRequest(f.paths, "Mame", f.stored, message), progress);
    EXPECT_FALSE(r.audit);
    EXPECT_TRUE(r.cancelled);
}
