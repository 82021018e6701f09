/*
 * Records plays in table plays and keeps play_totals in step inside the same write, then reads
 * again the one in-memory entry that write touched. begin identifies the started process and
 * records an open play; finish and discard close or remove that row; reconcile, at start, watches
 * again the open plays whose process still runs and closes the rest with no duration. reload
 * rebuilds the whole index and keeps the store's stamp, which refresh compares against.
 */
#include "personal/plays.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>

namespace personal {

namespace {

// /proc gives start times in clock ticks (10 ms): a process started just after the launch
// may show a start a tick before the clock read before it.
constexpr std::int64_t kTickSlackMs = 50;

// Fills `key` from play `id`; a missing row with no statement error becomes its own Other error,
// so callers stop before changing anything.
core::DbResult keyOfPlay(core::Database& db, std::int64_t id, Key& key) {
    core::Statement s = db.prepare("SELECT emulator, item FROM plays WHERE id=?1");
    s.bind(1, id);
    if (!s.step()) return s.error().ok() ? core::DbResult{core::DbError::Other, "the play is not recorded"} : s.error();
    key = {s.text(0), s.text(1)};
    return {};
}

std::int64_t changes(core::Database& db) { return sqlite3_changes(db.handle()); }

}  // namespace

// The row is deleted and rebuilt by INSERT...SELECT; when no plays remain the SELECT yields no
// group, so discarding the last play leaves no totals row.
core::DbResult recomputeTotals(core::Database& db, const Key& key) {
    core::DbResult r = db.prepare("DELETE FROM play_totals WHERE emulator=?1 AND item=?2")
                           .bind(1, key.emulator)
                           .bind(2, key.item)
                           .run();
    if (!r.ok()) return r;
    // With one max() aggregate, SQLite takes the bare column `tab` from the row of the
    // latest start.
    return db
        .prepare("INSERT INTO play_totals(emulator, item, tab, plays, total_ms, last_ms) "
                 "SELECT emulator, item, tab, count(*), coalesce(sum(duration_ms), 0), max(started_ms) "
                 "FROM plays WHERE emulator=?1 AND item=?2 GROUP BY emulator, item")
        .bind(1, key.emulator)
        .bind(2, key.item)
        .run();
}

Plays::Plays(Store* store, core::DbResult unavailable) : store_(store), unavailable_(std::move(unavailable)) {
    if (store_) (void)reload();
}

Plays::Begun Plays::begin(const Key& key, std::string_view tab, long pid, std::int64_t launchBootMs) {
    Begun out;
    const std::optional<platform::ProcessIdentity> who = platform::identifyProcess(pid);
    // A process that began before the launch is refused, with 50 ms of slack: a launch at boot
    // 10,000 ms accepts a start at 9,960 but not at 9,940, since 9,940 + 50 < 10,000.
    if (!who || platform::startBootMillis(*who) + kTickSlackMs < launchBootMs) return out;
    // The program's own start, on the wall clock.
    const std::int64_t startedMs =
        platform::wallMillisNow() - (platform::bootMillisNow() - platform::startBootMillis(*who));
    // The play is returned even when recording fails, with id 0, so the window still watches the
    // process; finish then returns the refusal instead of writing.
    RunningPlay play{0, key, std::string(tab), platform::PidWatch(*who)};
    out.saved = recordStart(key, tab, *who, startedMs, play.id);
    if (!out.saved.ok()) play.id = 0;
    out.play = std::move(play);
    return out;
}

core::DbResult Plays::finish(RunningPlay& play, std::int64_t nowWallMs) {
    if (!play.watch.ended()) return {core::DbError::Other, "the emulator still runs"};
    if (play.id == 0) return refuse();
    return recordEnd(play.id, nowWallMs, play.watch.runMillis());
}

core::DbResult Plays::recordStart(const Key& key, std::string_view tab, const platform::ProcessIdentity& who,
                                  std::int64_t startedMs, std::int64_t& id) {
    id = 0;
    if (!store_ || !store_->writable()) return refuse();
    core::Database& db = store_->db();
    std::int64_t made = 0;
    core::DbResult r = store_->write([&] {
        core::DbResult one = db.prepare("INSERT INTO plays(emulator, item, tab, started_ms, pid, start_ticks, "
                                        "boot_id) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                                 .bind(1, key.emulator)
                                 .bind(2, key.item)
                                 .bind(3, bindable(tab))
                                 .bind(4, startedMs)
                                 .bind(5, static_cast<std::int64_t>(who.pid))
                                 .bind(6, static_cast<std::int64_t>(who.startTicks))
                                 .bind(7, who.bootId)
                                 .run();
        if (!one.ok()) return one;
        // Read right after the plays insert, since recomputeTotals' own INSERT would change the
        // connection's last rowid; it reaches `id` only when the whole write succeeded.
        made = sqlite3_last_insert_rowid(db.handle());
        return recomputeTotals(db, key);
    });
    if (!r.ok()) return r;
    id = made;
    reloadKey(key);
    return r;
}

core::DbResult Plays::recordEnd(std::int64_t id, std::int64_t endedMs, std::int64_t durationMs) {
    if (!store_ || !store_->writable()) return refuse();
    core::Database& db = store_->db();
    Key key;
    core::DbResult r = store_->write([&] {
        core::DbResult one = keyOfPlay(db, id, key);
        if (!one.ok()) return one;
        // Another launcher watching the same emulator may have closed it already.
        one = db.prepare("UPDATE plays SET ended_ms=?2, duration_ms=?3 WHERE id=?1 AND ended_ms IS NULL")
                  .bind(1, id)
                  .bind(2, endedMs)
                  .bind(3, std::max<std::int64_t>(durationMs, 0))
                  .run();
        // When the row was already closed, the update matches nothing and the totals are left as
        // they are, and success is returned.
        if (!one.ok() || changes(db) == 0) return one;
        return recomputeTotals(db, key);
    });
    if (r.ok()) reloadKey(key);
    return r;
}

core::DbResult Plays::discard(std::int64_t id) {
    if (id == 0) return {};
    if (!store_ || !store_->writable()) return refuse();
    core::Database& db = store_->db();
    Key key;
    core::DbResult r = store_->write([&] {
        core::DbResult one = keyOfPlay(db, id, key);
        if (!one.ok()) return one;
        one = db.prepare("DELETE FROM plays WHERE id=?1").bind(1, id).run();
        return one.ok() ? recomputeTotals(db, key) : one;
    });
    if (r.ok()) reloadKey(key);
    return r;
}

Plays::Reconciled Plays::reconcile(std::int64_t nowMs,
                                   const std::function<bool(const platform::ProcessIdentity&)>& running) {
    Reconciled out;
    if (!store_) {
        out.saved = unavailable_;
        return out;
    }
    std::vector<std::int64_t> gone;
    core::Statement s = store_->db().prepare(
        "SELECT id, emulator, item, tab, pid, start_ticks, boot_id FROM plays WHERE ended_ms IS NULL ORDER BY id");
    while (s.step()) {
        platform::ProcessIdentity who{static_cast<long>(s.integer(4)), static_cast<std::uint64_t>(s.integer(5)),
                                      s.text(6)};
        // A still-running play gets a new watch from its saved identity; the others are only
        // collected and are closed after the read has finished.
        if (running(who))
            out.running.push_back({s.integer(0), {s.text(1), s.text(2)}, s.text(3), platform::PidWatch(who)});
        else
            gone.push_back(s.integer(0));
    }
    out.saved = s.error();
    if (!out.saved.ok() || gone.empty()) return out;
    if (!store_->writable()) {
        out.saved = refuse();
        return out;
    }
    out.saved = store_->write([&] {
        // The ended_ms IS NULL guard skips plays closed meanwhile, and duration_ms stays NULL, so
        // no totals recompute is needed: the play was counted at its start and a NULL duration
        // adds nothing to the sum.
        core::Statement close =
            store_->db().prepare("UPDATE plays SET ended_ms=?2 WHERE id=?1 AND ended_ms IS NULL");
        for (const std::int64_t id : gone) {
            core::DbResult r = close.bind(1, id).bind(2, nowMs).run();
            if (!r.ok()) return r;
        }
        return core::DbResult{};
    });
    if (out.saved.ok()) out.closed = gone.size();
    return out;
}

std::vector<RecentEntry> Plays::recent(std::string_view tab, std::size_t limit) const {
    std::vector<RecentEntry> out;
    if (!store_) return out;
    core::Statement s = store_->db().prepare(
        "SELECT emulator, item, plays, total_ms, last_ms FROM play_totals WHERE tab=?1 "
        "ORDER BY last_ms DESC, emulator, item LIMIT ?2");
    // The limit is capped at INT64_MAX, so the default size_t maximum still binds as a positive
    // integer.
    s.bind(1, bindable(tab)).bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
    while (s.step())
        out.push_back({{s.text(0), s.text(1)}, std::string(tab), {s.integer(2), s.integer(3), s.integer(4)}});
    return out;
}

bool Plays::refresh() {
    if (!store_ || store_->stamp() == seen_) return false;
    (void)reload();
    return true;
}

core::DbResult Plays::reload() {
    if (!store_) return unavailable_;
    // The stamp is taken before reading, so a change made during the read makes the next refresh
    // read again.
    const Store::Stamp stamp = store_->stamp();
    // The new index is built apart and moved in only when the read succeeded, so a failed read
    // keeps the old totals and the old stamp.
    KeyIndex<PlayTotals> totals;
    core::Statement s = store_->db().prepare("SELECT emulator, item, plays, total_ms, last_ms FROM play_totals");
    while (s.step()) totals.add({s.textView(0), s.textView(1)}, PlayTotals{s.integer(2), s.integer(3), s.integer(4)});
    if (!s.error().ok()) return s.error();
    totals_ = std::move(totals);
    seen_ = stamp;
    return {};
}

// After a write of this launcher: the one entry read again, the rest kept.
void Plays::reloadKey(const Key& key) {
    core::Statement s =
        store_->db().prepare("SELECT plays, total_ms, last_ms FROM play_totals WHERE emulator=?1 AND item=?2");
    s.bind(1, key.emulator).bind(2, key.item);
    // A key whose totals row is gone, after its last play was discarded, is removed from the
    // index.
    if (s.step()) totals_.put(key.view(), PlayTotals{s.integer(0), s.integer(1), s.integer(2)});
    else totals_.erase(key.view());
    // Only the `own` part of the store's stamp is copied into seen_, the rest kept as last read,
    // so refresh still notices other changes.
    seen_.own = store_->stamp().own;
}

}  // namespace personal
