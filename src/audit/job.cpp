/*
 * Drives one full audit from the window's request to its tally. jobRequest turns the stored rom
 * folders into native paths and locates the facts database; runJob loads that emulator's machines,
 * builds the set table, runs Audit::run with progress and cancel wired to JobProgress, and counts
 * the statuses. publishAvailable writes the available-games list from a finished audit, and each
 * failure comes back as a message to show.
 */
#include "audit/job.h"

#include "audit/available.h"
#include "facts/changes.h"
#include "facts/facts_db.h"
#include "platform/fs.h"

namespace audit {

std::optional<JobRequest> jobRequest(const platform::PathMap& paths, const std::string& emulator,
                                     const std::vector<std::string>& storedFolders, std::string& message) {
    if (storedFolders.empty()) {
        message = "There are no rom folders to audit: add them with \"Rom Dirs\" on the Setup tab.";
        return std::nullopt;
    }
    JobRequest r;
    r.emulator = emulator;
    r.database = paths.native(facts::kFactsDatabase);
    r.storedFolders = storedFolders;
    // Stops at the first folder with no native path; `folders` keeps the stored order, so an audit
    // folder index also indexes storedFolders.
    for (const std::string& stored : storedFolders) {
        std::string native = paths.native(stored);
        if (native.empty()) {
            message = "The rom folder \"" + stored + "\" lies on no known drive: change it with \"Rom Dirs\".";
            return std::nullopt;
        }
        r.folders.push_back(std::move(native));
    }
    // The database path is checked only after the folders, so a folder on no known drive is
    // reported first.
    if (r.database.empty()) {
        message = "The install folder's facts cannot be found.";
        return std::nullopt;
    }
    return r;
}

namespace {

// Every set of the emulator's facts; nothing (with `why`) when there are none or they cannot
// be read whole.
std::optional<std::vector<facts::Machine>> loadMachines(const JobRequest& r, std::string& why) {
    const std::string noFacts =
        "There are no machine facts of " + r.emulator + " yet: press \"Facts\" first, then audit.";
    // No file at the path is told as having no facts yet, not as an open error.
    if (!platform::isOrdinaryFile(r.database)) {
        why = noFacts;
        return std::nullopt;
    }
    core::DbResult opened;
    std::unique_ptr<facts::FactsStore> store = facts::FactsStore::open(r.database, opened);
    if (!store) {
        why = "The facts database cannot be read: " + (opened.reason.empty() ? std::string("it cannot be opened") : opened.reason) + ".";
        return std::nullopt;
    }
    // A database that holds nothing for this emulator gets the same no-facts message.
    if (!store->info(r.emulator)) {
        why = noFacts;
        return std::nullopt;
    }
    std::vector<facts::Machine> machines;
    // The callback returns true to go on through every machine; a false result means the read
    // stopped short, and nothing partial is audited.
    if (!store->forEachMachine(r.emulator, [&](const facts::Machine& m) {
            machines.push_back(m);
            return true;
        })) {
        why = "The machine facts of " + r.emulator + " cannot be read whole: build them again with \"Facts\".";
        return std::nullopt;
    }
    if (machines.empty()) {
        why = noFacts;
        return std::nullopt;
    }
    return machines;
}

}  // namespace

JobResult runJob(const JobRequest& request, JobProgress& progress) {
    JobResult out;
    std::optional<std::vector<facts::Machine>> machines = loadMachines(request, out.message);
    if (!machines) return out;
    std::shared_ptr<const SetTable> table = buildSetTable(*machines);
    machines.reset();  // the table holds what the audit needs; the rest goes now
    // Called from within Audit::run on this thread; it only stores into the atomics, for the
    // window to read.
    const ScanProgress told = [&](std::size_t done, std::size_t total) {
        progress.total = total;
        progress.done = done;
    };
    // No DirectoryCache is passed, so Audit::run reads every archive.
    out.audit = Audit::run(std::move(table), request.folders, told, &progress.cancel);
    // run gives nothing only when cancelled, so a null audit is reported as a cancel.
    if (!out.audit) {
        out.cancelled = true;
        out.message = "The audit was cancelled: the available games stay as they were.";
        return out;
    }
    out.tally = tallyOf(*out.audit);
    out.message = tallyText(request.emulator, out.tally);
    return out;
}

Tally tallyOf(const Audit& audit) {
    Tally t;
    const SetTable& facts = audit.facts();
    for (SetId id = 0; id < facts.size(); ++id) {
        switch (audit.result(id).status) {
            case Status::Complete: ++t.complete; break;
            case Status::Incomplete: ++t.incomplete; break;
            case Status::NotFound: ++t.notFound; break;
            case Status::NothingNeeded: ++t.nothingNeeded; break;
            // Unknown sets (no facts, or devices) are left out of every count, so tallyText's
            // total covers only audited sets.
            case Status::Unknown: break;
        }
    }
    return t;
}

std::string tallyText(const std::string& emulator, const Tally& t) {
    using facts::groupedCount;
    // For example 1,204 complete, 12 incomplete, 43,911 not found and 167 needing nothing give
    // 45,294 sets.
    const std::size_t sets = t.complete + t.incomplete + t.notFound + t.nothingNeeded;
    // Every set audited is in one of the counts, so that they add up to the first.
    return "Audited " + groupedCount(sets) + " sets of " + emulator + ": " + groupedCount(t.complete) +
           " complete, " + groupedCount(t.incomplete) + " incomplete, " + groupedCount(t.notFound) + " not found" +
           (t.nothingNeeded ? ", " + groupedCount(t.nothingNeeded) + " need no rom files." : std::string("."));
}

platform::FileResult publishAvailable(const platform::PathMap& paths, const Audit& audit,
                                      const std::vector<core::Record>& gameList,
                                      const std::vector<std::string>& storedFolders) {
    return writeAvailableList(paths, availableList(audit, gameList, storedFolders));
}

}  // namespace audit
