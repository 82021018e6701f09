#include "facts/facts_db.h"

#include <sqlite3.h>

#include <ctime>

#include "facts/pack.h"

namespace facts {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS factsets("
    " id INTEGER PRIMARY KEY, emulator TEXT NOT NULL, program TEXT NOT NULL,"
    " program_size INTEGER NOT NULL, program_mtime INTEGER NOT NULL,"
    " list_build TEXT NOT NULL DEFAULT '', sets INTEGER NOT NULL DEFAULT 0,"
    " built_at INTEGER NOT NULL DEFAULT 0, complete INTEGER NOT NULL DEFAULT 0, summary BLOB);"
    "CREATE TABLE IF NOT EXISTS machines("
    " factset INTEGER NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL, year TEXT NOT NULL,"
    " manufacturer TEXT NOT NULL, cloneof TEXT NOT NULL, romof TEXT NOT NULL, sampleof TEXT NOT NULL,"
    " sourcefile TEXT NOT NULL, flags INTEGER NOT NULL, status INTEGER NOT NULL, emulation INTEGER NOT NULL,"
    " players INTEGER NOT NULL, buttons INTEGER NOT NULL, rotate INTEGER NOT NULL, controls BLOB NOT NULL,"
    " device_refs BLOB NOT NULL, rom_sig INTEGER NOT NULL, roms BLOB NOT NULL, disks BLOB NOT NULL);"
    "CREATE UNIQUE INDEX IF NOT EXISTS machines_by_name ON machines(factset, name);"
    "CREATE TABLE IF NOT EXISTS renames(emulator TEXT NOT NULL, old_name TEXT NOT NULL,"
    " new_name TEXT NOT NULL, factset INTEGER NOT NULL, PRIMARY KEY(emulator, old_name)) WITHOUT ROWID;";

constexpr const char* kMachineColumns =
    "name, description, year, manufacturer, cloneof, romof, sampleof, sourcefile, flags, status,"
    " emulation, players, buttons, rotate, controls, device_refs, roms, disks";

// Machine flags in the flags column.
enum : int { kFlagBios = 1, kFlagDevice = 2, kFlagMechanical = 4, kFlagNotRunnable = 8 };

core::DbResult fail(std::string reason) { return {core::DbError::Other, std::move(reason)}; }

DriverStatus statusOf(std::int64_t v) {
    return v >= 0 && v <= static_cast<int>(DriverStatus::Preliminary) ? static_cast<DriverStatus>(v)
                                                                       : DriverStatus::Unknown;
}

// Reads one row of kMachineColumns; false when a stored list is damaged.
bool readMachine(const core::Statement& s, Machine& m) {
    m.name = s.text(0);
    m.description = s.text(1);
    m.year = s.text(2);
    m.manufacturer = s.text(3);
    m.cloneOf = s.text(4);
    m.romOf = s.text(5);
    m.sampleOf = s.text(6);
    m.sourceFile = s.text(7);
    const std::int64_t flags = s.integer(8);
    m.isBios = flags & kFlagBios;
    m.isDevice = flags & kFlagDevice;
    m.isMechanical = flags & kFlagMechanical;
    m.runnable = !(flags & kFlagNotRunnable);
    m.status = statusOf(s.integer(9));
    m.emulation = statusOf(s.integer(10));
    m.players = static_cast<int>(s.integer(11));
    m.buttons = static_cast<int>(s.integer(12));
    m.rotate = static_cast<int>(s.integer(13));
    return unpackNames(s.textView(14), m.controls) && unpackNames(s.textView(15), m.deviceRefs) &&
           unpackRoms(s.textView(16), m.roms) && unpackDisks(s.textView(17), m.disks);
}

FactsetInfo readInfo(const core::Statement& s) {
    FactsetInfo i;
    i.emulator = s.text(0);
    i.program = s.text(1);
    i.stamp.size = static_cast<std::uint64_t>(s.integer(2));
    i.stamp.modifiedNs = s.integer(3);
    i.listBuild = s.text(4);
    i.sets = static_cast<std::uint64_t>(s.integer(5));
    i.builtAt = s.integer(6);
    return i;
}

constexpr const char* kInfoColumns = "emulator, program, program_size, program_mtime, list_build, sets, built_at";

}  // namespace

// ---- reading ----

std::unique_ptr<FactsStore> FactsStore::open(const std::string& nativePath, core::DbResult& why) {
    auto db = core::Database::open(nativePath, core::Database::Access::Read, core::Database::Sync::Fast, why);
    if (!db) return nullptr;
    if (db->schemaVersion() > kFactsSchema) {
        why = fail("it was made by a newer version of the launcher");
        return nullptr;
    }
    return std::unique_ptr<FactsStore>(new FactsStore(std::move(db)));
}

std::optional<std::int64_t> FactsStore::factsetId(const std::string& emulator) {
    core::Statement s = db_->prepare("SELECT id FROM factsets WHERE emulator = ?1 AND complete = 1");
    if (!s.bind(1, emulator).step()) return std::nullopt;
    return s.integer(0);
}

std::vector<FactsetInfo> FactsStore::factsets() {
    std::vector<FactsetInfo> out;
    core::Statement s = db_->prepare(std::string("SELECT ") + kInfoColumns +
                                     " FROM factsets WHERE complete = 1 ORDER BY emulator");
    while (s.step()) out.push_back(readInfo(s));
    return out;
}

std::optional<FactsetInfo> FactsStore::info(const std::string& emulator) {
    core::Statement s = db_->prepare(std::string("SELECT ") + kInfoColumns +
                                     " FROM factsets WHERE emulator = ?1 AND complete = 1");
    if (!s.bind(1, emulator).step()) return std::nullopt;
    return readInfo(s);
}

Freshness FactsStore::freshness(const std::string& emulator, const std::optional<platform::FileStamp>& program) {
    const auto i = info(emulator);
    if (!i) return Freshness::None;
    return program && *program == i->stamp ? Freshness::Current : Freshness::Stale;
}

std::optional<Summary> FactsStore::summary(const std::string& emulator, std::string& error) {
    error.clear();
    const auto id = factsetId(emulator);
    if (!id) return std::nullopt;
    // Read straight into the summary's own buffer: the stored form is the loaded one.
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_->handle(), "main", "factsets", "summary", *id, 0, &blob) != SQLITE_OK) {
        sqlite3_blob_close(blob);
        error = "the stored facts are damaged";
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(sqlite3_blob_bytes(blob)), '\0');
    const int rc = sqlite3_blob_read(blob, bytes.data(), static_cast<int>(bytes.size()), 0);
    sqlite3_blob_close(blob);
    if (rc != SQLITE_OK) {
        error = db_->lastError().reason;
        return std::nullopt;
    }
    return Summary::fromBytes(std::move(bytes), error);
}

