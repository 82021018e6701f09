// Watching a started program that is not our child to its end, and telling a process from
// a later one with the same pid.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ostream>
#include <thread>

#include "platform/pidwatch.h"

namespace {

using platform::PidWatch;
using platform::ProcessIdentity;

// A process that is not ours: a child starts it and leaves, so init (or whoever reaps
// orphans) adopts it, as the launcher's started emulators are adopted. It sleeps
// `millis`, then ends.
pid_t startOrphan(int millis) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t middle = ::fork();
    if (middle == 0) {
        const pid_t orphan = ::fork();
        if (orphan == 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            ::usleep(static_cast<useconds_t>(millis) * 1000);
            ::_exit(0);
        }
        (void)!::write(fds[1], &orphan, sizeof orphan);
        ::_exit(0);
    }
    ::close(fds[1]);
    pid_t orphan = -1;
    if (::read(fds[0], &orphan, sizeof orphan) != sizeof orphan) orphan = -1;
    ::close(fds[0]);
    ::waitpid(middle, nullptr, 0);
    return orphan;
}

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

TEST(PidWatch, ParsesStartTimeAndStateOfProcStat) {
    // Fields 4..21 are numbers; field 22 is the start time.
    const std::string mid = " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 ";
    struct Case {
        std::string text;
        bool ok;
        char state;
        std::uint64_t ticks;
    };
    const Case cases[] = {
        {"42 (mame) S" + mid + "987654 19 20\n", true, 'S', 987654},
        {"42 (a) (b) c) Z" + mid + "5 19\n", true, 'Z', 5},  // the name holds ") "
        {"42 (sp ace) R" + mid + "18446744073709551615", true, 'R', 18446744073709551615ull},
        {"42 (x) S 1 2 3", false, 0, 0},            // cut short
        {"42 (x) S" + mid + "12a 19", false, 0, 0},  // not a number
        {"42 no parens S" + mid + "5", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t ticks = 0;
        char state = 0;
        ASSERT_EQ(platform::parseProcStat(c.text, ticks, state), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST(PidWatch, IdentityNamesOneProcessNotItsPid) {
    const auto self = platform::identifyProcess(::getpid());
    ASSERT_TRUE(self);
    EXPECT_TRUE(self->valid());
    EXPECT_EQ(self->bootId, platform::currentBootId());
    EXPECT_TRUE(platform::isRunning(*self));
    EXPECT_LE(platform::startBootMillis(*self), platform::bootMillisNow());

    // The same pid with another start time, or of another boot, is another process.
    ProcessIdentity later = *self;
    later.startTicks += 1;
    EXPECT_FALSE(platform::isRunning(later));
    ProcessIdentity otherBoot = *self;
    otherBoot.bootId = "00000000-0000-0000-0000-000000000000";
    EXPECT_FALSE(platform::isRunning(otherBoot));
    EXPECT_TRUE(PidWatch(later).ended());
    EXPECT_TRUE(PidWatch(later, false).ended());

    // A child that ended and waits to be reaped runs no more; a reaped one is not there.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    for (int i = 0; i < 200 && platform::identifyProcess(child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(platform::identifyProcess(child)) << "a zombie counted as running";
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(platform::identifyProcess(child));
    EXPECT_FALSE(platform::identifyProcess(0));
}

// Both ways of watching, as a table: the pidfd, and the timer of a kernel without one.
struct Way {
    const char* name;
    bool allowPidfd;
    PidWatch::Way expected;
    int slackMillis;  // how late the end may be seen
};

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

class PidWatchWays : public ::testing::TestWithParam<Way> {};

TEST_P(PidWatchWays, SeesAnOrphanEndAndHowLongItRan) {
    const Way& way = GetParam();
    const pid_t orphan = startOrphan(1000);
    ASSERT_GT(orphan, 0);
    const auto who = platform::identifyProcess(orphan);
    ASSERT_TRUE(who) << "the orphan is gone already";
    errno = 0;
    EXPECT_EQ(::waitpid(orphan, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the watched process must not be our child";

    PidWatch watch(*who, way.allowPidfd);
    ASSERT_EQ(watch.way(), way.expected);
    ASSERT_GE(watch.fd(), 0);
    EXPECT_FALSE(watch.ended());
    EXPECT_EQ(watch.runMillis(), 0);
    if (way.expected == PidWatch::Way::Pidfd) {
        EXPECT_FALSE(readable(watch.fd()));
    }

    // As the window would: wait for the descriptor, then ask.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watch.ended() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{watch.fd(), POLLIN, 0};
        ::poll(&p, 1, 1000);
    }
    ASSERT_TRUE(watch.ended());
    EXPECT_TRUE(readable(watch.fd()) || way.expected == PidWatch::Way::Timer);
    EXPECT_GE(watch.runMillis(), 950);
    EXPECT_LE(watch.runMillis(), 1000 + way.slackMillis);
    EXPECT_EQ(watch.runMillis(), watch.endBootMillis() - platform::startBootMillis(*who));
    EXPECT_FALSE(platform::isRunning(*who));

    // The end is kept; a moved watch keeps it too.
    const std::int64_t seen = watch.endBootMillis();
    PidWatch moved = std::move(watch);
    EXPECT_TRUE(moved.ended());
    EXPECT_EQ(moved.endBootMillis(), seen);
    EXPECT_EQ(watch.fd(), -1);
}

INSTANTIATE_TEST_SUITE_P(Ways, PidWatchWays,
                         ::testing::Values(Way{"pidfd", true, PidWatch::Way::Pidfd, 200},
                                           Way{"timer", false, PidWatch::Way::Timer, 450}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PidWatch, AProcessAlreadyGoneIsSeenEndedAtOnce) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::usleep(100 * 1000);
        ::_exit(0);
    }
    const auto who = platform::identifyProcess(child);
    ASSERT_TRUE(who);
    ::waitpid(child, nullptr, 0);
    for (const bool pidfd : {true, false}) {
        PidWatch watch(*who, pidfd);
        EXPECT_TRUE(watch.ended());
        EXPECT_GT(watch.endBootMillis(), 0);
    }
    EXPECT_TRUE(PidWatch().ended()) << "watching nothing: nothing runs";
}

}  // namespace
