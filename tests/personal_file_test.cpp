// The plain favourites file: its lines read as a table of cases, odd names written and read
// back whole, and the import and export through real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "personal/favourites_file.h"
#include "personal/personal.h"
#include "personal_support.h"

namespace {

using personal::Key;
using personal::Personal;

TEST(PersonalFavouritesFile, ReadsEachLineAsTheFormatSays) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Key> entries;
        std::vector<std::size_t> bad;
    };
    const std::string longField(personal::kMaxFavouriteField + 1, 'x');
    const Case cases[] = {
        {"plain", "Mame,pong\r\nFCEUX,/roms/smb.nes\n", {{"Mame", "pong"}, {"FCEUX", "/roms/smb.nes"}}, {}},
        {"emulator alone, and with an empty item", "SkySim\nDOSBox,\n", {{"SkySim", ""}, {"DOSBox", ""}}, {}},
        {"blanks around unquoted fields", "  Mame ,\tpong  \r\n", {{"Mame", "pong"}}, {}},
        {"quoted: comma, doubled quote, blanks kept", "\"Mame\",\" a, \"\"b\"\" \"\n", {{"Mame", " a, \"b\" "}}, {}},
        // The second line is a line of its own: its quote is a byte of an unquoted name.
        {"a quote is not closed on a later line", "Mame,\"two\r\nlines\"\nMame,after\n",
         {{"lines\"", ""}, {"Mame", "after"}}, {1}},
        {"comments and blank lines", "# header\n\n   \n  # note\r\nMame,pong", {{"Mame", "pong"}}, {}},
        {"quoted # is a name", "\"#1\",x\n", {{"#1", "x"}}, {}},
        {"odd bytes as they are", "Mame,caf\xe9\x01\xff\n", {{"Mame", "caf\xe9\x01\xff"}}, {}},
        {"quote inside an unquoted field", "Mame,po\"ng\n", {{"Mame", "po\"ng"}}, {}},
        {"lone CR inside a field", "Mame,a\rb\nMame,\"c\rd\"\nMame,ok\n", {{"Mame", "ok"}}, {1, 2}},
        {"CR at the very end", "Mame,pong\r", {{"Mame", "pong"}}, {}},
        {"three fields", "Mame,pong,extra\nMame,ok\n", {{"Mame", "ok"}}, {1}},
        {"empty emulator", ",pong\n\"\",x\nMame,ok\n", {{"Mame", "ok"}}, {1, 2}},
        {"text after a closing quote", "Mame,\"pong\"x\nMame,ok\n", {{"Mame", "ok"}}, {1}},
        {"quote never closed", "Mame,ok\nMame,\"pong\nMame,after\n", {{"Mame", "ok"}, {"Mame", "after"}}, {2}},
        {"NUL byte", std::string("Mame,p\0ng\nMame,ok\n", 17), {{"Mame", "ok"}}, {1}},
        {"field too long", "Mame," + longField + "\nMame,ok\n", {{"Mame", "ok"}}, {1}},
        {"line numbers count every line", "Mame,\"a\nb\"\n\n# c\nx,y,z\nMame,d\n", {{"b\"", ""}, {"Mame", "d"}}, {1, 5}},
        {"empty text", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const personal::ParsedFavourites got = personal::parseFavouritesText(c.text);
        EXPECT_EQ(got.entries, c.entries);
        EXPECT_EQ(got.badLines, c.bad);
    }
}