std::optional<Machine> FactsStore::machine(const std::string& emulator, const std::string& name) {
    const auto id = factsetId(emulator);
    if (!id) return std::nullopt;
    core::Statement s =
        db_->prepare(std::string("SELECT ") + kMachineColumns + " FROM machines WHERE factset = ?1 AND name = ?2");
    Machine m;
    if (!s.bind(1, *id).bind(2, name).step() || !readMachine(s, m)) return std::nullopt;
    return m;
}

bool FactsStore::forEachMachine(const std::string& emulator, const std::function<bool(const Machine&)>& each) {
    const auto id = factsetId(emulator);
    if (!id) return false;
    core::Statement s =
        db_->prepare(std::string("SELECT ") + kMachineColumns + " FROM machines WHERE factset = ?1 ORDER BY rowid");
    s.bind(1, *id);
    Machine m;
    while (s.step()) {
        if (!readMachine(s, m)) return false;
        if (!each(m)) return true;
    }
    return s.error().ok();
}

std::string FactsStore::currentName(const std::string& emulator, const std::string& name) {
    core::Statement s = db_->prepare("SELECT new_name FROM renames WHERE emulator = ?1 AND old_name = ?2");
    return s.bind(1, emulator).bind(2, name).step() ? s.text(0) : name;
}

std::vector<std::pair<std::string, std::string>> FactsStore::renames(const std::string& emulator) {
    std::vector<std::pair<std::string, std::string>> out;
    core::Statement s =
        db_->prepare("SELECT old_name, new_name FROM renames WHERE emulator = ?1 ORDER BY old_name");
    s.bind(1, emulator);
    while (s.step()) out.emplace_back(s.text(0), s.text(1));
    return out;
}

// ---- writing ----

std::unique_ptr<FactsWriter> FactsWriter::begin(const std::string& nativePath, const FactsetInfo& info,
                                                int lockWaitMillis, core::DbResult& why) {
    std::unique_ptr<FactsWriter> w(new FactsWriter);
    w->db_ = core::Database::open(nativePath, core::Database::Access::Write, core::Database::Sync::Fast, why);
    if (!w->db_ || !why.ok()) return nullptr;
    w->db_->setBusyTimeout(lockWaitMillis);
    w->info_ = info;
    why = w->prepare();
    if (!why.ok()) return nullptr;
    return w;
}

core::DbResult FactsWriter::prepare() {
    if (db_->schemaVersion() > kFactsSchema) return fail("it was made by a newer version of the launcher");
    core::DbResult r = db_->begin();
    if (!r.ok()) return r;
    open_ = true;
    if (db_->schemaVersion() == 0) {
        if (!(r = db_->exec(kSchema)).ok() || !(r = db_->setSchemaVersion(kFactsSchema)).ok()) return r;
    }
    core::Statement old = db_->prepare("SELECT id, sets FROM factsets WHERE emulator = ?1 AND complete = 1");
    if (old.bind(1, info_.emulator).step()) {
        oldId_ = old.integer(0);
        previousSets_ = static_cast<std::uint64_t>(old.integer(1));
    }
    r = db_->prepare("INSERT INTO factsets(emulator, program, program_size, program_mtime) VALUES(?1, ?2, ?3, ?4)")
            .bind(1, info_.emulator)
            .bind(2, info_.program)
            .bind(3, static_cast<std::int64_t>(info_.stamp.size))
            .bind(4, info_.stamp.modifiedNs)
            .run();
    if (!r.ok()) return r;
    newId_ = sqlite3_last_insert_rowid(db_->handle());
    insert_ = db_->prepare(std::string("INSERT INTO machines(factset, ") + kMachineColumns +
                               ", rom_sig) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                               " ?15, ?16, ?17, ?18, ?19, ?20)",
                           &r);
    return r;
}

