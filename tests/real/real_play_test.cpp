// A real play recorded: Debian's multi-arcade emulator starts "pong" from the Arcade(m) tab
// of a copy of the demo install folder, the play is recorded with the started process's
// identity, the emulator runs a few seconds and is killed, and the one play recorded lasts
// what the process's own run time says (read from /proc just before it was ended).
//
// Skipped, naming the package, when mame is not installed, and without a display (it opens
// a window): scripts/real-emulators.sh gives it one, as for the other real rows.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/startup.h"
#include "core/catalog.h"
#include "core/settings_store.h"
#include "launch/arcade_launch.h"
#include "personal/personal.h"
#include "platform/paths.h"
#include "platform/pidwatch.h"
#include "started_process.h"

namespace fs = std::filesystem;

namespace {

// The demo install folder in a temp folder, and a home of its own for the emulator.
class RealPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(realtest::becomeSubreaper());
        char tmpl[] = "/tmp/quirn-real-play-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        install_ = root_ + "/demo";
        fs::copy(QUIRN_DEMO_DATA, install_, fs::copy_options::recursive);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY",
                                 "QT_QPA_PLATFORM"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        const std::string home = root_ + "/home";
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        ::unsetenv("QT_QPA_PLATFORM");
        const char* display = std::getenv("QUIRN_REAL_DISPLAY");
        if (display && *display) ::setenv("DISPLAY", display, 1);
        else ::unsetenv("DISPLAY");
    }
    void TearDown() override {
        realtest::endAllChildren();
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    std::string root_, install_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(RealPlay, MamePongPlayLastsWhatTheProcessRan) {
    if (!realtest::debianPackageInstalled("mame"))
        GTEST_SKIP() << "Debian package mame is not installed (scripts/real-emulators.sh installs it)";
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "mame (Debian package mame) opens a window: it runs only on the X display named by "
                        "QUIRN_REAL_DISPLAY (scripts/real-emulators.sh)";

    platform::PathMap paths(install_, core::loadDriveTable(install_));
    core::SettingsStore store(paths);
    core::Catalog catalog(paths);
    ASSERT_TRUE(app::loadMainWindow(store, catalog).ok);
    personal::Personal mine(paths.native(personal::kPersonalDb));
    ASSERT_TRUE(mine.message().empty()) << mine.message();

    // "Run" on the Arcade(m) tab, then the play recorded as the window records it.
    const std::int64_t launchBoot = platform::bootMillisNow();
    const launch::ArcadeLaunchRequest req{"Mame", "pong", "Pong (Rev E) [TTL]", false};
    const launch::LaunchReport r = launch::runArcadeLaunch(
        launch::planArcadeLaunch(req, launch::readArcadeLaunch(req, store, catalog), paths), paths);
    ASSERT_TRUE(r.started) << r.message << " " << r.startError;
    ASSERT_TRUE(r.process.watch);
    const long pid = r.process.watch->pid();
    auto begun = mine.plays().begin({"Mame", "pong"}, "Arcade(m)", pid, launchBoot);
    ASSERT_TRUE(begun.play) << "the started emulator was not found";
    ASSERT_TRUE(begun.saved.ok()) << begun.saved.reason;
    const platform::ProcessIdentity who = begun.play->watch.who();
    EXPECT_EQ(who.pid, pid);

    // It plays for three seconds; its own run time, from /proc, just before it is ended.
    // SIGKILL: mame takes SIGTERM as a request and may go on for seconds before it ends.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(platform::isRunning(who)) << "mame ended by itself (see cfg/logs/Mame.log)";
    const std::int64_t ranBeforeEnd = platform::bootMillisNow() - platform::startBootMillis(who);
    ::kill(static_cast<pid_t>(pid), SIGKILL);

    // The window waits on the watch's descriptor; here, poll it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!begun.play->watch.ended() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{begun.play->watch.fd(), POLLIN, 0};
        ::poll(&p, 1, 200);
    }
    ASSERT_TRUE(begun.play->watch.ended()) << "the end of mame was not seen";
    ASSERT_TRUE(mine.plays().finish(*begun.play, platform::wallMillisNow()).ok());

    // One play, as long as the process ran: from its start to its end, within a second.
    personal::Personal later(paths.native(personal::kPersonalDb));
    const personal::PlayTotals* t = later.plays().totals(personal::KeyView{"Mame", "pong"});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->plays, 1);
    RecordProperty("ran_before_kill_ms", std::to_string(ranBeforeEnd));
    RecordProperty("recorded_ms", std::to_string(t->totalMs));
    EXPECT_GE(t->totalMs, ranBeforeEnd);
    EXPECT_LT(t->totalMs, ranBeforeEnd + 1000) << "ran " << ranBeforeEnd << " ms before SIGTERM";
    EXPECT_GE(t->totalMs, 3000);
    const auto recent = later.plays().recent("Arcade(m)");
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].key, (personal::Key{"Mame", "pong"}));
}

}  // namespace
