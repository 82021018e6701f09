// Folder listing with stamps, files read at offsets, and the inotify watch.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dir_entries.h"
#include "platform/dirwatch.h"
#include "testutil.h"

namespace fs = std::filesystem;
using platform::DirWatch;
using platform::EntryKind;

namespace {

// Waits (at most 2 s) until the watch's descriptor is readable, then takes the changes.
std::vector<DirWatch::Event> waitForEvents(DirWatch& w) {
    pollfd p{w.descriptor(), POLLIN, 0};
    ::poll(&p, 1, 2000);
    ::usleep(20000);  // let the rest of a burst arrive
    return w.take();
}

bool has(const std::vector<DirWatch::Event>& evs, const std::string& path, DirWatch::Change c) {
    for (const auto& e : evs) {
        if (e.path == path && e.change == c) return true;
    }
    return false;
}

}  // namespace

TEST(DirEntries, KindsStampsAndHiddenNames) {
    testutil::TempDir dir;
    dir.write("a.zip", "12345");
    dir.write(".hidden.zip", "x");
    dir.mkdir("set");
    ASSERT_EQ(::mkfifo(dir.native("fifo.zip").c_str(), 0644), 0);
    fs::create_symlink("loop", dir.native("loop"));
    fs::create_symlink("a.zip", dir.native("link.zip"));
    const platform::DirListing l = platform::listEntries(dir.path());
    ASSERT_TRUE(l.result.ok());
    std::map<std::string, platform::DirEntry> by;
    for (const auto& e : l.entries) by[e.name] = e;
    EXPECT_EQ(by.size(), 5u);  // no hidden name
    EXPECT_EQ(by["a.zip"].kind, EntryKind::File);
    EXPECT_EQ(by["a.zip"].stamp.size, 5u);
    EXPECT_EQ(by["link.zip"].kind, EntryKind::File);
    EXPECT_EQ(by["link.zip"].stamp, by["a.zip"].stamp);
    EXPECT_EQ(by["set"].kind, EntryKind::Folder);
    EXPECT_EQ(by["fifo.zip"].kind, EntryKind::Other);
    EXPECT_EQ(by["loop"].kind, EntryKind::Broken);
    EXPECT_EQ(by["loop"].problem.reason, "the link loops");
    EXPECT_FALSE(platform::listEntries(dir.native("none")).result.ok());

    // Without stamps: kinds from the listing, links still looked at.
    std::map<std::string, platform::DirEntry> quick;
    for (const auto& e : platform::listEntries(dir.path(), false).entries) quick[e.name] = e;
    EXPECT_EQ(quick.size(), 5u);
    EXPECT_EQ(quick["a.zip"].kind, EntryKind::File);
    EXPECT_EQ(quick["a.zip"].stamp, platform::EntryStamp{});
    EXPECT_EQ(quick["set"].kind, EntryKind::Folder);
    EXPECT_EQ(quick["link.zip"].kind, EntryKind::File);
    EXPECT_EQ(quick["link.zip"].stamp, by["a.zip"].stamp);
    EXPECT_EQ(quick["loop"].kind, EntryKind::Broken);
    EXPECT_EQ(quick["fifo.zip"].kind, EntryKind::Other);
}

TEST(DirEntries, ReadAtFileTellsAReplacementOrAWrite) {
    testutil::TempDir dir;
    const std::string f = dir.write("x.zip", "0123456789");
    platform::ReadAtFile file;
    ASSERT_TRUE(file.open(f).ok());
    char buf[4];
    ASSERT_TRUE(file.readAt(3, 4, buf));
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_FALSE(file.readAt(8, 4, buf));  // past the end
    EXPECT_TRUE(file.unchanged());
    dir.write("y.zip", "other");
    fs::rename(dir.native("y.zip"), f);
    EXPECT_TRUE(file.unchanged());  // another file under the name: the open one is whole
    ASSERT_TRUE(file.readAt(0, 4, buf));
    EXPECT_EQ(std::string(buf, 4), "0123");

    platform::ReadAtFile again;
    ASSERT_TRUE(again.open(f).ok());
    std::ofstream(f, std::ios::app) << "more";
    EXPECT_FALSE(again.unchanged());  // written meanwhile

    ASSERT_EQ(::mkfifo(dir.native("fifo").c_str(), 0644), 0);
    EXPECT_EQ(again.open(dir.native("fifo")).error, platform::FileError::NotOrdinary);
}

TEST(DirWatch, TellsFilesWrittenAddedRemovedAndTheFolderGone) {
    testutil::TempDir dir;
    const std::string roms = dir.mkdir("roms");
    DirWatch w;
    ASSERT_TRUE(w.status().ok()) << w.status().reason;
    ASSERT_TRUE(w.watch(roms).ok());
    EXPECT_TRUE(w.watch(roms).ok());  // twice: one watch
    EXPECT_EQ(w.count(), 1u);
    EXPECT_TRUE(w.take().empty());

    dir.write("roms/galaga.zip", "data");
    auto evs = waitForEvents(w);
    EXPECT_TRUE(has(evs, roms + "/galaga.zip", DirWatch::Change::Written));

    dir.write(".tmp-copy", "x");
    fs::rename(dir.native(".tmp-copy"), roms + "/marble.zip");
    dir.write("roms/.partial", "x");  // hidden names are no one's business
    evs = waitForEvents(w);
    EXPECT_TRUE(has(evs, roms + "/marble.zip", DirWatch::Change::Added));
    for (const auto& e : evs) EXPECT_EQ(e.path.find("/."), std::string::npos) << e.path;

    fs::remove(roms + "/galaga.zip");
    fs::create_directory(roms + "/cliffhgr");
    evs = waitForEvents(w);
    EXPECT_TRUE(has(evs, roms + "/galaga.zip", DirWatch::Change::Removed));
    ASSERT_TRUE(has(evs, roms + "/cliffhgr", DirWatch::Change::Added));
    for (const auto& e : evs) {
        if (e.path == roms + "/cliffhgr") EXPECT_TRUE(e.isFolder);
    }

    fs::remove_all(roms);
    evs = waitForEvents(w);
    EXPECT_TRUE(has(evs, roms, DirWatch::Change::FolderGone));
    EXPECT_EQ(w.count(), 0u);
    EXPECT_FALSE(w.watch(dir.native("none")).ok());
}
