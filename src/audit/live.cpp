/*
 * Batches watch events into re-audits. takeEvents notes each changed path with its time in a
 * ChangeQueue; apply takes the paths quiet long enough, calls Audit::update on each and merges
 * their status changes; syncWatches then makes the watched folders match the audit's watchFolders.
 */
#include "audit/live.h"

#include <algorithm>
#include <set>

namespace audit {

std::vector<std::string> ChangeQueue::takeReady(LiveClock::time_point now) {
    std::vector<std::string> out;
    for (auto it = last_.begin(); it != last_.end();) {
        // note overwrites a path's time, so a copy that keeps writing stays queued until it pauses
        // for `quiet`.
        if (now - it->second >= quiet_) {
            out.push_back(it->first);
            it = last_.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}

std::optional<LiveClock::time_point> ChangeQueue::nextDue() const {
    std::optional<LiveClock::time_point> due;
    for (const auto& [path, at] : last_) {
        // The earliest due time: a path noted at 100 ms with a 200 ms quiet is due at 300 ms.
        if (!due || at + quiet_ < *due) due = at + quiet_;
    }
    return due;
}

LiveAudit::LiveAudit(Audit& audit, std::chrono::milliseconds quiet) : audit_(&audit), queue_(quiet) {
    if (!watch_.status().ok()) problems_.push_back(watch_.status().reason);
    syncWatches();
}

void LiveAudit::rebind(Audit& audit) {
    audit_ = &audit;
    syncWatches();
}

// Watches every folder the audit looks into and no other: set folders come and go.
void LiveAudit::syncWatches() {
    if (!watch_.status().ok()) return;
    const std::vector<std::string> wanted = audit_->watchFolders();
    const std::set<std::string> keep(wanted.begin(), wanted.end());
    std::vector<std::string> drop;
    for (const std::string& w : watched_) {
        if (!keep.count(w)) drop.push_back(w);
    }
    for (const std::string& d : drop) watch_.unwatch(d);
    watched_.assign(keep.begin(), keep.end());
    // problems_ is rebuilt on each sync, so the constructor's message survives only when the watch
    // itself failed and the early return was taken.
    problems_.clear();
    for (const std::string& dir : wanted) {
        const platform::FileResult r = watch_.watch(dir);
        if (!r.ok()) problems_.push_back(printable(dir) + ": not watched: " + r.reason);
    }
}

void LiveAudit::takeEvents(LiveClock::time_point now) {
    for (const platform::DirWatch::Event& e : watch_.take()) {
        // On overflow, events were lost, so every rom folder is queued to be read again.
        if (e.change == platform::DirWatch::Change::Overflow) {
            for (const std::string& f : audit_->folders()) queue_.note(f, now);
            continue;
        }
        queue_.note(e.path, now);
    }
}

UpdateResult LiveAudit::apply(LiveClock::time_point now) {
    UpdateResult all;
    const std::vector<std::string> ready = queue_.takeReady(now);
    for (const std::string& path : ready) {
        UpdateResult u = audit_->update(path);
        all.handled |= u.handled;
        all.reaudited += u.reaudited;
        all.changed.insert(all.changed.end(), u.changed.begin(), u.changed.end());
    }
    // A set changed twice in one batch is told once, from its first state to its last.
    std::stable_sort(all.changed.begin(), all.changed.end(),
                     [](const StatusChange& a, const StatusChange& b) { return a.set < b.set; });
    // The stable sort keeps one set's changes in batch order; the merge keeps the first `before`
    // and the last `after`, and sets that ended as they began are dropped.
    std::vector<StatusChange> merged;
    for (const StatusChange& c : all.changed) {
        if (!merged.empty() && merged.back().set == c.set) merged.back().after = c.after;
        else merged.push_back(c);
    }
    merged.erase(std::remove_if(merged.begin(), merged.end(), [](const StatusChange& c) { return c.before == c.after; }),
                 merged.end());
    all.changed = std::move(merged);
    if (all.handled) syncWatches();
    return all;
}

}  // namespace audit
