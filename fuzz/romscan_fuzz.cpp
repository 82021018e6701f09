// The rom scan: which sets of the game list are in the user's rom folders. Input: one byte of
// flags (bit 0 "Merged Sets", bit 1 a clone list is there, bits 2-3 the rom folder list),
// then the game list's bytes, NUL, the clone list's bytes, NUL, the folders' listing: one
// entry a line, its first byte the folder and the kind (a file, a zip, a sub-folder holding
// a file, an empty one, one holding only a hidden file), the rest its name.
// - The records of the scan are those of a plain lookup written here: per rom folder in list
//   order, per game-list record in list order, a set present when the folder holds
//   "<set>.zip" or a sub-folder <set> with an ordinary file that is not hidden, the set being
//   a name that stays in the folder and is not hidden; under "Merged Sets" first the set's
//   clones of the same emulator, in clone-list order. A folder that cannot be entered, or a
//   clone list missing once a parent is found under "Merged Sets", fails the scan.
// The scan reads only files, so the lists and the folders are made in the scratch folder (a
// memory file system) for each input, and removed after it: a few dozen names at most.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string_view>

#include "core/catalog.h"
#include "fuzz_util.h"
#include "setup/rom_scan.h"

namespace {

constexpr std::size_t kMaxEntries = 32;

const std::string& installDir() {
    static const std::string dir = [] {
        const std::string d = fuzz::scratchDir() + "/install";
        for (const std::string& f : {d, d + "/cfg", d + "/cfg/multiarc"})
            fuzz::check(::mkdir(f.c_str(), 0700) == 0, "the scratch install folder cannot be made", f);
        return d;
    }();
    return dir;
}

bool writeFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}

// What was made for one input, removed in reverse order at the end.
struct Made {
    std::vector<std::pair<std::string, bool>> paths;  // (path, is a folder)
    bool file(const std::string& p, std::string_view bytes = {}) {
        if (!writeFile(p, bytes)) return false;
        paths.emplace_back(p, false);
        return true;
    }
    bool folder(const std::string& p) {
        if (::mkdir(p.c_str(), 0700) != 0) return false;
        paths.emplace_back(p, true);
        return true;
    }
    ~Made() {
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
            const int rc = it->second ? ::rmdir(it->first.c_str()) : ::unlink(it->first.c_str());
            if (rc != 0) fuzz::fail("a scratch entry cannot be removed", it->first);
        }
    }
};

// What one rom folder holds, as the reference sees it.
struct Holding {
    std::set<std::string> zips;     // set names of "<set>.zip" files, hidden ones included
    std::set<std::string> filled;   // sub-folders with a file that is not hidden
};

bool hidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

