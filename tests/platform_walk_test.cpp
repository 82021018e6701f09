// The program walk over a whole tree, the mount table's pseudo folders, and the one-folder
// listing with kinds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stop_token>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/walk.h"
#include "testutil.h"

namespace fs = std::filesystem;
using testutil::TempDir;

namespace {

void program(const TempDir& t, const std::string& rel, mode_t mode = 0755) {
    ::chmod(t.write(rel, "#!/bin/sh\n").c_str(), mode);
}

// What one walk saw: entered folders ("D:" + path below root), wanted names ("W:" + name)
// and programs ("P:" + path below root), in the order they came.
struct Seen {
    std::vector<std::string> events;
    platform::ProgramWalkStats stats;
};

Seen walk(const std::string& root, const std::unordered_set<std::string>& skip = {},
          std::stop_source* stopper = nullptr, const std::string& stopAt = "") {
    Seen s;
    const std::size_t cut = root.size();
    platform::ProgramWalkVisitor v;
    v.folder = [&](const std::string& f) { s.events.push_back("D:" + f.substr(cut)); };
    v.wanted = [&](std::string_view name) {
        s.events.push_back("W:" + std::string(name));
        return name.substr(0, 4) == "emu-";
    };
    v.program = [&](const std::string& folder, std::string_view name) {
        const std::string path = folder.substr(cut) + std::string(name);
        s.events.push_back("P:" + path);
        if (stopper && path == stopAt) stopper->request_stop();
    };
    s.stats = platform::walkPrograms(root, v, stopper ? stopper->get_token() : std::stop_token{}, skip);
    return s;
}

using Events = std::vector<std::string>;

}  // namespace

TEST(PlatformWalk, DepthFirstInByteOrderAndOnlyProgramsOfWantedNames) {
    TempDir t;
    t.mkdir("d");
    program(t, "d/b/emu-x");
    program(t, "d/B/emu-y");             // 'B' sorts before 'a' and 'b' in byte order
    program(t, "d/a/.hid/emu-z");        // hidden folders are walked
    t.write("d/a/emu-text", "plain");    // no execute bit: not a program
    program(t, "d/a/emu-group", 0710);   // any execute bit will do
    program(t, "d/a/other");             // a program, but not wanted
    t.mkdir("d/a/emu-folder");           // a folder of a wanted name is walked, not a program
    ASSERT_EQ(::mkfifo(t.native("d/a/emu-fifo").c_str(), 0755), 0);  // never even asked about
    fs::create_symlink("emu-group", t.native("d/a/emu-link"));        // a link to a program is one
    fs::create_symlink("missing", t.native("d/a/emu-dangling"));

    Seen s = walk(t.native("d"));
    EXPECT_EQ(s.events, (Events{"D:/", "D:/B/", "W:emu-y", "P:/B/emu-y", "D:/a/", "D:/a/.hid/", "W:emu-z",
                                "P:/a/.hid/emu-z", "W:emu-dangling", "D:/a/emu-folder/", "W:emu-group",
                                "P:/a/emu-group", "W:emu-link", "P:/a/emu-link", "W:emu-text", "W:other",
                                "D:/b/", "W:emu-x", "P:/b/emu-x"}));
    EXPECT_EQ(s.stats.folders, 6u);
    EXPECT_EQ(s.stats.entries, 14u);  // every entry, folders and the FIFO included
    EXPECT_FALSE(s.stats.stopped);
}

TEST(PlatformWalk, LinkedFoldersAreNotEnteredAndEveryWalkEnds) {
    TempDir t;
    program(t, "d/a/b/emu-1");
    program(t, "outside/emu-2");
    fs::create_directory_symlink("..", t.native("d/a/b/up"));
    fs::create_directory_symlink(t.native("outside"), t.native("d/out"));
    fs::create_directory_symlink("loop2", t.native("d/loop1"));
    fs::create_directory_symlink("loop1", t.native("d/loop2"));
    Seen s = walk(t.native("d"));
    EXPECT_EQ(s.events, (Events{"D:/", "D:/a/", "D:/a/b/", "W:emu-1", "P:/a/b/emu-1", "W:up", "W:loop1",
                                "W:loop2", "W:out"}));

    // The root itself may be a link (a drive given as one).
    fs::create_directory_symlink(t.native("d/a"), t.native("drive"));
    Seen r = walk(t.native("drive"));
    EXPECT_EQ(r.stats.folders, 2u);
    EXPECT_EQ(r.events.back(), "W:up");
}

