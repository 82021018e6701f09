#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stop_token>

#include "core/catalog.h"
#include "core/settings_store.h"
#include "setup/emu_search.h"
#include "setup/name_pattern.h"
#include "child_process.h"
#include "testutil.h"

namespace fs = std::filesystem;
using setup::KnownEmulator;
using setup::SearchHit;

namespace {

// An install folder (cfg under `inst`) and a drive C whose root is `disk`.
struct SearchInstall {
    testutil::TempDir t;
    platform::PathMap paths{t.native("inst"), platform::DriveTable({{'C', t.native("disk")}})};
    core::SettingsStore store{paths};
    core::Catalog catalog{paths};

    SearchInstall() {
        t.mkdir("inst/cfg");
        t.mkdir("disk");
    }
    // A program (execute bits set) or a plain file under disk/.
    void program(const std::string& rel) const {
        std::string p = t.write("disk/" + rel, "#!/bin/sh\n");
        ::chmod(p.c_str(), 0755);
    }
    void plain(const std::string& rel) const { t.write("disk/" + rel, "not a program\n"); }
    void list(const std::string& text) const { t.writeCrlf("inst/cfg/exefind.txt", text); }
    std::string reg(const std::string& section, const std::string& key) const {
        return store.read(section, key, "<absent>", 200, core::kRegistry);
    }
    std::string disk() const { return t.native("disk"); }
};

// The whole search as the window runs it: worker thread, then the hits applied in order.
struct SearchRun {
    std::vector<SearchHit> hits;
    std::size_t found = 0;
    setup::WalkResult result;
};
SearchRun runSearch(const SearchInstall& in, const std::string& driveEntry = "c: [/]") {
    setup::SearchStart s = setup::startSearch(in.catalog, in.paths, driveEntry);
    EXPECT_TRUE(s.ok) << s.message;
    setup::SearchRegistrar reg(in.store, s.known);
    setup::BackgroundSearch bg(s.root, s.known, [] {});
    bg.start();
    bg.wait();
    setup::BackgroundSearch::Batch b = bg.collect();
    EXPECT_TRUE(b.done);
    SearchRun run;
    // The window's way: the whole report at once. The same hits applied one by one to a
    // copy of the registry must end the same.
    const std::string before = in.t.read("inst/cfg/quirn2.ini");
    reg.applyBatch(b.hits);
    const std::string batched = in.t.read("inst/cfg/quirn2.ini");
    in.t.write("inst/cfg/quirn2.ini", before);
    setup::SearchRegistrar single(in.store, s.known);
    for (const auto& h : b.hits) single.apply(h);
    EXPECT_EQ(in.t.read("inst/cfg/quirn2.ini"), batched);
    EXPECT_EQ(single.found(), reg.found());
    run.hits = b.hits;
    run.found = reg.found();
    run.result = b.result;
    return run;
}

std::vector<std::pair<std::size_t, std::string>> hitList(const std::vector<SearchHit>& hits,
                                                         const std::string& disk) {
    std::vector<std::pair<std::size_t, std::string>> out;
    for (const auto& h : hits) out.emplace_back(h.record, h.folder.substr(disk.size()));
    return out;
}

}  // namespace

