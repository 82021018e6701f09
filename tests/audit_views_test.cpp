// What the windows show from the audit: the available-games list in its own format, "why
// not" for one set, and the ranking of what would unlock the most.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../bench/gen_rom_collection.h"
#include "audit/available.h"
#include "audit/rom_path.h"
#include "audit/unlock.h"
#include "audit/why_not.h"
#include "audit_fixture.h"
#include "core/catalog.h"
#include "testutil.h"

namespace fs = std::filesystem;
using audit::Belongs;
using audit::Status;
using romgen::Layout;

namespace {

// A split collection of the fixture's sets with the faults each test plants.
struct Fixture {
    // Members are set up in the order they are declared: machines must come first, because facts
    // and coll are both built from it.
    std::vector<facts::Machine> machines = auditfix::loadFacts();
    std::shared_ptr<const audit::SetTable> facts = audit::buildSetTable(machines);
    romgen::Collection coll = romgen::plan(machines, Layout::Split);
    testutil::TempDir dir;
    romgen::ZeroRuns runs;

    // Writes coll as each test has changed it into roms/, then audits the given folders, or roms/
    // alone when none are given.
    std::unique_ptr<audit::Audit> write(std::vector<std::string> folders = {}) {
        EXPECT_TRUE(romgen::writeCollection(coll, dir.native("roms"), runs));
        if (folders.empty()) folders = {dir.native("roms")};
        return audit::Audit::run(facts, folders);
    }
    // Maps ids to names and keeps their order, so ranked lists compare as they came.
    std::vector<std::string> names(const std::vector<audit::SetId>& ids) const {
        std::vector<std::string> out;
        for (auto id : ids) out.emplace_back(facts->name(id));
        return out;
    }
};

// Returns a pointer into w.missing, which is good only while w lives; gives nullptr when no
// missing file has that name.
const audit::WhyNotFile* fileNamed(const audit::WhyNot& w, const std::string& name) {
    for (const auto& f : w.missing) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// True if any line contains `part` as a substring.
bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// ---- the available-games list ------------------------------------------------------------

TEST(AvailableList, CompleteAndIncompleteSetsOnceEachInGameListOrderWithTheirFolder) {
    Fixture s;
    s.coll.zips.erase("namco54");                       // galaga and most clones incomplete
    s.coll.zips.erase("galagamk");                      // not found
    s.coll.zips["oldgame"] = {{"x.bin", 16, 1}};        // another emulator's set, no facts
    // The first audit only serves to write roms/; the audit over both folders replaces it.
    auto a = s.write();
    fs::create_directories(s.dir.native("b"));
    fs::copy_file(s.dir.native("roms/galaga.zip"), s.dir.native("b/galaga.zip"));
    fs::create_directories(s.dir.native("b/breakout"));  // needs nothing: listed by its folder
    std::ofstream(s.dir.native("b/breakout/readme")) << "x";
    // The folders are audited in this order, and a set is listed with the first folder that holds
    // it, so galaga takes roms/ although b/ holds a copy too.
    a = audit::Audit::run(s.facts, {s.dir.native("roms"), s.dir.native("b")});

    const std::vector<core::Record> games = {
        {"galaga", "Galaga (Namco rev. B)", "Mame"}, {"galagamk", "Galaga (Midway set 2)", "Mame"},
        {"marble", "Marble Madness (set 1)", "Mame"}, {"breakout", "Breakout", "Mame"},
        {"oldgame", "Old Game", "Kem"},             {"nothere", "Not There", "Kem"},
        {"galaga", "Galaga (Namco rev. B)", "Kem"},  {"namco51", "Namco 51xx", "Mame"},
    };
    // One display folder per audited folder, in the same order; each is written with a trailing
    // backslash.
    const auto list = audit::availableList(*a, games, {"C:\\roms", "D:\\b"});
    // The wanted list follows the games list's order. galagamk (not found) and nothere (in no
    // folder) are dropped; galaga appears once per emulator; oldgame, with no facts, is kept
    // because its zip is present.
    const std::vector<core::Record> want = {
        {"galaga", "Galaga (Namco rev. B)", "Mame", "C:\\roms\\"},
        {"marble", "Marble Madness (set 1)", "Mame", "C:\\roms\\"},
        {"breakout", "Breakout", "Mame", "D:\\b\\"},
        {"oldgame", "Old Game", "Kem", "C:\\roms\\"},
        {"galaga", "Galaga (Namco rev. B)", "Kem", "C:\\roms\\"},
    };
    EXPECT_EQ(list.records, want);
    // galaga is named once among the incomplete sets, though two records carry it.
    EXPECT_EQ(list.incomplete, std::vector<std::string>{"galaga"});
}

TEST(AvailableList, WrittenInTheListsOwnFormatAndNeverOverAReadOnlyList) {
    Fixture s;
    auto a = s.write();
    testutil::TempDir install;
    install.mkdir("cfg/multiarc");
    const platform::PathMap paths(install.path());
    const auto list = audit::availableList(*a, {{"galaga", "Galaga \"rev B\"", "Mame"}}, {"C:\\roms"});
    ASSERT_TRUE(audit::writeAvailableList(paths, list).ok());
    // Each field is quoted, a quote inside a field is doubled, and the line ends in CR LF.
    EXPECT_EQ(install.read("cfg/multiarc/available.txt"), "\"galaga\",\"Galaga \"\"rev B\"\"\",\"Mame\",\"C:\\roms\\\"\r\n");
    // The arcade launch reads it back with the catalog reader: same four fields.
    const auto back = core::Catalog::readNative(install.native("cfg/multiarc/available.txt"), 4);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(0), list.records[0]);

    // With the owner's write permission removed, writing an empty list fails with a reason, and
    // the old contents stay.
    fs::permissions(install.native("cfg/multiarc/available.txt"), fs::perms::owner_write, fs::perm_options::remove);
    const auto failed = audit::writeAvailableList(paths, audit::AvailableList{});
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.reason.empty());
    EXPECT_NE(install.read("cfg/multiarc/available.txt"), "");
}

