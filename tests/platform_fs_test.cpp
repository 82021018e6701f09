// File system services: directory lookup, listings, copy and atomic write.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testutil.h"

namespace fs = std::filesystem;
using testutil::TempDir;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Every entry of a folder, hidden ones included: shows leftover temp files.
std::vector<std::string> allEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// A folder with the kinds of entries a lookup must tell apart.
void makeMixedFolder(const TempDir& t) {
    t.write("roms/pacman.zip", "zip");
    t.write("roms/Readme.txt", "text");
    t.write("roms/.hidden", "h");
    t.write("roms/b.txt", "b");
    t.mkdir("roms/sub");
    t.mkdir("roms/.cache");
    t.write("roms/sub/inner.zip", "z");
    fs::create_symlink(t.native("roms/pacman.zip"), t.native("roms/link.zip"));
    fs::create_symlink(t.native("roms/sub"), t.native("roms/linkdir"));
}

}  // namespace

TEST(PlatformFs, JoinPath) {
    EXPECT_EQ(platform::joinPath("/a", "b"), "/a/b");
    EXPECT_EQ(platform::joinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(platform::joinPath("/", "b"), "/b");
    EXPECT_EQ(platform::joinPath("", "b"), "b");
}

TEST(PlatformFs, LookupFileSeesOrdinaryVisibleFilesByExactName) {
    TempDir t;
    makeMixedFolder(t);
    struct Case {
        const char* rel;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"roms/pacman.zip", "pacman.zip"},
        {"roms/Readme.txt", "Readme.txt"},
        {"roms/readme.txt", std::nullopt},  // differs only in case
        {"roms/PACMAN.ZIP", std::nullopt},
        {"roms/.hidden", std::nullopt},      // hidden
        {"roms/sub", std::nullopt},          // a folder is not a file
        {"roms/.cache", std::nullopt},
        {"roms/missing.zip", std::nullopt},
        {"roms/", std::nullopt},             // no name at all
        {"roms/link.zip", "link.zip"},       // a link to a file is seen as the folder lists it
        {"roms/linkdir", std::nullopt},      // a link to a folder is not a file
        {"roms/sub/inner.zip", "inner.zip"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::lookupFile(t.native(c.rel)), c.found) << c.rel;
        EXPECT_EQ(platform::isOrdinaryFile(t.native(c.rel)), c.found.has_value()) << c.rel;
    }
}

TEST(PlatformFs, ListingsSkipHiddenAndSortByName) {
    TempDir t;
    makeMixedFolder(t);
    EXPECT_EQ(platform::listFiles(t.native("roms")),
              (std::vector<std::string>{"Readme.txt", "b.txt", "link.zip", "pacman.zip"}));
    EXPECT_EQ(platform::listDirs(t.native("roms")), (std::vector<std::string>{"linkdir", "sub"}));
    EXPECT_TRUE(platform::listFiles(t.native("nothing")).empty());
    EXPECT_TRUE(platform::listDirs(t.native("roms/pacman.zip")).empty());
}

TEST(PlatformFs, HasOrdinaryFileIgnoresHiddenFilesAndFolders) {
    TempDir t;
    t.mkdir("a/sub");
    t.write("a/.hidden", "x");
    EXPECT_FALSE(platform::hasOrdinaryFile(t.native("a")));
    t.write("a/game.zip", "x");
    EXPECT_TRUE(platform::hasOrdinaryFile(t.native("a")));
    EXPECT_FALSE(platform::hasOrdinaryFile(t.native("missing")));
}

TEST(PlatformFs, ExistenceTests) {
    TempDir t;
    t.write("f", "x");
    t.mkdir("d");
    fs::create_symlink(t.native("gone"), t.native("dangling"));
    EXPECT_TRUE(platform::isDirectory(t.native("d")));
    EXPECT_FALSE(platform::isDirectory(t.native("f")));
    EXPECT_FALSE(platform::isDirectory(""));
    EXPECT_TRUE(platform::pathExists(t.native("f")));
    EXPECT_TRUE(platform::pathExists(t.native("d")));
    EXPECT_TRUE(platform::pathExists(t.native("dangling")));  // something holds the name
    EXPECT_FALSE(platform::pathExists(t.native("gone")));
    EXPECT_FALSE(platform::pathExists(""));
}