TEST(NamePattern, Table) {
    struct Row {
        const char* pattern;
        const char* name;
        bool match;
    } rows[] = {
        // every other character matches itself, case included, whole name only
        {"mame", "mame", true},
        {"mame", "Mame", false},
        {"mame", "MAME", false},
        {"mame", "mame64", false},
        {"mame", "xmame", false},
        {"mame", "mam", false},
        {"mame", "", false},
        // ? is one character, never none
        {"mame?", "mame6", true},
        {"mame?", "mame", false},
        {"mame?", "mame64", false},
        {"?", "é", true},  // one character, two bytes
        {"??", "é", false},
        // * is any run, also none
        {"mame*", "mame", true},
        {"mame*", "mame64.exe", true},
        {"*mame", "sdlmame", true},
        {"*mame", "sdlmame2", false},
        {"m*e", "me", true},
        {"m*e", "mame", true},
        {"m*e", "mamex", false},
        {"*", "", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXcYb", false},
        {"*.*", "mame", false},
        {"*-qt", "mgba-qt", true},
        {"*-qt", "mgba-qt5", false},
        {"*-qt", "-qt", true},
        {"m*-q?", "mgba-qt", true},
        {"ab*ba", "aba", false},  // start and end may not share a character
        // # is one digit
        {"mame##", "mame64", true},
        {"mame##", "mame6x", false},
        {"mame#", "mame", false},
        // [..] one character of a list, with ranges
        {"[fs]ceux", "fceux", true},
        {"[fs]ceux", "sceux", true},
        {"[fs]ceux", "Fceux", false},
        {"mame[0-9]", "mame7", true},
        {"mame[0-9]", "mamea", false},
        {"[a-cx]z", "bz", true},
        {"[a-cx]z", "xz", true},
        {"[a-cx]z", "dz", false},
        {"[-a]b", "-b", true},  // '-' first is itself
        {"[a-]b", "-b", true},  // '-' last is itself
        {"[z-a]b", "mb", false},  // an upside-down range holds nothing
        {"[*]", "*", true},     // wildcards lose their meaning inside a list
        {"[*]", "a", false},
        // [!..] one character not in the list
        {"mame[!0-9]", "mamex", true},
        {"mame[!0-9]", "mame6", false},
        {"[!m]ame", "game", true},
        {"[!m]ame", "mame", false},
        {"[a!]b", "!b", true},  // '!' not first is itself
        // [] stands for nothing; an unclosed [ is itself
        {"ma[]me", "mame", true},
        {"mame[", "mame[", true},
        {"mame[", "mame", false},
        // names in a single-byte code page still match byte for byte
        {"\xe9mu", "\xe9mu", true},
        {"?mu", "\xe9mu", true},
        {"\xc3\xa9mu", "\xe9mu", false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(setup::NamePattern(r.pattern).matches(r.name), r.match)
            << "pattern '" << r.pattern << "' name '" << r.name << "'";
    }
}

TEST(EmulatorMatcher, OneNameGivesEveryMatchingRecordInListOrder) {
    std::vector<KnownEmulator> known = {
        {"Mednafen", "medna*"}, {"Mame", "mame"}, {"Mednafen Lynx", "mednafen"},
        {"Any", "m?dnafen"},    {"", "mednafen"}, {"NoPattern", ""},
    };
    setup::EmulatorMatcher m(known);
    std::vector<std::size_t> out;
    m.match("mednafen", out);
    EXPECT_EQ(out, (std::vector<std::size_t>{0, 2, 3}));
    out.clear();
    m.match("mame", out);
    EXPECT_EQ(out, (std::vector<std::size_t>{1}));
    out.clear();
    m.match("", out);
    EXPECT_TRUE(out.empty());
}

TEST(EmuSearch, RegistryEndsWithTheLastHitOfEachRecord) {
    SearchInstall in;
    in.list(
        "\"Mame\",\"mame\"\n"
        "\"FCEUX\",\"fceux\"\n"
        "\"Mednafen\",\"mednafen\"\n"
        "\"Mednafen Lynx\",\"mednafen\"\n"
        "\"Stella\",\"stell?\"\n"
        "\"DeSmuME\",\"desmume\"\n"
        "\"Hatari\",\"hatari\"\n");
    EXPECT_TRUE(in.store.write("Emu_Dirs", "Hatari", "C:\\old\\", core::kRegistry).ok());
    EXPECT_TRUE(in.store.write("Emu_Exes", "Hatari", "hatari", core::kRegistry).ok());
    // Walk order: aaa/ (a folder met before the file), the root's own mame, zzz/ after it.
    in.program("aaa/mame");
    in.program("mame");
    in.program("zzz/mame");
    in.program("zzz/Mame");       // other case: no hit
    in.plain("zzzz/mame");        // a text file of that name: no program, no hit
    in.t.mkdir("disk/zzzz/fceux");  // a folder of that name
    ASSERT_EQ(::mkfifo(in.t.native("disk/zzzz/stella").c_str(), 0755), 0);
    in.program("emu/fceux");
    in.program("bin/mednafen");  // one file, two records
    in.program("games/sub/stella");
    in.program("emu/real-desmume");
    fs::create_directories(in.t.native("disk/links"));
    fs::create_symlink("../emu/real-desmume", in.t.native("disk/links/desmume"));
    fs::create_symlink("../nowhere", in.t.native("disk/links/hatari"));  // dangling

    SearchRun run = runSearch(in);

    std::vector<std::pair<std::size_t, std::string>> expected = {
        {0, "/aaa/"},  {2, "/bin/"}, {3, "/bin/"}, {1, "/emu/"}, {4, "/games/sub/"},
        {5, "/links/"}, {0, "/"},    {0, "/zzz/"},
    };
    EXPECT_EQ(hitList(run.hits, in.disk()), expected);
    EXPECT_EQ(run.found, 8u);  // every hit counts, in sub-folders and after them alike
    EXPECT_FALSE(run.result.stopped);

    struct Row {
        const char* emu;
        const char* dirs;
        const char* exes;
    } rows[] = {
        {"Mame", "C:\\zzz\\", "mame"},
        {"FCEUX", "C:\\emu\\", "fceux"},
        {"Mednafen", "C:\\bin\\", "mednafen"},
        {"Mednafen Lynx", "C:\\bin\\", "mednafen"},
        {"Stella", "C:\\games\\sub\\", "stell?"},  // the pattern text, not the name on disk
        {"DeSmuME", "C:\\links\\", "desmume"},
        {"Hatari", "C:\\old\\", "hatari"},  // no hit: the keys stay as they were
    };
    for (const Row& r : rows) {
        EXPECT_EQ(in.reg("Emu_Dirs", r.emu), r.dirs) << r.emu;
        EXPECT_EQ(in.reg("Emu_Exes", r.emu), r.exes) << r.emu;
    }
}

TEST(EmuSearch, LaterRecordOfTheSameEmulatorKeepsItsKeys) {
    // A walk per record would register mame64 (the later record) last, whatever the folders.
    SearchInstall in;
    in.list("\"Mame\",\"mame\"\n\"Mame\",\"mame64\"\n\"Other\",\"zz\"\n");
    in.program("a/mame64");
    in.program("b/mame");
    in.program("c/mame64");
    in.program("d/mame");
    SearchRun run = runSearch(in);
    EXPECT_EQ(run.found, 4u);
    EXPECT_EQ(in.reg("Emu_Dirs", "Mame"), "C:\\c\\");
    EXPECT_EQ(in.reg("Emu_Exes", "Mame"), "mame64");
}

TEST(EmuSearch, HitInTheDriveRootGivesTheRootWithOneBackslash) {
    SearchInstall in;
    in.list("\"Mame\",\"mame\"\n");
    in.program("mame");
    runSearch(in, "c:");
    EXPECT_EQ(in.reg("Emu_Dirs", "Mame"), "C:\\");
}

TEST(EmuSearch, LinkLoopsEndAndLinkedFoldersAreNotWalked) {
    SearchInstall in;
    in.list("\"Mame\",\"mame\"\n");
    in.program("a/b/mame");
    fs::create_directory_symlink("..", in.t.native("disk/a/b/up"));      // loop
    fs::create_directory_symlink("../a", in.t.native("disk/a/b/again"));  // loop by name
    fs::create_directory_symlink(in.disk(), in.t.native("disk/root"));    // the whole drive
    in.t.write("elsewhere/mame", "#!/bin/sh\n");
    ::chmod(in.t.native("elsewhere/mame").c_str(), 0755);
    fs::create_directory_symlink(in.t.native("elsewhere"), in.t.native("disk/outside"));
    fs::create_directory_symlink("loop2", in.t.native("disk/loop1"));
    fs::create_directory_symlink("loop1", in.t.native("disk/loop2"));
    SearchRun run = runSearch(in);
    EXPECT_EQ(hitList(run.hits, in.disk()),
              (std::vector<std::pair<std::size_t, std::string>>{{0, "/a/b/"}}));
    EXPECT_EQ(run.result.folders, 3u);  // disk, a, a/b
}

TEST(EmuSearch, UnreadableFolderIsSkippedSilently) {
    SearchInstall in;
    in.list("\"Mame\",\"mame\"\n");
    in.program("locked/mame");
    in.program("open/mame");
    ::chmod(in.t.path().c_str(), 0755);
    ::chmod(in.t.native("disk/locked").c_str(), 0);
    // Root reads every folder; the walk then runs as an ordinary user in a child process.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        setup::EmulatorMatcher m(std::vector<KnownEmulator>{{"Mame", "mame"}});
        std::string out;
        setup::WalkCallbacks cb;
        cb.hit = [&](const SearchHit& h) { out += h.folder + "\n"; };
        setup::walkForEmulators(in.disk(), m, cb);
        if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(3);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(got, in.disk() + "/open/\n");
}

TEST(EmuSearch, StopEndsTheWalkAndKeepsWhatWasFound) {
    SearchInstall in;
    for (const char* d : {"a", "b", "c", "d"}) in.program(std::string(d) + "/mame");
    setup::EmulatorMatcher m(std::vector<KnownEmulator>{{"Mame", "mame"}});
    std::stop_source source;
    std::vector<std::string> hits;
    setup::WalkCallbacks cb;
    cb.hit = [&](const SearchHit& h) {
        hits.push_back(h.folder);
        source.request_stop();  // Done pressed right after the first hit
    };
    setup::WalkResult r = setup::walkForEmulators(in.disk(), m, cb, source.get_token());
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(hits, (std::vector<std::string>{in.disk() + "/a/"}));
}

TEST(EmuSearch, BackgroundStopKeepsHitsToCollect) {
    SearchInstall in;
    in.program("a/mame");
    std::vector<KnownEmulator> known = {{"Mame", "mame"}};
    setup::BackgroundSearch bg(in.disk(), known, [] {});
    bg.start();
    bg.wait();
    bg.stop();  // after the end: nothing lost
    auto b = bg.collect();
    EXPECT_TRUE(b.done);
    ASSERT_EQ(b.hits.size(), 1u);
    EXPECT_EQ(b.hits[0].folder, in.disk() + "/a/");
    EXPECT_TRUE(bg.collect().hits.empty());  // each hit is handed over once
}

TEST(EmuSearch, WakeIsCoalescedUntilCollected) {
    SearchInstall in;
    for (int i = 0; i < 20; ++i) in.program("d" + std::to_string(i) + "/mame");
    std::atomic<int> wakes{0};
    setup::BackgroundSearch bg(in.disk(), std::vector<KnownEmulator>{{"Mame", "mame"}}, [&] { ++wakes; },
                               std::chrono::hours(1));
    bg.start();
    bg.wait();
    bg.stop();  // the worker has posted its last news
    // Nobody collected: the first hit woke the caller, the other 19 waited for the collect,
    // and the end of the walk is always told.
    EXPECT_EQ(wakes.load(), 2);
    auto b = bg.collect();
    EXPECT_EQ(b.hits.size(), 20u);
}

TEST(EmuSearch, StartReadsTheListAndTheDrive) {
    SearchInstall in;
    // No list: a message, nothing to search.
    auto none = setup::startSearch(in.catalog, in.paths, "c: [/]");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, setup::kKnownListMissing);

    in.list("\"Mame\",\"mame\"\n\"FCEUX\",\"fceux\"\n");
    struct Row {
        const char* entry;
        const char* driveText;
        std::string root;
    } rows[] = {
        {"c: [/]", "c:", in.disk()},
        {"C:", "C:", in.disk()},
        {"d: [/mnt]", "d:", ""},  // on no drive of the table: nothing to walk
    };
    for (const Row& r : rows) {
        auto s = setup::startSearch(in.catalog, in.paths, r.entry);
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(s.driveText, r.driveText);
        EXPECT_EQ(s.root, r.root) << r.entry;
        ASSERT_EQ(s.known.size(), 2u);
        EXPECT_EQ(s.known[1].name, "FCEUX");
        EXPECT_EQ(s.known[1].pattern, "fceux");
    }
}

TEST(EmuSearch, SkippedFoldersAreNotEntered) {
    SearchInstall in;
    in.program("proc/mame");
    in.program("procs/mame");
    in.program("usr/games/mame");
    setup::EmulatorMatcher m(std::vector<KnownEmulator>{{"Mame", "mame"}});
    std::vector<std::string> hits;
    setup::WalkCallbacks cb;
    cb.hit = [&](const SearchHit& h) { hits.push_back(h.folder.substr(in.disk().size())); };
    const std::unordered_set<std::string> skip = {in.disk() + "/proc", in.disk() + "/usr/games"};
    setup::walkForEmulators(in.disk(), m, cb, {}, &skip);
    EXPECT_EQ(hits, (std::vector<std::string>{"/procs/"}));
    // The drive root itself is walked even when it is listed.
    hits.clear();
    const std::unordered_set<std::string> root = {in.disk() + "/usr"};
    setup::walkForEmulators(in.disk() + "/usr", m, cb, {}, &root);
    EXPECT_EQ(hits, (std::vector<std::string>{"/usr/games/"}));
}

TEST(EmuSearch, OddFolderNamesAreRegisteredOrLeftWhole) {
    SearchInstall in;
    in.list("\"Mame\",\"mame\"\n\"FCEUX\",\"fceux\"\n");
    in.program("caf\xe9 emus/mame");      // a Latin-1 byte and a blank: registered as they are
    in.program("line\nbreak/fceux");      // cannot be a profile value
    EXPECT_TRUE(in.store.write("Emu_Dirs", "FCEUX", "C:\\old\\", core::kRegistry).ok());
    EXPECT_TRUE(in.store.write("Emu_Exes", "FCEUX", "fceux.old", core::kRegistry).ok());
    SearchRun run = runSearch(in);
    EXPECT_EQ(run.found, 2u);
    EXPECT_EQ(in.reg("Emu_Dirs", "Mame"), "C:\\caf\xe9 emus\\");
    EXPECT_EQ(in.reg("Emu_Dirs", "FCEUX"), "C:\\old\\");
    EXPECT_EQ(in.reg("Emu_Exes", "FCEUX"), "fceux.old");  // both keys stay as they were
}

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// The folders (relative to disk/) where the walk counted a hit of `mame`.
std::vector<std::string> mameHits(const SearchInstall& in) {
    setup::EmulatorMatcher m(std::vector<KnownEmulator>{{"Mame", "mame"}});
    std::vector<std::string> hits;
    setup::WalkCallbacks cb;
    cb.hit = [&](const SearchHit& h) { hits.push_back(h.folder.substr(in.disk().size())); };
    setup::walkForEmulators(in.disk(), m, cb);
    return hits;
}

void own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

}  // namespace

