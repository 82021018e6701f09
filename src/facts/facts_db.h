#pragma once
// The machine facts database: cfg/facts.db under the install folder, one file for every
// emulator's facts, opened through core::Database (links, non-databases, read-only and
// locked files are refused with plain words).
//
// Each emulator has one set of facts ("factset"), keyed by the emulator's name and by the
// size and modification time of the program that wrote the list: when the program changes,
// the facts are stale. A build writes the new factset in one transaction beside the old one,
// compares the two, records the renames and removes the old one in the same transaction:
// a build that fails or is cancelled leaves the old facts as they were; readers see the old
// facts until the new ones are complete.
//
// The rename map (old set name -> current set name, per emulator) stays across builds: the
// user's own data follows a set through it (currentName()).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database.h"
#include "facts/changes.h"
#include "facts/machine.h"
#include "facts/summary.h"
#include "platform/child.h"

namespace facts {

inline constexpr const char* kFactsDatabase = "cfg\\facts.db";  // stored path
inline constexpr int kFactsSchema = 1;

struct FactsetInfo {
    std::string emulator;
    std::string program;              // native path of the program that wrote the list
    platform::FileStamp stamp;        // that program's size and modification time
    std::string listBuild;            // the list's own build text ("0.251 (unknown)")
    std::uint64_t sets = 0;
    std::int64_t builtAt = 0;         // seconds since 1970
};

enum class Freshness {
    None,     // no facts for the emulator
    Current,  // made by the program as it is now
    Stale,    // made by another version of the program (or the program is gone)
};

class FactsStore {
public:
    // Opens for reading. A missing file gives null with why.error == Missing: no facts yet,
    // nothing to tell the user.
    static std::unique_ptr<FactsStore> open(const std::string& nativePath, core::DbResult& why);

    std::vector<FactsetInfo> factsets();
    std::optional<FactsetInfo> info(const std::string& emulator);
    // `program`: the stamp of the emulator's program now (nothing when it is not there).
    Freshness freshness(const std::string& emulator, const std::optional<platform::FileStamp>& program);

    // The compact summary of every set, for the game list. Nothing when the emulator has no
    // facts, or when they are damaged (then `error` says so).
    std::optional<Summary> summary(const std::string& emulator, std::string& error);
    // Everything the list told about one set; nothing when unknown.
    std::optional<Machine> machine(const std::string& emulator, const std::string& name);
    // Every set, in the list's order; `each` returns false to stop. False when the facts
    // could not be read whole.
    bool forEachMachine(const std::string& emulator, const std::function<bool(const Machine&)>& each);

    // The set's name now, following every rename recorded since it had `name`; `name`
    // itself when it was never renamed.
    std::string currentName(const std::string& emulator, const std::string& name);
    // Every rename recorded for the emulator: (old name, current name), by old name.
    std::vector<std::pair<std::string, std::string>> renames(const std::string& emulator);

    core::Database& database() { return *db_; }

private:
    explicit FactsStore(std::unique_ptr<core::Database> db) : db_(std::move(db)) {}
    std::optional<std::int64_t> factsetId(const std::string& emulator);
    std::unique_ptr<core::Database> db_;
};

// One emulator's new facts, written in one transaction. Nothing is visible to readers, and
// the old facts stay, until commit() succeeds; a writer dropped without commit() abandons.
class FactsWriter {
public:
    // Opens (or creates) the database for writing and takes its write lock, waiting at most
    // `lockWaitMillis` for another launcher. Null with `why` on any refusal.
    static std::unique_ptr<FactsWriter> begin(const std::string& nativePath, const FactsetInfo& info,
                                              int lockWaitMillis, core::DbResult& why);
    ~FactsWriter();
    FactsWriter(const FactsWriter&) = delete;
    FactsWriter& operator=(const FactsWriter&) = delete;

    // The number of sets of the facts this build replaces (0 when none).
    std::uint64_t previousSets() const { return previousSets_; }

    // One set of the list. A name listed twice is refused: then duplicate() names it.
    [[nodiscard]] core::DbResult add(const Machine& m);
    const std::string& duplicate() const { return duplicate_; }
    // Compares with the old facts, records the renames, stores the summary and puts the new
    // facts in place of the old ones.
    [[nodiscard]] core::DbResult commit(const Summary& summary, const std::string& listBuild, Changes& changes);
    void abandon();

private:
    FactsWriter() = default;
    core::DbResult prepare();
    core::DbResult recordRenames(const Changes& changes);

    std::unique_ptr<core::Database> db_;
    core::Statement insert_;
    FactsetInfo info_;
    std::int64_t newId_ = 0;
    std::optional<std::int64_t> oldId_;
    std::uint64_t previousSets_ = 0;
    std::uint64_t added_ = 0;
    std::vector<SetSig> sigs_;
    std::string duplicate_;
    bool open_ = false;
};

}  // namespace facts
