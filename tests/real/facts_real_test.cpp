// The machine facts of Debian's mame, built for real from its -listxml, against a count this
// test makes itself from the same program's output, without the launcher's reader: a plain
// scan of the list's lines (the emulator writes one element a line, each <machine ...> tag
// whole on its line).
//
// Skipped, naming the package, when mame is not installed. Needs no display.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "facts/build.h"
#include "facts/facts_db.h"
#include "facts/filter.h"

namespace {

constexpr const char* kMame = "/usr/games/mame";

// What the test counts itself, per listable (non-device) set.
struct Count {
    std::size_t sets = 0, devices = 0, listable = 0, clones = 0, bios = 0, mechanical = 0, preliminary = 0,
                good = 0, allHidden = 0, eighties = 0, namco = 0;
};

bool has(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

// The years the year text allows, by the list's own forms: 4 characters of digits, trailing
// '?' standing for any digit, an optional final '?' for an unsure year.
bool inEighties(const std::string& year) {
    if (year.size() < 4 || year.compare(0, 3, "198") != 0) return false;
    return year[3] != '?' || year.size() == 4;  // "198?" spans 1980-1989; "1987?" is 1987
}

Count countFromList() {
    Count c;
    FILE* p = ::popen((std::string(kMame) + " -listxml 2>/dev/null").c_str(), "r");
    if (!p) return c;
    std::string line, year, maker;
    bool device = false, clone = false, bios = false, mech = false, prelim = false, good = false;
    char buf[65536];
    while (std::fgets(buf, sizeof buf, p)) {
        line = buf;
        if (has(line, "\t<machine ")) {
            device = has(line, " isdevice=\"yes\"");
            clone = has(line, " cloneof=\"");
            bios = has(line, " isbios=\"yes\"");
            mech = has(line, " ismechanical=\"yes\"");
            prelim = good = false;
            year.clear();
            maker.clear();
        } else if (has(line, "<year>")) {
            year = line.substr(line.find('>') + 1, line.find("</") - line.find('>') - 1);
        } else if (has(line, "<manufacturer>")) {
            maker = line.substr(line.find('>') + 1, line.find("</") - line.find('>') - 1);
        } else if (has(line, "<driver status=\"preliminary\"")) {
            prelim = true;
        } else if (has(line, "<driver status=\"good\"")) {
            good = true;
        } else if (has(line, "</machine>")) {
            ++c.sets;
            if (device) {
                ++c.devices;
                continue;
            }
            ++c.listable;
            c.clones += clone, c.bios += bios, c.mechanical += mech, c.preliminary += prelim, c.good += good;
            c.allHidden += !(clone || bios || mech || prelim);
            c.eighties += inEighties(year);
            c.namco += maker == "Namco";
        }
    }
    ::pclose(p);
    return c;
}

std::size_t passing(const facts::Summary& s, const facts::Filter& f) {
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < s.size(); ++i) n += facts::matches(f, s, i);
    return n;
}

}  // namespace

TEST(RealFacts, FiltersCountWhatTheEmulatorsOwnListSays) {
    struct stat st {};
    if (::stat(kMame, &st) != 0) GTEST_SKIP() << "Debian package mame is not installed (" << kMame << ")";
    // An install folder of its own, removed however the test ends.
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("quirn-realfacts-" + std::to_string(::getpid()));
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    const std::filesystem::path& dir = folder.path;
    std::filesystem::create_directories(dir / "cfg");

    facts::BuildRequest req;
    req.emulator = "Mame";
    req.program = kMame;
    req.database = (dir / "cfg/facts.db").string();
    facts::BuildProgress progress;
    const facts::BuildResult r = facts::buildFacts(req, progress);
    ASSERT_TRUE(r.ok()) << r.message;

    core::DbResult why;
    auto store = facts::FactsStore::open(req.database, why);
    ASSERT_TRUE(store) << why.reason;
    std::string error;
    const auto summary = store->summary("Mame", error);
    ASSERT_TRUE(summary) << error;
    EXPECT_EQ(store->freshness("Mame", platform::fileStamp(kMame)), facts::Freshness::Current);

    const Count c = countFromList();
    ASSERT_GT(c.sets, 0u);
    EXPECT_EQ(summary->size(), c.sets);
    EXPECT_EQ(r.sets, c.sets);
    facts::Filter f;
    EXPECT_EQ(passing(*summary, f), c.listable);  // devices are never listed
    f.hideClones = true;
    EXPECT_EQ(passing(*summary, f), c.listable - c.clones);
    f = {};
    f.hideBios = true;
    EXPECT_EQ(passing(*summary, f), c.listable - c.bios);
    f = {};
    f.hideMechanical = true;
    EXPECT_EQ(passing(*summary, f), c.listable - c.mechanical);
    f = {};
    f.hideNotWorking = true;
    EXPECT_EQ(passing(*summary, f), c.listable - c.preliminary);
    f.hideClones = f.hideBios = f.hideMechanical = true;
    EXPECT_EQ(passing(*summary, f), c.allHidden);
    f = {};
    f.yearFrom = 1980;
    f.yearTo = 1989;
    EXPECT_EQ(passing(*summary, f), c.eighties);
    f = {};
    f.manufacturer = "Namco";
    EXPECT_EQ(passing(*summary, f), c.namco);

    // Debian 12's mame 0.251, as counted when the issue was written.
    if (r.listBuild == "0.251 (unknown)") {
        EXPECT_EQ(c.sets, 45294u);
        EXPECT_EQ(c.devices, 5848u);
        EXPECT_EQ(c.bios, 74u);
        EXPECT_EQ(c.clones, 26051u);
        EXPECT_EQ(c.mechanical, 15505u);
        EXPECT_EQ(c.good, 10562u);
    }
}
