// Folders as wholes: the temp folder, folders made, copied, renamed and removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/folders.h"
#include "testutil.h"

namespace fs = std::filesystem;
using testutil::TempDir;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Every path below `dir`, hidden ones included, sorted: shows what a copy made and left.
std::vector<std::string> tree(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir)) out.push_back(e.path().string().substr(dir.size()));
    std::sort(out.begin(), out.end());
    return out;
}

// Sets an environment variable for the time of one test.
class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvValue() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(PlatformFolders, TempFolderIsTheFirstSetVariableWhenAFolder) {
    TempDir t;
    const std::string file = t.write("file", "x");
    struct Row {
        const char* tmpdir;
        const char* tmp;
        std::string want;
    } rows[] = {
        {nullptr, nullptr, "/tmp"},
        {t.path().c_str(), nullptr, t.path()},
        {nullptr, t.path().c_str(), t.path()},
        {"", t.path().c_str(), t.path()},      // an empty value counts as unset
        {file.c_str(), t.path().c_str(), "/tmp"},  // the first set one decides, and is no folder
    };
    EnvValue temp("TEMP", nullptr), tempdir("TEMPDIR", nullptr);
    for (const Row& r : rows) {
        EnvValue a("TMPDIR", r.tmpdir), b("TMP", r.tmp);
        EXPECT_EQ(platform::tempFolder(), r.want) << (r.tmpdir ? r.tmpdir : "-") << " " << (r.tmp ? r.tmp : "-");
    }
}

TEST(PlatformFolders, MakeFoldersMakesEveryMissingOne) {
    TempDir t;
    EXPECT_TRUE(platform::makeFolders(t.native("a/b//c/")));
    EXPECT_TRUE(fs::is_directory(t.native("a/b/c")));
    EXPECT_TRUE(platform::makeFolders(t.native("a/b")));  // already there
    EXPECT_TRUE(platform::makeFolders("/"));
    t.write("a/file", "x");
    const platform::FileResult inWay = platform::makeFolders(t.native("a/file/d"));
    EXPECT_FALSE(inWay);
    EXPECT_NE(inWay.reason.find(t.native("a/file")), std::string::npos) << inWay.reason;
    EXPECT_EQ(platform::makeFolders(t.native("a/file")).error, platform::FileError::NotOrdinary);
    EXPECT_FALSE(platform::makeFolders(""));
}

TEST(PlatformFolders, PrivateFolderIsNewAndOwnerOnly) {
    TempDir t;
    const std::string a = platform::makePrivateFolder(t.path(), "work-");
    const std::string b = platform::makePrivateFolder(t.path(), "work-");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(t.native("work-"), 0), 0u) << a;
    EXPECT_EQ(a.size(), t.native("work-").size() + 6);
    EXPECT_EQ(modeOf(a), 0700u);
    EXPECT_EQ(platform::makePrivateFolder(t.native("missing"), "x-"), "");
}

TEST(PlatformFolders, CopyTreeAddsWhatIsMissingAndReplacesNothing) {
    TempDir t;
    t.writeAll({{"src/cfg/a.ini", "new a"},
                {"src/cfg/multiarc/list.txt", "list"},
                {"src/.hidden/h", "h"},
                {"src/top.txt", "top"},
                {"dst/cfg/a.ini", "user's a"}});
    t.mkdir("src/empty");
    ::chmod(t.native("src/cfg/multiarc/list.txt").c_str(), 0444);
    ::chmod(t.native("src/cfg/multiarc").c_str(), 0555);
    fs::create_symlink("top.txt", t.native("src/link.txt"));         // copied as the file it names
    fs::create_directory_symlink("..", t.native("src/cfg/up"));        // a loop: copied once
    const platform::FileResult r = platform::copyTree(t.native("src"), t.native("dst"));
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(tree(t.native("dst")),
              (std::vector<std::string>{"/.hidden", "/.hidden/h", "/cfg", "/cfg/a.ini", "/cfg/multiarc",
                                        "/cfg/multiarc/list.txt", "/empty", "/link.txt", "/top.txt"}));
    EXPECT_EQ(t.read("dst/cfg/a.ini"), "user's a");
    EXPECT_EQ(t.read("dst/cfg/multiarc/list.txt"), "list");
    EXPECT_EQ(t.read("dst/link.txt"), "top");
    EXPECT_FALSE(fs::is_symlink(t.native("dst/link.txt")));
    // What was read-only in the source is the user's to change in the copy.
    EXPECT_EQ(modeOf(t.native("dst/cfg/multiarc/list.txt")) & 0600, 0600u);
    EXPECT_EQ(modeOf(t.native("dst/cfg/multiarc")) & 0700, 0700u);
    // A copy into a folder of its own source copies the source once.
    ASSERT_TRUE(platform::copyTree(t.native("src"), t.native("src/cfg/inner")));
    EXPECT_EQ(t.read("src/cfg/inner/top.txt"), "top");
    EXPECT_TRUE(t.exists("src/cfg/inner/cfg/a.ini"));
    EXPECT_FALSE(t.exists("src/cfg/inner/cfg/inner"));
    // A second copy changes nothing and finds nothing to do.
    t.write("dst/top.txt", "changed");
    ASSERT_TRUE(platform::copyTree(t.native("src"), t.native("dst")));
    EXPECT_EQ(t.read("dst/top.txt"), "changed");
}