TEST(PlatformFs, CanEnter) {
    TempDir t;
    t.mkdir("emu dir");
    t.write("file", "x");
    EXPECT_TRUE(platform::canEnter(t.path()));
    EXPECT_TRUE(platform::canEnter(t.native("emu dir")));
    EXPECT_TRUE(platform::canEnter("/"));
    EXPECT_FALSE(platform::canEnter(t.native("file")));
    EXPECT_FALSE(platform::canEnter(t.native("missing")));
    EXPECT_FALSE(platform::canEnter(""));
}

TEST(PlatformFs, ReadFile) {
    TempDir t;
    const std::string bytes = std::string("a\0b\r\n\xff", 6);
    t.write("f", bytes);
    std::string got = "stale";
    EXPECT_TRUE(platform::readFile(t.native("f"), got));
    EXPECT_EQ(got, bytes);
    EXPECT_FALSE(platform::readFile(t.native("missing"), got));
    EXPECT_TRUE(got.empty());
    t.mkdir("d");
    EXPECT_FALSE(platform::readFile(t.native("d"), got));
    // A file that tells no size (the system's own files) is still read to its end.
    EXPECT_TRUE(platform::readFile("/proc/self/status", got));
    EXPECT_EQ(got.rfind("Name:", 0), 0u);
    EXPECT_NE(got.find("\nPid:"), std::string::npos);
    // One byte past its size tells that a file grew past the limit while being read.
    const std::string big(3 << 20, 'x');
    t.write("big", big);
    EXPECT_TRUE(platform::readFile(t.native("big"), got));
    EXPECT_EQ(got, big);
}

TEST(PlatformFs, CopyFileReplacesTarget) {
    TempDir t;
    t.write("src.ini", "new");
    t.write("dst.ini", "an older and much longer text");
    ASSERT_TRUE(platform::copyFile(t.native("src.ini"), t.native("dst.ini")));
    EXPECT_EQ(t.read("dst.ini"), "new");
    EXPECT_EQ(t.read("src.ini"), "new");
    EXPECT_EQ(allEntries(t.path()), (std::vector<std::string>{"dst.ini", "src.ini"}));

    // A new target in another folder.
    t.mkdir("emu");
    ASSERT_TRUE(platform::copyFile(t.native("src.ini"), t.native("emu/mame.ini")));
    EXPECT_EQ(t.read("emu/mame.ini"), "new");
}

TEST(PlatformFs, CopyFileCopiesLargeFileIntact) {
    TempDir t;
    // Several read buffers long, and not a multiple of any of them.
    const std::string bytes = randomBytes(5 * 1024 * 1024 + 12345, 7);
    t.write("roms/big.zip", bytes);
    t.mkdir("emu/roms");
    ASSERT_TRUE(platform::copyFile(t.native("roms/big.zip"), t.native("emu/roms/big.zip")));
    EXPECT_TRUE(t.read("emu/roms/big.zip") == bytes);
    EXPECT_EQ(allEntries(t.native("emu/roms")), std::vector<std::string>{"big.zip"});
}

TEST(PlatformFs, CopyFileRefusals) {
    TempDir t;
    t.write("src", "new");
    t.write("ro", "keep me");
    ::chmod(t.native("ro").c_str(), 0444);
    t.mkdir("dir");

    EXPECT_FALSE(platform::copyFile(t.native("src"), t.native("ro")));
    EXPECT_EQ(t.read("ro"), "keep me");
    EXPECT_EQ(modeOf(t.native("ro")), 0444u);

    EXPECT_FALSE(platform::copyFile(t.native("src"), t.native("dir")));
    EXPECT_TRUE(platform::isDirectory(t.native("dir")));

    EXPECT_FALSE(platform::copyFile(t.native("missing"), t.native("out")));
    EXPECT_FALSE(t.exists("out"));

    EXPECT_FALSE(platform::copyFile(t.native("dir"), t.native("out")));
    EXPECT_FALSE(t.exists("out"));

    EXPECT_FALSE(platform::copyFile(t.native("src"), t.native("nofolder/out")));
    EXPECT_FALSE(t.exists("nofolder"));

    EXPECT_EQ(allEntries(t.path()), (std::vector<std::string>{"dir", "ro", "src"}));
}