// ---- why not --------------------------------------------------------------------------------

TEST(WhyNot, AnIncompleteCloneTellsEachMissingFileWhereItBelongsAndWhereItWasLookedFor) {
    Fixture s;
    romgen::removeEntry(s.coll, "galaga", "gg1_9.4l");
    s.coll.zips.erase("namco54");
    auto a = s.write();
    const audit::WhyNot w = audit::whyNot(*a, "galagao");
    EXPECT_EQ(w.status, Status::Incomplete);
    // Two files are missing: one from the parent, and the device's.
    EXPECT_EQ(w.summary, "incomplete: 2 files missing (1 parent, 1 device)");
    EXPECT_EQ(w.foundIn, s.dir.native("roms"));
    ASSERT_EQ(w.missing.size(), 2u);
    const auto* parent = fileNamed(w, "gg1-9.4l");
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->owner, "galaga");
    EXPECT_EQ(parent->belongs, Belongs::Parent);
    EXPECT_EQ(parent->size, 4096u);
    EXPECT_EQ(parent->crc, 0x58b2f47cu);
    // The parent's file is looked for in the clone's zip first, then in the parent's.
    EXPECT_EQ(parent->lookedIn, (std::vector<std::string>{s.dir.native("roms/galagao.zip"), s.dir.native("roms/galaga.zip")}));
    const auto* device = fileNamed(w, "54xx.bin");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->owner, "namco54");
    EXPECT_EQ(device->belongs, Belongs::Device);
    // A device is looked for as a zip, a 7z or a folder; here none of these is in any rom folder.
    EXPECT_TRUE(mentions(device->lookedIn, "namco54.zip, namco54.7z or namco54/ (in no rom folder)"));
    EXPECT_TRUE(mentions(device->lookedIn, "galagao.zip"));  // the set's own places after the device's
    EXPECT_TRUE(w.problems.empty());
}

TEST(WhyNot, AWrongFileADiskAndAnUnreadableZipAreNamed) {
    Fixture s;
    // The zip still holds the file, but with another CRC, so the file is named as wrong and not
    // merely missing; the CRC is shown as eight hex digits.
    romgen::setCrc(s.coll, "peterpak", "136028.142", 0x0badc0de);
    s.coll.disks.erase("cliffhgr");
    auto a = s.write();
    const auto w = audit::whyNot(*a, "peterpak");
    ASSERT_EQ(w.missing.size(), 1u);
    EXPECT_EQ(w.missing[0].wrong, "peterpak.zip holds it with CRC 0badc0de");

    const auto d = audit::whyNot(*a, "cliffhgra");
    ASSERT_EQ(d.missing.size(), 1u);
    EXPECT_EQ(d.missing[0].name, "cliffhgr.chd");
    EXPECT_EQ(d.missing[0].belongs, Belongs::Disk);
    EXPECT_EQ(d.missing[0].owner, "cliffhgr");
    // The disk is looked for in the clone's own folder, then in the parent's.
    EXPECT_EQ(d.missing[0].lookedIn, (std::vector<std::string>{"cliffhgra/cliffhgr.chd (in no rom folder)",
                                                               "cliffhgr/cliffhgr.chd (in no rom folder)"}));

    // The six-byte marble.zip is read again through update, and the parent's trouble shows up in
    // the clone marble2's problems.
    std::ofstream(s.dir.native("roms/marble.zip"), std::ios::trunc) << "broken";
    a->update(s.dir.native("roms/marble.zip"));
    const auto m = audit::whyNot(*a, "marble2");
    ASSERT_EQ(m.problems.size(), 1u);
    EXPECT_NE(m.problems[0].find("marble.zip: it is too short to be a zip archive"), std::string::npos);
    // A set with no facts gets a summary rather than a failure.
    EXPECT_EQ(audit::whyNot(*a, "nosuchset").summary, "no facts about this set");
}

// ---- what would unlock the most -------------------------------------------------------------

