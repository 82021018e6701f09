// Building an emulator's facts from its program's -listxml, with stand-in emulators that are
// small shell scripts: what is stored, where the program runs, what changed between builds,
// and every way a build can fail with the old facts kept byte for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "core/database.h"
#include "core/settings_store.h"
#include "facts/build.h"
#include "facts/facts_db.h"
#include "facts/listxml.h"
#include "testutil.h"

using facts::BuildOutcome;
using testutil::TempDir;

namespace {

std::string slicePath() { return std::string(QUIRN_TEST_DATA) + "/arcade-listxml-0.251-slice.xml"; }

// Reads the file as raw bytes, so a database can be compared byte for byte before and after a
// build; a file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces only the first occurrence. When the text is missing, it records a failed expectation
// naming that text and returns the string unchanged, so the case goes on instead of stopping.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// An install folder with a stand-in emulator "Mame" whose program is a shell script.
struct Install {
    // Declared before program and db because their initializers call t.native, and members are
    // built in declaration order.
    TempDir t;
    std::string program = t.native("emus/mame/mame");
    std::string db = t.native("cfg/facts.db");

    // The multi-arcade list names pacman under Mame; a failing build must leave this file exactly
    // as written here.
    Install() {
        t.mkdir("cfg");
        t.write("cfg/multiarc/multigames.txt", "\"pacman\",\"Pac-Man (Midway)\",\"Mame\"\r\n");
    }
    // Each call replaces the whole script with a shebang line plus the body and makes it
    // executable (0755) so the build can start it.
    void emulator(const std::string& body) const {
        t.write("emus/mame/mame", "#!/bin/sh\n" + body);
        ::chmod(program.c_str(), 0755);
    }
    // The emulator prints the list in `file` (a copy, so the script reads no test data).
    void printing(const std::string& listText) const {
        // Every call overwrites the same copy, so the next build sees the new list.
        t.write("lists/current.xml", listText);
        emulator("cat '" + t.native("lists/current.xml") + "'\n");
    }
    // A 60-second limit and a 300 ms lock wait; cases that need another time limit or output cap
    // set them on a copy of this request.
    facts::BuildRequest request() const {
        facts::BuildRequest r;
        r.emulator = "Mame";
        r.program = program;
        r.database = db;
        r.timeLimitSeconds = 60;
        r.lockWaitMillis = 300;
        return r;
    }
    // A fresh progress record that nobody watches or cancels.
    facts::BuildResult build(const facts::BuildRequest& r) const {
        facts::BuildProgress p;
        return facts::buildFacts(r, p);
    }
    facts::BuildResult build() const { return build(request()); }
    // Opens the database anew on every call. A failure to open is recorded with its reason and
    // yields null.
    std::unique_ptr<facts::FactsStore> store() const {
        core::DbResult why;
        auto s = facts::FactsStore::open(db, why);
        EXPECT_TRUE(s) << why.reason;
        return s;
    }
    // The number of Mame's sets in the summary, or 0 when the database cannot be opened or holds
    // no facts for Mame, so a count check fails instead of dereferencing null.
    std::size_t sets() const {
        std::string error;
        auto s = store();
        auto summary = s ? s->summary("Mame", error) : std::nullopt;
        return summary ? summary->size() : 0;
    }
};

// Reads /proc/<pid>/stat, where the state letter comes two characters after the last ')' that
// closes the command name; searching from the end copes with a ')' inside the name. A missing
// entry or the zombie state 'Z' counts as not alive; "(sleep) S" gives 'S', alive.
bool alive(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return false;
    char line[512] = {};
    std::fgets(line, sizeof line, f);
    std::fclose(f);
    const char* close = std::strrchr(line, ')');
    return close && close[2] != 'Z';
}

}  // namespace

