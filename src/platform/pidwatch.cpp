#include "platform/pidwatch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <utility>

namespace platform {

namespace {

// How often the timer way asks /proc again.
constexpr long kTimerMillis = 250;

// A small file of /proc read whole; empty when it cannot be read.
std::string readProcFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buf[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > 64 * 1024) break;
    }
    ::close(fd);
    return text;
}

int openPidfd(long pid) {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u);
    return fd < 0 ? -1 : static_cast<int>(fd);
#else
    (void)pid;
    return -1;
#endif
}

int openTimer() {
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) return -1;
    itimerspec timer{};
    timer.it_interval.tv_nsec = kTimerMillis * 1000000L;
    timer.it_value = timer.it_interval;
    if (::timerfd_settime(fd, 0, &timer, nullptr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    int n;
    do n = ::poll(&p, 1, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace

bool parseProcStat(std::string_view text, std::uint64_t& startTicks, char& state) {
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos) return false;
    std::size_t pos = close + 1;
    // Fields 3 to 22, separated by single blanks.
    for (int field = 3; field <= 22; ++field) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\n') ++pos;
        if (pos == start) return false;
        if (field == 3) state = text[start];
        if (field == 22) {
            const auto r = std::from_chars(text.data() + start, text.data() + pos, startTicks);
            return r.ec == std::errc() && r.ptr == text.data() + pos;
        }
    }
    return false;
}

std::string currentBootId() {
    std::string id = readProcFile("/proc/sys/kernel/random/boot_id");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

std::optional<ProcessIdentity> identifyProcess(long pid) {
    if (pid <= 0) return std::nullopt;
    const std::string stat = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    ProcessIdentity who;
    char state = 0;
    if (stat.empty() || !parseProcStat(stat, who.startTicks, state)) return std::nullopt;
    if (state == 'Z' || state == 'X' || state == 'x') return std::nullopt;
    who.pid = pid;
    who.bootId = currentBootId();
    if (who.bootId.empty()) return std::nullopt;
    return who;
}

bool isRunning(const ProcessIdentity& who) {
    if (!who.valid()) return false;
    const std::optional<ProcessIdentity> now = identifyProcess(who.pid);
    return now && *now == who;
}

std::int64_t bootMillisNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::int64_t wallMillisNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t startBootMillis(const ProcessIdentity& who) {
    static const long ticksPerSecond = [] {
        const long t = ::sysconf(_SC_CLK_TCK);
        return t > 0 ? t : 100;
    }();
    return static_cast<std::int64_t>(who.startTicks * 1000 / static_cast<std::uint64_t>(ticksPerSecond));
}

PidWatch::PidWatch(const ProcessIdentity& who, bool allowPidfd) : who_(who) {
    if (allowPidfd) fd_ = openPidfd(who.pid);
    if (fd_ >= 0) {
        way_ = Way::Pidfd;
        // The pidfd names whatever process has the pid now: if that is no longer `who`, the
        // one we were asked about has ended.
        if (!isRunning(who_)) markEnded();
        return;
    }
    way_ = Way::Timer;
    if (!isRunning(who_)) {
        markEnded();
        return;
    }
    fd_ = openTimer();
}

PidWatch::~PidWatch() { close(); }

PidWatch::PidWatch(PidWatch&& other) noexcept
    : who_(std::move(other.who_)),
      way_(other.way_),
      fd_(std::exchange(other.fd_, -1)),
      endBootMillis_(std::exchange(other.endBootMillis_, 0)) {
    other.who_ = {};
}

PidWatch& PidWatch::operator=(PidWatch&& other) noexcept {
    if (this != &other) {
        close();
        who_ = std::exchange(other.who_, {});
        way_ = other.way_;
        fd_ = std::exchange(other.fd_, -1);
        endBootMillis_ = std::exchange(other.endBootMillis_, 0);
    }
    return *this;
}

void PidWatch::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void PidWatch::markEnded() {
    if (endBootMillis_ == 0) endBootMillis_ = bootMillisNow();
}

bool PidWatch::ended() {
    if (endBootMillis_ != 0) return true;
    if (!who_.valid()) return true;  // nothing is watched: nothing runs
    if (way_ == Way::Pidfd) {
        if (readable(fd_)) markEnded();
        return endBootMillis_ != 0;
    }
    if (fd_ >= 0) {
        std::uint64_t expirations = 0;
        while (::read(fd_, &expirations, sizeof expirations) > 0) {
        }
    }
    if (!isRunning(who_)) markEnded();
    return endBootMillis_ != 0;
}

std::int64_t PidWatch::runMillis() const {
    if (endBootMillis_ == 0) return 0;
    const std::int64_t run = endBootMillis_ - startBootMillis(who_);
    return run > 0 ? run : 0;
}

}  // namespace platform