TEST(PlatformWalk, FolderMetTwiceThroughABindMountIsWalkedOnce) {
    TempDir t;
    program(t, "d/a/emu-1");
    t.mkdir("d/a/again");
    // A bind mount of a parent inside itself, seen by a child process only.
    auto got = testchild::run([&]() -> std::string {
        if (::unshare(CLONE_NEWNS | (::geteuid() != 0 ? CLONE_NEWUSER : 0)) != 0) return testchild::kSkip;
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return testchild::kSkip;
        if (::mount(t.native("d").c_str(), t.native("d/a/again").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return testchild::kSkip;
        Seen s = walk(t.native("d"));
        std::string out;
        for (const auto& e : s.events) out += e + "\n";
        return out;
    });
    ASSERT_TRUE(got);
    if (*got == testchild::kSkip) GTEST_SKIP() << "no bind mounts here";
    EXPECT_EQ(*got, "D:/\nD:/a/\nW:emu-1\nP:/a/emu-1\n");
}

TEST(PlatformWalk, SkippedAndUnreadableFoldersAreNotEntered) {
    TempDir t;
    program(t, "d/proc/emu-1");
    program(t, "d/procs/emu-2");
    program(t, "d/locked/emu-3");
    Seen s = walk(t.native("d"), {t.native("d/proc"), t.native("d")});  // the root is walked anyway
    EXPECT_EQ(s.events, (Events{"D:/", "D:/locked/", "W:emu-3", "P:/locked/emu-3", "D:/procs/", "W:emu-2",
                                "P:/procs/emu-2"}));

    // A folder the user may not read: root reads every folder, so the walk runs as nobody.
    ::chmod(t.path().c_str(), 0755);
    ::chmod(t.native("d/locked").c_str(), 0);
    auto got = testchild::run([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "no user";
        Seen n = walk(t.native("d"));
        std::string out;
        for (const auto& e : n.events)
            if (e[0] == 'P') out += e + "\n";
        return out;
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "P:/proc/emu-1\nP:/procs/emu-2\n");
}

TEST(PlatformWalk, StopEndsTheWalkSoon) {
    TempDir t;
    for (const char* d : {"a", "b", "c"}) program(t, std::string("d/") + d + "/emu-1");
    std::stop_source stop;
    Seen s = walk(t.native("d"), {}, &stop, "/a/emu-1");
    EXPECT_TRUE(s.stats.stopped);
    EXPECT_EQ(s.events.back(), "P:/a/emu-1");
    EXPECT_EQ(s.stats.folders, 2u);

    // A missing root or an empty one walks nothing.
    EXPECT_EQ(walk(t.native("none")).stats.folders, 0u);
    EXPECT_EQ(platform::walkPrograms("", {}, {}, {}).folders, 0u);
}

TEST(PlatformWalk, PseudoFileSystemsOfTheMountTableAreSkipped) {
    const char* mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
        "24 22 0:22 / /srv/my\\040sys rw - sysfs sysfs rw\n"
        "25 22 0:23 / /home rw - ext4 /dev/sda2 rw\n"
        "26 22 0:24 / /tmp rw - tmpfs tmpfs rw\n"
        "27 22 0:25 / /mnt/cg rw master:2 - cgroup2 cgroup2 rw\n"
        "28 22 0:26 / / rw - proc proc rw\n"
        "malformed line\n";
    auto skip = platform::pseudoFolders(mountinfo);
    for (const char* p : {"/proc", "/sys", "/dev", "/run", "/srv/my sys", "/mnt/cg"})
        EXPECT_TRUE(skip.count(p)) << p;
    for (const char* p : {"/", "/home", "/tmp"}) EXPECT_FALSE(skip.count(p)) << p;
    EXPECT_EQ(platform::pseudoFolders("").size(), 4u);  // the fixed roots without a table

    // This machine's table: /proc is a proc mount wherever the tests run.
    EXPECT_TRUE(platform::pseudoFoldersHere().count("/proc"));
}

TEST(PlatformWalk, ListFolderGivesEveryEntryWithItsKindAfterLinks) {
    TempDir t;
    t.write("d/file", "x");
    t.write("d/.hidden", "x");
    t.mkdir("d/sub");
    ASSERT_EQ(::mkfifo(t.native("d/fifo").c_str(), 0644), 0);
    fs::create_symlink("file", t.native("d/to-file"));
    fs::create_symlink("sub", t.native("d/to-sub"));
    fs::create_symlink("none", t.native("d/dangling"));
    std::map<std::string, platform::PathKind> seen;
    ASSERT_TRUE(platform::listFolder(t.native("d"), [&](std::string_view n, platform::PathKind k) {
        EXPECT_TRUE(seen.emplace(std::string(n), k).second) << n;
    }));
    using K = platform::PathKind;
    EXPECT_EQ(seen, (std::map<std::string, K>{{".hidden", K::File}, {"dangling", K::Missing}, {"fifo", K::Other},
                                              {"file", K::File}, {"sub", K::Folder}, {"to-file", K::File},
                                              {"to-sub", K::Folder}}));

    int calls = 0;
    auto count = [&](std::string_view, platform::PathKind) { ++calls; };
    EXPECT_FALSE(platform::listFolder(t.native("missing"), count));
    EXPECT_FALSE(platform::listFolder(t.native("d/file"), count));
    EXPECT_TRUE(platform::listFolder(t.mkdir("empty"), count));
    EXPECT_EQ(calls, 0);
}

namespace {

// A folder of `n` empty files, made straight with system calls (tens of thousands of them).
std::string hugeFolder(const TempDir& t, std::size_t n) {
    const std::string dir = t.mkdir("huge");
    for (std::size_t i = 0; i < n; ++i) {
        // Names out of order, so that the walk's own sort is what orders them.
        const std::string path = dir + "/f" + std::to_string((i * 7919) % n);
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    return dir;
}

}  // namespace

// A stop that comes while a huge folder is being listed ends the listing there: only the
// entries before it are counted, and nothing of the folder is handed over.
TEST(PlatformWalk, StopLandsInTheMiddleOfAHugeFolder) {
    TempDir t;
    constexpr std::size_t kFiles = 70000;
    const std::string dir = hugeFolder(t, kFiles);

    // Unstopped: every entry, in byte order (sorted in runs and merged).
    std::vector<std::string> names;
    platform::ProgramWalkVisitor all;
    all.wanted = [&](std::string_view name) {
        names.emplace_back(name);
        return false;
    };
    const auto whole = platform::walkPrograms(dir, all, {}, {});
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.entries, kFiles);
    ASSERT_EQ(names.size(), kFiles);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    // Stopped after the first few thousand entries.
    struct Row {
        const char* name;
        std::size_t stopAfter;  // entries listed when the stop is requested
    } rows[] = {{"at the first look", 1}, {"a third in", kFiles / 3}};
    for (const Row& r : rows) {
        std::stop_source stop;
        std::size_t wanted = 0, listedAtStop = 0;
        platform::ProgramWalkVisitor v;
        v.wanted = [&](std::string_view) { return ++wanted, false; };
        v.listed = [&](std::size_t n) {
            if (n >= r.stopAfter && !stop.stop_requested()) {
                listedAtStop = n;
                stop.request_stop();
            }
        };
        const auto s = platform::walkPrograms(dir, v, stop.get_token(), {});
        EXPECT_TRUE(s.stopped) << r.name;
        ASSERT_GT(listedAtStop, 0u) << r.name;
        EXPECT_EQ(s.entries, listedAtStop) << r.name << ": entries listed after the stop";
        EXPECT_LT(s.entries, kFiles) << r.name;
        EXPECT_EQ(wanted, 0u) << r.name << ": names handed over after the stop";
    }
}
