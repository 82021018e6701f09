#pragma once
// The launcher's SQLite databases (machine facts, audit results, the user's favourites and
// play history), one file per purpose under the install folder's cfg.
//
// Opening is careful, because these files sit in a folder the user owns and may have been
// replaced by anything: a name that is a link or not an ordinary file is refused, a file
// that is not a database is told as such (and never overwritten), a read-only file opens
// for reading only, and a database another launcher is writing is waited for a moment and
// then told as locked. Every refusal is a plain message; the caller decides whether the
// launcher goes on without the data.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace core {

enum class DbError {
    None,
    Link,         // the name is a symbolic link
    NotOrdinary,  // a folder, FIFO or device where the file belongs
    NotDatabase,  // the file holds something else (or is damaged)
    ReadOnly,     // writes were asked of a file that may only be read
    Locked,       // another process holds it past the wait
    DiskFull,
    Missing,      // opened for reading, and there is none
    Other,
};

struct DbResult {
    DbError error = DbError::None;
    std::string reason;  // plain words: "it is not a database"
    bool ok() const { return error == DbError::None; }
    explicit operator bool() const { return ok(); }
};

class Statement;

class Database {
public:
    enum class Access { Read, Write };
    // How writes reach the disk. Durable: every commit is on the disk before it returns
    // (the user's own data). Fast: a commit may be lost to a power cut, never half applied
    // (data the launcher can rebuild).
    enum class Sync { Durable, Fast };

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (for Write: creates when missing) the database at `nativePath`, in WAL mode.
    // Nothing is written to a file that turns out not to be a database.
    static std::unique_ptr<Database> open(const std::string& nativePath, Access access, Sync sync,
                                          DbResult& why);

    const std::string& path() const { return path_; }
    // How long a write waits for another process's transaction before it is told as Locked.
    void setBusyTimeout(int millis);
    bool readOnly() const { return readOnly_; }

    // Runs statements without results ("CREATE ...; INSERT ..."). 
    [[nodiscard]] DbResult exec(std::string_view sql);
    // A prepared statement; on failure `why` tells and the statement is not valid().
    Statement prepare(std::string_view sql, DbResult* why = nullptr);

    // The schema version kept in the database (0 for a new one) and its update.
    int schemaVersion();
    [[nodiscard]] DbResult setSchemaVersion(int version);

    [[nodiscard]] DbResult begin();  // BEGIN IMMEDIATE: takes the write lock now
    [[nodiscard]] DbResult commit();
    void rollback();

    // The last error of this connection as a result.
    DbResult lastError() const;
    sqlite3* handle() const { return db_; }

private:
    Database() = default;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool readOnly_ = false;
};

// A prepared statement. Columns and parameters count from 0 and 1 as in SQLite.
class Statement {
public:
    Statement() = default;
    Statement(Database& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);  // bytes as they are (BLOB-safe TEXT)
    Statement& bindNull(int index);
    // Steps once: true while a row is there. A failure ends the rows; error() tells it.
    bool step();
    // Runs a statement without rows (INSERT/UPDATE/DELETE) and resets it for the next use.
    [[nodiscard]] DbResult run();
    void reset();  // for the next use, bindings kept

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::string_view textView(int column) const;  // valid until the next step
    bool isNull(int column) const;

    const DbResult& error() const { return error_; }

private:
    Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    DbResult error_;
};

// "The database \"cfg\\facts.db\" cannot be used: it is not a database." for `shownName`.
std::string databaseMessage(const std::string& shownName, const DbResult& why);

}  // namespace core