TEST(PlatformFs, AtomicWriteCreatesAndReplaces) {
    TempDir t;
    const std::string p = t.native("cfg/quirn.ini");
    t.mkdir("cfg");
    ASSERT_TRUE(platform::atomicWrite(p, "[QUIRN]\r\n"));
    EXPECT_EQ(t.read("cfg/quirn.ini"), "[QUIRN]\r\n");
    ASSERT_TRUE(platform::atomicWrite(p, "x"));
    EXPECT_EQ(t.read("cfg/quirn.ini"), "x");
    ASSERT_TRUE(platform::atomicWrite(p, ""));
    EXPECT_EQ(t.read("cfg/quirn.ini"), "");
    EXPECT_EQ(allEntries(t.native("cfg")), std::vector<std::string>{"quirn.ini"});
}

TEST(PlatformFs, AtomicWriteKeepsModeBits) {
    TempDir t;
    for (mode_t mode : {0600u, 0640u, 0755u, 0604u}) {
        const std::string p = t.write("f", "old");
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        ASSERT_TRUE(platform::atomicWrite(p, "new")) << std::oct << mode;
        EXPECT_EQ(t.read("f"), "new");
        EXPECT_EQ(modeOf(p), mode) << std::oct << mode;
    }
}

TEST(PlatformFs, AtomicWriteFailureLeavesTargetUntouched) {
    TempDir t;
    const std::string ro = t.write("ro.ini", "keep\r\n");
    ::chmod(ro.c_str(), 0444);
    EXPECT_TRUE(platform::isReadOnly(ro));
    EXPECT_FALSE(platform::atomicWrite(ro, "changed"));
    EXPECT_EQ(t.read("ro.ini"), "keep\r\n");
    EXPECT_EQ(modeOf(ro), 0444u);

    t.mkdir("dir");
    EXPECT_FALSE(platform::atomicWrite(t.native("dir"), "x"));
    EXPECT_TRUE(platform::isDirectory(t.native("dir")));

    EXPECT_FALSE(platform::atomicWrite(t.native("missing/quirn.ini"), "x"));
    EXPECT_FALSE(t.exists("missing"));

    EXPECT_EQ(allEntries(t.path()), (std::vector<std::string>{"dir", "ro.ini"}));
}

TEST(PlatformFs, IsReadOnly) {
    TempDir t;
    const std::string p = t.write("f", "x");
    EXPECT_FALSE(platform::isReadOnly(p));
    ::chmod(p.c_str(), 0444);
    EXPECT_TRUE(platform::isReadOnly(p));
    ::chmod(p.c_str(), 0200);
    EXPECT_FALSE(platform::isReadOnly(p));
    EXPECT_FALSE(platform::isReadOnly(t.native("missing")));
}

TEST(PlatformFs, RemoveAndRename) {
    TempDir t;
    t.write("a", "A");
    t.write("b", "B");
    t.mkdir("d");
    EXPECT_TRUE(platform::renameFile(t.native("a"), t.native("b")));  // replaces b
    EXPECT_FALSE(t.exists("a"));
    EXPECT_EQ(t.read("b"), "A");
    EXPECT_FALSE(platform::renameFile(t.native("b"), t.native("d")));
    EXPECT_FALSE(platform::renameFile(t.native("d"), t.native("e")));
    EXPECT_FALSE(platform::renameFile(t.native("missing"), t.native("e")));
    EXPECT_EQ(t.read("b"), "A");

    EXPECT_FALSE(platform::removeFile(t.native("d")));
    EXPECT_TRUE(platform::isDirectory(t.native("d")));
    EXPECT_TRUE(platform::removeFile(t.native("b")));
    EXPECT_FALSE(t.exists("b"));
    EXPECT_FALSE(platform::removeFile(t.native("b")));
}

