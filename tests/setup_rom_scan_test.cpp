/*
 * Tests the rom folder list and the rom scan. The folder-list tests cover adding, loading and
 * clearing folders, and choosing a drive. The scan tests cover which folder entries make a set
 * present, record order, clone records under "Merged Sets", counts, messages, and that a failure
 * leaves available.txt untouched. Each test builds a throwaway install through Install, writes the
 * lists, runs setup::runScan with the question answered yes, and reads available.txt back as
 * four-field records. referenceScan derives the expected records independently, so the real scan
 * is compared with it, including on real list data.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/catalog.h"
#include "platform/fs.h"
#include "setup/list_parse.h"
#include "setup/rom_scan.h"
#include "testutil.h"

namespace fs = std::filesystem;
using Records = std::vector<std::vector<std::string>>;

namespace {

// A temporary install with a PathMap rooted at its folder, plus helpers that write the game and
// folder lists, read back the available list and run a scan.
struct Install {
    testutil::TempDir dir;
    platform::PathMap paths{dir.path()};

    void lists(const std::string& games, const std::string& romdirs) const {
        dir.writeCrlf("cfg/multiarc/multigames.txt", games);
        dir.writeCrlf("cfg/multiarc/romdirs.txt", romdirs);
    }
    Records available() const {
        // Four fields per available record; when the list cannot be read the result is an empty
        // Records, so a comparison still runs.
        auto r = core::Catalog::readNative(dir.native("cfg/multiarc/available.txt"), 4);
        return r ? *r : Records{};
    }
    setup::ScanResult scan(bool merged) const {
        // The third argument answers the scan question yes; AnsweringNoChangesNothing passes false
        // and nothing runs.
        return setup::runScan(paths, setup::requestScan(merged), true);
    }
};

// A straightforward scan, step by step as the rom folder scan is described: every folder is
// entered for every record, every set is looked up by name, and under "Merged Sets" the
// clone list and the game list are read again for every found parent.
struct RefResult {
    // ok becomes true only after every folder was handled; found counts present game list records,
    // not the clone records added for them.
    bool ok = false;
    std::size_t found = 0;
    Records records;
};
// Folders form the outer loop and game list records the inner one, so the records come grouped by
// folder, then in game list order. A missing folder list, a missing game list or a folder that
// cannot be entered returns at once with ok false. Under merged, a missing clone list does the
// same, but only once a parent is found.
RefResult referenceScan(const platform::PathMap& paths, bool merged) {
    RefResult r;
    auto folders = core::Catalog::readNative(paths.native(setup::kRomDirsList), 1);
    if (!folders) return r;
    for (const auto& f : *folders) {
        // Three fields per record: name, description, emulator. The list is read again for every
        // folder.
        auto games = core::Catalog::readNative(paths.native(setup::kGameList), 3);
        if (!games) return r;
        for (const auto& g : *games) {
            const std::string native = paths.native(f[0]);
            // A folder that gives no native path or cannot be entered fails the whole scan rather
            // than being skipped.
            if (native.empty() || !platform::canEnter(native)) return r;
            const std::string& s = g[0];
            // Empty names and names rejected by isSafeFileComponent, such as "../outside", are
            // never looked up.
            bool usable = !s.empty() && platform::isSafeFileComponent(s);
            // The found name must equal s + ".zip" exactly, so "Upper.zip" for set "upper" or
            // "ext.ZIP" for "ext" does not count.
            auto zip = usable ? platform::lookupFile(platform::joinPath(native, s + ".zip")) : std::nullopt;
            const std::string sub = platform::joinPath(native, s);
            // A hidden sub-folder is not seen, as a hidden zip is not.
            bool found = (zip && *zip == s + ".zip") ||
                         (usable && s[0] != '.' && platform::isDirectory(sub) && platform::hasOrdinaryFile(sub));
            // An absent set writes nothing, and its clones are not looked at.
            if (!found) continue;
            if (merged) {
                // Two fields per record: clone name, then parent name. The list is read again for
                // every found parent.
                auto clones = core::Catalog::readNative(paths.native(setup::kCloneList), 2);
                if (!clones) return r;
                for (const auto& c : *clones) {
                    if (c[1] != s) continue;
                    // A clone is written only when the game list has it under the same emulator as
                    // the parent record; its description comes from that record.
                    auto again = core::Catalog::readNative(paths.native(setup::kGameList), 3);
                    for (const auto& g2 : *again)
                        if (g2[0] == c[0] && g2[2] == g[2]) r.records.push_back({c[0], g2[1], g[2], f[0] + "\\"});
                }
            }
            // The folder field is the folder's stored text plus a backslash, so "roms" gives
            // "roms\\".
            r.records.push_back({s, g[1], g[2], f[0] + "\\"});
            ++r.found;
        }
    }
    r.ok = true;
    return r;
}

// Creates the parent folders and writes one byte, so the file exists and is not empty.
void touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

}  // namespace

TEST(RomScanMessages, ExactTexts) {
    EXPECT_EQ(setup::foundMessage(0), "  Found 0 Rom Sets");
    EXPECT_EQ(setup::foundMessage(45294), "  Found 45294 Rom Sets");
    EXPECT_STREQ(setup::kScanQuestion, "This Process Cannot Be Stopped! Do you wish to Proceed?");
    EXPECT_EQ(setup::requestScan(true).question, setup::kScanQuestion);
    EXPECT_TRUE(setup::requestScan(true).merged);
}

TEST(RomFolderList, AddLoadAndClear) {
    Install in;
    EXPECT_TRUE(setup::loadRomFolders(in.paths).empty());
    // With no list file, clearing still succeeds.
    EXPECT_TRUE(setup::clearRomFolders(in.paths));  // nothing there: only the shown list empties
    in.dir.mkdir("cfg/multiarc");
    const std::string a = in.dir.mkdir("roms/a b");
    auto r1 = setup::addRomFolder(in.paths, a);
    auto r2 = setup::addRomFolder(in.paths, "/");
    // The same folder is stored again, so it appears twice in the list.
    auto r3 = setup::addRomFolder(in.paths, a);  // a second time: no test for duplicates
    ASSERT_TRUE(r1.added && r2.added && r3.added);
    // The stored form is the PathMap's stored path with its first two characters replaced by "C:".
    EXPECT_EQ(r1.storedFolder, "C:" + in.paths.stored(a).substr(2));
    EXPECT_EQ(r2.storedFolder, "C:\\");
    EXPECT_EQ(setup::loadRomFolders(in.paths), (std::vector<std::string>{r1.storedFolder, "C:\\", r1.storedFolder}));
    // Each folder is written as one quoted field on a CRLF-ended line.
    EXPECT_EQ(in.dir.read("cfg/multiarc/romdirs.txt"),
              "\"" + r1.storedFolder + "\"\r\n\"C:\\\"\r\n\"" + r1.storedFolder + "\"\r\n");
    EXPECT_TRUE(setup::clearRomFolders(in.paths));
    // Clearing removes the list file rather than leaving it empty.
    EXPECT_FALSE(in.dir.exists("cfg/multiarc/romdirs.txt"));
    EXPECT_TRUE(setup::loadRomFolders(in.paths).empty());
}

TEST(RomFolderList, OnlyAnOrdinaryFileOfThatNameIsTheList) {
    Install in;
    // A folder at the list's path loads as an empty list.
    in.dir.mkdir("cfg/multiarc/romdirs.txt");  // a folder in its place
    EXPECT_TRUE(setup::loadRomFolders(in.paths).empty());
}

TEST(RomFolderList, DriveThatCannotBeReadIsNotAvailable) {
    Install in;
    // C maps to the root, which exists; D maps to a folder that was never created.
    platform::DriveTable drives({{'C', "/"}, {'D', in.dir.path() + "/gone"}});
    auto ok = setup::chooseRomDirsDrive(drives, "c: [/]");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.folder, "/");
    // A mapped drive whose folder is gone and a letter with no mapping both give the same message.
    for (const char* text : {"d: [gone]", "e:"}) {
        auto bad = setup::chooseRomDirsDrive(drives, text);
        EXPECT_FALSE(bad.ok) << text;
        EXPECT_EQ(bad.message, "Device Not Available") << text;
    }
}

// Which entries of a rom folder make a set present.
TEST(RomScan, WhatCountsAsPresent) {
    // Only four entries count: zipped (exact-case zip), folder (sub-folder holding an ordinary
    // file), linked (symlink to a file) and linkdir (symlink to that sub-folder). Everything else
    // here is absent: wrong case, only a deeper folder, an empty folder, only a hidden file, a
    // folder named like a zip, a broken link, a fifo, a path leaving the folder, an empty name,
    // hidden names, or nothing at all.
    Install in;
    const std::string f = in.dir.mkdir("roms");
    touch(f + "/zipped.zip");
    touch(f + "/Upper.zip");           // set "upper": letter case differs
    touch(f + "/ext.ZIP");             // extension in other case
    touch(f + "/folder/rom.bin");      // sub-folder with a file
    touch(f + "/nested/deeper/r.bin"); // sub-folder with only a sub-folder
    in.dir.mkdir("roms/empty");
    touch(f + "/hiddenonly/.r.bin");   // only a hidden file
    in.dir.mkdir("roms/dirzip.zip");   // a folder named like a zip
    touch(f + "/target.bin");
    fs::create_symlink(f + "/target.bin", f + "/linked.zip");
    fs::create_symlink(f + "/folder", f + "/linkdir");
    fs::create_symlink(f + "/missing", f + "/broken.zip");
    // A named pipe with a zip's name, which must not count as a present set.
    ASSERT_EQ(::mkfifo((f + "/fifo.zip").c_str(), 0600), 0);
    touch(in.dir.path() + "/outside/x.bin");  // reachable only by leaving the folder
    touch(f + "/.dot.zip");
    touch(f + "/.dotdir/rom.bin");     // a hidden sub-folder with a file
    in.lists(
        "\"zipped\",\"Z\",\"Mame\"\n\"upper\",\"U\",\"Mame\"\n\"ext\",\"E\",\"Mame\"\n"
        "\"folder\",\"F\",\"Mame\"\n\"nested\",\"N\",\"Mame\"\n\"empty\",\"M\",\"Mame\"\n"
        "\"hiddenonly\",\"H\",\"Mame\"\n\"dirzip\",\"D\",\"Mame\"\n\"linked\",\"L\",\"Mame\"\n"
        "\"linkdir\",\"K\",\"Mame\"\n\"broken\",\"B\",\"Mame\"\n\"fifo\",\"I\",\"Mame\"\n"
        "\"../outside\",\"O\",\"Mame\"\n\"\",\"Empty name\",\"Mame\"\n\".dot\",\"Dot\",\"Mame\"\n"
        "\".dotdir\",\"Hidden folder\",\"Mame\"\n\"absent\",\"A\",\"Mame\"\n",
        "\"roms\"\n");
    auto r = in.scan(false);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.found, 4u);
    EXPECT_EQ(r.message, "  Found 4 Rom Sets");
    EXPECT_EQ(in.available(), (Records{{"zipped", "Z", "Mame", "roms\\"},
                                       {"folder", "F", "Mame", "roms\\"},
                                       {"linked", "L", "Mame", "roms\\"},
                                       {"linkdir", "K", "Mame", "roms\\"}}));
    // The reference scan reaches the same four records.
    EXPECT_EQ(referenceScan(in.paths, false).records, in.available());
}

// Tracing it: r1 holds a and b, so records a/Mame, b/Raine and a/Raine give 3. r2 holds a and the
// folder c, so c/Mame, a/Mame and a/Raine give 3. That makes 6, one per matching game list record.
TEST(RomScan, GroupedByFolderThenGameListOrderOneRecordPerEmulator) {
    Install in;
    touch(in.dir.native("r1/b.zip"));
    touch(in.dir.native("r1/a.zip"));
    touch(in.dir.native("r2/a.zip"));
    touch(in.dir.native("r2/c/c.bin"));
    // A description with a comma and doubled quotes inside its field reads back unescaped.
    in.lists("\"c\",\"Cee\",\"Mame\"\n\"a\",\"Ay, \"\"quoted\"\"\",\"Mame\"\n\"b\",\"Bee\",\"Raine\"\n"
             "\"a\",\"Ay\",\"Raine\"\n",
             "\"r1\"\n\"r2\"\n");
    auto r = in.scan(false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.found, 6u);
    EXPECT_EQ(in.available(), (Records{{"a", "Ay, \"quoted\"", "Mame", "r1\\"},
                                       {"b", "Bee", "Raine", "r1\\"},
                                       {"a", "Ay", "Raine", "r1\\"},
                                       {"c", "Cee", "Mame", "r2\\"},
                                       {"a", "Ay, \"quoted\"", "Mame", "r2\\"},
                                       {"a", "Ay", "Raine", "r2\\"}}));
}

// Tracing it: clone2/Mame is present on its own and has no clones. pac/Mame then adds clone1 and
// clone2, which are Mame; clone3 is listed only for Raine, so it is skipped. pac/Raine adds only
// clone3. clone1 is written although its zip is absent, because its parent is present.
TEST(RomScan, MergedSetsPutTheParentsClonesBeforeIt) {
    Install in;
    touch(in.dir.native("roms/pac.zip"));
    touch(in.dir.native("roms/clone2.zip"));  // a clone present on its own is also itself
    in.lists(
        "\"clone2\",\"Clone Two\",\"Mame\"\n\"pac\",\"Parent\",\"Mame\"\n\"clone1\",\"Clone One\",\"Mame\"\n"
        "\"clone3\",\"Clone Three\",\"Raine\"\n\"pac\",\"Parent R\",\"Raine\"\n",
        "\"roms\"\n");
    in.dir.writeCrlf("cfg/multiarc/clones.txt",
                     "\"clone1\",\"pac\"\n\"other\",\"x\"\n\"clone3\",\"pac\"\n\"clone2\",\"pac\"\n");
    auto r = in.scan(true);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.found, 3u);  // clone2, pac for Mame, pac for Raine; the clones written for a parent do not count
    EXPECT_EQ(in.available(), (Records{{"clone2", "Clone Two", "Mame", "roms\\"},
                                       {"clone1", "Clone One", "Mame", "roms\\"},
                                       {"clone2", "Clone Two", "Mame", "roms\\"},
                                       {"pac", "Parent", "Mame", "roms\\"},
                                       {"clone3", "Clone Three", "Raine", "roms\\"},
                                       {"pac", "Parent R", "Raine", "roms\\"}}));
    // records counts every written line, clone records included.
    EXPECT_EQ(r.records, 6u);
    auto ref = referenceScan(in.paths, true);
    EXPECT_EQ(ref.records, in.available());
    EXPECT_EQ(ref.found, r.found);
}

TEST(RomScan, EmptyFolderListFindsNothingAndNeedsNoOtherList) {
    Install in;
    // An empty folder list means the folder loop never runs.
    in.dir.writeCrlf("cfg/multiarc/romdirs.txt", "");
    in.dir.writeCrlf("cfg/multiarc/available.txt", "\"old\",\"Old\",\"Mame\",\"x\\\"\n");
    auto r = in.scan(true);  // no game list, no clone list: never opened
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, "  Found 0 Rom Sets");
    // The old available list is overwritten with nothing.
    EXPECT_EQ(in.dir.read("cfg/multiarc/available.txt"), "");
}

TEST(RomScan, MergedWithoutCloneListFailsOnlyWhenAParentIsFound) {
    Install in;
    in.dir.mkdir("roms");
    in.lists("\"pac\",\"P\",\"Mame\"\n", "\"roms\"\n");
    // With no parent present, the clone list is never needed, so the first scan succeeds.
    EXPECT_TRUE(in.scan(true).ok);
    touch(in.dir.native("roms/pac.zip"));
    auto r = in.scan(true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Please Reconfigure Rom Directories");
}

// Every failure leaves the user's available-games list byte for byte as it was.
TEST(RomScan, FailureKeepsThePreviousListByteIdentical) {
    // Each case takes a working two-folder install and breaks one input or the output file.
    struct Case {
        const char* name;
        std::function<void(Install&)> arrange;
    } cases[] = {
        {"no rom folder list", [](Install& in) { fs::remove(in.dir.native("cfg/multiarc/romdirs.txt")); }},
        {"no game list", [](Install& in) { fs::remove(in.dir.native("cfg/multiarc/multigames.txt")); }},
        {"second folder gone", [](Install& in) { fs::remove_all(in.dir.native("r2")); }},
        {"folder is a file",
         [](Install& in) {
             fs::remove_all(in.dir.native("r2"));
             in.dir.write("r2", "not a folder");
         }},
        {"folder on no drive", [](Install& in) { in.dir.writeCrlf("cfg/multiarc/romdirs.txt", "\"r1\"\n\"Q:\\roms\"\n"); }},
        {"list is read-only", [](Install& in) { ::chmod(in.dir.native("cfg/multiarc/available.txt").c_str(), 0444); }},
        {"list is a folder's name",
         [](Install& in) {
             fs::remove(in.dir.native("cfg/multiarc/available.txt"));
             in.dir.mkdir("cfg/multiarc/available.txt/keep");
         }},
    };
    // The old text holds a malformed line, so a rewrite through the record parser would not pass
    // the byte comparison.
    const std::string old = "\"kept\",\"Kept \"\"as\"\" is\",\"Mame\",\"C:\\old\\\"\r\n\"odd\" , x\r\n";
    for (const Case& c : cases) {
        Install in;
        touch(in.dir.native("r1/a.zip"));
        touch(in.dir.native("r2/a.zip"));
        in.lists("\"a\",\"A\",\"Mame\"\n", "\"r1\"\n\"r2\"\n");
        in.dir.write("cfg/multiarc/available.txt", old);
        c.arrange(in);
        // Taken after arrange, since two cases change or remove the file itself.
        const std::string before = in.dir.read("cfg/multiarc/available.txt");
        auto r = in.scan(false);
        EXPECT_TRUE(r.ran) << c.name;
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, "Please Reconfigure Rom Directories") << c.name;
        EXPECT_EQ(in.dir.read("cfg/multiarc/available.txt"), before) << c.name;
        // When available.txt is still a regular file, it holds exactly the text written before.
        if (fs::is_regular_file(in.dir.native("cfg/multiarc/available.txt"))) EXPECT_EQ(before, old) << c.name;
        // referenceScan never writes, so it succeeds only in the two cases where just the output
        // is broken; in every other case it must fail too.
        EXPECT_FALSE(referenceScan(in.paths, false).ok && std::string(c.name) != "list is read-only" &&
                     std::string(c.name) != "list is a folder's name")
            << c.name;
    }
}

TEST(RomScan, AnsweringNoChangesNothing) {
    Install in;
    touch(in.dir.native("roms/a.zip"));
    in.lists("\"a\",\"A\",\"Mame\"\n", "\"roms\"\n");
    in.dir.write("cfg/multiarc/available.txt", "old");
    int calls = 0;
    // The fourth argument is a progress callback given each set name.
    auto r = setup::runScan(in.paths, setup::requestScan(false), false, [&](std::string_view) { ++calls; });
    // Answering no means no scan ran, no message, and no progress call.
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(in.dir.read("cfg/multiarc/available.txt"), "old");
}

// Progress is reported for every set tested, present or not, in folder then game list order.
TEST(RomScan, ProgressNamesEverySetTestedInEveryFolder) {
    Install in;
    in.dir.mkdir("r1");
    in.dir.mkdir("r2");
    in.lists("\"a\",\"A\",\"Mame\"\n\"b\",\"B\",\"Mame\"\n", "\"r1\"\n\"r2\"\n");
    std::vector<std::string> seen;
    auto r = setup::runScan(in.paths, setup::requestScan(false), true,
                            [&](std::string_view s) { seen.emplace_back(s); });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a", "b"}));
}

// The scan gives exactly what the step-by-step scan gives, on a few thousand real sets with
// their real clones, in two folders of zips, wrong-case zips and sub-folders.
TEST(RomScan, SameRecordsAsTheStepByStepScanOnRealSets) {
    Install in;
    std::vector<std::pair<std::string, std::string>> sets;
    {
        // Because of &&, i advances only on lines that parse, so every 16th parsed entry is kept.
        std::ifstream list(std::string(QUIRN_TEST_DATA) + "/arcade-listfull-0.251.lst", std::ios::binary);
        std::string line;
        std::size_t i = 0;
        while (std::getline(list, line))
            if (auto e = setup::parseListLine(line, setup::ListLayout::Words); e && i++ % 16 == 0)
                sets.emplace_back(e->name, e->description);
    }
    ASSERT_GT(sets.size(), 2800u);
    std::set<std::string> chosen;
    for (auto& s : sets) chosen.insert(s.first);

    std::string games;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        games += core::formatRecord({sets[i].first, sets[i].second, "Mame"});
        // Every seventh set is also listed for Raine, so one name can have two emulators.
        if (i % 7 == 0) games += core::formatRecord({sets[i].first, sets[i].second + " (R)", "Raine"});
    }
    std::string clones;
    std::size_t cloneCount = 0;
    {
        std::ifstream list(std::string(QUIRN_TEST_DATA) + "/arcade-listclones-0.251.lst", std::ios::binary);
        std::string clone, parent;
        // The first line of the clone file is read and dropped before the pairs.
        std::getline(list, clone);
        while (list >> clone >> parent) {
            // A pair is kept when either its clone or its parent is among the chosen sets.
            if (!chosen.count(clone) && !chosen.count(parent)) continue;
            clones += core::formatRecord({clone, parent});
            ++cloneCount;
        }
    }
    ASSERT_GT(cloneCount, 1000u);
    in.dir.write("cfg/multiarc/multigames.txt", games);
    in.dir.write("cfg/multiarc/clones.txt", clones);
    // One folder is relative to the install; the other is written in drive-letter form for
    // roms/two.
    in.dir.write("cfg/multiarc/romdirs.txt", core::formatRecord({"roms\\one"}) + core::formatRecord({"C:" + in.paths.stored(in.dir.native("roms/two")).substr(2)}));
    // Present: every third set as a zip in one, every fifth in two; some as sub-folders,
    // some only with a wrong-case name or as empty folders.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::string& s = sets[i].first;
        if (i % 3 == 0) touch(in.dir.native("roms/one/" + s + ".zip"));
        if (i % 5 == 0) touch(in.dir.native("roms/two/" + s + ".zip"));
        if (i % 11 == 1) touch(in.dir.native("roms/one/" + s + "/rom.bin"));
        if (i % 13 == 2) in.dir.mkdir("roms/two/" + s);
        if (i % 17 == 4) touch(in.dir.native("roms/two/" + s + ".Zip"));
    }
    for (bool merged : {false, true}) {
        // Computed before the real scan, which overwrites available.txt; the reference never reads
        // that file.
        auto ref = referenceScan(in.paths, merged);
        ASSERT_TRUE(ref.ok);
        auto r = in.scan(merged);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(r.found, ref.found) << merged;
        EXPECT_GT(ref.found, 1500u);
        Records got = in.available();
        ASSERT_EQ(got.size(), ref.records.size()) << merged;
        EXPECT_TRUE(got == ref.records) << merged;
        // Merged mode adds clone records, so more lines are written than sets found.
        if (merged) EXPECT_GT(got.size(), ref.found);  // clone records were written
        EXPECT_EQ(setup::scanRecords(in.paths, merged).records, ref.records);
    }
}
