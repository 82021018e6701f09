// The emulator's full list read as it streams: every fact of a set, both forms of the list,
// any chunking, and lists that are malformed, cut short or built to exhaust memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "facts/listxml.h"

using facts::DriverStatus;
using facts::DumpStatus;
using facts::Machine;
using facts::parseListXml;

namespace {

// Reads a test data file whole, in binary so that line ends stay as they were stored. A file that
// cannot be opened gives an empty string.
std::string dataFile(const std::string& name) {
    std::ifstream in(std::string(QUIRN_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The real slice is read once and then shared by every test in this file, because several of them
// parse it and it runs to megabytes.
const std::string& slice() {
    static const std::string s = dataFile("arcade-listxml-0.251-slice.xml");
    return s;
}

// Searches the sets by name in order. The pointer points into `ms`, so it is valid only while that
// vector lives unchanged. When no set has the name, the result is nullptr.
const Machine* find(const std::vector<Machine>& ms, const std::string& name) {
    auto it = std::find_if(ms.begin(), ms.end(), [&](const Machine& m) { return m.name == name; });
    return it == ms.end() ? nullptr : &*it;
}

// Everything the reader keeps of a set, as one comparable text.
std::string dump(const Machine& m) {
    // Fields are joined with '|' so that a value moving from one field to the next changes the
    // text. The flags are written as adjacent 0/1 digits, and the enums as their integer values.
    std::ostringstream o;
    o << m.name << '|' << m.description << '|' << m.year << '|' << m.manufacturer << '|' << m.cloneOf << '|'
      << m.romOf << '|' << m.sampleOf << '|' << m.sourceFile << '|' << m.isBios << m.isDevice << m.isMechanical
      << m.runnable << '|' << int(m.status) << int(m.emulation) << '|' << m.players << '|' << m.buttons << '|'
      << m.rotate << '|';
    // The lists are written in order, so comparing two texts also checks that controls, device
    // refs, roms and disks keep the order of the list.
    for (auto& c : m.controls) o << c << ',';
    for (auto& d : m.deviceRefs) o << d << ',';
    for (auto& r : m.roms)
        o << r.name << ':' << r.size << ':' << r.hasCrc << r.crc << ':' << r.sha1 << ':' << r.merge << ':' << r.bios
          << ':' << r.region << ':' << r.optional << int(r.status) << ';';
    for (auto& d : m.disks)
        o << d.name << ':' << d.sha1 << ':' << d.merge << ':' << d.region << ':' << d.optional << int(d.status) << ';';
    return o.str();
}

// Places set elements inside a prolog and a `mame` root element, so that a small case can be
// parsed as a whole document.
std::string wrap(const std::string& machines) { return "<?xml version=\"1.0\"?>\n<mame build=\"t\">\n" + machines + "</mame>\n"; }

}  // namespace

TEST(FactsListXml, RealSliceGivesEverySetWithItsFacts) {
    // parseListXml reads the whole text at once. It gives `ok`, `error`, the build taken from the
    // root element, and the sets in file order.
    const facts::ParsedList list = parseListXml(slice());
    ASSERT_TRUE(list.ok) << list.error;
    EXPECT_EQ(list.machines.size(), 1921u);  // <machine elements in the file (grep -c)
    EXPECT_EQ(list.build, "0.251 (unknown)");

    const Machine* pac = find(list.machines, "pacman");
    ASSERT_NE(pac, nullptr);
    EXPECT_EQ(pac->description, "Pac-Man (Midway)");
    EXPECT_EQ(pac->year, "1980");
    EXPECT_EQ(pac->manufacturer, "Namco (Midway license)");
    EXPECT_EQ(pac->cloneOf, "puckman");
    EXPECT_EQ(pac->romOf, "puckman");
    EXPECT_EQ(pac->sourceFile, "pacman/pacman.cpp");
    EXPECT_EQ(pac->status, DriverStatus::Good);
    EXPECT_EQ(pac->emulation, DriverStatus::Good);
    EXPECT_EQ(pac->players, 2);
    EXPECT_EQ(pac->controls, std::vector<std::string>{"joy"});  // listed once per player, kept once
    EXPECT_EQ(pac->rotate, 90);
    // Device refs are kept in list order, so the first one is the first the set names.
    EXPECT_EQ(pac->deviceRefs.size(), 8u);
    EXPECT_EQ(pac->deviceRefs.front(), "z80");
    ASSERT_EQ(pac->roms.size(), 10u);
    const facts::Rom& first = pac->roms.front();
    EXPECT_EQ(first.name, "pacman.6e");
    EXPECT_EQ(first.size, 4096u);
    EXPECT_TRUE(first.hasCrc);
    // The crc attribute is hex text, and it is held as a number.
    EXPECT_EQ(first.crc, 0xc1e6ab10u);
    EXPECT_EQ(first.sha1, "e87e059c5be45753f7e9f33dff851f16d6751181");
    EXPECT_EQ(first.region, "maincpu");
    EXPECT_EQ(pac->roms[6].name, "82s123.7f");
    // The merge name is kept as written, and it can differ from the rom's own name.
    EXPECT_EQ(pac->roms[6].merge, "pm1-1.7f");
    EXPECT_FALSE(pac->isBios || pac->isDevice || pac->isMechanical);
    EXPECT_TRUE(pac->runnable);
}

TEST(FactsListXml, RealSliceKindsOfSets) {
    const facts::ParsedList list = parseListXml(slice());
    ASSERT_TRUE(list.ok);
    const Machine* z80 = find(list.machines, "z80");
    ASSERT_NE(z80, nullptr);
    EXPECT_TRUE(z80->isDevice);
    // A device set is expected never to be runnable.
    EXPECT_FALSE(z80->runnable);
    EXPECT_EQ(z80->description, "Zilog Z80");
    EXPECT_EQ(z80->status, DriverStatus::Unknown);  // devices have no driver element

    const Machine* wheeler = find(list.machines, "18w");
    ASSERT_NE(wheeler, nullptr);
    EXPECT_TRUE(wheeler->isMechanical);
    // Each control type appears once, in the order the list first gives it.
    EXPECT_EQ(wheeler->controls, (std::vector<std::string>{"paddle", "pedal"}));
    EXPECT_EQ(wheeler->buttons, 3);  // the most buttons of any control
    EXPECT_EQ(wheeler->players, 1);

    const Machine* bios = find(list.machines, "alg_bios");
    ASSERT_NE(bios, nullptr);
    EXPECT_TRUE(bios->isBios);

    const Machine* spicy = find(list.machines, "2spicy");
    ASSERT_NE(spicy, nullptr);
    EXPECT_EQ(spicy->romOf, "lindbios");
    // A rom of a set that uses a bios can name the bios option it belongs to.
    EXPECT_EQ(spicy->roms[0].bios, "bios0");
    EXPECT_EQ(spicy->roms[5].name, "317-0491-com.bin");
    EXPECT_EQ(spicy->roms[5].status, DumpStatus::NoDump);
    // A rom with no dump has no crc, so hasCrc is false rather than crc being left at zero.
    EXPECT_FALSE(spicy->roms[5].hasCrc);
    ASSERT_EQ(spicy->disks.size(), 2u);
    EXPECT_EQ(spicy->disks[1].name, "dvp-0027a");
    EXPECT_EQ(spicy->disks[1].sha1, "da1aacee9e32e813844f4d434981e69cc5c80682");
    // A disk's merge may equal its own name.
    EXPECT_EQ(spicy->disks[0].merge, spicy->disks[0].name);

    const Machine* five = find(list.machines, "005");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->sampleOf, "005");
    EXPECT_EQ(five->roms.back().status, DumpStatus::BadDump);

    // Counts the sets that have at least one optional rom. The slice is known to hold some, so a
    // count of zero would mean the optional attribute is never read.
    const auto optional = std::count_if(list.machines.begin(), list.machines.end(), [](const Machine& m) {
        return std::any_of(m.roms.begin(), m.roms.end(), [](const facts::Rom& r) { return r.optional; });
    });
    EXPECT_GT(optional, 0);
}

TEST(FactsListXml, OlderGameFormGivesTheSameFacts) {
    const facts::ParsedList now = parseListXml(slice());
    // The older form uses `game` elements where the newer one uses `machine`. The two data files
    // hold the same sets, so only the build text differs.
    const facts::ParsedList old = parseListXml(dataFile("arcade-listxml-game-form-slice.xml"));
    ASSERT_TRUE(now.ok);
    ASSERT_TRUE(old.ok) << old.error;
    EXPECT_EQ(old.build, "0.162 (Mar 30 2015)");
    ASSERT_EQ(old.machines.size(), now.machines.size());
    // An ASSERT inside the loop stops at the first set that differs, instead of reporting every
    // set after it.
    for (std::size_t i = 0; i < now.machines.size(); ++i) ASSERT_EQ(dump(old.machines[i]), dump(now.machines[i]));
}

// The reader takes bytes piece by piece through feed and hands each finished set to its callback,
// and finish ends the document. A cut can fall inside a tag, an attribute, an entity or a UTF-8
// sequence, and the sets must come out the same wherever it falls.
TEST(FactsListXml, AnyChunkingGivesTheSameSets) {
    const facts::ParsedList whole = parseListXml(slice());
    // The seed is fixed, so the same chunk sizes come each run and a failure repeats.
    std::mt19937 rng(17);
    // A maximum of 300000 gives chunks that each hold many whole sets, while 1 and 7 cut nearly
    // every token.
    for (std::size_t maxChunk : {1u, 7u, 4096u, 300000u}) {
        std::vector<Machine> got;
        // The callback copies each set and returns true to keep the reading going.
        facts::ListXmlReader r([&](const Machine& m) {
            got.push_back(m);
            return true;
        });
        std::string_view rest = slice();
        // Single bytes for the first 200 KB only: byte by byte through 3 MB takes long.
        while (!rest.empty()) {
            std::size_t n = std::uniform_int_distribution<std::size_t>(1, maxChunk)(rng);
            // Past the first 200000 bytes, single-byte feeding switches to 65536-byte pieces. For
            // example, with a 3,000,000-byte slice, bytes 0 to 199999 go one at a time and the
            // rest go in about 43 pieces.
            if (maxChunk == 1 && rest.size() < slice().size() - 200000) n = 65536;
            // The last piece is clipped to what is left.
            n = std::min(n, rest.size());
            // substr on a string_view makes a view into the static slice, not a copy.
            ASSERT_TRUE(r.feed(rest.substr(0, n))) << r.error();
            rest.remove_prefix(n);
        }
        ASSERT_TRUE(r.finish()) << r.error();
        ASSERT_EQ(got.size(), whole.machines.size()) << maxChunk;
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(dump(got[i]), dump(whole.machines[i]));
    }
}

// Each case is fed in one call and then finished. The error must contain the given piece of text.
// `truncated` tells input that ended too soon apart from input that was wrong. The set count
// checks that sets completed before the fault were still handed on.
TEST(FactsListXml, MalformedListsSayWhereAndWhy) {
    const std::string ok = "<machine name=\"a\"><description>A</description></machine>\n";
    struct Case {
        std::string bytes;
        const char* error;   // a part of the message
        // True where the bytes stopped before the document ended: nothing at all, a root element
        // never closed, or a token cut partway.
        bool truncated;
        std::size_t setsBefore;  // sets handed on before the fault
    } cases[] = {
        {"", "no element found", true, 0},
        {"hello", "syntax error", false, 0},
        {"<mame>\n" + ok, "no element found", true, 1},
        {"<mame>\n" + ok + "<machine name=\"b\"><descr", "unclosed token", true, 1},
        {"<mame>\n" + ok + "<machine name=\"b\"></game></mame>", "mismatched tag at line 3", false, 1},
        {"<mame>&bogus;</mame>", "undefined entity", false, 0},
        {"<!DOCTYPE mame [<!ENTITY a \"aaaa\">]><mame>&a;</mame>", "declares entities", false, 0},
        {"<mame>\n<machine><description>x</description></machine></mame>", "a set without a name at line 2", false, 0},
        {"<mame><machine name=\"a\"><description>\xff\xfe</description></machine></mame>", "not well-formed", false, 0},
        {"<mame></mame><mame></mame>", "junk after document element", false, 0},
    };
    for (const Case& k : cases) {
        std::size_t sets = 0;
        facts::ListXmlReader r([&](const Machine&) { return ++sets, true; });
        // With &&, finish runs only when feed succeeded, so a case can fail in either call.
        const bool ok1 = r.feed(k.bytes) && r.finish();
        EXPECT_FALSE(ok1) << k.bytes;
        // The declared-entity case expects even a small declaration to be refused, so no expansion
        // can grow the text.
        EXPECT_NE(r.error().find(k.error), std::string::npos) << k.bytes << " -> " << r.error();
        EXPECT_EQ(r.truncated(), k.truncated) << k.bytes;
        EXPECT_EQ(sets, k.setsBefore) << k.bytes;
        EXPECT_FALSE(r.feed("<more/>"));  // nothing more is read after a fault
    }
}

TEST(FactsListXml, TextsAreDecodedAndOddBytesKept) {
    // The set lines end in "\r\n", and the texts mix the predefined entities, a numeric character
    // reference and multi-byte UTF-8.
    const std::string list = wrap(
        "<machine name=\"tj\">\r\n<description>Tom &amp; Jerry &lt;&quot;Caf\xc3\xa9&quot;&gt;</description>"
        "<year>198?</year><manufacturer>Ni&#x00F1;o</manufacturer>"
        "<rom name=\"a b.bin\" size=\"99999999999999999999999\" crc=\"ZZ\" sha1=\"ABCDEF0123456789ABCDEF0123456789ABCDEF01\"/>"
        "<display type=\"raster\" rotate=\"45\"/><display type=\"raster\" rotate=\"270\"/></machine>\r\n");
    const facts::ParsedList r = parseListXml(list);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.machines.size(), 1u);
    const Machine& m = r.machines[0];
    // Entities are decoded, and the UTF-8 bytes pass through unchanged.
    EXPECT_EQ(m.description, "Tom & Jerry <\"Caf\xc3\xa9\">");
    EXPECT_EQ(m.year, "198?");
    // The numeric reference is written out as its UTF-8 bytes.
    EXPECT_EQ(m.manufacturer, "Ni\xc3\xb1o");
    EXPECT_EQ(m.roms[0].name, "a b.bin");
    EXPECT_EQ(m.roms[0].size, UINT64_MAX);  // saturates, never wraps
    // "ZZ" is not hex, so no crc is kept, and the set is still read.
    EXPECT_FALSE(m.roms[0].hasCrc);
    // The sha1 is lower-cased, so hashes written in either case compare equal as text.
    EXPECT_EQ(m.roms[0].sha1, "abcdef0123456789abcdef0123456789abcdef01");
    EXPECT_EQ(m.rotate, 0);  // the first screen counts, and 45 is no rotation the list knows
}

TEST(FactsListXml, TheOldestScreenFormAndInputButtons) {
    // The oldest form gives orientation on a `video` element, and gives players, buttons and
    // control as attributes of `input`. "vertical" gives a rotation of 90.
    const facts::ParsedList r = parseListXml(wrap(
        "<game name=\"g\" runnable=\"no\"><video screen=\"raster\" orientation=\"vertical\"/>"
        "<input players=\"4\" buttons=\"6\" control=\"joy8way\"/><driver status=\"imperfect\"/></game>"));
    ASSERT_TRUE(r.ok) << r.error;
    const Machine& m = r.machines[0];
    EXPECT_EQ(m.rotate, 90);
    EXPECT_EQ(m.players, 4);
    EXPECT_EQ(m.buttons, 6);
    EXPECT_FALSE(m.runnable);
    EXPECT_EQ(m.status, DriverStatus::Imperfect);
}

TEST(FactsListXml, SinkStopsTheReading) {
    int seen = 0;
    // The callback returns true for the first set and false for the second, so exactly two sets
    // are seen and the reading stops there.
    facts::ListXmlReader r([&](const Machine&) { return ++seen < 2; });
    EXPECT_FALSE(r.feed(slice()));
    EXPECT_EQ(seen, 2);
    // stopped() together with an empty error tells a stop asked for by the callback apart from a
    // fault. finish then fails as well.
    EXPECT_TRUE(r.stopped());
    EXPECT_TRUE(r.error().empty());
    EXPECT_FALSE(r.finish());
}

TEST(FactsListXml, MemoryStaysBoundedWhateverTheList) {
    // One tag longer than any list has: refused once it passes the limit, not held whole.
    {
        facts::ListXmlReader r([](const Machine&) { return true; });
        // Opens an attribute value that is never closed, so every later byte belongs to one tag.
        ASSERT_TRUE(r.feed("<mame><machine name=\""));
        const std::string block(1 << 20, 'a');
        bool ok = true;
        int fed = 0;
        while (ok && fed < 40) ok = r.feed(block), ++fed;
        EXPECT_FALSE(ok);
        EXPECT_LE(fed, 18);
        EXPECT_NE(r.error().find("longer than 16 MB"), std::string::npos) << r.error();
    }
    // Long texts are cut to kMaxText; the reading goes on.
    {
        const facts::ParsedList r = parseListXml(
            wrap("<machine name=\"a\"><description>" + std::string(100000, 'd') + "</description></machine>"));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.machines[0].description.size(), facts::kMaxText);
    }
    // More roms in one set than any machine has.
    {
        std::string roms;
        // Using <= makes kMaxItems + 1 roms, one past the limit. The error names the set by its
        // name.
        for (std::size_t i = 0; i <= facts::kMaxItems; ++i) roms += "<rom name=\"r\" size=\"1\"/>";
        const facts::ParsedList r = parseListXml(wrap("<machine name=\"big\">" + roms + "</machine>"));
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("\"big\" lists more roms than any machine has"), std::string::npos) << r.error;
    }
}
