#include "setup/rom_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/catalog.h"
#include "platform/fs.h"
#include "setup/drives.h"
#include "setup/registration.h"

namespace setup {

std::string foundMessage(std::size_t found) { return "  Found " + std::to_string(found) + " Rom Sets"; }

// ---- the rom folder list --------------------------------------------------------------

std::vector<std::string> loadRomFolders(const platform::PathMap& paths) {
    std::vector<std::string> out;
    const std::string file = paths.native(kRomDirsList);
    // The list counts only as an ordinary file of exactly that name.
    auto found = platform::lookupFile(file);
    if (!found || *found != "romdirs.txt") return out;
    core::Catalog::forEachNative(file, 1, [&](const core::Record& r) { out.push_back(r[0]); });
    return out;
}

AddRomFolderResult addRomFolder(const platform::PathMap& paths, const std::string& nativeFolder) {
    AddRomFolderResult r;
    std::string stored = storedFolder(paths, nativeFolder);
    if (stored.empty()) return r;
    if (!core::Catalog::appendNative(paths.native(kRomDirsList), {stored})) return r;
    r.added = true;
    r.storedFolder = stored;
    return r;
}

bool clearRomFolders(const platform::PathMap& paths) {
    const std::string file = paths.native(kRomDirsList);
    if (!platform::pathExists(file)) return true;
    return platform::removeFile(file);
}

RomDirsDriveChange chooseRomDirsDrive(const platform::DriveTable& drives, const std::string& driveText) {
    RomDirsDriveChange r;
    DriveChange c = chooseDrive(drives, driveText, Picker::RomFolder);
    r.ok = c.ok;
    if (c.ok) r.folder = c.folder;
    else r.message = kDeviceNotAvailable;
    return r;
}

// ---- the scan -----------------------------------------------------------------------

ScanRequest requestScan(bool merged) {
    ScanRequest r;
    r.merged = merged;
    return r;
}

namespace {

bool isHidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

// What one rom folder holds, listed once. When the folder can be entered but not listed
// (search permission without read permission), each set is looked up by name instead,
// which is what such a folder still allows.
class RomFolder {
public:
    explicit RomFolder(std::string native) : native_(std::move(native)) {
        DIR* d = ::opendir(native_.c_str());
        if (!d) return;
        listed_ = true;
        while (dirent* e = ::readdir(d)) {
            std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            bool file = false, dir = false;
            if (e->d_type == DT_REG) file = true;
            else if (e->d_type == DT_DIR) dir = true;
            else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st {};
                std::string full = platform::joinPath(native_, std::string(name));
                if (::stat(full.c_str(), &st) == 0) {
                    file = S_ISREG(st.st_mode);
                    dir = S_ISDIR(st.st_mode);
                }
            }
            if (file && !isHidden(name) && name.size() > 4 && name.substr(name.size() - 4) == ".zip")
                zips_.emplace(name.substr(0, name.size() - 4));
            else if (dir)
                dirs_.emplace(name);
        }
        ::closedir(d);
    }

    bool holds(const std::string& set) {
        if (set.empty() || !platform::isSafeFileComponent(set)) return false;
        if (!listed_) {
            if (platform::lookupFile(platform::joinPath(native_, set + ".zip"))) return true;
            return subFolderHoldsFile(set);
        }
        if (zips_.count(set)) return true;
        if (!dirs_.count(set)) return false;
        auto it = subFolders_.find(set);
        if (it == subFolders_.end()) it = subFolders_.emplace(set, subFolderHoldsFile(set)).first;
        return it->second;
    }

private:
    bool subFolderHoldsFile(const std::string& set) const {
        std::string sub = platform::joinPath(native_, set);
        return platform::isDirectory(sub) && platform::hasOrdinaryFile(sub);
    }