// A program counts only when it and every folder above it belong to this user or root and
// nobody else may change them; here the launcher's user is root and the stranger `nobody`.
TEST(EmuSearch, ProgramsOthersCouldPlaceOrSwapAreNoHits) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    struct Row {
        const char* name;
        std::function<void(SearchInstall&)> arrange;  // leaves one program `mame` under disk/x
        bool hit;
    } rows[] = {
        {"root's folders and program", [](SearchInstall& in) { in.program("x/usr/games/mame"); }, true},
        {"folder owned by another user",
         [](SearchInstall& in) {
             in.program("x/tmp/planted/mame");
             own(in.t.native("disk/x/tmp/planted"), kNobody, kNogroup, 0755);
         },
         false},
        {"program owned by another user",
         [](SearchInstall& in) {
             in.program("x/mame");
             own(in.t.native("disk/x/mame"), kNobody, kNogroup, 0755);
         },
         false},
        {"folder others may write",
         [](SearchInstall& in) {
             in.program("x/open/mame");
             own(in.t.native("disk/x/open"), 0, 0, 0777);
         },
         false},
        {"folder the group may write",
         [](SearchInstall& in) {
             in.program("x/group/mame");
             own(in.t.native("disk/x/group"), 0, kNogroup, 0775);
         },
         false},
        {"folder higher up others may write",
         [](SearchInstall& in) {
             in.program("x/a/b/mame");
             own(in.t.native("disk/x"), 0, 0, 0777);
         },
         false},
        {"program others may write",
         [](SearchInstall& in) {
             in.program("x/mame");
             own(in.t.native("disk/x/mame"), 0, 0, 0757);
         },
         false},
        {"root's folder inside a sticky shared folder",
         [](SearchInstall& in) {
             in.program("x/shared/mine/mame");
             own(in.t.native("disk/x/shared"), 0, 0, 01777);
         },
         true},
        {"another user's folder inside a sticky shared folder",
         [](SearchInstall& in) {
             in.program("x/shared/theirs/mame");
             own(in.t.native("disk/x/shared"), 0, 0, 01777);
             own(in.t.native("disk/x/shared/theirs"), kNobody, kNogroup, 0755);
         },
         false},
        {"root's link to a program in another user's folder",
         [](SearchInstall& in) {
             in.program("elsewhere/theirs/real");
             own(in.t.native("disk/elsewhere/theirs"), kNobody, kNogroup, 0755);
             in.t.mkdir("disk/x");
             fs::create_symlink("../elsewhere/theirs/real", in.t.native("disk/x/mame"));
         },
         false},
        {"a link in another user's folder to root's program",
         [](SearchInstall& in) {
             in.program("elsewhere/real");
             in.t.mkdir("disk/x/theirs");
             fs::create_symlink("../../elsewhere/real", in.t.native("disk/x/theirs/mame"));
             own(in.t.native("disk/x/theirs"), kNobody, kNogroup, 0755);
         },
         false},
        {"root's link to root's program", [](SearchInstall& in) {
             in.program("elsewhere/real");
             in.t.mkdir("disk/x");
             fs::create_symlink("../elsewhere/real", in.t.native("disk/x/mame"));
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SearchInstall in;
        row.arrange(in);
        const std::vector<std::string> hits = mameHits(in);
        EXPECT_EQ(hits.size(), row.hit ? 1u : 0u);
        // Only hits of the tree under x/ count; the link targets outside it are no "mame".
        for (const std::string& h : hits) EXPECT_EQ(h.substr(0, 3), "/x/");
    }
}

// The same rule seen from an ordinary user: its own programs and root's count, another
// user's do not. The walk runs as `nobody` in a child.
TEST(EmuSearch, AsAnotherUserItsOwnAndRootsProgramsCount) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    SearchInstall in;
    ASSERT_EQ(::chmod(in.t.path().c_str(), 0755), 0);
    in.program("mine/mame");
    own(in.t.native("disk/mine"), kNobody, kNogroup, 0755);
    own(in.t.native("disk/mine/mame"), kNobody, kNogroup, 0755);
    in.program("system/mame");
    in.program("stranger/mame");
    own(in.t.native("disk/stranger"), 1, 1, 0755);  // daemon: neither nobody nor root
    const auto got = testchild::run([&] {
        if (::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) return std::string(testchild::kSkip);
        std::string out;
        for (const std::string& h : mameHits(in)) out += h + " ";
        return out;
    });
    ASSERT_TRUE(got.has_value());
    if (*got == testchild::kSkip) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(*got, "/mine/ /system/ ");
}