bool staysInFolder(std::string_view name) {
    if (name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

bool present(const Holding& h, std::string_view set) {
    if (set.empty() || !staysInFolder(set)) return false;
    const std::string s(set);
    // A hidden name is never a set of the folder, whether a zip or a sub-folder.
    if (hidden(set)) return false;
    return h.zips.count(s) || h.filled.count(s);
}

std::string recordText(const std::vector<std::string>& r) {
    std::string s;
    for (const auto& f : r) s += "[" + f + "]";
    return s;
}

// The rom folders roms0 and roms1 of the install folder with the entries of the listing;
// `holding` gets what each one holds, of what could be made.
void makeFolders(std::string_view listing, const std::string& install, Made& made, Holding (&holding)[2]) {
    for (int k = 0; k < 2; ++k)
        fuzz::check(made.folder(install + "/roms" + std::to_string(k)), "a scratch rom folder cannot be made");
    for (std::size_t n = 0; !listing.empty() && n < kMaxEntries; ++n) {
        const std::size_t nl = listing.find('\n');
        const std::string_view line = listing.substr(0, nl);
        listing.remove_prefix(nl == std::string_view::npos ? listing.size() : nl + 1);
        if (line.size() < 2 || line.size() > 200) continue;
        const unsigned k = static_cast<unsigned char>(line[0]);
        const std::string name(line.substr(1));
        if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." ||
            name == "..")
            continue;
        Holding& h = holding[k / 5 % 2];
        const std::string at = install + "/roms" + std::to_string(k / 5 % 2) + "/" + name;
        switch (k % 5) {
        case 0:  // a file
            if (made.file(at) && name.size() > 4 && name.ends_with(".zip")) h.zips.insert(name.substr(0, name.size() - 4));
            break;
        case 1:  // a zip
            if (made.file(at + ".zip")) h.zips.insert(name);
            break;
        case 2:  // a sub-folder holding a file
            if (made.folder(at) && made.file(at + "/a")) h.filled.insert(name);
            break;
        case 3:  // an empty sub-folder
            made.folder(at);
            break;
        default:  // a sub-folder holding a hidden file
            if (made.folder(at)) made.file(at + "/.a");
            break;
        }
    }
    // A hidden zip file is no set of the folder.
    for (Holding& h : holding)
        for (auto it = h.zips.begin(); it != h.zips.end();) it = hidden(*it) ? h.zips.erase(it) : std::next(it);
}

// What the scan must give: its records, its count of sets found, or a failure.
struct Expected {
    bool ok = true;
    std::size_t found = 0;
    std::vector<std::vector<std::string>> records;
};

Expected reference(const std::vector<std::string>& folders, const Holding (&holding)[2], const std::string& gameBytes,
                   const std::string* cloneBytes, bool merged) {
    std::vector<core::Record> games, clones;
    core::parseRecords(gameBytes, 3, [&](const core::Record& r) { games.push_back(r); });
    if (cloneBytes) core::parseRecords(*cloneBytes, 2, [&](const core::Record& r) { clones.push_back(r); });
    Expected e;
    const Expected failed{false, 0, {}};
    if (games.empty()) return e;  // no set to look for: no folder is entered
    for (const std::string& f : folders) {
        if (f == "missing") return failed;
        const Holding& h = holding[f == "roms1"];
        for (const auto& g : games) {
            if (!present(h, g[0])) continue;
            if (merged && !cloneBytes) return failed;
            if (merged)
                for (const auto& c : clones)
                    if (c[1] == g[0])
                        for (const auto& cg : games)
                            if (cg[0] == c[0] && cg[2] == g[2]) e.records.push_back({c[0], cg[1], g[2], f + "\\"});
            e.records.push_back({g[0], g[1], g[2], f + "\\"});
            ++e.found;
        }
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned flags = data[0];
    const bool merged = flags & 1, clonesThere = flags & 2;
    const auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 3);
    const std::string& gameBytes = parts[0];
    const std::string& cloneBytes = parts[1];

    const std::string& install = installDir();
    Made made;
    const std::string cfg = install + "/cfg/multiarc/";
    // The rom folder list: the folders by their stored names, "missing" one that is not there.
    static const std::vector<std::string> kArrangements[] = {
        {"roms0"}, {"roms0", "roms1"}, {"roms1", "roms0", "roms0"}, {"roms0", "missing", "roms1"}};
    const std::vector<std::string>& folders = kArrangements[(flags >> 2) & 3];
    std::string dirsList;
    for (const auto& f : folders) dirsList += core::formatRecord({f});
    fuzz::check(made.file(cfg + "romdirs.txt", dirsList) && made.file(cfg + "multigames.txt", gameBytes) &&
                    (!clonesThere || made.file(cfg + "clones.txt", cloneBytes)),
                "the scratch lists cannot be written");
    Holding holding[2];
    makeFolders(parts[2], install, made, holding);
    const Expected want = reference(folders, holding, gameBytes, clonesThere ? &cloneBytes : nullptr, merged);

    const platform::PathMap paths(install);
    const setup::ScanRecords got = setup::scanRecords(paths, merged);
    fuzz::check(got.ok == want.ok, want.ok ? "the scan failed" : "the scan did not fail");
    std::string detail;
    for (std::size_t i = 0; i < std::max(got.records.size(), want.records.size()); ++i)
        detail += "\n" + (i < got.records.size() ? recordText(got.records[i]) : "-") + "  " +
                  (i < want.records.size() ? recordText(want.records[i]) : "-");
    fuzz::check(got.records == want.records && (!want.ok || got.found == want.found), "the scan's records are not the reference's",
                detail);
    return 0;
}