    std::string native_;
    bool listed_ = false;
    std::unordered_set<std::string> zips_;
    std::unordered_set<std::string> dirs_;
    std::unordered_map<std::string, bool> subFolders_;
};

struct Game {
    std::string set, description, emulator;
};

using Emit = std::function<void(const std::string& set, const std::string& description,
                                const std::string& emulator, const std::string& folder)>;

// The scan's order of work, shared by the writer and by scanRecords. False on a failure.
bool scan(const platform::PathMap& paths, bool merged, const ScanProgress& progress, const Emit& emit,
          std::size_t& found) {
    found = 0;
    std::optional<std::vector<core::Record>> folders;
    {
        const std::string file = paths.native(kRomDirsList);
        folders = core::Catalog::readNative(file, 1);
        if (!folders) return false;
    }
    if (folders->empty()) return true;  // nothing to search: no other list is needed

    std::vector<Game> games;
    if (!core::Catalog::forEachNative(paths.native(kGameList), 3, [&](const core::Record& r) {
            games.push_back({r[0], r[1], r[2]});
        }))
        return false;

    // Under "Merged Sets": a parent's clones in clone-list order, and where each clone stands
    // in the game list. A missing clone list only matters once a parent is found.
    bool clonesMissing = false;
    std::unordered_map<std::string, std::vector<std::string>> clonesOf;
    std::unordered_map<std::string_view, std::vector<std::size_t>> gamesBySet;
    if (merged) {
        clonesMissing = !core::Catalog::forEachNative(paths.native(kCloneList), 2, [&](const core::Record& r) {
            clonesOf[r[1]].push_back(r[0]);
        });
        for (std::size_t i = 0; i < games.size(); ++i) gamesBySet[games[i].set].push_back(i);
    }

    for (const core::Record& folderRecord : *folders) {
        const std::string& stored = folderRecord[0];
        if (games.empty()) continue;  // no set is tested, so the folder is never entered
        const std::string native = paths.native(stored);
        if (native.empty() || !platform::canEnter(native)) return false;
        RomFolder folder(native);
        const std::string folderField = stored + "\\";
        for (const Game& g : games) {
            if (progress) progress(g.set);
            if (!folder.holds(g.set)) continue;
            if (merged) {
                if (clonesMissing) return false;
                auto clones = clonesOf.find(g.set);
                if (clones != clonesOf.end()) {
                    for (const std::string& clone : clones->second) {
                        auto at = gamesBySet.find(clone);
                        if (at == gamesBySet.end()) continue;
                        for (std::size_t i : at->second)
                            if (games[i].emulator == g.emulator)
                                emit(clone, games[i].description, g.emulator, folderField);
                    }
                }
            }
            emit(g.set, g.description, g.emulator, folderField);
            ++found;
        }
    }
    return true;
}

}  // namespace

ScanRecords scanRecords(const platform::PathMap& paths, bool merged, const ScanProgress& progress) {
    ScanRecords r;
    r.ok = scan(paths, merged, progress,
                [&](const std::string& s, const std::string& d, const std::string& e, const std::string& f) {
                    r.records.push_back({s, d, e, f});
                },
                r.found);
    if (!r.ok) r.records.clear();
    return r;
}

ScanResult runScan(const platform::PathMap& paths, const ScanRequest& request, bool yes,
                   const ScanProgress& progress) {
    ScanResult r;
    if (!yes) return r;
    r.ran = true;
    std::string bytes;
    std::size_t found = 0;
    bool ok = scan(paths, request.merged, progress,
                   [&](const std::string& s, const std::string& d, const std::string& e, const std::string& f) {
                       bytes += core::formatRecord({s, d, e, f});
                       ++r.records;
                   },
                   found);
    // Written whole and renamed over the old list, so that a failure keeps the list the user had.
    if (ok) ok = platform::atomicWrite(paths.native(kAvailableList), bytes);
    r.ok = ok;
    if (ok) {
        r.found = found;
        r.message = foundMessage(found);
    } else {
        r.records = 0;
        r.message = kReconfigureRomDirs;
    }
    return r;
}

}  // namespace setup
