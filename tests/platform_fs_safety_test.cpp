// The file layer against hostile files: special files and huge files on reading; links,
// read-only files and files of other users on writing; full disks; writes cut short by a
// kill, and the temp files they leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/fs.h"
#include "testutil.h"

namespace fs = std::filesystem;
using platform::FileError;
using testutil::TempDir;

namespace {

std::vector<std::string> allEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `fn` on another thread; fails the test when it has not returned within 5 s. A FIFO
// reader that blocks is then released by opening the FIFO for writing.
template <typename Fn>
auto withinSeconds(Fn fn, const std::string& fifoToRelease = {}) {
    auto fut = std::async(std::launch::async, fn);
    if (fut.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked for 5 s";
        if (!fifoToRelease.empty()) {
            int fd = ::open(fifoToRelease.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    return fut.get();
}

struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
};
Owner ownerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

}  // namespace

TEST(PlatformFsSafety, ReadRefusesWhatIsNoOrdinaryFileWithoutBlocking) {
    TempDir t;
    const std::string fifo = t.native("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", t.native("zero.txt"));
    t.mkdir("folder.txt");
    fs::create_symlink(t.native("gone"), t.native("dangling.txt"));
    struct Row {
        const char* rel;
        FileError error;
    } rows[] = {
        {"fifo.ini", FileError::NotOrdinary},
        {"zero.txt", FileError::NotOrdinary},
        {"folder.txt", FileError::NotOrdinary},
        {"dangling.txt", FileError::Missing},
        {"missing.txt", FileError::Missing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rel);
        std::string bytes = "stale";
        const platform::FileResult r = withinSeconds(
            [&] { return platform::readFileChecked(t.native(row.rel), bytes, platform::kListLimit); }, fifo);
        EXPECT_EQ(r.error, row.error);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_TRUE(bytes.empty());
        // The check without a read, and the read in pieces, refuse the same way.
        EXPECT_EQ(withinSeconds([&] { return platform::checkReadable(t.native(row.rel), platform::kListLimit); }, fifo).error,
                  row.error);
        std::string buffer;
        bool handed = false;
        EXPECT_EQ(withinSeconds([&] {
                      return platform::readPieces(t.native(row.rel), platform::kListLimit, buffer,
                                                  [&](std::string_view) { handed = true; });
                  }, fifo).error,
                  row.error);
        EXPECT_FALSE(handed);
    }
}

TEST(PlatformFsSafety, ReadRefusesFilesOverTheLimitOfTheirKind) {
    TempDir t;
    const std::string big = t.write("big.ini", "");
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(platform::kProfileLimit) + 1), 0);  // sparse
    std::string bytes;
    const platform::FileResult r = platform::readFileChecked(big, bytes, platform::kProfileLimit);
    EXPECT_EQ(r.error, FileError::TooLarge);
    EXPECT_EQ(r.reason, "the file is too large");
    EXPECT_TRUE(bytes.empty());

    // At the limit it is still read.
    const std::string edge = t.write("edge.ini", "12345");
    EXPECT_TRUE(platform::readFileChecked(edge, bytes, 5).ok());
    EXPECT_EQ(bytes, "12345");
    EXPECT_EQ(platform::readFileChecked(edge, bytes, 4).error, FileError::TooLarge);
    EXPECT_TRUE(platform::checkReadable(edge, 5).ok());
    EXPECT_EQ(platform::checkReadable(edge, 4).error, FileError::TooLarge);
    EXPECT_EQ(platform::checkReadable(big, platform::kProfileLimit).error, FileError::TooLarge);
}

TEST(PlatformFsSafety, WritesRefuseLinksAndKeepThem) {
    TempDir t;
    const std::string target = t.write("outside/secret.txt", "user data");
    t.mkdir("cfg");
    const std::string link = t.native("cfg/quirn.ini");
    fs::create_symlink(target, link);
    t.write("new.ini", "new");

    const platform::FileResult w = platform::atomicWrite(link, "[QUIRN]\r\n");
    EXPECT_EQ(w.error, FileError::Link);
    const platform::FileResult c = platform::copyFile(t.native("new.ini"), link);
    EXPECT_EQ(c.error, FileError::Link);
    platform::AtomicFile f(link);
    EXPECT_EQ(f.status().error, FileError::Link);
    EXPECT_FALSE(f.commit().ok());

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(t.read("outside/secret.txt"), "user data");
    EXPECT_EQ(allEntries(t.native("cfg")), std::vector<std::string>{"quirn.ini"});
}