// A registration whose program is still there stays, however many copies the search finds;
// one whose program is gone is replaced by the last hit as before.
TEST(EmuSearch, RegistrationWhoseProgramExistsIsKept) {
    SearchInstall in;
    in.list("\"Mame\",\"mame\"\n\"FCEUX\",\"fceux\"\n\"Stella\",\"stella\"\n");
    in.program("games/mame");
    in.program("home/copy/mame");  // walked after the registered one: the last hit
    in.program("opt/fceux");
    in.program("opt/stella");
    in.program("old/stella.sh");
    auto reg = [&](const char* emu, const char* dirs, const char* exe) {
        EXPECT_TRUE(in.store.write("Emu_Dirs", emu, dirs, core::kRegistry).ok());
        EXPECT_TRUE(in.store.write("Emu_Exes", emu, exe, core::kRegistry).ok());
    };
    reg("Mame", "C:\\games\\", "mame");          // its program exists: kept
    reg("FCEUX", "C:\\gone\\", "fceux");         // its program is gone: replaced
    reg("Stella", "C:\\old\\", "stella");        // the folder is there, the program is not
    EXPECT_TRUE(setup::registeredProgramExists(in.store, "Mame"));
    EXPECT_FALSE(setup::registeredProgramExists(in.store, "FCEUX"));
    EXPECT_FALSE(setup::registeredProgramExists(in.store, "Stella"));
    EXPECT_FALSE(setup::registeredProgramExists(in.store, "Nobody registered"));

    SearchRun run = runSearch(in);
    EXPECT_EQ(run.found, 4u);  // every hit is still counted
    EXPECT_EQ(in.reg("Emu_Dirs", "Mame"), "C:\\games\\");
    EXPECT_EQ(in.reg("Emu_Exes", "Mame"), "mame");
    EXPECT_EQ(in.reg("Emu_Dirs", "FCEUX"), "C:\\opt\\");
    EXPECT_EQ(in.reg("Emu_Dirs", "Stella"), "C:\\opt\\");
    EXPECT_EQ(in.reg("Emu_Exes", "Stella"), "stella");
}
