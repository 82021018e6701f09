/*
 * Wraps SQLite connections and prepared statements so that every failure comes back as a DbResult
 * with a reason in plain words. Database::open checks the name on disk first, then opens it with
 * SQLite, probes the header with a read, and only after that switches a writable connection to WAL
 * and sets its sync level. A Statement keeps a pointer to its Database for the connection's error
 * text, so the Database must outlive its statements. fromCode is the single mapping from SQLite
 * codes to DbError, used by exec, prepare, step, run and lastError.
 */
#include "core/database.h"

#include <sqlite3.h>

#include <utility>

#include "platform/fs.h"

namespace core {

namespace {

// How long a write waits for another launcher's transaction on the same file.
constexpr int kBusyMillis = 3000;

DbResult result(DbError e, std::string reason) { return {e, std::move(reason)}; }

// The mask is needed because open turns on extended result codes: SQLITE_IOERR_READ is 266, and
// 266 & 0xff is 10, SQLITE_IOERR, which gives the disk message. ROW and DONE count as success. Any
// other code uses the connection's own message when there is a connection, and the generic text
// for the code when there is not.
DbResult fromCode(int code, sqlite3* db) {
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return {};
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return result(DbError::Locked, "another launcher is using it");
        case SQLITE_FULL: return result(DbError::DiskFull, "the disk is full");
        case SQLITE_READONLY: return result(DbError::ReadOnly, "it is read-only");
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return result(DbError::NotDatabase, "it is not a database, or it is damaged");
        case SQLITE_CANTOPEN: return result(DbError::Missing, "it cannot be opened");
        case SQLITE_IOERR: return result(DbError::Other, "the disk could not be read or written");
        default: return result(DbError::Other, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    }
}

// What the name holds before SQLite sees it: a link or a non-file is refused outright, so
// no database is ever created or written through it.
DbResult checkPath(const std::string& path, Database::Access access) {
    if (platform::isLink(path)) return result(DbError::Link, "it is a link");
    // A missing name is an error only for Read; for Write it passes, so that SQLite can create the
    // file.
    if (!platform::pathExists(path))
        return access == Database::Access::Read ? result(DbError::Missing, "there is none") : DbResult{};
    if (!platform::isOrdinaryFile(path)) return result(DbError::NotOrdinary, "it is not an ordinary file");
    return {};
}

}  // namespace

Database::~Database() {
    if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<Database> Database::open(const std::string& nativePath, Access access, Sync sync,
                                         DbResult& why) {
    why = checkPath(nativePath, access);
    if (!why.ok()) return nullptr;
    bool readOnly = access == Access::Read;
    // A write asked of an existing read-only file becomes a read-only connection instead of
    // failing; the ReadOnly result is set at the end, so the caller still gets the handle.
    if (!readOnly && platform::pathExists(nativePath) && platform::isReadOnly(nativePath)) readOnly = true;
    // NOFOLLOW makes SQLite itself refuse a symbolic link, besides the test in checkPath.
    const int flags = SQLITE_OPEN_NOFOLLOW |
                      (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::unique_ptr<Database> db(new Database);
    db->path_ = nativePath;
    db->readOnly_ = readOnly;
    const int rc = sqlite3_open_v2(nativePath.c_str(), &db->db_, flags, nullptr);
    // sqlite3_open_v2 can leave a handle in db_ even on failure; its message is read here, and
    // then the destructor of the discarded Database closes it.
    if (rc != SQLITE_OK) {
        why = fromCode(rc, db->db_);
        return nullptr;
    }
    sqlite3_busy_timeout(db->db_, kBusyMillis);
    sqlite3_extended_result_codes(db->db_, 1);
    // SQLite reads a file's header only at the first statement: ask before anything is
    // written, so a file that is not a database stays as it was.
    why = db->exec("SELECT count(*) FROM sqlite_master");
    if (!why.ok()) return nullptr;
    if (!readOnly) {
        why = db->exec("PRAGMA journal_mode=WAL");
        if (why.ok())
            why = db->exec(sync == Sync::Durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        if (!why.ok()) return nullptr;
    }
    // The handle is returned together with a non-ok `why`, so callers must check `why` as well as
    // the pointer.
    if (readOnly && access == Access::Write) why = result(DbError::ReadOnly, "it is read-only");
    return db;
}

void Database::setBusyTimeout(int millis) { sqlite3_busy_timeout(db_, millis); }

// The copy supplies the terminating NUL that sqlite3_exec needs; the statements run in order and
// stop at the first error.
DbResult Database::exec(std::string_view sql) {
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    return fromCode(rc, db_);
}

// The explicit length means the view need not be terminated. A failure returns a default
// Statement, whose step and run then report "could not be prepared". `why` is set on success too,
// to an ok result.
Statement Database::prepare(std::string_view sql, DbResult* why) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (why) *why = fromCode(rc, db_);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(*this, stmt);
}

// Gives 0 when the table is missing (prepare fails), when it is empty, or when the step fails, so
// a new database reads as version 0.
int Database::schemaVersion() {
    Statement s = prepare("SELECT version FROM schema_version LIMIT 1");
    if (!s.valid() || !s.step()) return 0;
    return static_cast<int>(s.integer(0));
}

// The delete before the insert keeps a single row. The two run as separate statements, so outside
// a transaction a failed insert leaves no row, and schemaVersion then gives 0.
DbResult Database::setSchemaVersion(int version) {
    DbResult r = exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL);"
                      "DELETE FROM schema_version");
    if (!r.ok()) return r;
    return prepare("INSERT INTO schema_version(version) VALUES(?1)").bind(1, version).run();
}

// IMMEDIATE takes the write lock at once, so a Locked result, after the busy wait, comes from
// begin rather than from a later write.
DbResult Database::begin() { return exec("BEGIN IMMEDIATE"); }

DbResult Database::commit() { return exec("COMMIT"); }

// get_autocommit is nonzero when no transaction is open, so after a failed begin or after a commit
// this does nothing.
void Database::rollback() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

DbResult Database::lastError() const { return fromCode(sqlite3_errcode(db_), db_); }

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

// Emptying `other` leaves exactly one owner to finalize the statement.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), error_(std::move(other.error_)) {}

// Without the self-check, a self-move would finalize the statement it keeps.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need only live during the call;
    // the explicit length keeps embedded NUL bytes.
    if (stmt_) sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (stmt_) sqlite3_bind_null(stmt_, index);
    return *this;
}

