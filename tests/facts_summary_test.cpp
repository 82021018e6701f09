// The compact summary of every set, the filters over it and the facts as the window shows
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "facts/display.h"
#include "facts/filter.h"
#include "facts/listxml.h"
#include "facts/summary.h"

using facts::DriverStatus;
using facts::Filter;
using facts::kNoSet;
using facts::Machine;
using facts::Summary;

namespace {

std::string dataFile(const std::string& name) {
    std::ifstream in(std::string(QUIRN_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string& slice() {
    static const std::string s = dataFile("arcade-listxml-0.251-slice.xml");
    return s;
}

// Sets are added in order, and the summary index of a set is its place in `ms`, which the
// round-trip test checks through find.
Summary summaryOf(const std::vector<Machine>& ms) {
    facts::SummaryBuilder b;
    for (const Machine& m : ms) b.add(m);
    return b.finish();
}

// Built once from the whole slice and shared by the tests that read it.
const Summary& sliceSummary() {
    static const Summary s = summaryOf(facts::parseListXml(slice()).machines);
    return s;
}

// A device is also made not runnable, so the single kDevice flag stands for both. The description
// is "The " followed by the name.
Machine set(const std::string& name, const std::string& year, const std::string& maker, DriverStatus st,
            std::uint8_t flags = 0, const std::string& parent = "") {
    Machine m;
    m.name = name;
    m.description = "The " + name;
    m.year = year;
    m.manufacturer = maker;
    m.status = st;
    m.cloneOf = parent;
    m.isBios = flags & facts::kBios;
    m.isDevice = flags & facts::kDevice;
    m.runnable = !(flags & facts::kDevice);
    m.isMechanical = flags & facts::kMechanical;
    return m;
}

// Names of the sets of `s` that pass `f`, in order.
std::string passing(const Summary& s, const Filter& f) {
    // Each passing name is followed by one space, so the number of spaces is the number of passing
    // sets.
    std::string out;
    for (std::uint32_t i = 0; i < s.size(); ++i)
        if (facts::matches(f, s, i)) out += std::string(s.name(i)) + " ";
    return out;
}

}  // namespace

// A four-digit year passes, with or without a trailing '?'. A '?' in the last digit, or in the
// last two, widens the range, so "198?" gives 1980 to 1989. Any other text gives 0 and 0.
TEST(FactsSummary, YearTexts) {
    struct Case {
        const char* text;
        int low, high;
    } cases[] = {
        {"1980", 1980, 1980}, {"1987?", 1987, 1987}, {"198?", 1980, 1989}, {"19??", 1900, 1999},
        {"????", 0, 0},       {"", 0, 0},            {"1?8?", 0, 0},       {"abc", 0, 0},
        {"2002", 2002, 2002}, {"200", 0, 0},
    };
    for (const Case& c : cases) {
        // Both values start at 1, so the test shows that yearRange writes 0 for an unknown year
        // rather than leaving the values alone.
        std::uint16_t lo = 1, hi = 1;
        facts::yearRange(c.text, lo, hi);
        EXPECT_EQ(lo, c.low) << c.text;
        EXPECT_EQ(hi, c.high) << c.text;
    }
}

TEST(FactsSummary, EverySetIsFoundAndTheStoredFormComesBackTheSame) {
    const std::vector<Machine> ms = facts::parseListXml(slice()).machines;
    const Summary& s = sliceSummary();
    ASSERT_EQ(s.size(), ms.size());
    std::string error;
    const auto back = Summary::fromBytes(s.toBytes(), error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), s.size());
    for (std::uint32_t i = 0; i < ms.size(); ++i) {
        const Machine& m = ms[i];
        ASSERT_EQ(back->find(m.name), i);
        EXPECT_EQ(back->description(i), m.description);
        EXPECT_EQ(back->year(i), m.year);
        EXPECT_EQ(back->manufacturer(i), m.manufacturer);
        EXPECT_EQ(back->parentName(i), m.cloneOf);
        EXPECT_EQ(back->at(i).status, m.status);
        EXPECT_EQ(back->at(i).players, m.players);
        // The summary marks with kDevice both devices and any set that is not runnable.
        EXPECT_EQ(bool(back->at(i).flags & facts::kDevice), m.isDevice || !m.runnable);
        // memcmp compares raw bytes, so every byte of a record must come back as it was built, not
        // only its named fields.
        EXPECT_EQ(std::memcmp(&back->at(i), &s.at(i), sizeof(facts::SetFacts)), 0);
    }
    EXPECT_EQ(back->find("nosuchset"), kNoSet);
    EXPECT_EQ(back->find(""), kNoSet);
    // Memory: the records, the texts and the index, about what is stored.
    EXPECT_LT(back->memoryBytes(), 2 * s.toBytes().size());
}

TEST(FactsSummary, DamagedStoredFormsAreRefused) {
    const std::string good = sliceSummary().toBytes();
    // The case offsets are counted from this point, 16 bytes into the stored form.
    const std::size_t records = 16;
    // Copies the good bytes and changes the one at `at`.
    auto with = [&](std::size_t at, char byte) {
        std::string b = good;
        b[at] = byte;
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"one byte more", good + "x"},
        {"another magic", with(0, 'X')},
        {"a name past the texts", with(records + 3, '\x7f')},
        {"a manufacturer past the table", with(records + 19, '\x7f')},
        {"a status the list never gives", with(records + 29, '\x09')},
        {"flags the list never gives", with(records + 28, '\x40')},
        {"texts not ending with NUL", with(good.size() - 1, 'x')},
        {"a set count that does not fit", with(7, '\x7f')},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Summary::fromBytes(c.bytes, error)) << c.what;
        // Every kind of damage gives the same message.
        EXPECT_EQ(error, "the stored facts are damaged") << c.what;
    }
}