// Formatting and then parsing must give back every key byte for byte and in the same order, with
// blanks at either end, commas, quotes, a leading '#' and bytes outside ASCII.
TEST(PersonalFavouritesFile, OddNamesAreWrittenAndReadBackWhole) {
    const std::vector<Key> keys = {
        {"Mame", "pong"},
        {"Mednafen", "/roms/pce/Bonk, the Caveman.pce"},
        {"FCEUX", "/roms/\"quoted\" name.nes"},
        {"FCEUX", " /lead and trail blank\t"},
        {"#hash", "x"},
        {" Blank Emu", ""},
        {"SkySim", ""},
        {"Mame", "caf\xe9 \xc3\xa9\x7f\x01"},
        {"Mame", "#not a comment in the second field"},
    };
    // The text opens with a comment line naming the tab and ends its lines with CRLF. Parsing
    // skips that header as a comment, so it never appears among the entries.
    const std::string text = personal::formatFavouritesText(keys, "Console");
    EXPECT_EQ(text.rfind("# QUIRN favourites (Console)", 0), 0u) << text;
    // With CRLF searched on both sides, this proves a plain key is written unquoted, alone on its
    // line.
    EXPECT_NE(text.find("\r\nMame,pong\r\n"), std::string::npos) << "plain names stay plain";
    // A key with an empty item is written as the emulator alone, with no trailing comma.
    EXPECT_NE(text.find("\r\nSkySim\r\n"), std::string::npos);
    const personal::ParsedFavourites back = personal::parseFavouritesText(text);
    EXPECT_EQ(back.entries, keys);
    EXPECT_TRUE(back.badLines.empty());
    // What cannot be read back as one line is not written.
    const std::vector<Key> unwritable = {{"", "x"}, {"Mame", std::string("a\0b", 3)}, {"FCEUX", "/line\nbreak"},
                                         {"FCEUX", "/lone\rcr"}, {"Mame", std::string(5000, 'x')}};
    // The unwritable keys are followed by one good key, to show that formatting drops only the
    // keys it cannot write and keeps the rest.
    std::vector<Key> mixed = unwritable;
    mixed.push_back({"Mame", "ok"});
    // None of these would come back as the same single line: an empty emulator, a NUL, a line
    // feed, a lone CR, and a 5000-byte item.
    for (const Key& k : unwritable) EXPECT_FALSE(personal::writableKey(k)) << k.item;
    EXPECT_EQ(personal::parseFavouritesText(personal::formatFavouritesText(mixed, "t")).entries,
              (std::vector<Key>{{"Mame", "ok"}}));
}

// One tab's favourites are exported from one database and imported into another. This checks the
// filter by tab, the count of keys left out, and the merge with marks the target already has.
TEST(PersonalFavouritesFile, ExportThenImportIntoAnotherInstallGivesTheSameFavourites) {
    testutil::TempDir dir;
    testutil::TempDir other;
    Personal from(personaltest::dbPath(dir));
    const std::vector<Key> keys = {{"Mame", "pong"}, {"Mame", "caf\xe9, \"x\""}, {"Raine", "rastan"}};
    for (const Key& k : keys) ASSERT_TRUE(from.favourites().set(k, "Arcade(m)", true, 5).saved.ok());
    // The Console favourite must stay out of an export of Arcade(m), so the written count covers
    // only that tab's keys.
    ASSERT_TRUE(from.favourites().set({"FCEUX", "/r/a.nes"}, "Console", true, 5).saved.ok());

    // A line break cannot be written as one line, so this key is counted as left out: 3 written
    // and 1 left out.
    ASSERT_TRUE(from.favourites().set({"Mame", "two\nlines"}, "Arcade(m)", true, 5).saved.ok());

    const std::string file = dir.native("favourites.txt");
    const personal::ExportResult written = personal::exportFavourites(from.favourites(), file, "Arcade(m)");
    ASSERT_TRUE(written.ok) << written.message;
    EXPECT_EQ(written.written, 3u);
    EXPECT_EQ(written.leftOut, 1u);
    EXPECT_NE(written.message.find("1 whose names hold a line break"), std::string::npos) << written.message;

    Personal to(personaltest::dbPath(other));
    // pong is already marked in the target. Of the 3 keys read, only 2 are added, and pong is not
    // stored twice.
    ASSERT_TRUE(to.favourites().set({"Mame", "pong"}, "Arcade(m)", true, 1).saved.ok());
    const personal::ImportResult read = personal::importFavourites(to.favourites(), file, "Arcade(m)", 9);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.read, 3u);
    EXPECT_EQ(read.added, 2u);
    EXPECT_TRUE(read.badLines.empty());
    EXPECT_NE(read.message.find("3 favourites"), std::string::npos) << read.message;
    std::vector<Key> got;
    for (const auto& f : to.favourites().ofTab("Arcade(m)")) got.push_back(f.key);
    // ofTab gives keys sorted by emulator and then by item, so the expected keys are sorted before
    // comparing.
    std::vector<Key> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(to.favourites().ofTab("Console").empty());
    // Kept in the file.
    Personal again(personaltest::dbPath(other));
    EXPECT_EQ(again.favourites().size(), 3u);
}