TEST(PlatformFolders, CopyTreeStopsAtWhatItCannotCopyAndSaysWhere) {
    struct Row {
        const char* what;
        std::function<void(const TempDir&)> setup;
        platform::FileError error;
        const char* where;  // the path the reason names, below the test folder
    } rows[] = {
        {"a FIFO in the source", [](const TempDir& t) { ::mkfifo(t.native("src/b/pipe").c_str(), 0644); },
         platform::FileError::NotOrdinary, "src/b/pipe"},
        {"a file where a folder goes", [](const TempDir& t) { t.write("dst/b", "x"); },
         platform::FileError::NotOrdinary, "dst/b"},
        {"no source", [](const TempDir& t) { fs::rename(t.native("src"), t.native("gone")); },
         platform::FileError::Missing, "src"},
    };
    for (const Row& row : rows) {
        TempDir t;
        t.write("src/a", "a");
        t.write("src/b/c", "c");
        row.setup(t);
        const platform::FileResult r = platform::copyTree(t.native("src"), t.native("dst"));
        EXPECT_EQ(r.error, row.error) << row.what << ": " << r.reason;
        EXPECT_NE(r.reason.find(t.native(row.where)), std::string::npos) << row.what << ": " << r.reason;
    }
}

TEST(PlatformFolders, CopyTreeOntoAFullOrForbiddenDiskSaysWhyAndLeavesNoHalfFile) {
    TempDir t;
    t.write("src/small", "s");
    t.write("src/big", std::string(512 * 1024, 'b'));
    ::chmod(t.path().c_str(), 0755);
    t.mkdir("locked");
    ::chmod(t.native("locked").c_str(), 0555);
    auto denied = testchild::run([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "no user";
        return platform::copyTree(t.native("src"), t.native("locked/dst")).reason;
    });
    ASSERT_TRUE(denied);
    EXPECT_EQ(*denied, t.native("locked/dst") + ": permission denied");
    EXPECT_FALSE(t.exists("locked/dst"));

    t.mkdir("disk");
    auto full = testchild::run([&]() -> std::string {
        if (!testchild::mountSmallDisk(t.native("disk"), 64 * 1024)) return testchild::kSkip;
        const platform::FileResult r = platform::copyTree(t.native("src"), t.native("disk/dst"));
        std::string out = r.ok() ? "ok" : r.reason;
        for (const auto& e : fs::directory_iterator(t.native("disk/dst")))
            if (platform::isTempName(e.path().filename().string())) out += " and a temp file left";
        return out;
    });
    ASSERT_TRUE(full);
    if (*full == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    EXPECT_EQ(*full, t.native("disk/dst/big") + ": the disk is full");
}

TEST(PlatformFolders, RenameFolderMovesAWholeFolderIntoPlace) {
    TempDir t;
    t.write("new/cfg/x", "x");
    t.mkdir("empty");
    t.write("busy/y", "y");
    t.write("file", "f");
    EXPECT_TRUE(platform::renameFolder(t.native("new"), t.native("placed")));
    EXPECT_EQ(t.read("placed/cfg/x"), "x");
    EXPECT_TRUE(platform::renameFolder(t.native("placed"), t.native("empty")));  // an empty one goes
    EXPECT_EQ(t.read("empty/cfg/x"), "x");
    EXPECT_FALSE(platform::renameFolder(t.native("empty"), t.native("busy")));   // a full one stays
    EXPECT_EQ(t.read("busy/y"), "y");
    EXPECT_EQ(platform::renameFolder(t.native("file"), t.native("f2")).error, platform::FileError::NotOrdinary);
    EXPECT_EQ(platform::renameFolder(t.native("none"), t.native("n2")).error, platform::FileError::Missing);
}

TEST(PlatformFolders, RemoveTreeTakesEverythingButWhatLinksLeadTo) {
    TempDir t;
    t.write("outside/keep", "k");
    t.mkdir("play");
    ::chmod(t.path().c_str(), 0755);
    ::chmod(t.native("play").c_str(), 0777);
    // As an ordinary user (root may remove anything): a tree of its own that a script left
    // closed, with links out of it.
    auto got = testchild::run([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "no user";
        const std::string d = t.native("play/doomed");
        fs::create_directories(d + "/a/b");
        if (!platform::atomicWrite(d + "/a/b/f", "f") || !platform::atomicWrite(d + "/.h", "h")) return "no files";
        fs::create_directory_symlink(t.native("outside"), d + "/out");
        fs::create_symlink(t.native("outside/keep"), d + "/keep-link");
        ::chmod((d + "/a/b").c_str(), 0500);
        ::chmod((d + "/a").c_str(), 0);
        const bool removed = platform::removeTree(d);
        return std::string(removed ? "removed" : "left") + (fs::exists(fs::symlink_status(d)) ? " there" : " gone");
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, "removed gone");
    EXPECT_EQ(t.read("outside/keep"), "k");

    EXPECT_TRUE(platform::removeTree(t.native("never-was")));
    EXPECT_TRUE(platform::removeTree(t.write("plain", "p")));
    EXPECT_FALSE(t.exists("plain"));
    EXPECT_FALSE(platform::removeTree(""));
}