// The script records its arguments and its working folder in files outside that folder, then
// prints the whole slice.
TEST(FactsBuild, ListIsStoredWithTheProgramsStamp) {
    Install in;
    in.emulator("printf '%s\\n' \"$@\" > '" + in.t.native("args.txt") + "'\npwd > '" + in.t.native("pwd.txt") +
                "'\ncat '" + slicePath() + "'\n");
    const facts::BuildResult r = in.build();
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.sets, 1921u);
    // The message quotes the program's file name and the build the list itself names.
    EXPECT_EQ(r.message, "Facts of 1921 machines read from mame -listxml (0.251 (unknown)).");
    EXPECT_FALSE(r.changes.compared);  // nothing to compare with the first time

    // Run by its argument vector, in a private folder that is gone afterwards, never in the
    // emulator's folder.
    EXPECT_EQ(in.t.read("args.txt"), "-listxml\n");
    const std::string pwd = in.t.read("pwd.txt");
    EXPECT_NE(pwd.find("/quirn-facts-"), std::string::npos) << pwd;
    // pwd printed a trailing newline, which is cut off before asking whether the folder still
    // exists.
    EXPECT_FALSE(std::filesystem::exists(pwd.substr(0, pwd.size() - 1)));
    // Only the script itself remains in the emulator's folder, so the run wrote nothing beside it.
    EXPECT_EQ(platform::listFiles(in.t.native("emus/mame")), std::vector<std::string>{"mame"});

    auto store = in.store();
    const auto info = store->info("Mame");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sets, 1921u);
    EXPECT_EQ(info->listBuild, "0.251 (unknown)");
    EXPECT_EQ(info->program, in.program);
    // The stored stamp equals the program's current one, so freshness is Current; an emulator with
    // no stored facts gets None.
    EXPECT_EQ(info->stamp, *platform::fileStamp(in.program));
    EXPECT_EQ(store->freshness("Mame", platform::fileStamp(in.program)), facts::Freshness::Current);
    EXPECT_EQ(store->freshness("Raine", platform::fileStamp(in.program)), facts::Freshness::None);

    // Every set comes back whole, in the list's order.
    const facts::ParsedList parsed = facts::parseListXml(slurp(slicePath()));
    // i walks the parsed list in step with the stored machines, so a set out of order makes same
    // false and a missing set leaves i short of the parsed count.
    std::size_t i = 0;
    bool same = true;
    EXPECT_TRUE(store->forEachMachine("Mame", [&](const facts::Machine& m) {
        const facts::Machine& p = parsed.machines[i++];
        same = same && m.name == p.name && m.roms.size() == p.roms.size() && m.disks.size() == p.disks.size() &&
               m.deviceRefs == p.deviceRefs && m.controls == p.controls && m.year == p.year;
        return true;
    }));
    EXPECT_EQ(i, parsed.machines.size());
    EXPECT_TRUE(same);
    // Spot checks of single fields of one set: a rom without a dump, a disk hash and a rom CRC
    // come back as they were read.
    const auto spicy = store->machine("Mame", "2spicy");
    ASSERT_TRUE(spicy);
    EXPECT_EQ(spicy->roms[5].status, facts::DumpStatus::NoDump);
    EXPECT_EQ(spicy->disks[1].sha1, "da1aacee9e32e813844f4d434981e69cc5c80682");
    EXPECT_EQ(spicy->roms[0].crc, 0x10dd9b76u);
    // A name not in the list gives no machine.
    EXPECT_FALSE(store->machine("Mame", "nosuchset"));
}

TEST(FactsBuild, AnotherVersionOfTheProgramMakesTheFactsStale) {
    Install in;
    in.printing(slurp(slicePath()));
    ASSERT_TRUE(in.build().ok());
    auto store = in.store();
    // The same program, rewritten (another size): stale; gone: stale.
    in.emulator("cat '" + in.t.native("lists/current.xml") + "'\n# a newer version\n");
    EXPECT_EQ(store->freshness("Mame", platform::fileStamp(in.program)), facts::Freshness::Stale);
    EXPECT_EQ(store->freshness("Mame", std::nullopt), facts::Freshness::Stale);
    EXPECT_EQ(facts::staleQuestion("Mame"),
              "The machine facts of Mame were made by another version of its program, so they may be out of date."
              " Rebuild them now?");
}