TEST(PersonalFavouritesFile, BadFilesAndLinesAreToldAndNothingIsLost) {
    testutil::TempDir dir;
    Personal p(personaltest::dbPath(dir));
    ASSERT_TRUE(p.favourites().set({"Mame", "pong"}, "Arcade(m)", true, 1).saved.ok());

    const std::string mixed = dir.write("mixed.txt", "Mame,galaga\nMame,\"broken\nMame,a,b\nMame,1942\n");
    const personal::ImportResult r = personal::importFavourites(p.favourites(), mixed, "Arcade(m)", 2);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.added, 2u);
    EXPECT_EQ(r.badLines, (std::vector<std::size_t>{2, 3}));
    // The message lists the bad line numbers separated by a comma and a blank.
    EXPECT_NE(r.message.find("2, 3"), std::string::npos) << r.message;

    const std::string fifo = dir.native("fifo.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing path, a FIFO and a folder must each be refused as unreadable without changing the
    // favourites. If the FIFO were read like a file, the test would stop here waiting for a
    // writer.
    for (const std::string& bad : {dir.native("missing.txt"), fifo, dir.mkdir("folder.txt")}) {
        SCOPED_TRACE(bad);
        const personal::ImportResult none = personal::importFavourites(p.favourites(), bad, "Arcade(m)", 3);
        EXPECT_FALSE(none.ok);
        EXPECT_NE(none.message.find("cannot be read"), std::string::npos) << none.message;
    }
    // pong, plus galaga and 1942 from the mixed file, makes 3. The refused imports added nothing.
    EXPECT_EQ(p.favourites().size(), 3u);

    // Export never writes through a link, and leaves a read-only file as it is.
    const std::string target = dir.write("target.txt", "keep me");
    const std::string link = dir.native("link.txt");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // An export aimed at a symbolic link must fail, and the file the link points to keeps its old
    // text.
    EXPECT_FALSE(personal::exportFavourites(p.favourites(), link, "Arcade(m)").ok);
    EXPECT_EQ(dir.read("target.txt"), "keep me");
    const std::string locked = dir.write("locked.txt", "old");
    // With the file made read-only, export must report that it cannot be written and leave the old
    // content in place.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const personal::ExportResult refused = personal::exportFavourites(p.favourites(), locked, "Arcade(m)");
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find("cannot be written"), std::string::npos) << refused.message;
    EXPECT_EQ(dir.read("locked.txt"), "old");

    // A file that cannot be kept is not imported half: a read-only database takes none.
    testutil::TempDir ro;
    const std::string roPath = personaltest::dbPath(ro);
    { Personal make(roPath); }
    ASSERT_EQ(::chmod(roPath.c_str(), 0444), 0);
    Personal readOnly(roPath);
    // The mixed file has two good lines, but the database cannot save them, so none is added even
    // in memory. An import is all or nothing.
    const personal::ImportResult kept = personal::importFavourites(readOnly.favourites(), mixed, "Arcade(m)", 4);
    EXPECT_FALSE(kept.ok);
    EXPECT_NE(kept.message.find("cannot be kept"), std::string::npos) << kept.message;
    EXPECT_EQ(readOnly.favourites().size(), 0u);
}

}  // namespace
