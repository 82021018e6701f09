/*
 * Tests updating the game list from an emulator's own list. The tests cover parsing list lines in
 * two layouts and naming an emulator's siblings. They also check rebuilding multigames.txt with
 * the emulator's and its siblings' records after all others, and running the list script in a
 * private temporary folder with a time limit, cancel and a paint callback. The Install fixture
 * makes a temporary install holding the eight kOld records and a registered "Mame" folder. Cases
 * write a shell script as the emulator's .bat, call update, and compare the list byte for byte. On
 * every failure the list must stay as it was, and no work file may be left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/catalog.h"
#include "core/settings_store.h"
#include "platform/fs.h"
#include "setup/game_list_update.h"
#include "setup/list_batch.h"
#include "setup/list_parse.h"
#include "child_process.h"
#include "testutil.h"

namespace fs = std::filesystem;
using Records = std::vector<std::vector<std::string>>;

namespace {

// Reads a whole file as bytes. A file that cannot be opened gives an empty string, which
// pidWritten and the zombie check read as "not written yet" or "gone".
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Joins records with the same formatter the code uses, so expectations and the fixture's list
// share one byte layout.
std::string records(const Records& rs) {
    std::string out;
    for (const auto& r : rs) out += core::formatRecord(r);
    return out;
}

// An install folder with a registered emulator folder (outside cfg) and a game list of
// several emulators.
struct Install {
    testutil::TempDir dir;
    platform::PathMap paths{dir.path()};
    core::SettingsStore store{paths};
    // Initialised after dir, whose declaration comes first, so mkdir runs on an existing temporary
    // folder.
    std::string emuFolder = dir.mkdir("emu");

    // Every test starts from the same eight records and a registered "Mame".
    Install() {
        dir.write("cfg/multiarc/multigames.txt", kOld);
        register_("Mame");
    }
    void register_(const std::string& emulator) const {
        // Stores the folder as "C:" plus the stored path without its first two characters, and a
        // trailing backslash. The trace test shows the script still receiving the real emuFolder.
        EXPECT_TRUE(store.write("Emu_Dirs", emulator, "C:" + paths.stored(emuFolder).substr(2) + "\\", core::kRegistry).ok());
        EXPECT_TRUE(store.write("Emu_Exes", emulator, "fake-emu", core::kRegistry).ok());
    }
    void script(const std::string& emulator, const std::string& body) const {
        // Written as a shell script with a shebang under the .bat name that the update looks for.
        dir.write("cfg/gamelistbats/" + emulator + ".bat", "#!/bin/sh\n" + body);
    }
    std::string list() const { return dir.read("cfg/multiarc/multigames.txt"); }
    setup::UpdateResult update(const std::string& emulator, double limit = 20) const {
        setup::UpdateOptions o;
        o.timeLimitSeconds = limit;
        return setup::updateGameList(store, emulator, o);
    }

    // Covers "Mame" and both its siblings, a record with no emulator, a lower-case "mame",
    // "PinMame", "Raine" and "Nebula", plus an embedded quote and comma. Which of these survive
    // tells each test what was dropped.
    static inline const std::string kOld = records({
        {"dkong", "Old Donkey Kong", "Mame"},
        {"neo1", "Neo One", "Nebula"},
        {"dkong", "Donkey Kong", "Mame32"},
        {"blank", "No emulator", ""},
        {"pac", "Pac", "StretchMame32"},
        {"rain", "Rainbow \"Islands\", extra", "Raine"},
        {"mamey", "Lower case", "mame"},
        {"pin", "Pin", "PinMame"},
    });
};

// A small list in both layouts: today's wide one and the classic one.
const char* kSmallList =
    "Name:             Description:\n"
    "dkong             \"Donkey Kong (US set 1)\"\n"
    "\n"
    "averyveryverylongsetnamewith32ch \"Long \"Name\" Game\"\n"
    "Name:     Description:\n"
    "galaga    \"Galaga (Namco rev. B)\"\n"
    "noDescription\n";

}  // namespace

// Siblings are the up to two names that receive the same games. The lookup is case-sensitive, so
// "mame" has none.
TEST(GameListSiblings, Table) {
    struct Row {
        const char *emulator, *first, *second;
    } rows[] = {
        {"Mame", "Mame32", "StretchMame32"}, {"PinMame", "PinMame32", ""}, {"MameCPS", "MameCPS32", ""},
        {"CPS2Mame", "CPS2Mame32", ""},      {"Raine", "", ""},            {"Nebula", "", ""},
        {"NeoMame", "", ""},                 {"mame", "", ""},
    };
    for (const Row& r : rows) {
        auto s = setup::siblingNames(r.emulator);
        EXPECT_EQ(s.first, r.first) << r.emulator;
        EXPECT_EQ(s.second, r.second) << r.emulator;
    }
}

TEST(GameListLine, Cases) {
    using setup::ListLayout;
    struct Row {
        const char* line;
        ListLayout layout;
        bool taken;
        const char* name;
        const char* description;
    } rows[] = {
        // classic layout: 10-character name field, a quote, the description, a quote
        {"dkong     \"Donkey Kong (US set 1)\"", ListLayout::Words, true, "dkong", "Donkey Kong (US set 1)"},
        {"12345678  \"Eight\"", ListLayout::Words, true, "12345678", "Eight"},
        // today's layout: wider column; a name as wide as the column gets one blank
        {"005               \"005\"", ListLayout::Words, true, "005", "005"},
        {"averyveryverylongsetnamewith32ch \"X\"", ListLayout::Words, true, "averyveryverylongsetnamewith32ch", "X"},
        {"cc10a             \"Chess Challenger \"10\" (model CCX)\"", ListLayout::Words, true, "cc10a",
         "Chess Challenger \"10\" (model CCX)"},
        {"dn3000_19i        \"Apollo DN3000 19\" Monochrome\"", ListLayout::Words, true, "dn3000_19i",
         "Apollo DN3000 19\" Monochrome"},
        {"dkong             \"Donkey Kong\"\r", ListLayout::Words, true, "dkong", "Donkey Kong"},
        {"tabbed\t\"Tab\"", ListLayout::Words, true, "tabbed", "Tab"},
        {"stray\r\"Stray CR\"", ListLayout::Words, true, "stray", "Stray CR"},
        {"bare      Unquoted title  ", ListLayout::Words, true, "bare", "Unquoted title"},
        {"half      \"Only an opening quote", ListLayout::Words, true, "half", "\"Only an opening quote"},
        {"padded    \"  inside \"  ", ListLayout::Words, true, "padded", "  inside "},
        {"m3supwin          \"Super Win (W.AG2) \"", ListLayout::Words, true, "m3supwin", "Super Win (W.AG2) "},
        // not taken
        {"Name:     Description:", ListLayout::Words, false, "", ""},
        {"Name:             Description:", ListLayout::Words, false, "", ""},
        {"\t  Name:     Description:", ListLayout::Words, false, "", ""},  // blanks before the header
        {"  Name:Description:  \"x\"", ListLayout::Words, false, "", ""},    // the header's words run together
        {"Name      \"a set called Name\"", ListLayout::Words, false, "", ""},
        {"", ListLayout::Words, false, "", ""},
        {"    ", ListLayout::Words, false, "", ""},
        {"\r", ListLayout::Words, false, "", ""},
        {"lonely", ListLayout::Words, false, "", ""},
        {"empty     \"\"", ListLayout::Words, false, "", ""},
        // Nebula's own layout: the description from column 20 to the end
        {"neogeo1  x         The Game Title)", ListLayout::Column20, true, "neogeo1", "The Game Title)"},
        {"abc               \"Q\"", ListLayout::Column20, true, "abc", "Q\""},
        {"short    only 19 ch", ListLayout::Column20, false, "", ""},
        {"Name:    Description", ListLayout::Column20, false, "", ""},
    };
    // ASSERT rather than EXPECT, so a wrong taken flag stops before the empty optional is
    // dereferenced.
    for (const Row& r : rows) {
        auto e = setup::parseListLine(r.line, r.layout);
        ASSERT_EQ(e.has_value(), r.taken) << r.line;
        if (!e) continue;
        EXPECT_EQ(e->name, r.name) << r.line;
        EXPECT_EQ(e->description, r.description) << r.line;
    }
    // Only the exact name "Nebula" selects Column20; "nebula" falls back to Words.
    EXPECT_EQ(setup::listLayoutFor("Nebula"), ListLayout::Column20);
    EXPECT_EQ(setup::listLayoutFor("nebula"), ListLayout::Words);
    EXPECT_EQ(setup::listLayoutFor("Mame"), ListLayout::Words);
}

// The emulator's whole real list, against the shipped game list that the demo data tool
// (written separately) made from the same output: every name and description equal, in order.
TEST(GameListLine, WholeRealListGivesEveryNameAndDescription) {
    // A real list output of 45294 games; the count is pinned on the next check.
    std::istringstream list(slurp(std::string(QUIRN_TEST_DATA) + "/arcade-listfull-0.251.lst"));
    std::vector<setup::ListEntry> got;
    std::string line;
    while (std::getline(list, line))
        if (auto e = setup::parseListLine(line, setup::ListLayout::Words)) got.push_back(*e);
    ASSERT_EQ(got.size(), 45294u);

    // Each record is read as three fields: name, description, emulator.
    auto shipped = core::Catalog::readNative(std::string(QUIRN_TEST_DATA) + "/../../data/cfg/multiarc/multigames.txt", 3);
    ASSERT_TRUE(shipped);
    std::size_t i = 0, longNames = 0, quoted = 0;
    for (const auto& rec : *shipped) {
        // Only "Mame" records are compared, in file order, against the parsed entries.
        if (rec[2] != "Mame") continue;
        ASSERT_LT(i, got.size());
        EXPECT_EQ(got[i].name, rec[0]) << i;
        EXPECT_EQ(got[i].description, rec[1]) << i;
        // Pins names longer than 8 characters at 18768 and needs at least 10 descriptions with
        // inner quotes, so both the wide column and quotes inside descriptions are exercised.
        longNames += got[i].name.size() > 8;
        quoted += got[i].description.find('"') != std::string::npos;
        ++i;
    }
    // Every parsed entry was matched; none is left over after the shipped records.
    EXPECT_EQ(i, got.size());
    EXPECT_EQ(longNames, 18768u);
    EXPECT_GE(quoted, 10u);
}

TEST(GameListUpdate, MameRecordsForItAndItsSiblingsAfterTheOthers) {
    Install in;
    const std::string trace = in.dir.native("trace.txt");
    // The script logs its working folder, then its two arguments and two environment variables. It
    // then writes kSmallList through a heredoc with a quoted EOF, so the shell expands nothing
    // inside the list.
    in.script("Mame", "pwd > '" + trace + "'\necho \"$1|$QUIRN_EMU_DIR|$2|$QUIRN_EMU_EXE\" >> '" + trace +
                          "'\ncat > GameList.lst <<'EOF'\n" + kSmallList + "EOF\n");
    ::chmod(in.emuFolder.c_str(), 0555);  // emulator folders are not writable: nothing goes there
    // The emulator folder is read-only during the update, so any write there would fail the run.
    auto r = in.update("Mame");
    ::chmod(in.emuFolder.c_str(), 0755);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.message.empty());
    EXPECT_TRUE(r.refreshArcade);
    EXPECT_EQ(r.games, 3u);
    // 3 games taken (dkong, the 32-character name, galaga); headers, the blank line and
    // noDescription are not. 3 games × 3 names (Mame, Mame32, StretchMame32) = 9 added.
    EXPECT_EQ(r.added, 9u);
    // All old records of Mame, Mame32 and StretchMame32 are gone; the others keep their order; the
    // new records follow game by game, each in sibling order.
    EXPECT_EQ(in.list(), records({
                             {"neo1", "Neo One", "Nebula"},
                             {"blank", "No emulator", ""},  // kept: Mame's two siblings are not empty
                             {"rain", "Rainbow \"Islands\", extra", "Raine"},
                             {"mamey", "Lower case", "mame"},
                             {"pin", "Pin", "PinMame"},
                             {"dkong", "Donkey Kong (US set 1)", "Mame"},
                             {"dkong", "Donkey Kong (US set 1)", "Mame32"},
                             {"dkong", "Donkey Kong (US set 1)", "StretchMame32"},
                             {"averyveryverylongsetnamewith32ch", "Long \"Name\" Game", "Mame"},
                             {"averyveryverylongsetnamewith32ch", "Long \"Name\" Game", "Mame32"},
                             {"averyveryverylongsetnamewith32ch", "Long \"Name\" Game", "StretchMame32"},
                             {"galaga", "Galaga (Namco rev. B)", "Mame"},
                             {"galaga", "Galaga (Namco rev. B)", "Mame32"},
                             {"galaga", "Galaga (Namco rev. B)", "StretchMame32"},
                         }));
    // The script ran in a private folder that is gone now, and knew where the emulator is.
    std::istringstream t(in.dir.read("trace.txt"));
    std::string pwd, args;
    std::getline(t, pwd);
    std::getline(t, args);
    // The script ran elsewhere and its folder was removed. $1 and the folder variable both gave
    // emuFolder, $2 and the exe variable both gave "fake-emu". Nothing was written to the emulator
    // folder, and no work file remains.
    EXPECT_NE(pwd, in.emuFolder);
    EXPECT_FALSE(fs::exists(pwd)) << pwd;
    EXPECT_EQ(args, in.emuFolder + "|" + in.emuFolder + "|fake-emu|fake-emu");
    EXPECT_TRUE(fs::is_empty(in.emuFolder));
    EXPECT_FALSE(in.dir.exists("cfg/multiarc/multigames2.txt"));
}

TEST(GameListUpdate, OneNameDropsOnlyItsOwnAndEmptyRecords) {
    Install in;
    in.register_("Raine");
    // Raine has no siblings, so only its own records and the one with an empty emulator are
    // dropped; the CRLF line ends do not reach the description.
    in.script("Raine", "printf 'Name:     Description:\\r\\nrainbow   \"Rainbow Islands\"\\r\\n' > GameList.lst\n");
    auto r = in.update("Raine");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(in.list(), records({
                             {"dkong", "Old Donkey Kong", "Mame"},
                             {"neo1", "Neo One", "Nebula"},
                             {"dkong", "Donkey Kong", "Mame32"},
                             {"pac", "Pac", "StretchMame32"},
                             {"mamey", "Lower case", "mame"},
                             {"pin", "Pin", "PinMame"},
                             {"rainbow", "Rainbow Islands", "Raine"},
                         }));
}

TEST(GameListUpdate, StaleWorkFileIsNotCarried) {
    Install in;
    in.register_("Raine");
    // A work file left behind must neither feed into the new list nor survive the update.
    in.dir.write("cfg/multiarc/multigames2.txt", records({{"stale", "Left by a failed update", "Nebula"}}));
    in.script("Raine", "echo 'rainbow   \"Rainbow Islands\"' > GameList.lst\n");
    auto r = in.update("Raine");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(in.list(), records({
                             {"dkong", "Old Donkey Kong", "Mame"},
                             {"neo1", "Neo One", "Nebula"},
                             {"dkong", "Donkey Kong", "Mame32"},
                             {"pac", "Pac", "StretchMame32"},
                             {"mamey", "Lower case", "mame"},
                             {"pin", "Pin", "PinMame"},
                             {"rainbow", "Rainbow Islands", "Raine"},
                         }));
    EXPECT_FALSE(in.dir.exists("cfg/multiarc/multigames2.txt"));
}

// An emulator that ends well but lists no game has not said its games are gone: the update
// fails with a message of its own and every record stays.
TEST(GameListUpdate, ListWithoutAnyGameIsToldAndKeepsTheGameList) {
    // Each printf produces output with no line that parseListLine takes.
    const struct {
        const char* name;
        const char* printf;  // printf format that writes GameList.lst
    } cases[] = {
        {"empty", ""},
        {"header only", "Name:             Description:\\n"},
        {"header only, CR LF", "Name:     Description:\\r\\n"},
        {"header only, CR", "Name:     Description:\\r"},
        {"line ends only, CR", "\\r\\r\\r"},
        {"blanks and names without descriptions", "   \\nlonely\\nName      \"x\"\\n"},
    };
    for (const auto& c : cases) {
        Install in;
        in.script("Mame", std::string("printf '") + c.printf + "' > GameList.lst\n");
        auto r = in.update("Mame");
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.refreshArcade) << c.name;
        EXPECT_EQ(r.message, setup::kNoGamesListed) << c.name;
        EXPECT_EQ(in.list(), Install::kOld) << c.name;
        EXPECT_FALSE(in.dir.exists("cfg/multiarc/multigames2.txt")) << c.name;
    }
}

// Lines that end with a lone CR are lines: each is a game, not one line of the whole file.
TEST(GameListUpdate, LoneCrLineEndsSeparateTheGames) {
    const struct {
        const char* name;
        std::string list;
        std::size_t games;
    } cases[] = {
        {"CR", "Name:     Description:\rdkong     \"Donkey Kong\"\rgalaga    \"Galaga\"\r", 2},
        {"CR, no end on the last", "dkong     \"Donkey Kong\"\rgalaga    \"Galaga\"", 2},
        {"LF with a stray CR in a line", "dkong\r\"Donkey Kong\"\ngalaga    \"Galaga\"\n", 2},
        {"CR LF", "dkong     \"Donkey Kong\"\r\ngalaga    \"Galaga\"\r\n", 2},
    };
    for (const auto& c : cases) {
        setup::RebuildResult counts;
        // Works on the text alone: an empty old list, the emulator "Raine" and the script's
        // output, with the counts written into counts.
        const std::string got = setup::rebuiltGameList("", "Raine", c.list, counts);
        EXPECT_EQ(counts.games, c.games) << c.name;
        EXPECT_EQ(got, records({{"dkong", "Donkey Kong", "Raine"}, {"galaga", "Galaga", "Raine"}})) << c.name;
    }
    // The whole way, as a script leaves it.
    Install in;
    in.register_("Raine");
    in.script("Raine", "printf 'Name:     Description:\\rrainbow   \"Rainbow Islands\"\\rbubble    \"Bubble\"\\r' > GameList.lst\n");
    auto r = in.update("Raine");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.games, 2u);
    // Searched with find because the fixture's other records come first.
    EXPECT_NE(in.list().find(records({{"rainbow", "Rainbow Islands", "Raine"}, {"bubble", "Bubble", "Raine"}})),
              std::string::npos);
}

TEST(GameListUpdate, NebulaTakesItsDescriptionFromColumn20) {
    Install in;
    in.register_("Nebula");
    // Read in the Column20 layout; the old Nebula record "Neo One" must be gone.
    in.script("Nebula", "printf 'neo2     x         Second Neo)\\n' > GameList.lst\n");
    ASSERT_TRUE(in.update("Nebula").ok);
    EXPECT_NE(in.list().find(core::formatRecord({"neo2", "Second Neo)", "Nebula"})), std::string::npos);
    EXPECT_EQ(in.list().find("Neo One"), std::string::npos);
}

TEST(GameListUpdate, WindowIsPaintedWhileTheScriptRuns) {
    Install in;
    in.script("Mame", "sleep 0.3\necho 'dkong     \"Donkey Kong\"' > GameList.lst\n");
    int pumped = 0;
    setup::UpdateOptions o;
    o.pump = [&] { ++pumped; };
    auto r = setup::updateGameList(in.store, "Mame", o);
    ASSERT_TRUE(r.ok);
    // The script sleeps 0.3 s, and pump must be called at least 5 times in that time.
    EXPECT_GE(pumped, 5);
}

namespace {

// The number the script wrote to `file` (ended by a line end), or 0 after a few seconds.
long pidWritten(const std::string& file) {
    // Polls up to 500 × 10 ms, about 5 seconds. Text counts as complete only once it ends with a
    // line end.
    for (int i = 0; i < 500; ++i) {
        const std::string text = slurp(file);
        if (!text.empty() && text.back() == '\n') return std::stol(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// Waits up to 200 × 10 ms, about 2 seconds, for the process's /proc stat entry to disappear.
bool goneSoon(long pid) {
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    for (int i = 0; i < 200 && fs::exists(stat); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !fs::exists(stat);
}

}  // namespace

// Cancel while the script runs: the script, a helper that left its group (setsid) and a
// long sleep are all ended, and the game list stays as it was.
TEST(GameListUpdate, CancelEndsEveryProcessOfTheScriptAndKeepsTheList) {
    Install in;
    const std::string escaped = in.dir.native("escaped"), grouped = in.dir.native("grouped");
    // The script starts a sleep in a new session via setsid and a plain background sleep. It
    // writes each pid to a .tmp file and renames it, so the reader never sees half a number, then
    // waits on both.
    in.script("Mame", "echo 'x  \"y\"' > GameList.lst\n"
                      "setsid sleep 1000 & echo $! > '" + escaped + ".tmp'; mv '" + escaped + ".tmp' '" + escaped + "'\n"
                      "sleep 1000 & echo $! > '" + grouped + ".tmp'; mv '" + grouped + ".tmp' '" + grouped + "'\n"
                      "wait\n");
    std::atomic<bool> cancel{false};
    setup::UpdateOptions o;
    o.cancel = &cancel;
    long escapedPid = 0, groupedPid = 0;
    // Cancels only once both pids are known, so both processes exist when the flag is set.
    std::thread user([&] {
        escapedPid = pidWritten(escaped);
        groupedPid = pidWritten(grouped);
        cancel = true;
    });
    const auto r = setup::updateGameList(in.store, "Mame", o);
    user.join();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.refreshArcade);
    EXPECT_EQ(r.message, setup::kUpdateCancelled);
    EXPECT_EQ(in.list(), Install::kOld);
    ASSERT_GT(escapedPid, 0);
    ASSERT_GT(groupedPid, 0);
    EXPECT_TRUE(goneSoon(escapedPid)) << "the setsid helper runs on";
    EXPECT_TRUE(goneSoon(groupedPid)) << "the long sleep runs on";
    ::kill(static_cast<pid_t>(escapedPid), SIGKILL);
    ::kill(static_cast<pid_t>(groupedPid), SIGKILL);
}

// Every failure: the one message, and the game list byte for byte as it was.
TEST(GameListUpdate, FailureKeepsTheGameListByteIdentical) {
    struct Case {
        const char* name;
        std::function<void(Install&)> arrange;
        double limit = 20;
        // Every case expects this message except the time-limit one, which also sets its own
        // limit.
        std::string message = setup::kEmuNotSupported;
    } cases[] = {
        {"no emulator folder registered", [](Install& in) {
             in.script("Raine", "echo 'x  \"y\"' > GameList.lst\n");
         }},
        {"emulator folder gone",
         [](Install& in) {
             in.script("Mame", "echo 'x  \"y\"' > GameList.lst\n");
             fs::remove_all(in.emuFolder);
         }},
        {"no script", [](Install&) {}},
        {"script fails after a partial list",
         [](Install& in) { in.script("Mame", "echo 'dkong  \"Donkey\"' > GameList.lst\nexit 3\n"); }},
        {"script leaves no list", [](Install& in) { in.script("Mame", "echo nothing\n"); }},
        {"emulator missing, shipped script", [](Install& in) {
             in.dir.mkdir("cfg/gamelistbats");
             // The shipped script is used while the registered "fake-emu" executable does not
             // exist.
             fs::copy_file(std::string(QUIRN_TEST_DATA) + "/../../data/cfg/gamelistbats/Mame.bat",
                           in.dir.native("cfg/gamelistbats/Mame.bat"), fs::copy_options::overwrite_existing);
         }},
        {"list is a FIFO", [](Install& in) { in.script("Mame", "mkfifo GameList.lst\n"); }},
        {"list is a folder", [](Install& in) { in.script("Mame", "mkdir -p GameList.lst/x\n"); }},
        {"script still running at the limit",
         [](Install& in) {
             // The script writes a list but keeps running, with its background sleep's pid saved
             // in "pid". At a 1.0 s limit it is stopped, and the message prints the limit with one
             // decimal.
             in.script("Mame", "echo 'x  \"y\"' > GameList.lst\nsleep 30 &\necho $! > '" + in.dir.native("pid") +
                                   "'\nwait\n");
         },
         1.0,
         "The emulator's game list was not ready after 1.0 seconds: its script was stopped and the game list "
         "was left as it was."},
        {"game list read-only",
         [](Install& in) {
             in.script("Mame", "echo 'x  \"y\"' > GameList.lst\n");
             ::chmod(in.dir.native("cfg/multiarc/multigames.txt").c_str(), 0444);
         }},
        {"game list is a link",
         [](Install& in) {
             in.script("Mame", "echo 'x  \"y\"' > GameList.lst\n");
             fs::rename(in.dir.native("cfg/multiarc/multigames.txt"), in.dir.native("elsewhere.txt"));
             fs::create_symlink(in.dir.native("elsewhere.txt"), in.dir.native("cfg/multiarc/multigames.txt"));
         }},
    };
    for (const Case& c : cases) {
        Install in;
        // Only the first case uses "Raine", which the fixture never registers; that install also
        // gets an empty cfg/quirn2.ini.
        const std::string emu = std::string(c.name) == "no emulator folder registered" ? "Raine" : "Mame";
        if (emu == "Raine") in.dir.write("cfg/quirn2.ini", "");
        c.arrange(in);
        auto r = in.update(emu, c.limit);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.refreshArcade) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(in.list(), Install::kOld) << c.name;
        // Only the time-limit case writes a pid file.
        if (in.dir.exists("pid")) {  // the script's own child was ended with it
            // Ended: gone, or a zombie left for whoever adopted it. The signal is sent when the
            // update returns; on a busy machine the child may need a moment to act on it.
            const std::string procStat = "/proc/" + std::to_string(std::stoi(in.dir.read("pid"))) + "/stat";
            auto ended = [&] {
                const std::string stat = slurp(procStat);
                // In /proc/<pid>/stat the state letter follows the ") " that closes the command
                // name. For example, in "123 (sleep) Z ..." it is 'Z' for a zombie; an empty read
                // means the process is gone.
                const auto state = stat.find(") ");
                return stat.empty() || (state != std::string::npos && stat[state + 2] == 'Z');
            };
            for (int i = 0; i < 200 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(ended()) << slurp(procStat);
        }
    }
    // The old list missing altogether is a failure too, and makes none.
    Install in;
    in.script("Mame", "echo 'x  \"y\"' > GameList.lst\n");
    // With no old list the update fails and must not create one.
    fs::remove(in.dir.native("cfg/multiarc/multigames.txt"));
    EXPECT_FALSE(in.update("Mame").ok);
    EXPECT_FALSE(in.dir.exists("cfg/multiarc/multigames.txt"));
}

TEST(ListBatch, TemporaryFolderIsPrivateAndRemovedWithWhatIsInIt) {
    std::string folder;
    {
        // Scoped so the ListBatch's destructor runs at the block's end; its folder must be gone
        // afterwards.
        setup::ListBatch b;
        ASSERT_TRUE(b.ready());
        folder = b.folder();
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        testutil::TempDir t;
        // chmod 0500 takes write permission from sub, so the folder's removal must still clear
        // sub/deeper/f inside it.
        const std::string script = t.write("s.bat", "mkdir -p sub/deeper\necho x > sub/deeper/f\nchmod 0500 sub\n");
        // A zero exit gives Finished; both exit 1 and death by SIGKILL give Failed.
        EXPECT_EQ(b.run(script, "/", "", 10), setup::BatchOutcome::Finished);
        EXPECT_TRUE(fs::exists(folder + "/sub/deeper/f"));
        EXPECT_EQ(b.run(t.write("f.bat", "exit 1\n"), "/", "", 10), setup::BatchOutcome::Failed);
        EXPECT_EQ(b.run(t.write("k.bat", "kill -9 $$\n"), "/", "", 10), setup::BatchOutcome::Failed);
    }
    EXPECT_FALSE(fs::exists(folder));
}

// The full real list through the rebuild, as a run of the real emulator gives it: 45,294 games
// for Mame and for each sibling, the other emulators' records unchanged and first.
TEST(GameListUpdate, RealFullListRebuildsTheShippedGameList) {
    testutil::TempDir dir;
    platform::PathMap paths(dir.path());
    const std::string shipped = slurp(std::string(QUIRN_TEST_DATA) + "/../../data/cfg/multiarc/multigames.txt");
    dir.write("cfg/multiarc/multigames.txt", shipped);
    // Reads the emulator's output from the file path given, rather than running a script.
    auto r = setup::rebuildGameList(paths, "Mame", std::string(QUIRN_TEST_DATA) + "/arcade-listfull-0.251.lst");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.games, 45294u);
    // 45294 games for each of the three names: 135882 added.
    EXPECT_EQ(r.added, 3u * 45294u);
    auto before = *core::Catalog::readNative(std::string(QUIRN_TEST_DATA) + "/../../data/cfg/multiarc/multigames.txt", 3);
    auto after = *core::Catalog::readNative(dir.native("cfg/multiarc/multigames.txt"), 3);
    Records others, mame;
    // Splits the shipped records into those for "Mame" and all others.
    for (auto& rec : before) (rec[2] == "Mame" ? mame : others).push_back(rec);
    ASSERT_EQ(after.size(), others.size() + 3 * mame.size());
    // The other records come first, in their original order.
    EXPECT_TRUE(std::equal(others.begin(), others.end(), after.begin()));
    for (std::size_t i = 0; i < mame.size(); ++i) {
        // Game i's block starts at others.size() + 3 * i. For example, i = 2 starts six records
        // past the others, holding Mame, Mame32 and StretchMame32 in turn.
        const auto* rec = &after[others.size() + 3 * i];
        for (const char* emu : {"Mame", "Mame32", "StretchMame32"}) {
            ASSERT_EQ((*rec)[0], mame[i][0]) << i;
            ASSERT_EQ((*rec)[1], mame[i][1]) << i;
            ASSERT_EQ((*rec)[2], emu) << i;
            ++rec;
        }
    }
}

namespace {

// The 07777 mask keeps the setuid, setgid and sticky bits along with the permissions, so the
// compare covers every mode bit.
struct Owner {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool operator==(const Owner&) const = default;
};
Owner ownerOf(const std::string& path) {
    struct stat st {};
    // lstat reports a link itself rather than its target.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

}  // namespace

// The new list goes through the checked writer: the list keeps its owner, group and mode, a
// link in its place is refused and stays a link.
TEST(GameListUpdate, ListIsReplacedByTheCheckedWriter) {
    const struct {
        const char* name;
        Owner owner;
    } cases[] = {
        {"private list", {0, 0, 0600}},
        {"list of another owner and group", {65534, 65534, 0640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install in;
        const std::string list = in.dir.native("cfg/multiarc/multigames.txt");
        ASSERT_EQ(::chown(list.c_str(), c.owner.uid, c.owner.gid), 0);
        ASSERT_EQ(::chmod(list.c_str(), c.owner.mode), 0);
        in.script("Mame", "echo 'dkong     \"Donkey Kong\"' > GameList.lst\n");
        auto r = in.update("Mame");
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_NE(in.list().find(core::formatRecord({"dkong", "Donkey Kong", "Mame"})), std::string::npos);
        // After the rewrite the list keeps the owner, group and mode set before the update.
        EXPECT_EQ(ownerOf(list), c.owner);
    }

    Install in;
    in.script("Mame", "echo 'dkong     \"Donkey Kong\"' > GameList.lst\n");
    const std::string list = in.dir.native("cfg/multiarc/multigames.txt");
    const std::string real = in.dir.native("mine/multigames.txt");
    fs::create_directories(in.dir.native("mine"));
    // The real list moves into mine/ and a link takes its place. The update must fail, leave the
    // link a link, and leave the target holding kOld.
    fs::rename(list, real);
    fs::create_symlink(real, list);
    EXPECT_FALSE(in.update("Mame").ok);
    EXPECT_TRUE(fs::is_symlink(list));
    EXPECT_EQ(in.dir.read("mine/multigames.txt"), Install::kOld);
}

// As another user: a list of root's that this user may write, in a folder it may write, is
// still not taken over (a rename would make it this user's file).
TEST(GameListUpdate, AnotherUsersListIsNotTakenOver) {
    // Switching to uid 65534 needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    Install in;
    // The root folder, the list (0666) and its folder (0777) are all open to the other user, so it
    // could write or rename there if the code tried.
    ASSERT_EQ(::chmod(in.dir.path().c_str(), 0755), 0);
    const std::string list = in.dir.native("cfg/multiarc/multigames.txt");
    ASSERT_EQ(::chmod(list.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(in.dir.native("cfg/multiarc").c_str(), 0777), 0);
    in.script("Mame", "echo 'dkong     \"Donkey Kong\"' > GameList.lst\n");
    const auto got = testchild::run([&] {
        // The group is changed first; once the uid is dropped the process can no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return std::string(testchild::kSkip);
        auto r = in.update("Mame");
        return std::string(r.ok ? "ok" : "failed:") + r.message;
    });
    ASSERT_TRUE(got.has_value());
    if (*got == testchild::kSkip) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(*got, std::string("failed:") + setup::kEmuNotSupported);
    EXPECT_EQ(in.list(), Install::kOld);
    // The list is still root's, with mode 0666.
    EXPECT_EQ(ownerOf(list), (Owner{0, 0, 0666}));
}