TEST(FactsBuild, RebuildTellsAddedRemovedAndRenamedAndKeepsTheRenameMap) {
    Install in;
    const std::string base = slurp(slicePath());
    in.printing(base);
    ASSERT_TRUE(in.build().ok());

    // pacman under a new name, 18w2 gone, one new set.
    std::string next = replaced(base, "<machine name=\"pacman\" ", "<machine name=\"pacmanm\" ");
    // Cuts 18w2 out, from the tab before its opening tag to the end of its "</machine>" (10
    // characters) plus the one character after it, hence the 11.
    const std::size_t from = next.find("\t<machine name=\"18w2\"");
    next.erase(from, next.find("</machine>", from) + 11 - from);
    // The new set goes just before the closing tag, so it is the last set of the list.
    next = replaced(next, "</mame>",
                    "\t<machine name=\"newgame\"><description>New Game</description>"
                    "<rom name=\"n.bin\" size=\"4\" crc=\"01020304\"/></machine>\n</mame>");
    in.printing(next);
    facts::BuildResult r = in.build();
    ASSERT_TRUE(r.ok()) << r.message;
    // compared is true because Mame already had facts from the first build.
    ASSERT_TRUE(r.changes.compared);
    ASSERT_EQ(r.changes.added.size(), 1u);
    EXPECT_EQ(r.changes.added[0].name, "newgame");
    ASSERT_EQ(r.changes.removed.size(), 1u);
    EXPECT_EQ(r.changes.removed[0].name, "18w2");
    ASSERT_EQ(r.changes.renamed.size(), 1u);
    EXPECT_EQ(r.changes.renamed[0].from, "pacman");
    EXPECT_EQ(r.changes.renamed[0].to, "pacmanm");
    EXPECT_EQ(r.changes.renamed[0].description, "Pac-Man (Midway)");
    // currentName follows the rename map from an old name to today's name; a name never renamed
    // maps to itself.
    EXPECT_EQ(in.store()->currentName("Mame", "pacman"), "pacmanm");
    EXPECT_EQ(in.store()->currentName("Mame", "puckman"), "puckman");

    // Renamed again: the old name leads to the newest one.
    in.printing(replaced(next, "<machine name=\"pacmanm\" ", "<machine name=\"pacmanx\" "));
    r = in.build();
    ASSERT_TRUE(r.ok());
    // Both earlier names now lead straight to pacmanx.
    EXPECT_EQ(in.store()->currentName("Mame", "pacman"), "pacmanx");
    EXPECT_EQ(in.store()->currentName("Mame", "pacmanm"), "pacmanx");

    // Back to the first list: pacman is a set again and leads nowhere else.
    in.printing(base);
    r = in.build();
    ASSERT_TRUE(r.ok());
    // The one rename reported is pacmanx back to pacman.
    EXPECT_EQ(r.changes.renamed.size(), 1u);
    EXPECT_EQ(in.store()->currentName("Mame", "pacman"), "pacman");
    EXPECT_EQ(in.store()->currentName("Mame", "pacmanx"), "pacman");
    // pacman is a set again, so it is no longer a key of the map, and both later names point back
    // to it.
    EXPECT_EQ(in.store()->renames("Mame"),
              (std::vector<std::pair<std::string, std::string>>{{"pacmanm", "pacman"}, {"pacmanx", "pacman"}}));
    // 18w2 is back and newgame is gone, so the count is the first list's again.
    EXPECT_EQ(in.sets(), 1921u);
}

