/*
 * Opens the personal SQLite file and guards every write to it. Store::open opens the file for
 * durable writing, notes whether it is read-only, and runs prepareSchema. prepareSchema creates
 * the tables of an empty file in one transaction, refuses a file without the launcher's
 * application id, and turns a file with a newer schema read-only. After that, every change goes
 * through write(), which refuses on a read-only store and otherwise wraps the work in begin and
 * commit, rolling back on failure. stamp() pairs SQLite's data_version with the count of this
 * store's own commits.
 */
#include "personal/store.h"

#include <utility>

namespace personal {

namespace {

// Version 1. Keys are (emulator, item) as personal/key.h describes; `tab` is the caption
// of the tab the row was made on, so each tab's views show its own. Times are
// milliseconds: wall clock since 1970 for when, durations measured on the boot clock.
constexpr const char* kSchema = R"sql(
CREATE TABLE favourites(
  emulator TEXT NOT NULL, item TEXT NOT NULL, tab TEXT NOT NULL, added_ms INTEGER NOT NULL,
  PRIMARY KEY(emulator, item)) WITHOUT ROWID;
CREATE TABLE plays(
  id INTEGER PRIMARY KEY,
  emulator TEXT NOT NULL, item TEXT NOT NULL, tab TEXT NOT NULL,
  started_ms INTEGER NOT NULL,
  ended_ms INTEGER,
  duration_ms INTEGER,
  pid INTEGER NOT NULL, start_ticks INTEGER NOT NULL, boot_id TEXT NOT NULL);
CREATE INDEX plays_by_key ON plays(emulator, item);
CREATE INDEX plays_open ON plays(id) WHERE ended_ms IS NULL;
CREATE TABLE play_totals(
  emulator TEXT NOT NULL, item TEXT NOT NULL, tab TEXT NOT NULL,
  plays INTEGER NOT NULL, total_ms INTEGER NOT NULL, last_ms INTEGER NOT NULL,
  PRIMARY KEY(emulator, item)) WITHOUT ROWID;
CREATE INDEX play_totals_recent ON play_totals(tab, last_ms);
CREATE TABLE remembered(
  scope TEXT NOT NULL, name TEXT NOT NULL, value BLOB NOT NULL,
  PRIMARY KEY(scope, name)) WITHOUT ROWID;
CREATE TABLE renames_done(
  emulator TEXT NOT NULL, old_name TEXT NOT NULL, new_name TEXT NOT NULL,
  PRIMARY KEY(emulator, old_name, new_name)) WITHOUT ROWID;
)sql";

// sqlite_master lists every table and index, so zero means nothing was ever created in the file.
std::int64_t tableCount(core::Database& db) {
    return firstInteger(db, "SELECT count(*) FROM sqlite_master");
}

std::string notKeptMessage(const std::string& shown, const core::DbResult& why) {
    return core::databaseMessage(shown, why) + " Favourites, plays and the window's places are not kept.";
}

}  // namespace

// Also gives 0 when the statement does not prepare, so a file whose application id cannot be read
// fails the check in prepareSchema.
std::int64_t firstInteger(core::Database& db, const char* sql) {
    core::Statement s = db.prepare(sql);
    return s.valid() && s.step() ? s.integer(0) : 0;
}

Store::Opened Store::open(const std::string& nativePath, const std::string& shownName) {
    Opened out;
    core::DbResult why;
    std::unique_ptr<core::Database> db =
        core::Database::open(nativePath, core::Database::Access::Write, core::Database::Sync::Durable, why);
    // No Store is returned; the caller gets only the message and works without remembering.
    if (!db) {
        out.message = notKeptMessage(shownName, why);
        return out;
    }
    std::unique_ptr<Store> store(new Store);
    store->db_ = std::move(db);
    store->shownName_ = shownName;
    // A file that the database layer opened for reading only still yields a Store, and each of its
    // writes returns refusal_.
    store->writable_ = !store->db_->readOnly();
    store->refusal_ = store->writable_ ? core::DbResult{} : core::DbResult{core::DbError::ReadOnly, "it is read-only"};
    // Runs after writable_ is set, because an empty read-only file cannot be given its tables and
    // is refused.
    why = store->prepareSchema();
    if (!why.ok()) {
        out.message = notKeptMessage(shownName, why);
        return out;
    }
    // The store is still handed out: reads work, and the one notice says why nothing is saved.
    if (!store->writable_)
        out.message = "The database \"" + shownName + "\" can only be read (" + store->refusal_.reason +
                      "): changes to favourites, plays and the window's places are not kept.";
    out.store = std::move(store);
    return out;
}

// Makes the tables of a new file; tells a file that is not ours; keeps a newer launcher's
// file for reading only.
core::DbResult Store::prepareSchema() {
    core::Database& db = *db_;
    if (tableCount(db) == 0) {
        if (!writable_) return {core::DbError::ReadOnly, "it is read-only and holds nothing yet"};
        // Creation runs in one transaction, so a failure never leaves a partial schema in the
        // file.
        core::DbResult r = db.begin();
        if (!r.ok()) return r;
        // Another launcher may have made it while this one waited for the lock.
        if (tableCount(db) == 0) {
            r = db.exec(kSchema);
            // Setting the id and the version in the same transaction means any file with tables
            // made here carries both.
            if (r.ok()) r = db.exec("PRAGMA application_id=" + std::to_string(kApplicationId));
            if (r.ok()) r = db.setSchemaVersion(kSchemaVersion);
        }
        if (r.ok()) r = db.commit();
        if (!r.ok()) {
            db.rollback();
            return r;
        }
    }
    // Checked on every open, including one just created; a mismatch refuses the file before
    // anything is read from it or written to it.
    if (firstInteger(db, "PRAGMA application_id") != kApplicationId)
        return {core::DbError::NotDatabase, "it is some other database, not the launcher's own"};
    const int version = db.schemaVersion();
    // A newer schema stays readable but is never written. A store that is already read-only keeps
    // its first refusal reason.
    if (version > kSchemaVersion && writable_) {
        writable_ = false;
        refusal_ = {core::DbError::ReadOnly, "it was written by a newer version of the launcher"};
    } else if (version < 1) {
        return {core::DbError::NotDatabase, "it is damaged: its version is missing"};
    }
    return {};
}

Store::Stamp Store::stamp() {
    return {firstInteger(*db_, "PRAGMA data_version"), ownCommits_};
}

// `work` runs between begin and commit; if either fails, the rollback discards everything it did.
core::DbResult Store::write(const std::function<core::DbResult()>& work) {
    if (!writable_) return refusal_;
    core::DbResult r = db_->begin();
    if (!r.ok()) return r;
    r = work();
    if (r.ok()) r = db_->commit();
    if (!r.ok()) {
        db_->rollback();
        return r;
    }
    // Counted only after a successful commit, so stamp() moves only when something was kept.
    ++ownCommits_;
    return r;
}

std::string Store::writeMessage(const core::DbResult& why) const {
    return "The database \"" + shownName_ + "\" cannot be changed: " + why.reason + ".";
}

}  // namespace personal