// On DONE, fromCode gives an ok result, so error().ok() tells the end of the rows from a failure.
bool Statement::step() {
    if (!stmt_) {
        error_ = result(DbError::Other, "the statement could not be prepared");
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    error_ = fromCode(rc, db_ ? db_->handle() : nullptr);
    return false;
}

// A row counts as success here. The reset keeps the bindings, so the statement can be bound again
// and rerun.
DbResult Statement::run() {
    if (!stmt_) return result(DbError::Other, "the statement could not be prepared");
    const int rc = sqlite3_step(stmt_);
    DbResult r = rc == SQLITE_ROW ? DbResult{} : fromCode(rc, db_ ? db_->handle() : nullptr);
    sqlite3_reset(stmt_);
    return r;
}

void Statement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

std::int64_t Statement::integer(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

// The length is read after the text, so it is the length of the text as converted. A NULL column
// gives an empty view.
std::string_view Statement::textView(int column) const {
    if (!stmt_) return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string_view(p, static_cast<std::size_t>(n)) : std::string_view();
}

std::string Statement::text(int column) const { return std::string(textView(column)); }

bool Statement::isNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string databaseMessage(const std::string& shownName, const DbResult& why) {
    return "The database \"" + shownName + "\" cannot be used: " + why.reason + ".";
}

}  // namespace core