TEST(FactsBuild, FailuresKeepTheOldFactsByteForByte) {
    const std::string list = slurp(slicePath());
    // The first half of the list in bytes; printed with head -c, it ends inside the list, so the
    // parser sees it unfinished.
    const std::string half = list.substr(0, list.size() / 2);
    // Each case gives the script, the expected outcome and a part of the expected message. limit
    // and cap default to the request's own 60 seconds and to kOutputLimit; only the timeout and
    // cap cases set them.
    struct Case {
        const char* what;
        std::string script;
        BuildOutcome outcome;
        const char* message;
        double limit = 60;
        std::uint64_t cap = facts::kOutputLimit;
    } cases[] = {
        {"prints nothing", "exit 0\n", BuildOutcome::Empty, "mame -listxml printed nothing."},
        {"exits with an error", "echo 'first line' >&2\necho 'mame: no such rom set' >&2\nexit 3\n",
         BuildOutcome::Failed, "mame -listxml ended with status 3. It said: mame: no such rom set"},
        {"killed halfway", "head -c 100000 LIST\nkill -9 $$\n", BuildOutcome::Failed,
         "mame -listxml was ended by signal 9."},
        {"cut short", "head -c " + std::to_string(half.size()) + " LIST\n", BuildOutcome::Malformed,
         "could not be read: it ends before the list is complete"},
        {"malformed", "printf '<mame><machine name=\"a\"></game></mame>'\n", BuildOutcome::Malformed,
         "The list mame -listxml printed could not be read: mismatched tag at line 1, column 26."},
        {"no sets", "printf '<mame build=\"x\"></mame>'\n", BuildOutcome::Empty,
         "The list mame -listxml printed holds no machines."},
        {"names a set twice", "printf '<mame><machine name=\"a\"/><machine name=\"a\"/></mame>'\n",
         BuildOutcome::Malformed, "it names the set \"a\" twice."},
        {"never ends", "sleep 1000\n", BuildOutcome::TimedOut, "did not finish within 1 seconds and was ended.", 1},
        {"prints the list and never ends", "cat LIST\nsleep 1000\n", BuildOutcome::TimedOut,
         "did not finish within 2 seconds", 2},
        {"prints more than the cap", "cat LIST\n", BuildOutcome::TooLarge, "printed more than 1 MB and was ended.", 60,
         1u << 20},
    };
    // Every case starts from a good build, so there are old facts to keep; the database and the
    // multi-arcade list are snapshotted before the failing build.
    for (const Case& c : cases) {
        Install in;
        in.printing(list);
        ASSERT_TRUE(in.build().ok());
        const std::string before = in.t.read("cfg/facts.db");
        const std::string lists = in.t.read("cfg/multiarc/multigames.txt");
        std::string script = c.script;
        // Replaces every LIST in the script with the quoted path of the slice.
        for (std::size_t at; (at = script.find("LIST")) != std::string::npos;) script.replace(at, 4, "'" + slicePath() + "'");
        in.emulator(script);
        facts::BuildRequest req = in.request();
        req.timeLimitSeconds = c.limit;
        req.outputLimit = c.cap;
        const facts::BuildResult r = in.build(req);
        EXPECT_EQ(r.outcome, c.outcome) << c.what << ": " << r.message;
        // Only a part of the message is checked, since some messages go on with more text.
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
        EXPECT_NE(r.message.find("The facts stay as they were."), std::string::npos) << c.what;
        EXPECT_EQ(in.t.read("cfg/facts.db"), before) << c.what;
        // A -wal file beside the database may exist only if empty, so no pending change of the
        // failed build is left behind.
        EXPECT_FALSE(in.t.exists("cfg/facts.db-wal") && !in.t.read("cfg/facts.db-wal").empty()) << c.what;
        EXPECT_EQ(in.t.read("cfg/multiarc/multigames.txt"), lists) << c.what;
        // The store still reads all 1921 sets of the first build.
        EXPECT_EQ(in.sets(), 1921u) << c.what;
    }
}

TEST(FactsBuild, AGigabyteOfOutputIsCutAtTheCap) {
    Install in;
    in.printing(slurp(slicePath()));
    ASSERT_TRUE(in.build().ok());
    const std::string before = in.t.read("cfg/facts.db");
    // A list that starts well and then never ends its text: 1 GB of blanks.
    in.emulator("printf '<mame build=\"x\">'\nyes \"$(printf '%4095s')\" | head -c 1073741824\nprintf '</mame>'\n");
    const facts::BuildResult r = in.build();
    EXPECT_EQ(r.outcome, BuildOutcome::TooLarge) << r.message;
    // With the request's default outputLimit, the message names 768 MB.
    EXPECT_EQ(r.message, "mame -listxml printed more than 768 MB and was ended. The facts stay as they were.");
    EXPECT_EQ(in.t.read("cfg/facts.db"), before);
}