TEST(PlatformFs, HasOrdinaryFileTakesLinksToFilesOnly) {
    struct Row {
        const char* what;
        std::function<void(const TempDir&)> add;
        bool has;
    } rows[] = {
        {"a link to a file", [](const TempDir& t) { fs::create_symlink(t.native("elsewhere/f"), t.native("a/l")); }, true},
        {"a link to a folder", [](const TempDir& t) { fs::create_symlink(t.native("elsewhere"), t.native("a/l")); }, false},
        {"a dangling link", [](const TempDir& t) { fs::create_symlink(t.native("none"), t.native("a/l")); }, false},
        {"a FIFO", [](const TempDir& t) { ::mkfifo(t.native("a/p").c_str(), 0644); }, false},
        {"a hidden link to a file", [](const TempDir& t) { fs::create_symlink(t.native("elsewhere/f"), t.native("a/.l")); }, false},
    };
    for (const Row& r : rows) {
        TempDir t;
        t.mkdir("a");
        t.write("elsewhere/f", "x");
        r.add(t);
        EXPECT_EQ(platform::hasOrdinaryFile(t.native("a")), r.has) << r.what;
    }
    TempDir t;
    EXPECT_FALSE(platform::hasOrdinaryFile(t.write("file", "x")));  // a file is no folder that holds one
}

TEST(PlatformFs, PathKindFollowsLinks) {
    TempDir t;
    t.write("f", "x");
    t.write(".hidden", "x");
    t.mkdir("d");
    ASSERT_EQ(::mkfifo(t.native("p").c_str(), 0644), 0);
    fs::create_symlink(t.native("f"), t.native("lf"));
    fs::create_symlink(t.native("d"), t.native("ld"));
    fs::create_symlink(t.native("gone"), t.native("dangling"));
    using K = platform::PathKind;
    const std::pair<const char*, K> rows[] = {
        {"f", K::File}, {".hidden", K::File}, {"d", K::Folder}, {"p", K::Other}, {"lf", K::File},
        {"ld", K::Folder}, {"dangling", K::Missing}, {"missing", K::Missing}, {"f/under", K::Missing},
    };
    for (const auto& [name, kind] : rows) EXPECT_EQ(platform::pathKind(t.native(name)), kind) << name;
    EXPECT_EQ(platform::pathKind(""), K::Missing);
}

TEST(PlatformFs, FileStampChangesWithTheFile) {
    TempDir t;
    const std::string p = t.write("h.dat", "12345");
    auto first = platform::fileStamp(p);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 5u);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(first->modifiedNs, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    EXPECT_EQ(platform::fileStamp(p), first);  // unchanged file, same stamp
    // Same size, another time: the stamp differs.
    const timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec - 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    auto second = platform::fileStamp(p);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    fs::create_symlink(p, t.native("link"));
    EXPECT_EQ(platform::fileStamp(t.native("link")), second);
    ASSERT_EQ(::mkfifo(t.native("p").c_str(), 0644), 0);
    for (const char* name : {"p", "missing"}) EXPECT_FALSE(platform::fileStamp(t.native(name))) << name;
    EXPECT_FALSE(platform::fileStamp(t.path()));
}

TEST(PlatformFs, RealPathResolvesLinks) {
    TempDir t;
    const std::string real = t.write("opts/mame.ini", "x");
    fs::create_symlink(real, t.native("link.ini"));
    fs::create_directory_symlink(t.native("opts"), t.native("optlink"));
    const std::string base = platform::realPath(t.path());  // the temp folder may itself lie behind a link
    EXPECT_EQ(platform::realPath(t.native("link.ini")), base + "/opts/mame.ini");
    EXPECT_EQ(platform::realPath(t.native("optlink/../opts/./mame.ini")), base + "/opts/mame.ini");
    EXPECT_EQ(platform::realPath(t.native("missing.ini")), "");
    EXPECT_EQ(platform::realPath(""), "");
}

TEST(PlatformFs, AbsolutePathByTextAlone) {
    struct Row {
        const char* base;
        const char* path;
        const char* want;
    } rows[] = {
        {"/w", "inst", "/w/inst"},
        {"/w", "/abs/x/", "/abs/x"},
        {"/w/a", "../b", "/w/b"},
        {"/w", "../../../x", "/x"},
        {"/w", "./a//b/./c/..", "/w/a/b"},
        {"/w/", "", "/w"},
        {"/", "..", "/"},
        {"/", "/", "/"},
        {"", "a/..", "."},
        {"", "../x", "../x"},
        {"/w", "caf\xe9 d", "/w/caf\xe9 d"},
    };
    for (const Row& r : rows) EXPECT_EQ(platform::absolutePath(r.base, r.path), r.want) << r.base << " + " << r.path;
}
