#pragma once
// Which folder the launcher works in (its install folder: cfg/, screens/, skins/, ...).
//
// In this order:
//   1. the command-line option "--install-dir DIR" (or "--install-dir=DIR");
//   2. the environment variable QUIRN_INSTALL_DIR;
//   3. the working folder, when it holds an install (a cfg folder with the arcade lists'
//      folder cfg/multiarc): starting the program in its folder keeps working as before;
//   4. the user's data folder, $XDG_DATA_HOME/quirn or ~/.local/share/quirn, which is
//      created on first start as a copy of the shipped demo install folder. This is what a
//      start from the desktop menu, in the home folder, ends up with.
// A folder named by 1 or 2 that holds no install is made one from the shipped data when it
// does not exist yet or is empty; a folder with other things in it is refused rather than
// filled with the demo files. Relative names are taken from the working folder.
//
// Seeding copies the shipped folder into a sibling temporary folder and renames it into
// place, so a start that is interrupted never leaves a half-made install behind; the
// temporary folder of a start that was killed is removed by the next choice of that folder. Into an
// existing (empty, or for the user's data folder, incomplete) folder the files are copied
// one by one without replacing anything already there. Copies are writable by the user.
#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kInstallDirOption = "--install-dir";
inline constexpr const char* kInstallDirVariable = "QUIRN_INSTALL_DIR";

enum class InstallSource { Option, Environment, WorkingFolder, UserData };

struct InstallDirRequest {
    std::optional<std::string> option;       // the option's value
    std::optional<std::string> environment;  // the variable's value, when set and not empty
    std::string workingDir;                  // absolute
    std::string userDataDir;                 // see userDataDir()
    std::string shippedData;                 // the shipped demo install folder; "" when none found
};

struct InstallDirChoice {
    bool ok = false;
    std::string dir;  // absolute, native, no trailing '/'
    InstallSource source = InstallSource::UserData;
    bool seeded = false;  // made from the shipped data by this start
    // The emulator registrations (cfg/quirn2.ini) are the demo's, copied by this start: on a
    // user's data folder, the first start of a real install.
    bool registrySeeded = false;
    std::string message;  // why not, when !ok: shown to the user before the program ends
};

InstallDirChoice chooseInstallDir(const InstallDirRequest& request);

// True when this start made the user's data folder's registrations from the demo (not a
// folder named by the option or the variable, nor the demo's own copy): the emulators of
// this machine then take the place of the demo's stand-ins (setup/system_emulators.h).
bool firstStartOfRealInstall(const InstallDirChoice& choice);

// True when `dir` holds an install: a folder cfg with a folder cfg/multiarc.
bool holdsInstall(const std::string& dir);

// $XDG_DATA_HOME/quirn when that variable is an absolute path, else $HOME/.local/share/quirn;
// "" without a home.
std::string userDataDir(const char* xdgDataHome, const char* home);

// The first of `candidates` that holds an install, or "".
std::string findShippedData(const std::vector<std::string>& candidates);

struct Arguments {
    std::optional<std::string> installDir;
    bool help = false;
    bool showInstallDir = false;  // choose (and set up) the folder, print it, start no window
    std::string error;  // an unknown option or a missing value
};
// The program's own arguments (without argv[0], after Qt took its own).
Arguments parseArguments(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "Usage: quirn [--install-dir FOLDER] [--show-install-dir]\n"
    "\n"
    "  --install-dir FOLDER  work in FOLDER (its cfg, screens, skins, ...); a new or empty\n"
    "                        FOLDER is set up from the shipped demo install folder\n"
    "  --show-install-dir    choose the install folder as a start does (setting it up when\n"
    "                        new), print it and the demo install folder, and end\n"
    "\n"
    "Without the option: the folder named by QUIRN_INSTALL_DIR, else the working folder when\n"
    "it holds a cfg folder, else ~/.local/share/quirn (made on first start).\n";

}  // namespace app
