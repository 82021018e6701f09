/*
 * Stores each archive's directory in one database table keyed by path, with its size, time, inode
 * and device stamp, and hands it back when a later scan sees the same stamp. Entries are packed
 * into one blob per archive; load reads every row once into a map, find checks the stamp, and
 * saveDirectories rewrites the whole table in one transaction from what RomFolders holds.
 */
#include "audit/dir_cache.h"

#include <cstring>

#include "audit/rom_folders.h"

namespace audit {

namespace {

// Raising kSchema makes load ignore an older table and the next save drop and recreate it.
constexpr int kSchema = 1;

// Integers are appended in the host's byte order, which is the order take reads them back in.
void putU32(std::string& s, std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
void putU64(std::string& s, std::uint64_t v) { s.append(reinterpret_cast<const char*>(&v), 8); }

// Reads one fixed-size value off the front of `in` and advances past it; false, with `in`
// unchanged, when fewer bytes remain.
template <typename T>
bool take(std::string_view& in, T& v) {
    if (in.size() < sizeof(T)) return false;
    std::memcpy(&v, in.data(), sizeof(T));
    in.remove_prefix(sizeof(T));
    return true;
}

core::DbResult makeSchema(core::Database& db) {
    if (db.schemaVersion() == kSchema) return {};
    core::DbResult r = db.exec(
        "DROP TABLE IF EXISTS archives;"
        "CREATE TABLE archives (path BLOB PRIMARY KEY, size INTEGER, mtime INTEGER, inode INTEGER,"
        " device INTEGER, problem TEXT, entries BLOB)");
    return r.ok() ? db.setSchemaVersion(kSchema) : r;
}

}  // namespace

// Layout: a 32-bit count, then per entry a 32-bit name length, the name bytes, a 64-bit size, a
// 32-bit CRC and one byte for hasCrc; an entry with a 5-byte name takes 4+5+8+4+1 = 22 bytes.
std::string packEntries(const std::vector<ArchiveEntry>& entries) {
    std::string s;
    putU32(s, static_cast<std::uint32_t>(entries.size()));
    for (const ArchiveEntry& e : entries) {
        putU32(s, static_cast<std::uint32_t>(e.name.size()));
        s += e.name;
        putU64(s, e.size);
        putU32(s, e.crc);
        s += e.hasCrc ? '\1' : '\0';
    }
    return s;
}

bool unpackEntries(std::string_view in, std::vector<ArchiveEntry>& out) {
    out.clear();
    std::uint32_t n = 0;
    // A count above kMaxEntries is refused before reserve, so a damaged blob cannot ask for a huge
    // allocation.
    if (!take(in, n) || n > kMaxEntries) return false;
    out.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        ArchiveEntry e;
        std::uint32_t len = 0;
        if (!take(in, len) || in.size() < len) return false;
        e.name.assign(in.substr(0, len));
        in.remove_prefix(len);
        char has = 0;
        if (!take(in, e.size) || !take(in, e.crc) || !take(in, has)) return false;
        e.hasCrc = has != 0;
        out.push_back(std::move(e));
    }
    // Bytes left over after the last entry make the whole record invalid.
    return in.empty();
}

DirectoryCache DirectoryCache::load(const std::string& dbPath, std::string* problem) {
    DirectoryCache c;
    core::DbResult why;
    auto db = core::Database::open(dbPath, core::Database::Access::Read, core::Database::Sync::Fast, why);
    if (!db) {
        // A missing database is not reported; every failure still yields an empty cache.
        if (problem && why.error != core::DbError::Missing) *problem = core::databaseMessage(dbPath, why);
        return c;
    }
    if (db->schemaVersion() != kSchema) return c;  // another layout: read everything again
    core::Statement st = db->prepare("SELECT path, size, mtime, inode, device, problem, entries FROM archives");
    while (st.valid() && st.step()) {
        ArchiveDir d;
        d.stamp = {static_cast<std::uint64_t>(st.integer(1)), st.integer(2), static_cast<std::uint64_t>(st.integer(3)),
                   static_cast<std::uint64_t>(st.integer(4))};
        d.problem = st.text(5);
        if (!unpackEntries(st.textView(6), d.entries)) continue;  // a damaged record: that archive is read again
        c.byPath_.emplace(st.text(0), std::move(d));
    }
    return c;
}

const ArchiveDir* DirectoryCache::find(const std::string& path, const platform::EntryStamp& stamp) const {
    auto it = byPath_.find(path);
    if (it == byPath_.end() || !(it->second.stamp == stamp) || stamp == platform::EntryStamp{}) return nullptr;
    return &it->second;
}

core::DbResult saveDirectories(const std::string& dbPath, const RomFolders& content) {
    core::DbResult why;
    auto db = core::Database::open(dbPath, core::Database::Access::Write, core::Database::Sync::Fast, why);
    if (!db) return why;
    why = db->begin();
    if (why.ok()) why = makeSchema(*db);
    if (why.ok()) why = db->exec("DELETE FROM archives");
    core::Statement ins = db->prepare("INSERT OR REPLACE INTO archives VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", &why);
    // The table is emptied first, so archives gone since the last save vanish with it; any failing
    // step ends the loop and the transaction is rolled back.
    for (std::uint32_t id = 0; why.ok() && id < content.sourceSlots(); ++id) {
        const Source& s = content.source(id);
        // Archives that were read (or refused when read); folders are listed afresh.
        if (!s.live || s.kind == SourceKind::Folder || (!s.read && s.problem.empty()) || s.stamp == platform::EntryStamp{})
            continue;
        ins.bind(1, s.path)
            .bind(2, static_cast<std::int64_t>(s.stamp.size))
            .bind(3, s.stamp.mtimeNs)
            .bind(4, static_cast<std::int64_t>(s.stamp.inode))
            .bind(5, static_cast<std::int64_t>(s.stamp.device))
            .bind(6, s.problem)
            .bind(7, packEntries(s.files));
        why = ins.run();
    }
    if (why.ok()) return db->commit();
    db->rollback();
    return why;
}

}  // namespace audit
