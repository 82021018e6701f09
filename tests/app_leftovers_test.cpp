// What a launcher killed in the middle of its work leaves behind: Update Games' work folder
// and the script it started, a half-seeded install folder. The script's group ends with the
// launcher; the folders go at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/install_dir.h"
#include "app/startup.h"
#include "core/catalog.h"
#include "core/keys.h"
#include "core/settings_store.h"
#include "platform/paths.h"
#include "setup/list_batch.h"
#include "testutil.h"

namespace fs = std::filesystem;
using testutil::TempDir;

namespace {

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Running: the process exists and is not a zombie waiting for a parent to reap it.
bool running(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const auto paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

template <typename Fn>
bool within(double seconds, Fn done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<long> readPids(const std::string& file) {
    std::ifstream in(file);
    std::vector<long> pids;
    long p;
    while (in >> p) pids.push_back(p);
    return pids;
}

// Sets TMPDIR for the test's time, so work folders land in the test's own folder.
class TempFolderVariable {
public:
    explicit TempFolderVariable(const std::string& dir) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old, had_ = true;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TempFolderVariable() {
        if (had_) ::setenv("TMPDIR", old_.c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::string old_;
    bool had_ = false;
};

}  // namespace

TEST(Leftovers, AKilledUpdateGamesEndsItsScriptAndTheNextStartRemovesItsFolder) {
    TempDir t;
    const std::string tmp = t.mkdir("tmp");
    const std::string emu = t.mkdir("emu");
    TempFolderVariable tmpdir(tmp);
    // The script and a helper of its group record their pids, then wait as a slow emulator.
    const std::string script = t.write("list.sh",
                                       "sleep 60 &\n"
                                       "echo $$ $! > \"$QUIRN_EMU_DIR/pids.$$\"\n"
                                       "mv \"$QUIRN_EMU_DIR/pids.$$\" \"$QUIRN_EMU_DIR/pids\"\n"
                                       "wait\n");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        fs::remove(emu + "/pids");
        const pid_t launcher = ::fork();
        ASSERT_GE(launcher, 0);
        if (launcher == 0) {
            setup::ListBatch batch;
            batch.run(script, emu, "mame", 120);
            ::_exit(0);
        }
        ASSERT_TRUE(within(10, [&] { return readPids(emu + "/pids").size() == 2; }));
        ::kill(launcher, SIGKILL);
        int status = 0;
        ::waitpid(launcher, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        for (long pid : readPids(emu + "/pids")) EXPECT_TRUE(within(5, [&] { return !running(pid); })) << pid;
        EXPECT_EQ(entries(tmp).size(), static_cast<std::size_t>(round + 1));
    }

    // A run of this live process keeps its folder; the three of the killed ones go.
    setup::ListBatch live;
    ASSERT_TRUE(live.ready());
    t.writeAll({{"cfg/computer/computer.txt", "\"Amiga\"\n"},
                {"cfg/computer/computeremus.txt", "\"Amiga\",\"UAE\"\n"},
                {"cfg/handheld/handheld.txt", "\"Lynx\"\n"},
                {"cfg/handheld/handheldemus.txt", "\"Lynx\",\"Handy\"\n"},
                {"cfg/console/console.txt", "\"NES\"\n"},
                {"cfg/console/consoleemus.txt", "\"NES\",\"Nestopia\"\n"},
                {"cfg/multiarc/cat/cats.txt", "\"Capcom\"\n"},
                {"cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
                {"cfg/singlearc/single.txt", "\"Galaxian\",\"Galax\"\n"},
                {"cfg/simulator/sims.txt", "\"Flight\",\"FlightGear\"\n"}});
    platform::PathMap paths(t.path());
    const app::StartupResult started = app::loadMainWindow(core::SettingsStore(paths), core::Catalog(paths));
    ASSERT_TRUE(started.ok) << started.message;
    EXPECT_EQ(entries(tmp), std::vector<std::string>{platform::baseName(live.folder())});
}

TEST(Leftovers, AStartKilledWhileSeedingLeavesNothingAfterTheNextStart) {
    TempDir t;
    t.writeAll({{"shipped/cfg/multiarc/multiarc.txt", "\"Mame\"\n"},
                {"shipped/cfg/quirn.ini", "[QUIRN]\n"}});
    t.write("shipped/screens/big.png", std::string(64 << 10, 'p'));
    const std::string home = t.mkdir("home");
    app::InstallDirRequest request;
    request.option = home + "/quirn";
    request.workingDir = t.path();
    request.shippedData = t.native("shipped");
    for (int round = 0; round < 3; ++round) {
        // Killed by the system in the middle of the copy: the file size limit ends the child
        // at the first big write, as a kill -9 would, with no chance to tidy up.
        const pid_t start = ::fork();
        ASSERT_GE(start, 0);
        if (start == 0) {
            const rlimit small{8 << 10, 8 << 10};
            ::setrlimit(RLIMIT_FSIZE, &small);
            app::chooseInstallDir(request);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(start, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    const std::vector<std::string> left = entries(home);
    ASSERT_EQ(left.size(), 3u);
    for (const std::string& name : left) EXPECT_EQ(name.rfind("quirn.new-", 0), 0u) << name;

    const app::InstallDirChoice next = app::chooseInstallDir(request);
    ASSERT_TRUE(next.ok) << next.message;
    EXPECT_TRUE(next.seeded);
    EXPECT_EQ(entries(home), std::vector<std::string>{"quirn"});
    EXPECT_EQ(t.read("home/quirn/screens/big.png").size(), 64u << 10);
}
