// The settings store and the catalog lists on hostile and failing files: a save that fails
// says why, a lone CR ends a line for the reader and the writer alike, a special file never
// blocks, and lists are replaced whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/startup.h"
#include "child_process.h"
#include "core/catalog.h"
#include "core/keys.h"
#include "core/settings_store.h"
#include "testutil.h"

namespace fs = std::filesystem;
using core::SettingsStore;
using platform::FileError;
using testutil::TempDir;

namespace {

// Sorted, so a comparison does not depend on the order in which the directory lists its entries.
std::vector<std::string> allEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fails the test when `fn` has not returned within 5 s; a blocked FIFO reader is released.
template <typename Fn>
auto withinSeconds(Fn fn, const std::string& fifo) {
    // `fn` runs on a thread of its own, so a call stuck on a FIFO can be timed out here.
    auto fut = std::async(std::launch::async, fn);
    // A reader blocked in opening a FIFO returns once a writer opens it; the non-blocking open
    // does that without this thread blocking too, and the close then gives the reader end of file.
    if (fut.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked for 5 s on " << fifo;
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    // `get` still waits for `fn` to end, so the test goes on only once the call has returned, and
    // it gives the call's value.
    return fut.get();
}

}  // namespace

TEST(SettingsSafety, LoneCrAtTheEndReadsTheSameBeforeAndAfterAWrite) {
    struct Row {
        const char* what;
        const char* section;
        const char* key;
        const char* before;
        const char* after;  // the whole file after the write
    } rows[] = {
        {"another section", "Emu_Dirs", "Mame", "[QUIRN]\r\nSkin=None\r",
         "[QUIRN]\r\nSkin=None\r\n[Emu_Dirs]\r\nMame=v\r\n"},
        {"a new key in the same section", "QUIRN", "History", "[QUIRN]\r\nSkin=None\r",
         "[QUIRN]\r\nSkin=None\r\nHistory=v\r\n"},
        {"the key itself", "QUIRN", "Skin", "[QUIRN]\r\nSkin=None\r", "[QUIRN]\r\nSkin=v\r"},
        {"no line end at all", "Emu_Dirs", "Mame", "[QUIRN]\r\nSkin=None",
         "[QUIRN]\r\nSkin=None\r\n[Emu_Dirs]\r\nMame=v\r\n"},
        {"LF only", "QUIRN", "History", "[QUIRN]\nSkin=None\n", "[QUIRN]\nSkin=None\nHistory=v\r\n"},
    };
    // Each row starts from a fresh folder holding only its `before` text.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir t;
        const std::string p = t.write("quirn.ini", row.before);
        // Before any write, the lone CR already ends the Skin line, so the value reads as None and
        // not "None\r".
        EXPECT_EQ(SettingsStore::readNative("QUIRN", "Skin", "", 50, p).text, "None");
        ASSERT_TRUE(SettingsStore::writeNative(row.section, row.key, "v", p).ok());
        // A lone CR at the end gets its LF before new lines are added, and every added line ends
        // in CR LF; a replaced line keeps its own end ("Skin=v\r"), and LF-only lines keep their
        // LF.
        EXPECT_EQ(t.read("quirn.ini"), row.after);
        // Skin keeps None unless the row wrote Skin itself; the written key then reads back "v".
        const std::string skin = std::string(row.key) == "Skin" ? "v" : "None";
        EXPECT_EQ(SettingsStore::readNative("QUIRN", "Skin", "", 50, p).text, skin);
        EXPECT_EQ(SettingsStore::readNative(row.section, row.key, "", 50, p).text, "v");
    }
}