TEST(Unlock, MissingZipsAndFilesRankedBySetsEachWouldComplete) {
    Fixture s;
    s.coll.zips.erase("namco51");    // a device all eight galaga sets use
    s.coll.zips.erase("atarisy1");   // the BIOS of marble and its clones, and of peterpak
    romgen::setCrc(s.coll, "peterpak", "136028.142", 7);  // peterpak misses its own file too
    s.coll.disks.erase("cliffhgr");  // the disk of three sets
    auto a = s.write();
    // Items are ranked by how many sets each would complete: the device completes 8, the BIOS 5,
    // the disk 3, and peterpak's own file none.
    const auto items = audit::rankUnlocks(*a);
    ASSERT_GE(items.size(), 4u);

    EXPECT_EQ(audit::unlockName(*a, items[0]), "namco51.zip");
    EXPECT_EQ(items[0].role, Belongs::Device);
    EXPECT_FALSE(items[0].present);
    EXPECT_EQ(items[0].files, std::vector<std::string>{"51xx.bin"});
    EXPECT_EQ(s.names(items[0].completes),
              (std::vector<std::string>{"galaga", "galagamf", "galagamk", "galagamw", "galagao", "gallag", "gatsbee", "nebulbee"}));

    EXPECT_EQ(audit::unlockName(*a, items[1]), "atarisy1.zip");
    EXPECT_EQ(items[1].role, Belongs::Bios);
    EXPECT_EQ(s.names(items[1].completes), (std::vector<std::string>{"marble", "marble2", "marble3", "marble4", "marble5"}));
    // helps counts every set that needs the zip: the five it completes plus peterpak, which still
    // misses its own file.
    EXPECT_EQ(items[1].helps, 6u);

    EXPECT_EQ(audit::unlockName(*a, items[2]), "cliffhgr/cliffhgr.chd");
    EXPECT_EQ(items[2].role, Belongs::Disk);
    EXPECT_EQ(s.names(items[2].completes), (std::vector<std::string>{"cliffhgr", "cliffhgra", "cliffhgra2"}));

    EXPECT_EQ(audit::unlockName(*a, items[3]), "peterpak.zip");
    // present is true because peterpak.zip exists; it holds a file with the wrong CRC.
    EXPECT_TRUE(items[3].present);
    EXPECT_EQ(items[3].files, std::vector<std::string>{"136028.142"});
    EXPECT_TRUE(items[3].completes.empty());
    EXPECT_EQ(items[3].helps, 1u);
}

// ---- where a found set is started from ------------------------------------------------------

TEST(RomPath, ACompleteSetIsStartedWithEveryRomFolderHoldingOneOfItsPlaces) {
    Fixture s;
    romgen::Collection games, shared;
    // BIOS and device zips go to one collection and every other zip to another, so a game's places
    // lie in two rom folders.
    for (const auto& [name, entries] : s.coll.zips) {
        const auto& m = auditfix::machine(s.machines, name);
        ((m.isBios || m.isDevice) ? shared : games).zips[name] = entries;
    }
    romgen::removeEntry(games, "peterpak", "136028.142");
    // The first folder's name holds the ";" that separates folders in a rom path.
    ASSERT_TRUE(romgen::writeCollection(games, s.dir.native("a;b"), s.runs));
    ASSERT_TRUE(romgen::writeCollection(shared, s.dir.native("shared"), s.runs));
    ASSERT_TRUE(romgen::writeCollection(games, s.dir.native("games"), s.runs));
    const auto a = audit::Audit::run(s.facts, {s.dir.native("games"), s.dir.native("shared")});
    const auto galaga = audit::romPathFor(*a, "galaga");  // its devices' zips are in the second folder
    EXPECT_TRUE(galaga.startable);
    EXPECT_EQ(galaga.folders, (std::vector<std::string>{s.dir.native("games"), s.dir.native("shared")}));
    // The rom path joins the folders with ";" in audit order.
    EXPECT_EQ(galaga.rompath, s.dir.native("games") + ";" + s.dir.native("shared"));
    const auto breakout = audit::romPathFor(*a, "breakout");  // needs nothing, has no zip: nothing found
    EXPECT_FALSE(breakout.startable);
    const auto dauphin = audit::romPathFor(*a, "dauphin");
    // dauphin's places lie only in games/, so only that folder is given.
    EXPECT_EQ(dauphin.folders, std::vector<std::string>{s.dir.native("games")});
    for (const char* no : {"peterpak", "nosuchset"}) EXPECT_FALSE(audit::romPathFor(*a, no).startable) << no;
    EXPECT_EQ(audit::romPathFor(*a, "peterpak").status, Status::Incomplete);
    // A folder whose name holds the separator cannot be given as a rom path.
    const auto odd = audit::Audit::run(s.facts, {s.dir.native("a;b"), s.dir.native("shared")});
    EXPECT_TRUE(audit::romPathFor(*odd, "galaga").startable);
    EXPECT_TRUE(audit::romPathFor(*odd, "galaga").rompath.empty());
}
