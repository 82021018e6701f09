/*
 * Checks the arcade history reader and the facts and media shown with it. historyRows reads a file
 * entry by entry and serves as the reference. HistoryIndex must return the same rows whether built
 * cold or reused warm, and whether read from a file or from text in memory through rowsOf. It must
 * also follow the file when it is rewritten, resized or removed, while historyRowsOf reads text in
 * memory directly. The kHistory text fixes the reading rules, random files hold the index to the
 * full read, and the last tests cover lines over kHistoryLineBytes and a file over kHistoryLimit.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "arcade/game_media.h"
#include "arcade/history.h"
#include "core/settings_store.h"
#include "platform/paths.h"
#include "testutil.h"

namespace {

using Rows = std::vector<std::string>;

// The cfg folder is made first, where the fact files are written.
struct Install {
    testutil::TempDir dir;
    platform::PathMap paths{dir.path()};
    core::SettingsStore store{paths};
    Install() { dir.mkdir("cfg"); }
};

// Shared by the reading cases below, this text runs from $data to $end in each entry. An unquoted
// line splits at its commas, each part losing its leading space, while a quoted line stays one row
// without its quotes. Blank lines and a $bio line inside the text give no rows.
const char* kHistory =
    "$icon=pacman\n"
    "$bio\n"
    "\n"
    "Pac-Man (c) 1980 Namco.\n"
    "$data\n"
    "The first entry of pacman\n"
    "$end\n"
    "\n"
    "$icon=dkong\n"
    "$bio\n"
    "$data\n"
    "Donkey Kong, by Nintendo\n"
    "\"A quoted line, with a comma\"\n"
    "$bio\n"
    "\n"
    "Last line\n"
    "$end\n"
    "$icon=puckman,pacmanf\n"
    "$data\n"
    "Puckman text\n"
    "$end\n"
    "$icon=noend\n"
    "$data\n"
    "runs on\n"
    "$icon=other\n"
    "$bio\n"
    "$data\n"
    "other text\n"
    "$end\n"
    "$icon=empty\n"
    "$data\n"
    "$end\n"
    "$icon=pacman\n"
    "$data\n"
    "Second pacman entry\n"
    "$end\n"
    "$icon=nodata\n"
    "no data marker here\n"
    "$end\n";

struct HistoryCase {
    const char* romSet;
    const char* parent;
    Rows rows;
};

const std::vector<HistoryCase>& historyCases() {
    // Each case is a rom set, a parent (a single space where there is none) and the expected rows.
    // Among the entries naming the set or its parent, the one latest in the file wins, as the two
    // cases for the clone set show. A set with no entry gives the single row "No Data", while an
    // entry with no text gives no rows.
    static const std::vector<HistoryCase> cases = {
        {"pacman", " ", {"Second pacman entry"}},                    // the later entry wins
        {"puckman", "pacman", {"Second pacman entry"}},              // parent's entry comes later
        {"puckman", " ", {"Puckman text"}},
        {"pacmanf", " ", {"No Data"}},                                // only the first name counts
        {"clone", "dkong", {"Donkey Kong", "by Nintendo", "A quoted line, with a comma", "Last line"}},
        {"noend", " ", {"runs on", "$icon=other", "other text"}},     // runs on to the next $end
        {"other", " ", {"other text"}},
        {"empty", " ", {}},                                           // an entry without text
        {"nodata", " ", {}},                                          // header, no $data
        {"nothing", " ", {"No Data"}},
        {"Pacman", " ", {"No Data"}},                                 // exact comparison
        {"", " ", {"No Data"}},
    };
    return cases;
}

TEST(ArcadeFacts, EachFactTakesTheFirstFileThatKnowsTheGame) {
    Install in;
    in.dir.writeAll({
        {"cfg/cat.ini", "[Category]\npacman=Maze\ndkong=unknown\n"},
        {"cfg/cat2.ini", "[Category]\ndkong=Platform\ngalaga=Shooter\n"},
        {"cfg/rat4.ini", "[Rating]\npacman=  All Ages  \n"},
        {"cfg/ver.ini", "[VerAdded]\npacman=.01\npuckman=.02\n"},
        {"cfg/drv3.ini", "[Drv]\npacman=" + std::string(60, 'd') + "\n"},
    });
    struct Case {
        const char* romSet;
        arcade::Facts facts;
    } cases[] = {
        {"pacman", {"Maze", "All Ages", ".01", std::string(49, 'd')}},
        {"dkong", {"Platform", "unknown", "unknown", "unknown"}},  // "unknown" counts as absent
        {"galaga", {"Shooter", "unknown", "unknown", "unknown"}},
        {"nothing", {"unknown", "unknown", "unknown", "unknown"}},
    };
    // The second set's "unknown" in the first category file falls through to the second file. The
    // rating loses its surrounding blanks, and the 60-byte driver value comes back as its first 49
    // bytes.
    for (const auto& c : cases) {
        auto f = arcade::readFacts(in.store, c.romSet);
        EXPECT_EQ(f.category, c.facts.category) << c.romSet;
        EXPECT_EQ(f.rating, c.facts.rating) << c.romSet;
        EXPECT_EQ(f.version, c.facts.version) << c.romSet;
        EXPECT_EQ(f.driver, c.facts.driver) << c.romSet;
    }
}

TEST(ArcadeHistory, RowsFollowTheItemByItemReading) {
    Install in;
    // The same table is read here with CR LF line ends and in the next test with LF ends.
    std::string file = in.dir.writeCrlf("history.dat", kHistory);
    for (const auto& c : historyCases())
        EXPECT_EQ(arcade::historyRows(file, c.romSet, c.parent), c.rows) << c.romSet << "/" << c.parent;
}

TEST(ArcadeHistory, IndexGivesTheSameRowsColdAndWarm) {
    Install in;
    std::string file = in.dir.write("history.dat", kHistory);  // LF line ends this time
    for (const auto& c : historyCases()) {
        // A fresh index per case means each lookup builds the index from the file, and ready()
        // holds after that one call.
        arcade::HistoryIndex cold;
        EXPECT_EQ(cold.rows(file, c.romSet, c.parent), c.rows) << "cold " << c.romSet;
        EXPECT_TRUE(cold.ready());
    }
    arcade::HistoryIndex warm;
    // A lookup of an absent set builds the index before any case runs, so every case below reads a
    // warm index.
    warm.rows(file, "x", " ");
    for (const auto& c : historyCases())
        EXPECT_EQ(warm.rows(file, c.romSet, c.parent), c.rows) << "warm " << c.romSet;
}

// A file of random entries with every quirk: entries without $end, headers repeated,
// several names on a header, commas and quotes, blank lines, CR LF and LF mixed, no line
// end at the very end.
std::string randomHistory(std::mt19937& rng, int entries, std::vector<std::string>& names) {
    // pick(n) draws from 0 to n-1. The forty names are appended to the caller's vector, which the
    // tests then use as the sets to look up.
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    for (int i = 0; i < 40; ++i) names.push_back("set" + std::to_string(i));
    // The words include the markers themselves and a quoted header, so marker text can turn up
    // alone on a line or as one comma part of a longer line.
    const char* words[] = {"alpha", "beta", " gamma ", "$bio", "$data", "", "x,y", "\"q,uoted\"", "$end",
                           "\"$icon=set3\"", "  spaced  ", "delta"};
    std::string out;
    // Two line ends in three are CR LF and the rest LF.
    auto eol = [&] { out += pick(3) ? "\r\n" : "\n"; };
    for (int e = 0; e < entries; ++e) {
        out += "$icon=" + names[pick(static_cast<int>(names.size()))];
        if (!pick(4)) out += "," + names[pick(static_cast<int>(names.size()))];
        eol();
        // The comma operator appends the marker and then its line end in one statement.
        if (pick(2)) out += "$bio", eol();
        int lines = pick(6);
        // $data appears in four entries of five, $end in five of six, and one entry in four is
        // followed by a blank line, so entries missing a marker are common.
        if (pick(5)) out += "$data", eol();
        for (int l = 0; l < lines; ++l) {
            int parts = 1 + pick(3);
            for (int p = 0; p < parts; ++p) {
                if (p) out += ",";
                out += words[pick(12)];
            }
            eol();
        }
        if (pick(6)) out += "$end", eol();
        if (!pick(4)) eol();
    }
    // The final entry ends the file without a line end.
    out += "$icon=set1\n$data\ntail without line end";
    return out;
}

TEST(ArcadeHistory, IndexEqualsFullReadOnRandomFiles) {
    Install in;
    std::mt19937 rng(20240611);
    // Five rounds of 300 entries, each in its own file with its own index. Lookups include an
    // absent name and a single space, parents include an absent set, and every pair is compared
    // with the full read.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::string> names;
        std::string file = in.dir.write("h" + std::to_string(round) + ".dat", randomHistory(rng, 300, names));
        names.push_back("absent");
        names.push_back(" ");
        arcade::HistoryIndex index;
        for (const auto& s : names)
            for (const char* p : {" ", "set2", "set7", "absent"})
                ASSERT_EQ(index.rows(file, s, p), arcade::historyRows(file, s, p)) << round << " " << s << "/" << p;
    }
}

TEST(ArcadeHistory, TextInMemoryGivesTheRowsOfTheFile) {
    Install in;
    std::mt19937 rng(7);
    std::vector<std::string> names;
    const std::string text = randomHistory(rng, 200, names);
    const std::string file = in.dir.write("h.dat", text);
    names.push_back("absent");
    // The same random text is read from disk and from memory; the rows from disk are the reference
    // for both memory readers.
    arcade::HistoryIndex index;
    for (const auto& s : names)
        for (const char* p : {" ", "set3", "absent"}) {
            const auto rows = arcade::historyRows(file, s, p);
            ASSERT_EQ(arcade::historyRowsOf(text, s, p), rows) << s << "/" << p;
            ASSERT_EQ(index.rowsOf(text, s, p), rows) << s << "/" << p;
        }
    EXPECT_TRUE(index.ready());
}

TEST(ArcadeHistory, IndexIsReadAnewWhenTheFileChanges) {
    Install in;
    std::string file = in.dir.write("history.dat", "$icon=a\n$data\nfirst\n$end\n");
    arcade::HistoryIndex index;
    // Two lookups of an unchanged file give the same rows from one build.
    EXPECT_EQ(index.rows(file, "a", " "), (Rows{"first"}));
    EXPECT_EQ(index.rows(file, "a", " "), (Rows{"first"}));

    // Same size, other text, later time.
    auto t = std::filesystem::last_write_time(file);
    // "first" and "secnd" have the same length, so only the modification time, moved 5 seconds on,
    // tells the index the file changed.
    in.dir.write("history.dat", "$icon=a\n$data\nsecnd\n$end\n");
    std::filesystem::last_write_time(file, t + std::chrono::seconds(5));
    EXPECT_EQ(index.rows(file, "a", " "), (Rows{"secnd"}));

    // Another size.
    in.dir.write("history.dat", "$icon=a\n$data\nthird text\n$end\n$icon=a\n$data\nfourth\n$end\n");
    // The file now holds two entries for "a": the later one wins, giving "fourth".
    EXPECT_EQ(index.rows(file, "a", " "), (Rows{"fourth"}));

    // Gone.
    std::filesystem::remove(file);
    // A removed file gives No Data and leaves the index not ready.
    EXPECT_EQ(index.rows(file, "a", " "), (Rows{"No Data"}));
    EXPECT_FALSE(index.ready());
}

// A text rewritten in place with its size and time kept leaves the index pointing at other
// entries: the rows still come from the file as it now is, never from the wrong entry.
TEST(ArcadeHistory, IndexNeverGivesAnotherEntryWhenTheTextMovedUnderIt) {
    Install in;
    std::string file = in.dir.write("history.dat", "$icon=ab\n$data\nfirst\n$end\n$icon=cd\n$data\nsecond\n$end\n");
    const auto t = std::filesystem::last_write_time(file);
    arcade::HistoryIndex index;
    EXPECT_EQ(index.rows(file, "cd", " "), (Rows{"second"}));

    in.dir.write("history.dat", "$icon=cd\n$data\nsecond\n$end\n$icon=ab\n$data\nfirst\n$end\n");
    std::filesystem::last_write_time(file, t);
    // After the entries swap with size and time kept, the index still gives each set its own text,
    // and the lookup with a parent matches the full read.
    EXPECT_EQ(index.rows(file, "cd", " "), (Rows{"second"}));
    EXPECT_EQ(index.rows(file, "ab", " "), (Rows{"first"}));
    EXPECT_EQ(index.rows(file, "ab", "cd"), arcade::historyRows(file, "ab", "cd"));
}

TEST(ArcadeHistory, ViewNeedsTheExactFileNameAndGivesDisplayText) {
    Install in;
    in.dir.writeAll({{"cfg/cat.ini", "[Category]\npuckman=Caf\xe9 game\n"}});
    arcade::HistoryIndex index;

    in.dir.write("HISTORY.DAT", "$icon=pacman\n$data\ntext\n$end\n");
    // The file is looked up by its exact name, so HISTORY.DAT is not read and the rows are No
    // Data. The facts are still read, and the category comes back converted to UTF-8.
    auto upper = arcade::historyView(in.store, "puckman", "pacman", &index);
    EXPECT_EQ(upper.rows, (Rows{"No Data"}));
    EXPECT_EQ(upper.facts.category, "Caf\xc3\xa9 game");  // Windows-1252 shown as UTF-8
    EXPECT_EQ(upper.facts.driver, "unknown");

    in.dir.write("history.dat", "$icon=pacman\n$data\nNamco\xae, 1980\n\xc3\xa9t\xc3\xa9\n$end\n");
    // With an index and without, a lone high byte becomes its UTF-8 form, a line already in UTF-8
    // comes through unchanged, and the comma still splits the first line.
    for (arcade::HistoryIndex* ix : {&index, static_cast<arcade::HistoryIndex*>(nullptr)}) {
        auto v = arcade::historyView(in.store, "puckman", "pacman", ix);
        EXPECT_EQ(v.rows, (Rows{"Namco\xc2\xae", "1980", "\xc3\xa9t\xc3\xa9"}));
    }
}

TEST(ArcadeGameMedia, HistoryAndFaqFollowTheirOptionsPicturesAlwaysLoad) {
    Install in;
    in.dir.write("history.dat", "$icon=pacman\n$data\nparent text\n$end\n");
    in.dir.write("faqs/puckman.txt", "own faq");
    in.dir.write("screens/ingame/pacman.gif", "p");
    in.dir.write("screens/default.jpg", "d");
    struct Case {
        bool history;
        bool faq;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // Pictures always load: the first prefers the parent's in-game picture, since the set has
        // none, and the second falls back to the default picture. History comes from the parent's
        // entry and the FAQ from the set's own file, each only when its option is on.
        auto m = arcade::gameMedia(in.store, "screens", "puckman", "pacman", c.history, c.faq, nullptr);
        EXPECT_EQ(m.pictures[0].preference().front(), in.dir.native("screens/ingame/pacman.gif"));
        EXPECT_EQ(m.pictures[1].preference().front(), in.dir.native("screens/default.jpg"));
        ASSERT_EQ(m.history.has_value(), c.history);
        if (m.history) EXPECT_EQ(m.history->rows, (Rows{"parent text"}));
        ASSERT_EQ(m.faq.has_value(), c.faq);
        if (m.faq) EXPECT_EQ(m.faq->text, "own faq");
    }
}

}  // namespace

TEST(ArcadeHistory, LinesOverTheBoundArePassedOverUnread) {
    // A line of exactly the bound is read; one byte more and the whole line is passed over,
    // headers and all, by the full read, the index and the text in memory alike.
    const std::size_t bound = arcade::kHistoryLineBytes;
    // The "big" header line exceeds the bound by its 16 leading bytes, so it is skipped along with
    // the header inside it. The "c" line has one byte more than the bound before its CR LF and is
    // skipped, while "short" is read. The "e" header shares a line of more than twice the bound.
    const std::string text = "$icon=a\n$data\nbefore\n$end\n"
                             "$icon=big,$data," + std::string(bound, 'x') + "\n"
                             "$icon=b\n$data\nafter\n$end\n"
                             "$icon=c\n$data\n" + std::string(bound + 1, 'y') + "\r\nshort\n$end\n"
                             "$icon=d\n$data\n" + std::string(bound, 'z') + "\n$end\n"
                             "$icon=e,$data,tail" + std::string(2 * bound, 't');  // no line end
    Install in;
    const std::string file = in.dir.write("h.dat", text);
    struct Row {
        const char* set;
        Rows rows;
    } rows[] = {
        {"a", {"before"}}, {"big", {"No Data"}}, {"b", {"after"}},
        {"c", {"short"}},  {"d", {std::string(bound, 'z')}}, {"e", {"No Data"}},
    };
    // Two separate indexes keep the state built from the file apart from the state built from
    // memory.
    arcade::HistoryIndex index, memoryIndex;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.set);
        EXPECT_EQ(arcade::historyRows(file, row.set, " "), row.rows);
        EXPECT_EQ(index.rows(file, row.set, " "), row.rows);
        EXPECT_EQ(arcade::historyRowsOf(text, row.set, " "), row.rows);
        EXPECT_EQ(memoryIndex.rowsOf(text, row.set, " "), row.rows);
    }
}

TEST(ArcadeHistory, AFileOverTheCapIsNotReadAndTheWindowSaysSo) {
    Install in;
    // Sparse: no disk is spent on the size. Under the cap, the zero bytes are one line
    // without a break, passed over, and the entry after it is found.
    const std::string file = in.dir.write("history.dat", "");
    // 8u << 20 is 8,388,608 zero bytes, made without writing them; the entry is then appended
    // after a line end.
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(8u << 20)), 0);
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "\n$icon=pacman\n$data\nNamco\n$end\n";
    }
    arcade::HistoryIndex index;
    // Under the cap the run of zero bytes is one over-long line, passed over, and the entry after
    // it is found through the index.
    EXPECT_EQ(arcade::historyView(in.store, "pacman", " ", &index).rows, (Rows{"Namco"}));

    // truncate sets the size to one byte over kHistoryLimit, cutting or padding as needed; the
    // view then reports the size message with or without an index.
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(arcade::kHistoryLimit + 1)), 0);
    for (arcade::HistoryIndex* ix : {&index, static_cast<arcade::HistoryIndex*>(nullptr)})
        EXPECT_EQ(arcade::historyView(in.store, "pacman", " ", ix).rows, (Rows{arcade::kHistoryTooLarge}));
    // The row readers themselves give only No Data for the oversized file; the size message comes
    // from historyView.
    EXPECT_EQ(arcade::historyRows(file, "pacman", " "), (Rows{"No Data"}));
    EXPECT_EQ(index.rows(file, "pacman", " "), (Rows{"No Data"}));
}
