// Catalog lists: records of comma-separated, optionally quoted fields, one per line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "platform/paths.h"
#include "testutil.h"

using core::Catalog;
using core::Record;
using testutil::TempDir;

namespace {

using Items = std::vector<std::string>;

Items allItems(std::string_view bytes) {
    Items out;
    core::forEachItem(bytes, [&](std::string_view item) { out.emplace_back(item); });
    return out;
}

std::string readData(const std::string& name) {
    std::ifstream in(std::string(QUIRN_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The lines of a text without their line ends (LF or CR LF).
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

}  // namespace

TEST(CoreCatalog, SplitItems) {
    struct Case {
        std::string line;
        Items items;
    };
    const Case cases[] = {
        {"\"a\",\"b\"", {"a", "b"}},
        {"a,b", {"a", "b"}},
        {"  a  ,\tb\t", {"a", "b"}},              // blanks around unquoted fields
        {"Street Fighter II ,x", {"Street Fighter II", "x"}},  // inner blanks stay
        {"\"a, b\",c", {"a, b", "c"}},            // a comma inside quotes belongs to the field
        {"\"  a  \"", {"  a  "}},                 // blanks inside quotes stay
        {"  \"a\"  ,  \"b\"  ", {"a", "b"}},
        {"\"a\"junk,b", {"a", "b"}},              // text after the closing quote is dropped
        {"\"\"", {""}},
        {"\"\",\"\"", {"", ""}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {",", {"", ""}},
        {"", {""}},
        {"\"a\"\"b\"", {"a\"b"}},                 // a doubled quote is one quote
        {"\"unterminated, still one", {"unterminated, still one"}},
        {"ab\"c,d", {"ab\"c", "d"}},              // a quote inside an unquoted field is text
        {"caf\xe9,\xff", {"caf\xe9", "\xff"}},
    };
    for (const auto& c : cases) EXPECT_EQ(core::splitItems(c.line), c.items) << "line: " << c.line;
}

TEST(CoreCatalog, RecordViewsHoldEachFieldApart) {
    // Fields made from doubled quotes are built aside, one buffer a field, so two of them in
    // one record never share their text; the others are the list's own bytes.
    const std::string list =
        "\"a\"\"b\",\"c\"\"d\",plain\r\n"
        "\"x\"\"\"\r\n"
        "   \r\n"
        "\"only one\"\n"
        "\"e\",\"f\",\"g\",\"extra\"";
    std::vector<Record> got;
    std::vector<bool> inList;
    core::CatalogInfo info;
    core::parseRecordViews(list, 3, [&](const core::RecordView& v) {
        ASSERT_EQ(v.size(), 3u);
        got.push_back({std::string(v[0]), std::string(v[1]), std::string(v[2])});
        inList.push_back(v[2].empty() || (v[2].data() >= list.data() && v[2].data() < list.data() + list.size()));
    }, &info);
    const std::vector<Record> expected = {
        {"a\"b", "c\"d", "plain"}, {"x\"", "", ""}, {"only one", "", ""}, {"e", "f", "g"}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(inList, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(info.complete);
}

TEST(CoreCatalog, ListReadInPiecesGivesTheRecordsOfTheWholeRead) {
    // The view reader goes through a list 64 KB at a time: lines cut by a piece's end, a CR
    // LF split between two pieces, a line longer than a piece and a last line without its end
    // give the records a whole read gives.
    const std::size_t piece = 64 * 1024;
    std::string list;
    for (int i = 0; list.size() + 64 < piece; ++i) list += core::formatRecord({"set" + std::to_string(i), "Game, \"" + std::to_string(i) + "\"", "Mame"});
    list.append(piece - 1 - list.size(), ' ');  // blanks only: the line holds no record ...
    list += "\r\n";                             // ... and its CR ends the first piece
    list += core::formatRecord({"long", std::string(150000, 'x'), "Mame"});
    for (int i = 0; i < 4000; ++i) list += "\"s" + std::to_string(i) + "\",d" + std::to_string(i) + ",\"E\"" + (i % 2 ? "\n" : "\r\n");
    list += "\"last\",\"no line end\"";
    TempDir t;
    const std::string file = t.write("list.txt", list);
    ASSERT_EQ(list[piece - 1], '\r');
    const auto whole = Catalog::readNative(file, 3);
    ASSERT_TRUE(whole.has_value());
    std::vector<Record> pieces;
    std::uint64_t sizeSeen = 0;
    core::CatalogInfo info;
    const platform::PathMap paths(t.path());
    ASSERT_TRUE(Catalog(paths).forEachView("list.txt", 3, [&](const core::RecordView& v) {
        if (pieces.empty()) sizeSeen = info.bytes;
        pieces.push_back({std::string(v[0]), std::string(v[1]), std::string(v[2])});
    }, &info));
    EXPECT_EQ(pieces.size(), whole->size());
    EXPECT_TRUE(pieces == *whole);
    EXPECT_EQ(pieces.back(), (Record{"last", "no line end", ""}));
    EXPECT_EQ(sizeSeen, list.size());
    EXPECT_FALSE(info.complete);  // the last record is short
    // A list that cannot be read gives no record and says why.
    EXPECT_FALSE(Catalog::forEachViewNative(t.native("missing.txt"), 3, [&](const core::RecordView&) { ADD_FAILURE(); }, &info));
    EXPECT_EQ(info.file.error, platform::FileError::Missing);
}

TEST(CoreCatalog, ReadsRecordsWithBothLineEnds) {
    TempDir t;
    const std::string body =
        "\"pacman\",\"Pac-Man (Midway)\",\"Mame\"\r\n"
        "  galaga ,  Galaga  ,Mame  \n"
        "\"1943\",\"1943: The Battle of Midway, Euro\",\"Raine\"\r\n"
        "dkong,\"Donkey Kong, US\",  \"Mame\"";  // no line end at the end of the file
    t.write("cfg/multiarc/multigames.txt", body);
    const platform::PathMap paths(t.path());
    const Catalog cat(paths);
    core::CatalogInfo info;
    info.complete = false;
    const auto recs = cat.read("cfg\\multiarc\\multigames.txt", 3, &info);
    ASSERT_TRUE(recs.has_value());
    const std::vector<Record> expected = {
        {"pacman", "Pac-Man (Midway)", "Mame"},
        {"galaga", "Galaga", "Mame"},
        {"1943", "1943: The Battle of Midway, Euro", "Raine"},
        {"dkong", "Donkey Kong, US", "Mame"},
    };
    EXPECT_EQ(*recs, expected);
    EXPECT_TRUE(info.complete);

    std::vector<Record> streamed;
    EXPECT_TRUE(cat.forEach("cfg\\multiarc\\multigames.txt", 3, [&](const Record& r) { streamed.push_back(r); }));
    EXPECT_EQ(streamed, expected);
}

TEST(CoreCatalog, MalformedLinesNeverShiftTheNextRecord) {
    TempDir t;
    t.writeCrlf("list.txt",
                "\"a\",\"1\",\"x\"\n"
                "\"short\"\n"             // fewer fields
                "\n"                       // empty line
                "   \t \n"                 // blanks only
                "\"b\",\"2\",\"y\",\"extra\",\"more\"\n"  // more fields
                "\"c\",\"3\",\"z\"\n"
                "\"d\",\"4, with comma\"\n"
                "\"e\",\"5\",\"w\"\n");
    core::CatalogInfo info;
    const auto recs = Catalog::readNative(t.native("list.txt"), 3, &info);
    ASSERT_TRUE(recs.has_value());
    const std::vector<Record> expected = {
        {"a", "1", "x"}, {"short", "", ""}, {"b", "2", "y"}, {"c", "3", "z"}, {"d", "4, with comma", ""},
        {"e", "5", "w"},
    };
    EXPECT_EQ(*recs, expected);
    EXPECT_FALSE(info.complete);

    // Extra fields alone leave the list complete.
    t.writeCrlf("extra.txt", "a,b,c\n");
    info.complete = false;
    const auto one = Catalog::readNative(t.native("extra.txt"), 1, &info);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(*one, (std::vector<Record>{{"a"}}));
    EXPECT_TRUE(info.complete);
}

TEST(CoreCatalog, EmptyAndMissingFiles) {
    TempDir t;
    t.write("cfg/multiarc/cat/empty.txt", "");
    t.mkdir("cfg/dir.txt");
    const platform::PathMap paths(t.path());
    const Catalog cat(paths);
    const auto empty = cat.read("cfg\\multiarc\\cat\\empty.txt", 1);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(cat.read("cfg\\multiarc\\available.txt", 4).has_value());
    EXPECT_FALSE(cat.read("cfg\\dir.txt", 1).has_value());
    EXPECT_FALSE(cat.read("Q:\\cfg\\x.txt", 1).has_value());  // no such drive
    bool called = false;
    EXPECT_FALSE(cat.forEach("cfg\\missing.txt", 1, [&](const Record&) { called = true; }));
    EXPECT_FALSE(called);
}

TEST(CoreCatalog, FormatRecordQuotesEveryField) {
    EXPECT_EQ(core::formatRecord({"pacman", "Pac-Man", "Mame", "D:\\roms\\"}),
              "\"pacman\",\"Pac-Man\",\"Mame\",\"D:\\roms\\\"\r\n");
    EXPECT_EQ(core::formatRecord({""}), "\"\"\r\n");
    EXPECT_EQ(core::formatRecord({"say \"hi\""}), "\"say \"\"hi\"\"\"\r\n");
    // A line break would split the record in two: it is written as a blank.
    EXPECT_EQ(core::formatRecord({"a\r\nb", "c\nd"}), "\"a  b\",\"c d\"\r\n");
}

// Fields are looked at eight bytes at a time: a byte to change is found wherever it stands in
// a word, at a word's edge, beside another, or in the short tail after the last whole word.
TEST(CoreCatalog, FormatRecordFindsEveryByteToChangeAtAnyPlace) {
    for (std::size_t n = 1; n <= 20; ++n)
        for (std::size_t p = 0; p < n; ++p)
            for (const char c : {'"', '\r', '\n'}) {
                std::string field(n, 'x');
                field[p] = c;
                if (p + 1 < n) field[p + 1] = '"';
                std::string want = "\"";
                for (const char b : field) want += b == '"' ? std::string("\"\"") : std::string(1, b == 'x' ? 'x' : ' ');
                want += "\"\r\n";
                ASSERT_EQ(core::formatRecord({field}), want) << "length " << n << ", at " << p;
            }
}

TEST(CoreCatalog, WrittenFieldsReadBackExactly) {
    const std::vector<Record> records = {
        {"pacman", "Pac-Man", "Mame", "C:\\roms\\"},
        {"1943", "1943: The Battle of Midway, Euro, rev. B", "Mame", "D:\\my roms, old\\"},
        {"cc10", "Chess Challenger \"10\" (model CCX, rev. B)", "Mame", "C:\\"},
        {"fscc6", "Sensory Chess Challenger \"6\"", "Mame", "C:\\"},
        {"q", "\"", "\"\"", "\",\""},
        {"  blanks  ", " lead", "trail ", "  "},
        {"", "", "", ""},
        {",", ",,", "\",", "a,\"b\",c"},
        {"caf\xe9", "\xff\xfe", "tab\there", ";#[x]="},
    };
    TempDir t;
    const platform::PathMap paths(t.path());
    const Catalog cat(paths);
    t.mkdir("cfg\\multiarc");
    std::string formatted;
    for (const auto& r : records) {
        ASSERT_TRUE(cat.append("cfg\\multiarc\\available.txt", r));
        formatted += core::formatRecord(r);
    }
    EXPECT_EQ(t.read("cfg/multiarc/available.txt"), formatted);
    core::CatalogInfo info;
    const auto back = cat.read("cfg\\multiarc\\available.txt", 4, &info);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, records);
    EXPECT_TRUE(info.complete);
    // Item by item, each field is one item too.
    Items flat;
    for (const auto& r : records) flat.insert(flat.end(), r.begin(), r.end());
    EXPECT_EQ(allItems(formatted), flat);
}

TEST(CoreCatalog, AppendCreatesFileAndEndsTheLastLine) {
    struct Case {
        const char* what;
        std::string before;  // "-" for no file
        std::string after;
    };
    const Case cases[] = {
        {"no file", "-", "\"C:\\roms\"\r\n"},
        {"empty file", "", "\"C:\\roms\"\r\n"},
        {"ended by CR LF", "\"D:\\\"\r\n", "\"D:\\\"\r\n\"C:\\roms\"\r\n"},
        {"ended by LF", "\"D:\\\"\n", "\"D:\\\"\n\"C:\\roms\"\r\n"},
        {"last line unended", "\"D:\\\"", "\"D:\\\"\r\n\"C:\\roms\"\r\n"},
    };
    // The same for one record added in place and for a batch of one.
    for (bool batch : {false, true}) {
        for (const auto& c : cases) {
            TempDir t;
            if (c.before != "-") t.write("cfg/multiarc/romdirs.txt", c.before);
            else t.mkdir("cfg/multiarc");
            const std::string file = t.native("cfg/multiarc/romdirs.txt");
            EXPECT_TRUE(batch ? Catalog::appendAllNative(file, {{"C:\\roms"}}) : Catalog::appendNative(file, {"C:\\roms"}))
                << c.what;
            EXPECT_EQ(t.read("cfg/multiarc/romdirs.txt"), c.after) << c.what << (batch ? " (batch)" : "");
            const auto recs = Catalog::readNative(file, 1);
            ASSERT_TRUE(recs.has_value());
            EXPECT_EQ(recs->back(), Record{"C:\\roms"}) << c.what;
        }
    }
}

TEST(CoreCatalog, AppendWritesInPlaceAndBatchesReplaceOnce) {
    TempDir t;
    const std::string file = t.write("cfg/multiarc/romdirs.txt", "\"C:\\roms\"\r\n");
    const std::string second = t.native("cfg/multiarc/same-file.txt");
    ASSERT_EQ(::link(file.c_str(), second.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // One record goes to the end of the file itself: the file is not rewritten, so both of
    // its names see the record.
    ASSERT_TRUE(Catalog::appendNative(file, {"D:\\more, \"quoted\""}));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(t.read("cfg/multiarc/same-file.txt"), "\"C:\\roms\"\r\n\"D:\\more, \"\"quoted\"\"\"\r\n");
    // A batch is one replacement: old records, then the new ones in their order.
    const std::vector<Record> batch = {{"E:\\a"}, {""}, {"F:\\b"}};
    ASSERT_TRUE(Catalog::appendAllNative(file, batch));
    EXPECT_EQ(*Catalog::readNative(file, 1),
              (std::vector<Record>{{"C:\\roms"}, {"D:\\more, \"quoted\""}, {"E:\\a"}, {""}, {"F:\\b"}}));
    ASSERT_TRUE(Catalog::appendAllNative(file, {}));  // nothing to add leaves the records as they are
    EXPECT_EQ(Catalog::readNative(file, 1)->size(), 5u);
}

TEST(CoreCatalog, AppendRefusals) {
    for (bool batch : {false, true}) {
        auto append = [&](const std::string& file) {
            return batch ? Catalog::appendAllNative(file, {{"b"}}) : Catalog::appendNative(file, {"b"});
        };
        TempDir t;
        const std::string ro = t.write("ro.txt", "\"a\"\r\n");
        ::chmod(ro.c_str(), 0444);
        EXPECT_FALSE(append(ro));
        EXPECT_EQ(t.read("ro.txt"), "\"a\"\r\n");
        EXPECT_FALSE(append(t.native("nofolder/x.txt")));
        EXPECT_FALSE(t.exists("nofolder"));
        t.mkdir("dir.txt");
        EXPECT_EQ(append(t.native("dir.txt")).error, platform::FileError::NotOrdinary);
        const std::string fifo = t.native("fifo.txt");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        EXPECT_EQ(append(fifo).error, platform::FileError::NotOrdinary);  // at once, never waiting for a reader
        // A write that fails (the device is full) is reported, not taken for success.
        if (::access("/dev/full", W_OK) == 0) EXPECT_FALSE(append("/dev/full"));
    }
}

TEST(CoreCatalog, ItemsOfHistoryText) {
    const std::string history =
        "$info=005,pacman,\r\n"
        "$bio\r\n"
        "\r\n"
        "Pac-Man (c) 1980 Namco, Ltd.\r\n"
        "\"Quoted, with its commas\" and what follows is dropped, next\r\n"
        "  indented line  \n"
        "$end\n";
    const Items expected = {"$info=005", "pacman", "",  // a trailing comma leaves an empty item
                            "$bio",
                            "Pac-Man (c) 1980 Namco", "Ltd.",
                            "Quoted, with its commas", "next",
                            "indented line",
                            "$end"};
    EXPECT_EQ(allItems(history), expected);
    EXPECT_TRUE(allItems("").empty());
    EXPECT_TRUE(allItems("\r\n\n").empty());
    EXPECT_EQ(allItems("no line end"), Items{"no line end"});
    EXPECT_EQ(allItems("a,b\r\nc"), (Items{"a", "b", "c"}));  // a line end separates as a comma does
}

TEST(CoreCatalog, RealCloneListRoundTrips) {
    const std::string text = readData("arcade-listclones-0.251.lst");
    const auto lines = textLines(text);
    ASSERT_FALSE(lines.empty());
    std::vector<Record> clones;
    for (size_t i = 1; i < lines.size(); ++i) {  // line 0 is the column header
        std::istringstream in(lines[i]);
        std::string clone, parent, more;
        in >> clone >> parent;
        ASSERT_FALSE(parent.empty()) << lines[i];
        ASSERT_FALSE(in >> more) << lines[i];
        clones.push_back({clone, parent});
    }
    ASSERT_EQ(clones.size(), 26051u);

    TempDir t;
    t.mkdir("cfg/multiarc");
    // The first records one by one, as a user adds them; the rest in batches, as a program
    // that adds many does: every append costs its records, and one batch one replacement.
    const std::string file = t.native("cfg/multiarc/clones.txt");
    const std::size_t single = 300, batch = 2500;
    for (std::size_t i = 0; i < single; ++i) ASSERT_TRUE(Catalog::appendNative(file, clones[i]));
    for (std::size_t i = single; i < clones.size(); i += batch) {
        const std::vector<Record> part(clones.begin() + i, clones.begin() + std::min(i + batch, clones.size()));
        ASSERT_TRUE(Catalog::appendAllNative(file, part));
    }
    const platform::PathMap paths(t.path());
    const Catalog cat(paths);
    core::CatalogInfo info;
    const auto back = cat.read("cfg\\multiarc\\clones.txt", 2, &info);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), clones.size());
    EXPECT_TRUE(*back == clones);
    EXPECT_TRUE(info.complete);
    EXPECT_EQ(back->front(), (Record{"10yard85", "10yard"}));
}

TEST(CoreCatalog, RealGameListWithQuotesAndCommasRoundTrips) {
    // Real descriptions hold commas and double quotes ("Chess Challenger "10" (model CCX, rev. B)").
    const std::string text = readData("arcade-listfull-0.251.lst");
    const auto lines = textLines(text);
    std::vector<Record> games;
    size_t withComma = 0, withQuote = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const size_t blank = l.find(' ');
        const size_t open = l.find('"');
        ASSERT_TRUE(blank != std::string::npos && open != std::string::npos && l.back() == '"') << l;
        std::string desc = l.substr(open + 1, l.size() - open - 2);
        withComma += desc.find(',') != std::string::npos;
        withQuote += desc.find('"') != std::string::npos;
        games.push_back({l.substr(0, blank), desc, "Mame"});
    }
    ASSERT_EQ(games.size(), 45294u);
    ASSERT_GT(withComma, 1000u);
    ASSERT_GT(withQuote, 5u);

    std::string body;
    for (const auto& g : games) body += core::formatRecord(g);
    TempDir t;
    t.write("cfg/multiarc/multigames.txt", body);
    const auto back = Catalog::readNative(t.native("cfg/multiarc/multigames.txt"), 3);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), games.size());
    for (size_t i = 0; i < games.size(); ++i) ASSERT_EQ((*back)[i], games[i]) << "record " << i;
}

TEST(CoreCatalog, ALineOverTheBoundIsSkippedWhateverThePieces) {
    // A line of exactly kMaxLineBytes is a record; one byte more and it is passed over whole,
    // in whatever pieces it comes, and the records around it stay as they are. A last line
    // without its end that grows past the bound is never gathered.
    const std::size_t bound = core::kMaxLineBytes;
    std::string list = "\"first\",\"a\"\r\n";
    list += std::string(bound + 1, 'x') + "\r\n";
    list += "\"second\",\"b\"\n";
    list += std::string(bound, 'y') + "\r\n";
    list += std::string(3 * bound, 'z') + "\n";
    list += "\"third\",\"c\"\r\n";
    list += "\"," + std::string(2 * bound, 'w');  // no line end
    const std::vector<Record> expected = {{"first", "a"}, {"second", "b"}, {std::string(bound, 'y'), ""}, {"third", "c"}};

    auto collect = [](std::vector<Record>& out) {
        return [&out](const core::RecordView& v) { out.push_back({std::string(v[0]), std::string(v[1])}); };
    };
    for (std::size_t piece : {std::size_t{1}, std::size_t{977}, bound, bound + 1, std::size_t{3 * bound + 5}, list.size()}) {
        SCOPED_TRACE(piece);
        std::vector<Record> got;
        core::RecordStream stream(2, collect(got));
        for (std::size_t at = 0; at < list.size(); at += piece) stream.feed(std::string_view(list).substr(at, piece));
        stream.finish();
        EXPECT_EQ(got, expected);
        EXPECT_EQ(stream.longLines(), 3u);
        EXPECT_FALSE(stream.complete());
    }
    std::vector<Record> whole;
    core::CatalogInfo info;
    core::parseRecordViews(list, 2, collect(whole), &info);
    EXPECT_EQ(whole, expected);
    EXPECT_EQ(info.longLines, 3u);

    TempDir t;
    const std::string file = t.write("list.txt", list);
    const auto read = Catalog::readNative(file, 2, &info);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(info.longLines, 3u);
    EXPECT_FALSE(info.complete);
}
