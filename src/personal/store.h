#pragma once
// The user's own data: favourites, plays and the window's remembered state, in one SQLite
// file under the install folder's cfg. Unlike the facts and the audit, nothing here can be
// rebuilt, so every commit is on the disk before it returns (WAL, synchronous writes): a
// kill or a full disk loses at most the write in progress, never an earlier one. Two
// launchers on the same install folder take turns for their writes.
//
// The file is opened with the care of core::Database: a link, a non-file or a file that is
// not a database is refused untouched, and so is another SQLite database put in its place
// (the file carries the launcher's application id). A read-only file, or one written by a
// newer launcher, is read and never written. In every such case the launcher still starts
// and works; it only does not remember, and says so once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/database.h"

namespace personal {

// Where the file lives, in the stored form of the install folder's paths.
inline constexpr const char* kPersonalDb = "cfg\\personal.db";
// The schema this launcher writes.
inline constexpr int kSchemaVersion = 1;
// The SQLite application id of the file ("QRPD"), telling it from any other database.
inline constexpr std::int32_t kApplicationId = 0x51525044;

class Store {
public:
    struct Opened {
        std::unique_ptr<Store> store;  // none when the file cannot be used at all
        std::string message;           // empty when all is well; else the one notice to show
    };
    // Opens the database at `nativePath`, making it when there is none. `shownName` is how
    // messages name it.
    static Opened open(const std::string& nativePath, const std::string& shownName = kPersonalDb);

    bool writable() const { return writable_; }
    const std::string& shownName() const { return shownName_; }
    core::Database& db() { return *db_; }

    // Changes whenever a write was committed, by this store or by another launcher on the
    // same file: what was loaded from the file is stale when the stamp moved.
    struct Stamp {
        std::int64_t others = 0;
        std::uint64_t own = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp();

    // Runs `work` as one write transaction, committed durably. When `work` or the commit
    // fails, nothing of it stays and the failure comes back. Refused on a store that may
    // only be read.
    [[nodiscard]] core::DbResult write(const std::function<core::DbResult()>& work);

    // Why a write is refused on a store that may only be read.
    core::DbResult refusal() const { return refusal_; }
    // The notice for a failed write: "The database "cfg\personal.db" cannot be changed: ...".
    std::string writeMessage(const core::DbResult& why) const;

private:
    Store() = default;
    core::DbResult prepareSchema();

    std::unique_ptr<core::Database> db_;
    std::string shownName_;
    bool writable_ = false;
    core::DbResult refusal_;
    std::uint64_t ownCommits_ = 0;
};

// The first column of the first row of `sql` as an integer; 0 when there is none.
std::int64_t firstInteger(core::Database& db, const char* sql);

}  // namespace personal