FactsWriter::~FactsWriter() { abandon(); }

void FactsWriter::abandon() {
    insert_ = core::Statement();
    if (open_ && db_) db_->rollback();
    open_ = false;
}

core::DbResult FactsWriter::add(const Machine& m) {
    if (!open_) return fail("the facts are no longer being written");
    const std::uint64_t sig = romSignature(m);
    const int flags = (m.isBios ? kFlagBios : 0) | (m.isDevice ? kFlagDevice : 0) |
                      (m.isMechanical ? kFlagMechanical : 0) | (m.runnable ? 0 : kFlagNotRunnable);
    insert_.bind(1, newId_).bind(2, m.name).bind(3, m.description).bind(4, m.year).bind(5, m.manufacturer);
    insert_.bind(6, m.cloneOf).bind(7, m.romOf).bind(8, m.sampleOf).bind(9, m.sourceFile).bind(10, flags);
    insert_.bind(11, static_cast<int>(m.status)).bind(12, static_cast<int>(m.emulation)).bind(13, m.players);
    insert_.bind(14, m.buttons).bind(15, m.rotate).bind(16, packNames(m.controls)).bind(17, packNames(m.deviceRefs));
    insert_.bind(18, packRoms(m.roms)).bind(19, packDisks(m.disks)).bind(20, static_cast<std::int64_t>(sig));
    core::DbResult r = insert_.run();
    if (!r.ok()) {
        if (sqlite3_extended_errcode(db_->handle()) == SQLITE_CONSTRAINT_UNIQUE) {
            duplicate_ = m.name;
            return fail("the list names the set \"" + m.name + "\" twice");
        }
        return r;
    }
    ++added_;
    sigs_.push_back({m.name, m.description, sig});
    return r;
}

core::DbResult FactsWriter::recordRenames(const Changes& changes) {
    core::Statement chain = db_->prepare("UPDATE renames SET new_name = ?3 WHERE emulator = ?1 AND new_name = ?2");
    core::Statement put = db_->prepare(
        "INSERT OR REPLACE INTO renames(emulator, old_name, new_name, factset) VALUES(?1, ?2, ?3, ?4)");
    for (const Rename& r : changes.renamed) {
        core::DbResult res = chain.bind(1, info_.emulator).bind(2, r.from).bind(3, r.to).run();
        if (res.ok()) res = put.bind(1, info_.emulator).bind(2, r.from).bind(3, r.to).bind(4, newId_).run();
        if (!res.ok()) return res;
    }
    // A name that is a set again no longer leads elsewhere; nor does a name back at itself.
    core::Statement clear = db_->prepare(
        "DELETE FROM renames WHERE emulator = ?1 AND (old_name = new_name OR old_name IN"
        " (SELECT name FROM machines WHERE factset = ?2))");
    return clear.bind(1, info_.emulator).bind(2, newId_).run();
}

core::DbResult FactsWriter::commit(const Summary& summary, const std::string& listBuild, Changes& changes) {
    if (!open_) return fail("the facts are no longer being written");
    insert_ = core::Statement();
    changes = Changes();
    core::DbResult r;
    if (oldId_) {
        std::vector<SetSig> before;
        core::Statement s = db_->prepare("SELECT name, description, rom_sig FROM machines WHERE factset = ?1");
        s.bind(1, *oldId_);
        while (s.step()) before.push_back({s.text(0), s.text(1), static_cast<std::uint64_t>(s.integer(2))});
        if (!s.error().ok()) return s.error();
        changes = compareSets(std::move(before), std::move(sigs_));
        if (!(r = recordRenames(changes)).ok()) return r;
        if (!(r = db_->prepare("DELETE FROM machines WHERE factset = ?1").bind(1, *oldId_).run()).ok()) return r;
        if (!(r = db_->prepare("DELETE FROM factsets WHERE id = ?1").bind(1, *oldId_).run()).ok()) return r;
    } else if (!(r = recordRenames(changes)).ok()) {
        return r;
    }
    r = db_->prepare("UPDATE factsets SET complete = 1, sets = ?2, list_build = ?3, built_at = ?4, summary = ?5"
                     " WHERE id = ?1")
            .bind(1, newId_)
            .bind(2, static_cast<std::int64_t>(added_))
            .bind(3, listBuild)
            .bind(4, static_cast<std::int64_t>(std::time(nullptr)))
            .bind(5, summary.toBytes())
            .run();
    if (r.ok()) r = db_->commit();
    if (!r.ok()) {
        abandon();
        return r;
    }
    open_ = false;
    return r;
}

}  // namespace facts
