#pragma once
// Play history: each start of an emulator is one play, with its start time; its end and
// how long it ran come from watching the started process to its end (platform::PidWatch).
//
// The emulator outlives the launcher. A play is recorded as open at its start with the
// identity of the process (pid, start time, boot), so a launcher started later finds it:
// when that process still runs, the play is watched again and closed when it ends; when it
// is gone, the play is closed with its end unknown: it counts as a play, its time does not
// count, since nobody saw how long it ran.
//
// Per entry the file keeps its totals (plays, time, last played) beside the plays, written
// in the same transaction, so the list's columns and the Recent view read one row per game
// instead of every play. The list's columns ask the totals held in memory, read again only
// when the file changed; the Recent view of a tab asks the file.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.h"
#include "personal/key.h"
#include "personal/key_index.h"
#include "personal/store.h"
#include "platform/pidwatch.h"

namespace personal {

struct PlayTotals {
    std::int64_t plays = 0;     // every start, also those whose end was not seen
    std::int64_t totalMs = 0;   // the run times seen
    std::int64_t lastMs = 0;    // wall clock of the last start
};

struct RecentEntry {
    Key key;
    std::string tab;  // the tab of the last play
    PlayTotals totals;
};

// A play in progress: its row (id 0: not recorded, the file cannot be written) and the
// watch of its process, which the window keeps to learn the end.
struct RunningPlay {
    std::int64_t id = 0;
    Key key;
    std::string tab;
    platform::PidWatch watch;
};

class Plays {
public:
    // `store` may be null (no usable database): nothing is recorded, but begin() still
    // watches the started emulator.
    explicit Plays(Store* store, core::DbResult unavailable = {});

    // The totals of one entry; null when it was never played.
    const PlayTotals* totals(KeyView key) const {
        return totals_.find(key);
    }
    std::size_t size() const { return totals_.size(); }

    struct Begun {
        std::optional<RunningPlay> play;  // nothing: the program has already ended, or the pid
                                          // names a process older than the launch
        core::DbResult saved;
    };
    // Just after a launch started program `pid`: identifies it through /proc, watches it
    // and records the play with the program's own start time. `launchBootMs` is the boot
    // clock (platform::bootMillisNow) taken just before the launch.
    Begun begin(const Key& key, std::string_view tab, long pid, std::int64_t launchBootMs);
    // When play.watch says it ended: records the end, with the run time the watch saw.
    [[nodiscard]] core::DbResult finish(RunningPlay& play, std::int64_t nowWallMs);
    // A start that failed at once (the emulator rejected its rom): not a play.
    [[nodiscard]] core::DbResult discard(std::int64_t id);

    // The steps of begin() and finish() on given values.
    [[nodiscard]] core::DbResult recordStart(const Key& key, std::string_view tab, const platform::ProcessIdentity& who,
                               std::int64_t startedMs, std::int64_t& id);
    [[nodiscard]] core::DbResult recordEnd(std::int64_t id, std::int64_t endedMs, std::int64_t durationMs);

    struct Reconciled {
        std::vector<RunningPlay> running;  // still running: watch them
        std::size_t closed = 0;            // gone: closed with their end unknown
        core::DbResult saved;
    };
    // At the launcher's start: the plays left open by an earlier run. `running` tells
    // whether a process still runs (platform::isRunning).
    Reconciled reconcile(std::int64_t nowMs,
                         const std::function<bool(const platform::ProcessIdentity&)>& running =
                             platform::isRunning);

    // The entries played on `tab` (where they were played last), last played first (ties
    // by key), at most `limit`; also those not in the list now.
    std::vector<RecentEntry> recent(std::string_view tab,
                                    std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

    // Reads the totals again when the file changed since they were read; true when it did.
    bool refresh();
    core::DbResult reload();

private:
    core::DbResult refuse() const { return store_ ? store_->refusal() : unavailable_; }
    void reloadKey(const Key& key);

    Store* store_;
    core::DbResult unavailable_;
    KeyIndex<PlayTotals> totals_;
    Store::Stamp seen_;
};

// Recomputes the totals row of one entry from its plays (in the caller's transaction).
core::DbResult recomputeTotals(core::Database& db, const Key& key);

}  // namespace personal
