/*
 * Registers, in place of the demo's registrations, the emulators this machine has in the given
 * folders. findPrograms lists each folder once, matching file names against the known-emulator
 * list. registerSystemEmulators then writes folder and program for each emulator found, and blanks
 * both for each listed or registered one that was not found. forgetDemoRoms next clears the rom
 * folders under "roms\" and empties the arcade lists, and messageFor turns the shared result into
 * one text for the user. Without a readable known-emulator list nothing is written at all.
 */
#include "setup/system_emulators.h"

#include <map>
#include <set>

#include "core/catalog.h"
#include "platform/fs.h"
#include "platform/trust.h"
#include "setup/emu_search.h"
#include "setup/registration.h"
#include "setup/rom_scan.h"

namespace setup {

namespace {

struct Found {
    std::string folder;  // native
    std::string file;
};

// The first program found for each emulator of `known`, the first folder first, the files of
// a folder in byte order.
std::map<std::string, Found> findPrograms(const std::vector<KnownEmulator>& known,
                                          const std::vector<std::string>& folders) {
    const EmulatorMatcher matcher(known);
    // emplace never replaces an entry, so each emulator keeps the match from the earliest folder
    // in `folders` and, within that folder, the first file listFiles yields.
    std::map<std::string, Found> found;
    std::vector<std::size_t> hits;
    for (const std::string& folder : folders) {
        for (const std::string& file : platform::listFiles(folder)) {
            hits.clear();
            matcher.match(file, hits);
            if (hits.empty()) continue;
            const std::string path = platform::joinPath(folder, file);
            // The program and ownership checks run only after a name matched, so the disk is
            // queried just for candidate files; a match that fails them is skipped and a later
            // folder may still supply that emulator.
            if (!platform::isProgramFile(path) || !platform::isOwnedSafely(path)) continue;
            // One file can match several emulators; each of them gets it unless it already has an
            // entry.
            for (std::size_t i : hits) found.emplace(known[i].name, Found{folder, file});
        }
    }
    return found;
}

// The demo's rom folders hold empty stand-in zips for its stand-in emulators: a real
// emulator given one fails at its start. They stay in the user's folder, but no tab points at
// them: the default rom folders under the install folder's "roms\" are cleared, and so are
// the arcade rom folder list and what its scan found there.
void forgetDemoRoms(const core::SettingsStore& store, const platform::PathMap& paths, SystemEmulators& r) {
    // Only the first failed write is kept in r.failed; later failures are dropped, so the message
    // names a single file.
    auto failed = [&](core::Saved s) {
        if (!s.ok() && r.failed.file.empty()) r.failed = s;
    };
    // Only values beginning with "roms\" are blanked; a rom folder pointing anywhere else is kept
    // as it is.
    for (const auto& [name, value] : store.readSection(core::settings::kEmuRomdir))
        if (value.rfind("roms\\", 0) == 0) failed(store.write(core::settings::kEmuRomdir, name, ""));
    for (const char* list : {kRomDirsList, kAvailableList}) {
        const std::string native = paths.native(list);
        // A list that is not there is skipped rather than created; one that is there is replaced
        // by an empty file instead of being deleted.
        if (!platform::pathExists(native)) continue;
        const platform::FileResult w = platform::atomicWrite(native, "");
        if (!w.ok()) failed(core::Saved{list, w, true});
    }
    // r.failed is shared with the registration writes made earlier, so one failed emulator write
    // also leaves this false even when every rom write here succeeded.
    r.demoRomsForgotten = r.failed.file.empty();
}

std::string messageFor(const SystemEmulators& r, const std::vector<std::string>& folders) {
    std::string where;
    // Folders are joined with " and ", e.g. {"/usr/games", "/usr/bin"} gives "/usr/games and
    // /usr/bin".
    for (const std::string& f : folders) where += (where.empty() ? "" : " and ") + f;
    std::string m;
    if (r.registered.empty()) {
        m = "No emulator of the known list was found in " + where +
            ".\n\nInstall one (for example: sudo apt-get install mame dosbox), then register it on "
            "the Setup tab (\"Auto Search\" or \"Browse\").";
    } else {
        m = "These emulators installed on this system were registered:\n";
        for (const auto& [name, program] : r.registered) m += "\n" + name + ": " + program;
    }
    if (!r.cleared.empty()) {
        m += "\n\nNot found in " + where + ", so not registered:";
        std::string names;
        // The first name gets a leading blank and later ones ", ", so {"a", "b"} gives " a, b"
        // before the final ".".
        for (const std::string& n : r.cleared) names += (names.empty() ? " " : ", ") + n;
        m += names + ".";
    }
    m += "\n\nThe demo's stand-in emulators stay in the demo (scripts/demo.sh).";
    if (r.demoRomsForgotten)
        m += " So do its stand-in roms: point each emulator at your own rom folders (Setup, \"Rom Dirs\", "
             "or \"Browse\" on its tab).";
    // An empty file name means no write failed, so the note is added only after a real failure.
    if (!r.failed.ok() && !r.failed.file.empty())
        m += "\n\n" + r.failed.file + " could not be written: " + r.failed.result.reason;
    return m;
}

}  // namespace

SystemEmulators registerSystemEmulators(const core::SettingsStore& store, const platform::PathMap& paths,
                                        const std::vector<std::string>& folders) {
    SystemEmulators r;
    const core::Catalog catalog(paths);
    const auto known = loadKnownEmulators(catalog);
    if (!known) return r;
    r.listRead = true;
    const std::map<std::string, Found> found = findPrograms(*known, folders);

    // Every emulator of the list, and every one registered, in the order first met.
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const KnownEmulator& k : *known)
        if (!k.name.empty() && seen.insert(k.name).second) names.push_back(k.name);
    // Names present only in the settings join the list too, so a registration of an emulator
    // missing from the known list is also cleared.
    for (const auto& [name, value] : store.readSection(core::settings::kEmuDirs))
        if (!name.empty() && seen.insert(name).second) names.push_back(name);

    // Returning success lets the && below skip the program write when the folder write fails, and
    // a pair is reported only when both writes succeeded.
    auto write = [&](const core::Table& table, const std::string& name, const std::string& value) {
        core::Saved s = store.write(table, name, value);
        if (!s.ok() && r.failed.file.empty()) r.failed = s;
        return s.ok();
    };
    for (const std::string& name : names) {
        const auto f = found.find(name);
        if (f != found.end()) {
            if (write(core::settings::kEmuDirs, name, storedFolder(paths, f->second.folder) + "\\") &&
                write(core::settings::kEmuExes, name, f->second.file))
                r.registered.emplace_back(name, platform::joinPath(f->second.folder, f->second.file));
            continue;
        }
        // An emulator with neither value set is left untouched, so blanks are written only where
        // something was registered.
        const bool wasRegistered = !store.read(core::settings::kEmuDirsForList, name).empty() ||
                                   !store.read(core::settings::kEmuExesForList, name).empty();
        if (!wasRegistered) continue;
        if (write(core::settings::kEmuDirs, name, "") && write(core::settings::kEmuExes, name, ""))
            r.cleared.push_back(name);
    }
    // This runs even after failed registration writes, and its own failures go into the same
    // r.failed.
    forgetDemoRoms(store, paths, r);
    r.message = messageFor(r, folders);
    return r;
}

}  // namespace setup