TEST(FactsBuild, CancelEndsTheProgramAndKeepsTheOldFacts) {
    Install in;
    in.printing(slurp(slicePath()));
    ASSERT_TRUE(in.build().ok());
    const std::string before = in.t.read("cfg/facts.db");
    // Half the list, then the program waits (a helper too): only Cancel ends this build.
    in.emulator("head -c 1500000 '" + slicePath() + "'\nsleep 1000 &\necho $! > '" + in.t.native("helper.pid") +
                "'\nwait\n");
    facts::BuildProgress progress;
    facts::BuildResult r;
    // The build runs on its own thread, so this thread can watch progress and set cancel.
    std::thread worker([&] { r = facts::buildFacts(in.request(), progress); });
    // Waits up to about 10 seconds (1000 × 10 ms) until at least 100 sets are read and the helper
    // has written its pid.
    for (int i = 0; i < 1000 && (progress.sets < 100 || !in.t.exists("helper.pid")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(progress.expected, 1921u);  // the facts being replaced: the progress bar's end
    EXPECT_GT(progress.sets, 100u);
    EXPECT_GT(progress.bytes, 0u);
    // Cancel must end the build within 3 seconds, although the script itself would wait 1000
    // seconds for its helper.
    const auto asked = std::chrono::steady_clock::now();
    progress.cancel = true;
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
    EXPECT_EQ(r.outcome, BuildOutcome::Cancelled);
    EXPECT_EQ(r.message, "Cancelled. The facts stay as they were.");
    // The helper was started by the script, not by the build; polling for up to 2 seconds checks
    // that cancelling ended it too.
    const pid_t helper = std::stoi(in.t.read("helper.pid"));
    for (int i = 0; i < 200 && alive(helper); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(alive(helper));
    EXPECT_EQ(in.t.read("cfg/facts.db"), before);
    EXPECT_EQ(in.sets(), 1921u);
}

TEST(FactsBuild, DatabaseRefusedBeforeTheProgramRuns) {
    struct Case {
        const char* what;
        const char* message;
    } cases[] = {
        {"link", "The database \"cfg\\facts.db\" cannot be used: it is a link. The facts stay as they were."},
        {"not a database", "The database \"cfg\\facts.db\" cannot be used: it is not a database, or it is damaged."},
        {"read-only", "The database \"cfg\\facts.db\" cannot be used: it is read-only."},
        {"folder", "The database \"cfg\\facts.db\" cannot be used: it is not an ordinary file."},
        {"locked", "The database \"cfg\\facts.db\" cannot be used: another launcher is using it."},
    };
    for (const Case& c : cases) {
        Install in;
        in.printing(slurp(slicePath()));
        ASSERT_TRUE(in.build().ok());
        const std::string what = c.what;
        std::string watched = in.db;  // the file whose bytes must not change
        std::unique_ptr<core::Database> other;
        if (what == "link") {
            watched = in.t.native("elsewhere.db");
            // The database moves to elsewhere.db and a symbolic link takes its place, so
            // elsewhere.db is the file that must stay the same.
            std::filesystem::rename(in.db, watched);
            std::filesystem::create_symlink(watched, in.db);
        } else if (what == "not a database") {
            // 8192 bytes of 'x' in place of the database file.
            in.t.write("cfg/facts.db", std::string(8192, 'x'));
        } else if (what == "read-only") {
            ::chmod(in.db.c_str(), 0444);
        } else if (what == "folder") {
            // A folder where the database file was.
            std::filesystem::remove(in.db);
            in.t.mkdir("cfg/facts.db");
        } else {  // a second launcher in the middle of its own build
            // Opens the database for writing and begins a transaction that stays open across the
            // build, which the build then meets as a lock.
            core::DbResult why;
            other = core::Database::open(in.db, core::Database::Access::Write, core::Database::Sync::Fast, why);
            ASSERT_TRUE(other && other->begin().ok());
        }
        // Empty when the watched path is not a regular file (the folder case), which turns off the
        // byte comparison at the end.
        const std::string before = std::filesystem::is_regular_file(watched) ? slurp(watched) : "";
        // The script leaves a "ran" file if it is ever started, so the refusal must come before
        // the program runs.
        in.emulator("touch '" + in.t.native("ran") + "'\ncat '" + slicePath() + "'\n");
        const facts::BuildResult r = in.build();
        EXPECT_EQ(r.outcome, BuildOutcome::DatabaseRefused) << c.what;
        // Compares only the leading text of the message, which may go on after it.
        EXPECT_EQ(r.message.substr(0, std::string(c.message).size()), c.message) << c.what << ": " << r.message;
        EXPECT_FALSE(in.t.exists("ran")) << c.what;
        if (!before.empty()) {
            EXPECT_EQ(slurp(watched), before) << c.what;
        }
        // Ends the held transaction before the next case.
        if (other) other->rollback();
    }
}

TEST(FactsBuild, AFullDiskKeepsTheOldFacts) {
    TempDir probe;
    Install in;
    in.printing(slurp(slicePath()));
    ASSERT_TRUE(in.build().ok());
    const std::string before = in.t.read("cfg/facts.db");
    const std::string cfg = in.t.native("cfg");
    // testchild::run runs the lambda in a child process and gives back its string, or no value
    // when the child died.
    const auto out = testchild::run([&]() -> std::string {
        // A disk of its own with room for the old facts and little more.
        if (!testchild::mountSmallDisk(cfg, before.size() + 256 * 1024)) return testchild::kSkip;
        // The fresh disk is mounted over cfg, so the old facts are written onto it before the
        // build.
        std::ofstream(cfg + "/facts.db", std::ios::binary) << before;
        const facts::BuildResult r = in.build();
        std::string after = slurp(cfg + "/facts.db");
        // The outcome number, the message, whether the bytes changed and the set count come back
        // joined by '|' in one string.
        return std::to_string(int(r.outcome)) + "|" + r.message + "|" + (after == before ? "same" : "changed") + "|" +
               std::to_string(in.sets());
    });
    ASSERT_TRUE(out);
    // mountSmallDisk could not make the disk, so the case is skipped.
    if (*out == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    EXPECT_EQ(*out, std::to_string(int(BuildOutcome::WriteFailed)) +
                        "|The database \"cfg\\facts.db\" cannot be used: the disk is full. The facts stay as they "
                        "were.|same|1921");
}

TEST(FactsBuild, ALauncherKilledMidBuildLeavesTheOldFacts) {
    Install in;
    in.printing(slurp(slicePath()));
    ASSERT_TRUE(in.build().ok());
    const std::string before = in.t.read("cfg/facts.db");
    // A list with pacman renamed, so a build that finished would change both the facts and the
    // rename map.
    in.printing(replaced(slurp(slicePath()), "<machine name=\"pacman\" ", "<machine name=\"pacmanm\" "));
    const std::string tmp = in.t.mkdir("tmp");
    const auto out = testchild::run([&]() -> std::string {
        // The killed build cannot remove its private folder: it goes where the test cleans.
        ::setenv("TMPDIR", tmp.c_str(), 1);
        facts::BuildProgress p;
        // Kills the whole child process with SIGKILL once 1000 of the 1921 sets are read, while
        // the build is still reading.
        std::thread killer([&] {
            while (p.sets < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::kill(::getpid(), SIGKILL);
        });
        facts::buildFacts(in.request(), p);
        killer.join();
        return "finished";
    });
    EXPECT_FALSE(out);  // it died
    // The old facts are whole: all 1921 sets, pacman not renamed, and the file's bytes as before.
    EXPECT_EQ(in.sets(), 1921u);
    EXPECT_EQ(in.store()->currentName("Mame", "pacman"), "pacman");
    EXPECT_EQ(in.t.read("cfg/facts.db"), before);
}

TEST(FactsBuild, RequestFromTheRegistry) {
    TempDir t;
    t.write("emus/mame/mame", "#!/bin/sh\n");
    ::chmod(t.native("emus/mame/mame").c_str(), 0755);
    // Mame's folder and program name are registered; MameCPS is registered with a folder that does
    // not exist.
    t.writeAll({{"cfg/quirn2.ini",
                 "[Emu_Dirs]\nMame=emus\\mame\\\nMameCPS=emus\\none\\\n[Emu_Exes]\nMame=mame\nMameCPS=mamecps\n"}});
    const platform::PathMap paths(t.path());
    const core::SettingsStore store(paths);
    std::string message;
    // The request joins the registered folder and program name, puts the database at cfg/facts.db
    // and takes the default time limit.
    const auto r = facts::buildRequest(store, "Mame", message);
    ASSERT_TRUE(r) << message;
    EXPECT_EQ(r->program, t.native("emus/mame/mame"));
    EXPECT_EQ(r->database, t.native("cfg/facts.db"));
    EXPECT_EQ(r->timeLimitSeconds, facts::kBuildTimeLimit);

    struct Case {
        const char* emulator;
        const char* message;
    } cases[] = {
        {"Raine", "Raine gives no list of machine facts; only the multi-arcade emulators do."},
        {"MameCPS", "MameCPS is not set up: its program was not found. Register it on the Setup tab."},
        {"NeoMame", "NeoMame is not set up: its program was not found. Register it on the Setup tab."},
    };
    // Raine writes no list; MameCPS is registered but its program is missing; NeoMame is not
    // registered at all, yet gets the same message as MameCPS.
    for (const Case& c : cases) {
        EXPECT_FALSE(facts::buildRequest(store, c.emulator, message)) << c.emulator;
        EXPECT_EQ(message, c.message);
    }
    // Every emulator in kListXmlEmulators writes a list; Mame32 does not.
    for (const char* e : facts::kListXmlEmulators) EXPECT_TRUE(facts::writesListXml(e)) << e;
    EXPECT_FALSE(facts::writesListXml("Mame32"));
}

TEST(FactsBuild, AProgramThatCannotStart) {
    Install in;
    // The file exists but without the execute bit, and it is not a script.
    in.t.write("emus/mame/mame", "not a program");  // not executable
    const facts::BuildResult r = in.build();
    EXPECT_EQ(r.outcome, BuildOutcome::NotStarted);
    // The message quotes the full program path.
    EXPECT_EQ(r.message, "The program \"" + in.program + "\" could not be started: it may not be run. The facts stay as they were.");
}

TEST(FactsBuild, EachEmulatorHasItsOwnFacts) {
    Install in;
    in.printing(slurp(slicePath()));
    ASSERT_TRUE(in.build().ok());
    // A second emulator of the family with a list of two sets.
    in.t.write("emus/cps/mamecps", "#!/bin/sh\nprintf '<mame><machine name=\"sf2\"><description>Street Fighter II</description>"
                                   "</machine><machine name=\"ffight\"/></mame>'\n");
    ::chmod(in.t.native("emus/cps/mamecps").c_str(), 0755);
    // A copy of Mame's request with only the emulator and the program changed, so both emulators
    // share one database file.
    facts::BuildRequest cps = in.request();
    cps.emulator = "MameCPS";
    cps.program = in.t.native("emus/cps/mamecps");
    const facts::BuildResult r = in.build(cps);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_FALSE(r.changes.compared);  // its own first facts, whatever Mame has
    auto store = in.store();
    std::string error;
    EXPECT_EQ(store->summary("MameCPS", error)->size(), 2u);
    EXPECT_EQ(store->summary("Mame", error)->size(), 1921u);
    // One database holds a set of facts for each emulator, and each lookup sees only its own
    // emulator's sets.
    EXPECT_EQ(store->factsets().size(), 2u);
    EXPECT_FALSE(store->machine("MameCPS", "pacman"));
    EXPECT_TRUE(store->machine("Mame", "pacman"));
    // A failed rebuild of one leaves both as they were.
    in.t.write("emus/cps/mamecps", "#!/bin/sh\nexit 1\n");
    EXPECT_EQ(in.build(cps).outcome, BuildOutcome::Failed);
    // Reopened, so the counts come from the database as it is after the failed build.
    store = in.store();
    EXPECT_EQ(store->summary("MameCPS", error)->size(), 2u);
    EXPECT_EQ(store->summary("Mame", error)->size(), 1921u);
}

TEST(FactsBuild, AFailedFirstBuildLeavesNoFactsAndALaterOneWorks) {
    Install in;
    in.emulator("exit 0\n");
    EXPECT_EQ(in.build().outcome, BuildOutcome::Empty);
    {
        core::DbResult why;
        auto store = facts::FactsStore::open(in.db, why);
        if (store) {  // an empty database may stay: it holds no facts
            EXPECT_TRUE(store->factsets().empty());
            std::string error;
            EXPECT_FALSE(store->summary("Mame", error));
            // No facts for Mame is no error, so error stays empty.
            EXPECT_EQ(error, "");
            EXPECT_EQ(store->freshness("Mame", platform::fileStamp(in.program)), facts::Freshness::None);
        }
    }
    // A later good build into the same database stores all the sets.
    in.printing(slurp(slicePath()));
    EXPECT_TRUE(in.build().ok());
    EXPECT_EQ(in.sets(), 1921u);
}
