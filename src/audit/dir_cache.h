#pragma once
// What each archive's directory held when it was last read, kept in the install folder's
// cfg\audit.db, so that the audit after a restart reads again only the archives that changed
// (by size, time or inode) and takes the others from here. On a cold disk a folder of 10,000
// zips then costs a look at each file instead of a read of each.
//
// The database holds nothing else (the statuses are worked out again from the directories in
// a moment). It can always be rebuilt: a file that is not a database, a link, or one that is
// read-only is told in plain words and left untouched, and the audit reads every archive.
#include <string>
#include <unordered_map>

#include "audit/archive_dir.h"
#include "core/database.h"

namespace audit {

class RomFolders;

inline constexpr const char* kAuditDatabase = "cfg\\audit.db";

class DirectoryCache {
public:
    // What `dbPath` (a native path) holds; empty when there is none. `problem`, when given,
    // says why a database that is there could not be used.
    static DirectoryCache load(const std::string& dbPath, std::string* problem = nullptr);

    // The directory recorded for `path`, when the file's stamp is still the one recorded.
    const ArchiveDir* find(const std::string& path, const platform::EntryStamp& stamp) const;
    std::size_t size() const { return byPath_.size(); }
    bool empty() const { return byPath_.empty(); }

private:
    std::unordered_map<std::string, ArchiveDir> byPath_;
};

// Replaces what `dbPath` records by the archives `content` holds now, in one transaction.
core::DbResult saveDirectories(const std::string& dbPath, const RomFolders& content);

// An archive's entries as bytes, and back (false for bytes that are no such record).
std::string packEntries(const std::vector<ArchiveEntry>& entries);
bool unpackEntries(std::string_view bytes, std::vector<ArchiveEntry>& out);

}  // namespace audit
