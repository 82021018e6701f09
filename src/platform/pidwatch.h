#pragma once
// Watching a started emulator to its end, although it is not the launcher's child: it runs
// in a session of its own and is adopted by init once the start's short watch is over, so
// waitpid() cannot see it. A pidfd (Linux 5.3) names the process itself, becomes readable
// when it ends, and leaves no zombie behind: reaping stays its parent's business.
//
// A pid alone is no identity: after the emulator ends, the number goes to the next process
// that asks. The triple pid, start time (field 22 of /proc/<pid>/stat, in clock ticks since
// boot) and boot id names one process for good, so a play recorded before a restart of the
// launcher can be matched to the running process, or found gone, days later.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ProcessIdentity {
    long pid = 0;
    std::uint64_t startTicks = 0;  // clock ticks since boot
    std::string bootId;            // /proc/sys/kernel/random/boot_id
    bool valid() const { return pid > 0 && !bootId.empty(); }
    bool operator==(const ProcessIdentity&) const = default;
};

// From the text of /proc/<pid>/stat: the start time (field 22) and the state letter (field
// 3). The command name (field 2) may hold blanks and parentheses. False on malformed text.
bool parseProcStat(std::string_view text, std::uint64_t& startTicks, char& state);

// The running process `pid`; nothing when there is none, or it has ended and waits to be
// reaped (a zombie).
std::optional<ProcessIdentity> identifyProcess(long pid);
// The same process still runs (same pid, start and boot; not a zombie).
bool isRunning(const ProcessIdentity& who);
// This boot of the machine; empty without /proc.
std::string currentBootId();

// Milliseconds since boot, suspend included: the clock of /proc's start times.
std::int64_t bootMillisNow();
// Milliseconds since 1970 (wall clock), for "last played".
std::int64_t wallMillisNow();
// When the process started, in milliseconds since boot.
std::int64_t startBootMillis(const ProcessIdentity& who);

class PidWatch {
public:
    enum class Way { Pidfd, Timer };

    PidWatch() = default;  // watches nothing
    // Watches `who`. A process already gone (or whose pid now names another process) is
    // seen ended at once. `allowPidfd` false takes the timer way, as on a kernel without
    // pidfds (a timer fires four times a second and /proc is asked again).
    explicit PidWatch(const ProcessIdentity& who, bool allowPidfd = true);
    ~PidWatch();
    PidWatch(PidWatch&& other) noexcept;
    PidWatch& operator=(PidWatch&& other) noexcept;
    PidWatch(const PidWatch&) = delete;
    PidWatch& operator=(const PidWatch&) = delete;

    const ProcessIdentity& who() const { return who_; }
    Way way() const { return way_; }
    // Readable when there is news, for a socket notifier: the pidfd (readable once the
    // process ended, and from then on: drop the notifier when ended() says so), or the
    // timer. -1 when nothing is watched or no descriptor could be had.
    int fd() const { return fd_; }
    // Never blocks. True from the moment the end is seen; the time is taken then.
    bool ended();
    // When the end was seen, in milliseconds since boot; 0 while it runs.
    std::int64_t endBootMillis() const { return endBootMillis_; }
    // How long the process ran: from its own start to the seen end (0 while it runs).
    std::int64_t runMillis() const;

private:
    void close();
    void markEnded();

    ProcessIdentity who_;
    Way way_ = Way::Timer;
    int fd_ = -1;
    std::int64_t endBootMillis_ = 0;
};

}  // namespace platform