TEST(PlatformFsSafety, ReplacedFileKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    TempDir t;
    const std::string p = t.write("cfg/quirn.ini", "old");
    ASSERT_EQ(::chown(p.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
    ASSERT_TRUE(platform::atomicWrite(p, "new").ok());
    ASSERT_TRUE(platform::copyFile(t.write("src", "copied"), p).ok());
    EXPECT_EQ(t.read("cfg/quirn.ini"), "copied");
    const Owner o = ownerOf(p);
    EXPECT_EQ(o.uid, kNobody);
    EXPECT_EQ(o.gid, kNogroup);
    EXPECT_EQ(o.mode, 0640u);
}

TEST(PlatformFsSafety, AnotherUserCannotReplaceFilesItMayNotWriteOrDoesNotOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TempDir t;
    ASSERT_EQ(::chmod(t.path().c_str(), 0755), 0);
    const std::string dir = t.mkdir("shared");
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);  // the other user may create and rename here
    struct Row {
        const char* name;
        mode_t mode;
        FileError error;
    } rows[] = {
        {"readable.ini", 0644, FileError::ReadOnly},    // root's file, not writable by others
        {"writable.ini", 0666, FileError::OtherOwner},  // writable, but a rename would take it over
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string p = t.write(std::string("shared/") + row.name, "root's settings");
        ASSERT_EQ(::chmod(p.c_str(), row.mode), 0);
        const auto got = testchild::run([&] {
            if (::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) return std::string(testchild::kSkip);
            return std::to_string(static_cast<int>(platform::atomicWrite(p, "changed").error)) + "," +
                   std::to_string(platform::isReadOnly(p));
        });
        ASSERT_TRUE(got.has_value());
        if (*got == testchild::kSkip) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(*got, std::to_string(static_cast<int>(row.error)) + "," +
                            (row.error == FileError::ReadOnly ? "1" : "0"));
        EXPECT_EQ(t.read(std::string("shared/") + row.name), "root's settings");
        const Owner o = ownerOf(p);
        EXPECT_EQ(o.uid, 0u);
        EXPECT_EQ(o.mode, row.mode);
    }
    EXPECT_EQ(allEntries(dir), (std::vector<std::string>{"readable.ini", "writable.ini"}));
}

TEST(PlatformFsSafety, FullDiskIsReportedAndLeavesTheOldFile) {
    TempDir t;
    const std::string dir = t.mkdir("small");
    const std::string big(256 * 1024, 'x');
    const auto got = testchild::run([&] {
        if (!testchild::mountSmallDisk(dir, 64 * 1024)) return std::string(testchild::kSkip);
        const std::string p = platform::joinPath(dir, "quirn.ini");
        if (!platform::atomicWrite(p, "old").ok()) return std::string("first write failed");
        const platform::FileResult w = platform::atomicWrite(p, big);
        const platform::FileResult c = platform::copyFile(t.write("big.src", big), platform::joinPath(dir, "r.zip"));
        std::string bytes;
        platform::readFile(p, bytes);
        std::string entries;
        for (const auto& e : allEntries(dir)) entries += e + ";";
        return w.reason + "|" + c.reason + "|" + bytes + "|" + entries;
    });
    ASSERT_TRUE(got.has_value());
    if (*got == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    EXPECT_EQ(*got, "the disk is full|the disk is full|old|quirn.ini;");
}

TEST(PlatformFsSafety, TempFilesAreRecognisableAndStaleOnesAreRemoved) {
    TempDir t;
    const std::string p = t.write("cfg/quirn.ini", "old");
    // A writer killed in the middle of its write: the temp file stays behind.
    const auto got = testchild::run([&] {
        platform::AtomicFile f(p);
        f.append(std::string(100000, 'x'));
        ::_exit(0);  // no commit, no clean-up: as after kill -9
        return std::string();
    });
    ASSERT_TRUE(got.has_value());
    t.write("cfg/.hidden", "not ours");
    t.write("cfg/.quirn-tmp.garbage", "not of our pattern");
    auto entries = allEntries(t.native("cfg"));
    ASSERT_EQ(entries.size(), 4u);
    const std::string left = entries[1];  // between ".hidden" and ".quirn-tmp.garbage"
    EXPECT_TRUE(platform::isTempName(left)) << left;
    EXPECT_NE(left.find("quirn.ini"), std::string::npos) << "the temp file names its target: " << left;
    EXPECT_EQ(t.read("cfg/quirn.ini"), "old");

    // A temp file of a live writer (this process) stays.
    platform::AtomicFile live(t.native("cfg/other.ini"));
    ASSERT_TRUE(live.status().ok());
    EXPECT_EQ(platform::removeStaleTemps(t.native("cfg")), 1);
    entries = allEntries(t.native("cfg"));
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_TRUE(std::find(entries.begin(), entries.end(), left) == entries.end());
    EXPECT_TRUE(std::find(entries.begin(), entries.end(), ".hidden") != entries.end());
    EXPECT_TRUE(std::find(entries.begin(), entries.end(), ".quirn-tmp.garbage") != entries.end());
    live.discard();
    EXPECT_EQ(allEntries(t.native("cfg")),
              (std::vector<std::string>{".hidden", ".quirn-tmp.garbage", "quirn.ini"}));
}

TEST(PlatformFsSafety, AtomicFileShowsNothingUntilCommit) {
    TempDir t;
    const std::string p = t.write("list.txt", "old\r\n");
    ASSERT_EQ(::chmod(p.c_str(), 0604), 0);
    {
        platform::AtomicFile f(p);
        ASSERT_TRUE(f.append("new 1\r\n"));
        EXPECT_EQ(t.read("list.txt"), "old\r\n");
    }  // dropped without commit
    EXPECT_EQ(t.read("list.txt"), "old\r\n");
    EXPECT_EQ(allEntries(t.path()), std::vector<std::string>{"list.txt"});

    platform::AtomicFile f(p);
    ASSERT_TRUE(f.append("new 1\r\n"));
    ASSERT_TRUE(f.append("new 2\r\n"));
    ASSERT_TRUE(f.commit().ok());
    EXPECT_EQ(t.read("list.txt"), "new 1\r\nnew 2\r\n");
    EXPECT_EQ(ownerOf(p).mode, 0604u);
    EXPECT_EQ(allEntries(t.path()), std::vector<std::string>{"list.txt"});
    EXPECT_FALSE(f.append("late"));  // a committed file takes nothing more

    platform::AtomicFile nofolder(t.native("missing/list.txt"));
    EXPECT_EQ(nofolder.status().error, FileError::Missing);
    EXPECT_FALSE(nofolder.commit().ok());
}