TEST(SettingsSafety, FailedSavesSayWhy) {
    TempDir t;
    t.mkdir("cfg");
    const std::string ro = t.write("cfg/ro.ini", "[QUIRN]\r\nSkin=None\r\n");
    ::chmod(ro.c_str(), 0444);
    const std::string fifo = t.native("cfg/fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string target = t.write("outside.txt", "user data");
    // The link points out of cfg at a file of the user's, whose bytes must survive the save.
    fs::create_symlink(target, t.native("cfg/link.ini"));
    const std::string big = t.write("cfg/big.ini", "");
    // The file grows as a sparse file 10 bytes past the limit, so it costs no disk.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(platform::kProfileLimit) + 10), 0);
    struct Row {
        const char* what;
        std::string file;
        const char* key;
        const char* value;
        FileError error;
        const char* reason;
    } rows[] = {
        {"read-only file", ro, "Skin", "x", FileError::ReadOnly, "the file is read-only"},
        {"no folder", t.native("nocfg/quirn.ini"), "Skin", "x", FileError::Missing,
         "the file or its folder does not exist"},
        {"a FIFO", fifo, "Skin", "x", FileError::NotOrdinary, "it is not an ordinary file"},
        {"a link", t.native("cfg/link.ini"), "Skin", "x", FileError::Link,
         "the file is a link, which the launcher does not replace"},
        {"a huge file", big, "Skin", "x", FileError::TooLarge, "the file is too large"},
        {"a line break in the value", t.native("cfg/new.ini"), "Skin", "a\r\nb", FileError::Invalid,
         "the text cannot be stored in the file"},
        {"a key that reads as a comment", t.native("cfg/new.ini"), ";Skin", "x", FileError::Invalid,
         "the text cannot be stored in the file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each save goes through `withinSeconds`, so a save that blocks on the FIFO fails the test
        // instead of hanging it.
        const platform::FileResult r = withinSeconds(
            [&] { return SettingsStore::writeNative("QUIRN", row.key, row.value, row.file); }, fifo);
        EXPECT_EQ(r.error, row.error);
        EXPECT_EQ(r.reason, row.reason);
    }
    // After all the refusals, no file changed, the link is still a link, the huge file kept its
    // size, and cfg holds only its four files: the refused saves to new.ini left neither that file
    // nor a temporary copy.
    EXPECT_EQ(t.read("cfg/ro.ini"), "[QUIRN]\r\nSkin=None\r\n");
    EXPECT_EQ(t.read("outside.txt"), "user data");
    EXPECT_TRUE(fs::is_symlink(t.native("cfg/link.ini")));
    EXPECT_EQ(fs::file_size(big), platform::kProfileLimit + 10);
    EXPECT_EQ(allEntries(t.native("cfg")),
              (std::vector<std::string>{"big.ini", "fifo.ini", "link.ini", "ro.ini"}));

    // A save that works says so.
    platform::PathMap paths(t.path());
    // A path relative to the install folder, with backslashes, goes through the PathMap;
    // cfg/quirn.ini did not exist before this save.
    EXPECT_TRUE(SettingsStore(paths).write("QUIRN", "Skin", "Blue", "cfg\\quirn.ini").ok());
}

TEST(SettingsSafety, SpecialSettingsFilesNeverBlockTheStart) {
    TempDir t;
    t.mkdir("cfg");
    const std::string fifo = t.native("cfg/quirn.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The file is made and removed so a link can take its name; the link leads to /dev/zero, which
    // never ends.
    t.write("cfg/quirn2.ini", "");
    fs::remove(t.native("cfg/quirn2.ini"));
    fs::create_symlink("/dev/zero", t.native("cfg/quirn2.ini"));

    // Reading a FIFO settings file gives the default at once.
    const std::string skin = withinSeconds(
        [&] { return SettingsStore::readNative("QUIRN", "Skin", "None", 50, fifo).text; }, fifo);
    EXPECT_EQ(skin, "None");
    // The link to /dev/zero gives the empty default rather than a read that never ends.
    const std::string dirs = withinSeconds(
        [&] { return SettingsStore::readNative("Emu_Dirs", "Mame", "", 100, t.native("cfg/quirn2.ini")).text; },
        fifo);
    EXPECT_EQ(dirs, "");
    // Loading the drive table reads past both special files; the test expects one drive, with C at
    // "/".
    const platform::DriveTable drives = withinSeconds([&] { return core::loadDriveTable(t.path()); }, fifo);
    ASSERT_EQ(drives.drives().size(), 1u);
    EXPECT_EQ(drives.root('C'), "/");
}

TEST(CatalogSafety, SpecialAndHugeListsAreRefusedWithTheirReason) {
    TempDir t;
    t.mkdir("cfg/multiarc");
    const std::string fifo = t.native("cfg/multiarc/multigames.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A link to a device is refused as NotOrdinary, like the FIFO.
    fs::create_symlink("/dev/zero", t.native("cfg/multiarc/clones.txt"));
    const std::string big = t.write("cfg/multiarc/available.txt", "");
    // One byte over the list limit, sparse, so it is refused on its size alone.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(core::kSetListLimit) + 1), 0);
    struct Row {
        const char* file;
        FileError error;
    } rows[] = {
        {"cfg\\multiarc\\multigames.txt", FileError::NotOrdinary},
        {"cfg\\multiarc\\clones.txt", FileError::NotOrdinary},
        {"cfg\\multiarc\\available.txt", FileError::TooLarge},
        {"cfg\\multiarc\\romdirs.txt", FileError::Missing},
    };
    platform::PathMap paths(t.path());
    core::Catalog catalog(paths);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        core::CatalogInfo info;
        // Each read runs under the five-second guard, since the first row is a FIFO.
        const auto records = withinSeconds([&] { return catalog.read(row.file, 3, &info); }, fifo);
        EXPECT_FALSE(records.has_value());
        EXPECT_EQ(info.file.error, row.error);
        // The message is the list's name in backslash form and the reason from the read, e.g.
        // "...cannot be read: it is not an ordinary file.".
        const std::string message = core::readFailureMessage(row.file, info.file);
        EXPECT_EQ(message, std::string("The list \"") + row.file + "\" cannot be read: " + info.file.reason + ".");
    }
}

TEST(CatalogSafety, StartupNamesTheListAndWhyItCannotBeRead) {
    TempDir t;
    t.mkdir("cfg/computer");
    const std::string fifo = t.native("cfg/computer/computer.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    platform::PathMap paths(t.path());
    SettingsStore store(paths);
    core::Catalog catalog(paths);
    // The start runs under the guard too: the FIFO must be refused, not waited on.
    const app::StartupResult r = withinSeconds([&] { return app::loadMainWindow(store, catalog); }, fifo);
    EXPECT_FALSE(r.ok);
    // The list that stops the start is named as the user writes it, relative to the install folder
    // with backslashes.
    EXPECT_EQ(r.missingFile, "cfg\\computer\\computer.txt");
    EXPECT_EQ(r.message,
              "The list \"cfg\\computer\\computer.txt\" cannot be read: it is not an ordinary file.\n"
              "The launcher cannot start without it.");
}

TEST(CatalogSafety, EachListHasACapThatFitsWhatItHolds) {
    // Sparse files: a size over a cap costs the test no disk. Zero bytes make one line with
    // no break, which a list under its cap passes over as one overlong record.
    constexpr std::uint64_t MB = 1ull << 20;
    struct Row {
        const char* file;
        std::uint64_t size;
        const char* reason;  // "" when read
    } rows[] = {
        {keys::kArcadeEmus, MB + 1, "the file is larger than 1 MB, the most this list may hold"},
        {keys::kCategories, MB + 1, "the file is larger than 1 MB, the most this list may hold"},
        {keys::kConsoleSystems, MB + 1, "the file is larger than 1 MB, the most this list may hold"},
        {keys::kSimulators, MB, ""},
        {keys::kGameList, MB + 1, ""},
        {keys::kCloneList, 64 * MB, ""},
        {keys::kGameList, 256 * MB + 1, "the file is larger than 256 MB, the most this list may hold"},
        {keys::kAvailableList, 256 * MB + 1, "the file is larger than 256 MB, the most this list may hold"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " of " + std::to_string(row.size));
        TempDir t;
        platform::PathMap paths(t.path());
        // Each list is a new empty file, then grown sparse to the row's size.
        const std::string native = t.write(row.file, "");
        ASSERT_EQ(::truncate(native.c_str(), static_cast<off_t>(row.size)), 0);
        core::CatalogInfo info;
        const auto records = core::Catalog(paths).read(row.file, 2, &info);
        EXPECT_EQ(info.file.reason, row.reason);
        // A non-empty reason marks a row whose list must be refused.
        if (*row.reason) {
            EXPECT_FALSE(records.has_value());
            EXPECT_EQ(info.file.error, FileError::TooLarge);
        } else {
            ASSERT_TRUE(records.has_value());
            EXPECT_TRUE(records->empty());
            // A list that is read gives no record and counts its zeros as one line over the bound.
            EXPECT_EQ(info.longLines, 1u);
        }
    }

    // The start names the list and its cap.
    TempDir t;
    // These lists hold a record each, and multiarc.txt is then grown to 1 MB + 1 bytes, so the
    // start stops on it and names its cap.
    t.writeAll({{"cfg/computer/computer.txt", "\"Amiga\"\n"},
                {"cfg/handheld/handheld.txt", "\"Lynx\"\n"},
                {"cfg/multiarc/cat/cats.txt", "\"Capcom\"\n"},
                {"cfg/computer/computeremus.txt", "\"Amiga\",\"UAE\"\n"}});
    const std::string emus = t.write("cfg/multiarc/multiarc.txt", "");
    ASSERT_EQ(::truncate(emus.c_str(), static_cast<off_t>(MB + 1)), 0);
    platform::PathMap paths(t.path());
    const app::StartupResult r = app::loadMainWindow(SettingsStore(paths), core::Catalog(paths));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              "The list \"cfg\\multiarc\\multiarc.txt\" cannot be read: the file is larger than 1 MB, "
              "the most this list may hold.\nThe launcher cannot start without it.");
}

TEST(CatalogSafety, AppendEndsTheListAndKeepsLinks) {
    // One record added in place, and a batch replacing the list: the same refusals.
    for (bool batch : {false, true}) {
        // A batch carries the one record in a list of one, so both ways are checked with the same
        // record.
        auto append = [&](const std::string& file, const core::Record& r) {
            return batch ? core::Catalog::appendAllNative(file, {r}) : core::Catalog::appendNative(file, r);
        };
        TempDir t;
        const std::string list = t.write("cfg/multiarc/romdirs.txt", "\"C:\\roms\"");  // unended last line
        // The unended last line gets its CR LF before the new record is written after it.
        ASSERT_TRUE(append(list, {"D:\\more roms"}).ok());
        EXPECT_EQ(t.read("cfg/multiarc/romdirs.txt"), "\"C:\\roms\"\r\n\"D:\\more roms\"\r\n");

        // A list that is a link is not followed out of the install folder.
        const std::string outside = t.write("outside/list.txt", "\"theirs\"\r\n");
        const std::string link = t.native("cfg/multiarc/available.txt");
        fs::create_symlink(outside, link);
        // A link gives Link for both ways; the file it points to and the link itself stay as they
        // were.
        const platform::FileResult r = append(link, {"a", "b", "c", "d"});
        EXPECT_EQ(r.error, FileError::Link);
        EXPECT_EQ(t.read("outside/list.txt"), "\"theirs\"\r\n");
        EXPECT_TRUE(fs::is_symlink(link));

        // A read-only list stays as it is.
        const std::string ro = t.write("cfg/multiarc/ro.txt", "\"x\"\r\n");
        ::chmod(ro.c_str(), 0444);
        // A read-only list gives ReadOnly and keeps its text.
        EXPECT_EQ(append(ro, {"y"}).error, FileError::ReadOnly);
        EXPECT_EQ(t.read("cfg/multiarc/ro.txt"), "\"x\"\r\n");
        // Only the three names are left: the refused appends left no temporary copy in the folder.
        EXPECT_EQ(allEntries(t.native("cfg/multiarc")),
                  (std::vector<std::string>{"available.txt", "ro.txt", "romdirs.txt"}));
    }
}

TEST(CatalogSafety, AppendOnAFullDiskLeavesTheListAsItWas) {
    TempDir t;
    const std::string dir = t.mkdir("cfg");
    // The small disk is mounted in a child, so the mount and its private view end with that
    // process.
    const auto got = testchild::run([&] {
        // Where the system refuses the mount, the child sends back the skip text and the parent
        // skips the test.
        if (!testchild::mountSmallDisk(dir, 8 * 1024)) return std::string(testchild::kSkip);
        const std::string list = platform::joinPath(dir, "romdirs.txt");
        // The list fills the disk to its last byte: one more record, in place or in a new
        // copy of the list, does not fit.
        std::string bytes;
        // Records are added until the text is within 40 bytes of 8192; the last record's field is
        // sized so the total is exactly 8192, since formatRecord adds 4 bytes (two quotes, CR LF)
        // to a one-field record.
        for (int i = 0; bytes.size() < 8 * 1024 - 40; ++i) bytes += core::formatRecord({"C:\\roms\\" + std::to_string(i)});
        bytes += core::formatRecord({std::string(8 * 1024 - bytes.size() - 4, 'x')});
        // Any other size, or a failed first write, is reported as a setup fault rather than as the
        // outcome under test.
        if (bytes.size() != 8 * 1024 || !platform::atomicWrite(list, bytes).ok()) return std::string("setup failed");
        std::string out;
        for (bool batch : {false, true}) {
            const platform::FileResult r = batch ? core::Catalog::appendAllNative(list, {{"D:\\more"}, {"E:\\"}})
                                                 : core::Catalog::appendNative(list, {"D:\\more"});
            std::string after;
            platform::readFile(list, after);
            std::string entries;
            for (const auto& e : allEntries(dir)) entries += e + ";";
            // One line for each way: the reason, whether the list kept its bytes, and the folder's
            // entries.
            out += r.reason + "|" + (after == bytes ? "same" : "changed") + "|" + entries + "\n";
        }
        return out;
    });
    ASSERT_TRUE(got.has_value());
    if (*got == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    // Both ways report the full disk, keep the list and leave no temporary copy beside it.
    EXPECT_EQ(*got, "the disk is full|same|romdirs.txt;\nthe disk is full|same|romdirs.txt;\n");
}

TEST(CatalogSafety, ListWriterBuildsANewListThatReplacesTheOldAtOnce) {
    TempDir t;
    const std::string list = t.write("cfg/multiarc/available.txt", "\"old\",\"Old\",\"Mame\",\"C:\\roms\\\"\r\n");
    {
        // The writer builds the new list aside; the file at `list` keeps its old text until the
        // commit.
        core::ListWriter w(list);
        ASSERT_TRUE(w.add({"pacman", "Pac-Man", "Mame", "C:\\roms\\"}));
        // Readers still see the old list while the new one is being built.
        auto now = core::Catalog::readNative(list, 4);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->size(), 1u);
        EXPECT_EQ((*now)[0][0], "old");
    }  // not committed: the old list stays
    // The writer was destroyed without a commit, so its records were dropped and the old list
    // stayed.
    EXPECT_EQ(core::Catalog::readNative(list, 4)->at(0)[0], "old");

    core::ListWriter w(list);
    const core::Record a{"pacman", "Pac-Man, \"Puck\"", "Mame", "C:\\roms\\"};
    const core::Record b{"galaga", "Galaga", "Mame", "D:\\my roms\\"};
    ASSERT_TRUE(w.add(a) && w.add(b));
    // The commit puts the new list in place of the old as a whole.
    ASSERT_TRUE(w.commit().ok());
    EXPECT_EQ(*core::Catalog::readNative(list, 4), (std::vector<core::Record>{a, b}));
    // No temporary file is left next to the committed list.
    EXPECT_EQ(allEntries(t.native("cfg/multiarc")), std::vector<std::string>{"available.txt"});
}

TEST(CatalogSafety, StartupRemovesTempFilesOfKilledWriters) {
    TempDir t;
    // All the lists the start loads are made empty, so that the start here succeeds.
    for (const char* list : {"cfg/computer/computer.txt", "cfg/handheld/handheld.txt",
                             "cfg/multiarc/cat/cats.txt", "cfg/computer/computeremus.txt",
                             "cfg/multiarc/multiarc.txt", "cfg/singlearc/single.txt",
                             "cfg/simulator/sims.txt", "cfg/console/console.txt",
                             "cfg/console/consoleemus.txt", "cfg/handheld/handheldemus.txt"})
        t.write(list, "");
    t.mkdir("cfg/gameini");
    // Writers in cfg, cfg/multiarc and cfg/gameini, killed before their rename.
    for (const char* target : {"cfg/quirn.ini", "cfg/multiarc/available.txt", "cfg/gameini/Mame.bak"}) {
        const std::string path = t.native(target);
        // `_exit` ends the child without running destructors, so the writer's temporary file stays
        // as if the writer had been killed before its rename.
        ASSERT_TRUE(testchild::run([&] {
            platform::AtomicFile f(path);
            f.append("half");
            ::_exit(0);
            // Never reached; it gives the lambda the string return type `run` takes.
            return std::string();
        }).has_value());
    }
    // An ordinary file in the same folder, whose name is not a temporary one: the cleanup must
    // leave it.
    t.write("cfg/gameini/.keep", "");
    // Counts the entries with a temporary name in the three folders the killed writers used.
    auto temps = [&] {
        int n = 0;
        for (const char* dir : {"cfg", "cfg/multiarc", "cfg/gameini"})
            for (const auto& e : allEntries(t.native(dir))) n += platform::isTempName(e);
        return n;
    };
    // One temporary file for each killed writer.
    ASSERT_EQ(temps(), 3);
    platform::PathMap paths(t.path());
    SettingsStore store(paths);
    core::Catalog catalog(paths);
    ASSERT_TRUE(app::loadMainWindow(store, catalog).ok);
    // The start removed all three.
    EXPECT_EQ(temps(), 0);
    EXPECT_TRUE(t.exists("cfg/gameini/.keep"));
}

TEST(SettingsSafety, EachFailedSaveIsToldOnceInPlainWords) {
    // Failure results built from an error alone, so the notices can be driven without a failing
    // file.
    const auto readOnly = platform::fileResult(FileError::ReadOnly);
    const auto full = platform::fileResult(FileError::DiskFull);
    core::SaveNotices notices;
    struct Step {
        const char* file;
        platform::FileResult result;
        bool list;
        std::string told;
    } steps[] = {
        {"cfg\\quirn.ini", readOnly, false,
         "The setting could not be saved in \"cfg\\quirn.ini\": the file is read-only."},
        {"cfg\\quirn.ini", readOnly, false, ""},  // told already
        {"cfg\\quirn2.ini", readOnly, false,
         "The setting could not be saved in \"cfg\\quirn2.ini\": the file is read-only."},
        {"cfg\\quirn.ini", full, false,  // a new reason is told
         "The setting could not be saved in \"cfg\\quirn.ini\": the disk is full."},
        {"cfg\\quirn.ini", {}, false, ""},  // saved again
        {"cfg\\quirn.ini", full, false,
         "The setting could not be saved in \"cfg\\quirn.ini\": the disk is full."},
        {"cfg\\multiarc\\romdirs.txt", full, true,
         "The list could not be saved in \"cfg\\multiarc\\romdirs.txt\": the disk is full."},
    };
    // A failure is told when its file's reason differs from the one last told for that file, and
    // empty otherwise; a success clears the file, so the same failure after it is told again, and
    // the list flag words it as a list rather than a setting.
    for (const Step& s : steps) EXPECT_EQ(notices.note(s.file, s.result, s.list), s.told) << s.file;
}
