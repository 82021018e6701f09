#pragma once
// A full audit as the window runs it: the emulator's facts read from the facts database,
// the rom folder list's folders, the audit itself (long work, on a thread of the caller's),
// and the available-games list written from its result.
//
// The window keeps the finished Audit for "Why Not", the unlock ranking and the live watch;
// a cancelled or failed run gives none and the previous audit and list stay as they were.
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audit/audit.h"
#include "core/catalog.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace audit {

struct JobRequest {
    std::string emulator;
    std::string database;                    // native path of the facts database
    std::vector<std::string> storedFolders;  // the rom folder list's records, in order
    std::vector<std::string> folders;        // the same folders, native
};

// Nothing, with the message to show, when there is nothing to audit: no rom folder in the
// list, or a folder on no known drive.
std::optional<JobRequest> jobRequest(const platform::PathMap& paths, const std::string& emulator,
                                     const std::vector<std::string>& storedFolders, std::string& message);

// Shared between the audit's thread and the window's.
struct JobProgress {
    std::atomic<std::size_t> done{0};   // archives and folders read
    std::atomic<std::size_t> total{0};  // to read; 0 while the facts are loading
    std::atomic<bool> cancel{false};
};

struct Tally {
    std::size_t complete = 0, incomplete = 0, notFound = 0, nothingNeeded = 0;
};

struct JobResult {
    std::unique_ptr<Audit> audit;  // null: cancelled or failed
    bool cancelled = false;
    Tally tally;
    std::string message;  // what to tell: the tally, or why there is no audit
};

JobResult runJob(const JobRequest& request, JobProgress& progress);

Tally tallyOf(const Audit& audit);
// "Audited 45,294 sets of Mame: 1,204 complete, 12 incomplete, 43,911 not found, 167 need no
// rom files." (the last part only when there are such sets)
std::string tallyText(const std::string& emulator, const Tally& t);

// The available-games list from `audit`, written over the old one (audit/available.h says
// which records). `gameList`: the multi-arcade game list's records.
platform::FileResult publishAvailable(const platform::PathMap& paths, const Audit& audit,
                                      const std::vector<core::Record>& gameList,
                                      const std::vector<std::string>& storedFolders);

}  // namespace audit
