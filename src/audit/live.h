#pragma once
// The audit kept live while the launcher runs: the rom folders (and the set folders in them)
// are watched; a file that changed is audited again once it has been quiet for a moment (a
// zip being copied is read when the copy ends, not at every block), and only the sets that
// look at it are audited again.
//
// For a window: put descriptor() in a QSocketNotifier and call takeEvents() when it fires;
// run a timer to nextDue() and call apply() then; show apply()'s changes. No Qt here.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audit/audit.h"
#include "platform/dirwatch.h"

namespace audit {

using LiveClock = std::chrono::steady_clock;

// Paths that changed, each given out once it has been quiet for `quiet`.
class ChangeQueue {
public:
    explicit ChangeQueue(std::chrono::milliseconds quiet = std::chrono::milliseconds(200)) : quiet_(quiet) {}
    void note(const std::string& path, LiveClock::time_point now) { last_[path] = now; }
    // The paths quiet since `now - quiet`, in path order; they leave the queue.
    std::vector<std::string> takeReady(LiveClock::time_point now);
    // When the next path will be ready, or nothing when none waits.
    std::optional<LiveClock::time_point> nextDue() const;
    bool empty() const { return last_.empty(); }

private:
    std::chrono::milliseconds quiet_;
    std::map<std::string, LiveClock::time_point> last_;
};

class LiveAudit {
public:
    // Watches the folders of `audit`, which must outlive this (or be replaced by rebind()).
    explicit LiveAudit(Audit& audit, std::chrono::milliseconds quiet = std::chrono::milliseconds(200));

    // After a full audit replaced the old one: watch its folders instead.
    void rebind(Audit& audit);
    int descriptor() const { return watch_.descriptor(); }
    // Why folders are not (all) watched: no watch on this system, a limit reached.
    std::vector<std::string> problems() const { return problems_; }

    // The descriptor is readable: take what the watch tells.
    void takeEvents(LiveClock::time_point now);
    // The changes quiet long enough, audited again; the sets whose result changed.
    UpdateResult apply(LiveClock::time_point now);
    std::optional<LiveClock::time_point> nextDue() const { return queue_.nextDue(); }
    // Notes a path as if the watch had told it (a folder the watch cannot see).
    void note(const std::string& nativePath, LiveClock::time_point now) { queue_.note(nativePath, now); }

private:
    void syncWatches();

    Audit* audit_;
    platform::DirWatch watch_;
    ChangeQueue queue_;
    std::vector<std::string> watched_;
    std::vector<std::string> problems_;
};

}  // namespace audit