TEST(FactsFilter, MatchTable) {
    // The seven sets cover a parent and its clone, a bios, a device, a mechanical set, a
    // preliminary set and a set with an unknown year.
    const Summary s = summaryOf({
        set("parent", "1981", "Namco", DriverStatus::Good),
        set("clone", "1981", "Namco", DriverStatus::Good, 0, "parent"),
        set("bios", "1990", "SNK", DriverStatus::Good, facts::kBios),
        set("device", "1981", "Namco", DriverStatus::Unknown, facts::kDevice),
        set("fruit", "199?", "Bellfruit", DriverStatus::Imperfect, facts::kMechanical),
        set("broken", "1985?", "Sega", DriverStatus::Preliminary),
        set("nodate", "????", "", DriverStatus::Imperfect),
    });
    Filter none;
    Filter clones;
    clones.hideClones = true;
    Filter all;
    all.hideClones = all.hideBios = all.hideMechanical = all.hideNotWorking = true;
    Filter eighties;
    eighties.yearFrom = 1980;
    eighties.yearTo = 1989;
    Filter early;
    early.yearTo = 1984;
    Filter nineties;
    nineties.yearFrom = 1990;
    Filter namco;
    namco.manufacturer = "Namco";
    Filter unknownMaker;
    unknownMaker.manufacturer = "Nobody";
    Filter notWorking;
    notWorking.hideNotWorking = true;
    struct Case {
        const char* what;
        // Each Filter is held by reference to a local that outlives the table.
        const Filter& filter;
        const char* pass;
    } cases[] = {
        {"nothing ticked: only devices go", none, "parent clone bios fruit broken nodate "},
        {"clones", clones, "parent bios fruit broken nodate "},
        {"everything ticked", all, "parent nodate "},
        {"not working is preliminary only", notWorking, "parent clone bios fruit nodate "},
        {"1980-1989", eighties, "parent clone broken "},
        {"up to 1984", early, "parent clone "},
        {"from 1990: 199? lies in it", nineties, "bios fruit "},
        {"one manufacturer", namco, "parent clone "},
        {"a manufacturer no set has", unknownMaker, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(passing(s, c.filter), c.pass) << c.what;
}

TEST(FactsFilter, EntriesWithoutFactsPassAndEachSummaryHasItsOwnManufacturers) {
    const Summary a = summaryOf({set("x", "1981", "Namco", DriverStatus::Good),
                                 set("y", "1982", "Sega", DriverStatus::Good, 0, "x")});
    const Summary b = summaryOf({set("z", "1983", "Sega", DriverStatus::Good),  // Sega is index 0 here
                                 set("w", "1984", "Namco", DriverStatus::Good, facts::kDevice)});
    using facts::SetRef;
    // Each entry is a summary and an index into it. An entry with no summary or with kNoSet has no
    // facts, and it passes every filter, as entries 1 and 5 show.
    const std::vector<SetRef> entries = {
        {&a, 0}, {nullptr, kNoSet}, {&b, 0}, {&a, 1}, {&b, 1}, {&a, kNoSet},
    };
    Filter sega;
    sega.manufacturer = "Sega";
    // Sega is matched by name in each entry's own summary. It gives entries 2 and 3, plus the two
    // without facts.
    EXPECT_EQ(facts::filterEntries(entries, sega), (std::vector<std::uint32_t>{1, 2, 3, 5}));
    Filter clones;
    clones.hideClones = true;
    EXPECT_EQ(facts::filterEntries(entries, clones), (std::vector<std::uint32_t>{0, 1, 2, 5}));
    // With no filter, only entry 4, the device, is dropped.
    EXPECT_EQ(facts::filterEntries(entries, Filter{}), (std::vector<std::uint32_t>{0, 1, 2, 3, 5}));
}

TEST(FactsFilter, SliceCountsAgreeWithTheListItself) {
    // Counted from the XML text with patterns, not through the reader.
    std::size_t devices = 0, clones = 0, bios = 0, mechanical = 0, listable = 0, preliminaryListable = 0;
    const std::string& x = slice();
    for (std::size_t at = x.find("<machine "); at != std::string::npos; at = x.find("<machine ", at + 1)) {
        const std::size_t end = x.find("</machine>", at);
        // The start tag runs from "<machine " to the first '>', so attribute searches stay within
        // it. Driver status is searched in the body up to the end tag.
        const std::string tag = x.substr(at, x.find('>', at) - at);
        const std::string body = x.substr(at, end - at);
        const bool dev = tag.find("isdevice=\"yes\"") != std::string::npos;
        devices += dev;
        if (dev) continue;
        ++listable;
        // The leading space makes the match start at the attribute name itself, not inside a
        // longer name.
        clones += tag.find(" cloneof=") != std::string::npos;
        bios += tag.find("isbios=\"yes\"") != std::string::npos;
        mechanical += tag.find("ismechanical=\"yes\"") != std::string::npos;
        preliminaryListable += body.find("<driver status=\"preliminary\"") != std::string::npos;
    }
    const Summary& s = sliceSummary();
    auto count = [&](const Filter& f) {
        const std::string names = passing(s, f);
        return std::count(names.begin(), names.end(), ' ');
    };
    Filter f;
    // Devices never pass, so the counts are compared against the sets that are not devices.
    EXPECT_EQ(count(f), long(listable));
    f.hideClones = true;
    EXPECT_EQ(count(f), long(listable - clones));
    f = {};
    f.hideBios = true;
    EXPECT_EQ(count(f), long(listable - bios));
    f = {};
    f.hideMechanical = true;
    EXPECT_EQ(count(f), long(listable - mechanical));
    f = {};
    f.hideNotWorking = true;
    EXPECT_EQ(count(f), long(listable - preliminaryListable));
    // 1200 of the 1921 sets in the slice are devices.
    EXPECT_EQ(devices, 1200u);
}

TEST(FactsFilter, TextFormRoundTrip) {
    Filter full;
    full.hideClones = full.hideNotWorking = true;
    full.yearFrom = 1980;
    full.yearTo = 1989;
    // The manufacturer holds ';' and '=', and the round trip shows they are kept.
    full.manufacturer = "Namco; Atari=license";
    Filter from;
    from.yearFrom = 1990;
    Filter bios;
    bios.hideBios = bios.hideMechanical = true;
    for (const Filter& f : {Filter{}, full, from, bios}) EXPECT_EQ(facts::parseFilter(facts::filterText(f)), f);
    EXPECT_EQ(facts::filterText(full), "hide=clones,notworking;years=1980-1989;manufacturer=Namco; Atari=license");
    // What a hand-edited or damaged value gives: the parts that make sense.
    Filter lenient;
    lenient.hideBios = true;
    lenient.yearTo = 1999;
    // The unknown hide word, the bad low year and the unknown key are dropped, while hide=bios and
    // the upper year 1999 are still read.
    EXPECT_EQ(facts::parseFilter("hide=bios,bogus;years=x-1999;what=ever"), lenient);
    EXPECT_EQ(facts::parseFilter(""), Filter{});
    // The line break ends the manufacturer value, so only "Sega" is kept.
    EXPECT_EQ(facts::parseFilter("years=-;manufacturer=Sega\r\nhide=clones").manufacturer, "Sega");
}

TEST(FactsDisplay, SelectedSetFactsAndColumns) {
    const Summary& s = sliceSummary();
    const std::uint32_t pac = s.find("pacman");
    ASSERT_NE(pac, kNoSet);
    // describe gives the texts the window shows. The parent is given as "name: description",
    // together with its index, or kNoSet when there is none.
    facts::SetDisplay d = facts::describe(s, pac);
    EXPECT_EQ(d.year, "1980");
    EXPECT_EQ(d.manufacturer, "Namco (Midway license)");
    EXPECT_EQ(d.status, "Good");
    EXPECT_EQ(d.players, "2");
    EXPECT_EQ(d.controls, "Joystick");
    EXPECT_EQ(d.parent, "puckman: Puck Man (Japan set 1)");
    EXPECT_EQ(d.parentSet, s.find("puckman"));

    d = facts::describe(s, s.find("18w"));
    EXPECT_EQ(d.controls, "Paddle, Pedal, 3 buttons");
    EXPECT_EQ(d.parent, "");
    EXPECT_EQ(d.parentSet, kNoSet);
    // A device has no driver status, so its status text is empty.
    EXPECT_EQ(facts::describe(s, s.find("z80")).status, "");

    EXPECT_EQ(facts::columnText(s, pac, facts::Column::Set), "pacman");
    EXPECT_EQ(facts::columnText(s, pac, facts::Column::Description), "Pac-Man (Midway)");
    EXPECT_EQ(facts::columnText(s, pac, facts::Column::Year), "1980");
    EXPECT_EQ(facts::columnText(s, pac, facts::Column::Manufacturer), "Namco (Midway license)");
    EXPECT_EQ(facts::columnText(s, pac, facts::Column::Status), "Good");
}

TEST(FactsDisplay, YearOrderPutsUnknownLast) {
    const Summary s = summaryOf({set("a", "????", "", DriverStatus::Good), set("b", "198?", "", DriverStatus::Good),
                                 set("c", "1980", "", DriverStatus::Good), set("d", "1979", "", DriverStatus::Good)});
    std::vector<std::uint32_t> order = {0, 1, 2, 3};
    // stable_sort keeps equal keys in their order, so the result depends only on yearLess.
    std::stable_sort(order.begin(), order.end(), [&](auto x, auto y) { return facts::yearLess(s, x, y); });
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 2, 1, 0}));
}

TEST(FactsDisplay, ManufacturerChoicesAreSortedWithoutDeviceMakers) {
    const Summary s = summaryOf({set("a", "1981", "namco", DriverStatus::Good),
                                 set("b", "1981", "Atari", DriverStatus::Good),
                                 set("c", "1981", "Zilog", DriverStatus::Unknown, facts::kDevice),
                                 set("d", "1981", "Namco", DriverStatus::Good),
                                 set("e", "1981", "Atari", DriverStatus::Good),
                                 set("f", "1981", "", DriverStatus::Good)});
    // The device's maker "Zilog" and the empty maker are left out, and "Atari" appears once.
    // Letters are compared without regard to case first, so "Atari" comes before both spellings of
    // namco, which stay separate choices with the lower-case one first.
    EXPECT_EQ(facts::manufacturerChoices(s), (std::vector<std::string>{"Atari", "namco", "Namco"}));
}
