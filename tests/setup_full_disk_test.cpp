// Every writer of the setup tools and of a started emulator's log, on a full disk: each says
// what could not be written and why, and none claims to have written what it did not.
//
// Each case runs in a child process that sees a small memory file system of its own over the
// install folder's cfg, filled to its last byte before the writer runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>

#include "child_process.h"
#include "core/settings.h"
#include "core/settings_store.h"
#include "launch/watch.h"
#include "platform/fs.h"
#include "setup/emu_search.h"
#include "setup/game_list_update.h"
#include "setup/picker_ok.h"
#include "setup/rom_scan.h"
#include "testutil.h"

namespace {

// Bundles the path map and settings store for one temporary install folder. It holds only a
// reference to the TempDir, so the folder must outlive it, as it does in the row loop. Members
// initialise in declaration order: paths is built from dir, then store from paths, so that order
// must stay.
struct Install {
    const testutil::TempDir& dir;
    platform::PathMap paths{dir.path()};
    core::SettingsStore store{paths};
};

// Fills the file system of `dir` until a write fails for want of space.
bool fill(const std::string& dir) {
    // O_CLOEXEC keeps the filler's descriptor out of any process the code under test starts, such
    // as the emulator in the log row.
    const int fd = ::open((dir + "/filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    // Writes 4096-byte blocks until a write returns 0 or fails. errno is read on the next line,
    // before any other call can change it.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Only ENOSPC counts as full. Any other error makes the row end with "the disk did not fill"
    // rather than test a writer on a disk with space left.
    const bool full = errno == ENOSPC;
    // Single-byte writes then take whatever room the block writes left, so even the shortest write
    // by the code under test finds no space.
    for (char c = 'f'; ::write(fd, &c, 1) > 0;) {  // the last bytes of a part-filled page
    }
    ::close(fd);
    return full;
}

// Turns a save outcome into the text the rows compare: "saved" on success, otherwise the failure
// message the code itself builds from the Saved's file, result and list.
std::string saveText(const core::Saved& saved) {
    return saved.ok() ? "saved" : core::saveFailureMessage(saved.file, saved.result, saved.list);
}

}  // namespace

TEST(SetupFullDisk, EveryWriterSaysTheDiskIsFull) {
    // Built with the same message function the writers use, so the expectation follows the wording
    // of the registry's DiskFull message.
    const std::string fullRegistry =
        core::saveFailureMessage(core::kRegistry, platform::fileResult(platform::FileError::DiskFull));
    struct Row {
        const char* name;
        // Runs after the small file system is mounted but before it is filled, so its files and
        // registry writes still find space.
        std::function<void(const testutil::TempDir&, Install&)> arrange;  // before the disk fills
        std::function<std::string(const testutil::TempDir&, Install&)> act;
        // Compared only as a prefix of what act returns (see the loop's check). The emulator log
        // row ends with a path, so only its start is fixed.
        std::string want;
    } rows[] = {
        {"rom folder scan",
         [](const testutil::TempDir& d, Install&) {
             // A game list naming game "a" and a rom folder holding a.zip give the scan a result
             // it has to write.
             d.writeCrlf("cfg/multiarc/multigames.txt", "\"a\",\"A\",\"Mame\"\n");
             d.writeCrlf("cfg/multiarc/romdirs.txt", "\"roms\"\n");
             d.write("roms/a.zip", "z");
         },
         [](const testutil::TempDir&, Install& in) {
             return setup::runScan(in.paths, setup::requestScan(false), true).message;
         },
         "The list of available games could not be written: the disk is full. It was left as it was."},
        {"game list update",
         [](const testutil::TempDir& d, Install& in) {
             d.writeCrlf("cfg/multiarc/multigames.txt", "\"old\",\"Old\",\"Mame\"\n");
             // The list script writes a one-game list, so the update gets as far as writing
             // multigames.txt and fails there.
             d.write("cfg/gamelistbats/Mame.bat",
                     "printf 'Name:     Description:\\nzed       \"Zed Blade\"\\n' > GameList.lst\n");
             const std::string emu = d.mkdir("emu");
             // Registers the emulator folder, with a trailing backslash, and its executable while
             // the disk still has room.
             EXPECT_TRUE(in.store.write("Emu_Dirs", "Mame", in.paths.stored(emu) + "\\", core::kRegistry).ok());
             EXPECT_TRUE(in.store.write("Emu_Exes", "Mame", "mame", core::kRegistry).ok());
         },
         [](const testutil::TempDir& d, Install& in) {
             const auto r = setup::updateGameList(in.store, "Mame");
             return r.message + (d.read("cfg/multiarc/multigames.txt") == "\"old\",\"Old\",\"Mame\"\r\n" ? "" : " (changed)");
         },
         "The game list could not be written: the disk is full. It was left as it was."},
        {"registration of a picked program",
         [](const testutil::TempDir& d, Install& in) {
             d.write("emu/mame", "");
             // Writes one other registry entry while space remains, so the registry already has
             // content when the registration tries to save it.
             EXPECT_TRUE(in.store.write("Emu_Dirs", "Other", "C:\\x\\", core::kRegistry).ok());
         },
         [](const testutil::TempDir& d, Install& in) {
             const auto r = setup::confirmExecutablePicker(in.store, in.paths, "Mame", d.native("emu"), "mame");
             // Reports both the registration's own written flag and its save message, so the row
             // passes only when it says "not written" and names the full disk.
             return std::string(r.registration.written ? "written: " : "not written: ") + saveText(r.registration.saved);
         },
         "not written: " + fullRegistry},
        {"drive search registrar",
         [](const testutil::TempDir& d, Install& in) {
             d.write("emu/mame", "");
             EXPECT_TRUE(in.store.write("Emu_Dirs", "Other", "C:\\x\\", core::kRegistry).ok());
         },
         [](const testutil::TempDir& d, Install& in) {
             setup::SearchRegistrar reg(in.store, {{"Mame", "mame"}});
             // The found folder is passed with index 0 and a trailing slash. The act then compares
             // both this apply's save and the registrar's overall saved().
             const auto a = reg.apply({0, d.native("emu") + "/"});
             return std::string(a.written ? "written: " : "not written: ") + saveText(a.saved) + " | " +
                    saveText(reg.saved());
         },
         "not written: " + fullRegistry + " | " + fullRegistry},
        {"emulator log",
         [](const testutil::TempDir& d, Install&) {
             d.mkdir("cfg/logs");
             // The fake emulator prints a line and exits with status 2, giving the log watch
             // output to keep.
             const std::string p = d.write("emu/emu", "#!/bin/sh\necho 'roms missing'\nexit 2\n");
             ::chmod(p.c_str(), 0755);
         },
         [](const testutil::TempDir& d, Install& in) {
             auto s = launch::startEmulator(in.paths, "Mame", {"emu"}, d.native("emu"), platform::WindowState::Normal);
             if (!s.started.ok || !s.watch) return std::string("not started");
             // Polls up to 1000 times, 10 ms apart (about 10 seconds). The first report is cut
             // after its first blank line, leaving only the part about the output.
             for (int i = 0; i < 1000 && !s.watch->finished(); ++i) {
                 if (auto e = s.watch->check()) return e->message.substr(e->message.find("\n\n") + 2);
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
             }
             return std::string("no report");
         },
         "Its output could not be kept: the disk is full.\n\nAll of its output is in "},
    };
    // Each row gets a fresh folder and its own child process, so one row's mount and full disk
    // never reach the next.
    for (const Row& r : rows) {
        testutil::TempDir dir;
        const std::string cfg = dir.mkdir("cfg");
        const auto got = testchild::run([&] {
            // 64 * 1024 = 65536 bytes over cfg. Where no such mount can be made, the child returns
            // the skip marker instead of failing.
            if (!testchild::mountSmallDisk(cfg, 64 * 1024)) return std::string(testchild::kSkip);
            // Built inside the child after the mount, so its paths and store write to the small
            // cfg.
            Install in{dir};
            r.arrange(dir, in);
            if (!fill(cfg)) return std::string("the disk did not fill");
            return r.act(dir, in);
        });
        ASSERT_TRUE(got.has_value()) << r.name;
        // The first skip marker ends the whole test, including the rows not yet run.
        if (*got == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
        EXPECT_EQ(got->substr(0, r.want.size()), r.want) << r.name << "\n" << *got;
    }
}
