#pragma once
// The first start of a real install: the user's folder was just made from the installed demo,
// whose registrations point at stand-in emulators (small scripts in its emus folder) and at
// programs this machine may not have. The emulators this machine does have, in the system's
// own program folders (Debian: /usr/games, /usr/bin), are registered in their place; every
// other registration is cleared, so that no emulator of the list starts a stand-in or a
// program that is not there. The demo (scripts/demo.sh, --install-dir) keeps its stand-ins.
//
// Which programs: the names of the known-emulator list cfg\exefind.txt, found as ordinary
// files with an execute bit that belong to this user or root and that nobody else may change
// (platform::isOwnedSafely), in the folders given, the first folder first.
#include <string>
#include <utility>
#include <vector>

#include "core/settings_store.h"
#include "platform/paths.h"

namespace setup {

inline constexpr const char* kSystemProgramFolders[] = {"/usr/games", "/usr/bin"};

struct SystemEmulators {
    std::vector<std::pair<std::string, std::string>> registered;  // emulator, native program
    std::vector<std::string> cleared;  // registrations taken away: stand-ins, programs not here
    core::Saved failed;  // the first write that failed (empty file when none)
    bool listRead = false;  // cfg\exefind.txt was there: nothing is changed without it
    bool demoRomsForgotten = false;  // no tab points at the demo's stand-in roms any more
    std::string message;    // what to tell the user, once
};

SystemEmulators registerSystemEmulators(const core::SettingsStore& store, const platform::PathMap& paths,
                                        const std::vector<std::string>& folders);

}  // namespace setup
