#pragma once
// Every setting the launcher keeps between runs, declared once: the profile file it lives in,
// its section, its key, and for each reader the size it reads with and the default it falls
// back to. Readers of one key differ on purpose: an emulator folder of 60 characters reaches
// the arcade launch whole (size 100) but shows cut to 49 on the arcade tab (size 50), and an
// unregistered emulator reads as "" in one place and as the settings file's own name in
// another. Callers read and write through these declarations only (SettingsStore::read and
// SettingsStore::write take them), so a section or key is spelt here and nowhere else.
//
// Two shapes: a `Key` has a fixed name in a fixed section (the program's own options); a
// `Table` is a section whose keys are names given at the call (the emulator name, a rom set
// name, a drive letter).
#include <array>

namespace core {

// The two profile files of the launcher, stored form relative to the install folder.
inline constexpr const char* kMainIni = "cfg\\quirn.ini";    // options, per-emulator tables
inline constexpr const char* kRegistry = "cfg\\quirn2.ini";  // each emulator's registration

struct Key {
    const char* file;
    const char* section;
    const char* key;
};

struct Table {
    const char* file;
    const char* section;
};

// One reader of a key or table: keeps at most size - 1 characters, or gives `def` when the
// file, the section or the key is absent.
template <class Where>
struct Reader {
    Where where;
    int size;
    const char* def;
};
using KeyReader = Reader<Key>;
using TableReader = Reader<Table>;

// An option stored as "yes" or "no": only the exact text "yes" (blanks around it stripped)
// turns it on; anything else, letter case included, leaves it off.
struct Flag {
    KeyReader reader;
};
inline constexpr const char* kFlagOn = "yes";
inline constexpr const char* kFlagOff = "no";

namespace settings {

inline constexpr const char* kOwnSection = "QUIRN";

// --- cfg\quirn.ini, the program's own section ---------------------------------------------
// The install folder, written at every start before any read.
inline constexpr Key kDefaultDir{kMainIni, kOwnSection, "DefaultDir"};
inline constexpr Key kScreens{kMainIni, kOwnSection, "Screens"};  // written by the rom folder window
inline constexpr Key kSkin{kMainIni, kOwnSection, "Skin"};        // "skins\name\" or "None"
inline constexpr Flag kHistory{{{kMainIni, kOwnSection, "History"}, 10, "none"}};
inline constexpr Flag kFaq{{{kMainIni, kOwnSection, "FAQ"}, 10, "none"}};
inline constexpr Flag kReadme{{{kMainIni, kOwnSection, "Readme"}, 10, "none"}};

// The launchers return to the install folder through this; the default never shows in use.
inline constexpr KeyReader kInstallDirForLaunch{kDefaultDir, 100, kMainIni};
inline constexpr KeyReader kInstallDirForSimulator{kDefaultDir, 50, kMainIni};
inline constexpr KeyReader kScreensAtStart{kScreens, 50, "screens"};
inline constexpr KeyReader kSkinAtStart{kSkin, 50, "None"};

// --- cfg\quirn.ini, tables keyed by emulator name, delivered with the program ----------------
inline constexpr Table kEmuCon{kMainIni, "Emu_Con"};  // options mode: none, cmd, ini, ini2
inline constexpr Table kEmuExt{kMainIni, "Emu_Ext"};  // the arcade command line's game switch
inline constexpr Table kPath{kMainIni, "PATH"};       // full rom path for console and handheld
// The drive table: key = drive letter, value = the native folder of its root.
inline constexpr Table kDrives{kMainIni, "Drives"};

// The arcade tab and the system tabs' emulator choice: "none" means no options editor.
inline constexpr TableReader kModeForChoice{kEmuCon, 50, "none"};
// The setup choice: a missing key reads as the file name, which is no mode at all.
inline constexpr TableReader kModeForSetup{kEmuCon, 50, kMainIni};
inline constexpr TableReader kModeForEditor{kEmuCon, 100, ""};
inline constexpr TableReader kGameSwitch{kEmuExt, 100, "space"};
inline constexpr TableReader kFullPath{kPath, 50, "none"};

// --- cfg\quirn2.ini, the emulator registry: key = emulator name -----------------------------
inline constexpr Table kEmuDirs{kRegistry, "Emu_Dirs"};      // folder, ends with "\"
inline constexpr Table kEmuExes{kRegistry, "Emu_Exes"};      // executable file name
inline constexpr Table kEmuCmd{kRegistry, "Emu_Cmd"};        // command-line options
inline constexpr Table kEmuIni{kRegistry, "Emu_INI"};        // the emulator's own option file
inline constexpr Table kEmuRomdir{kRegistry, "Emu_romdir"};  // default rom folder

// Shown beside the emulator's name: the arcade tab and the system tabs' choice.
inline constexpr TableReader kEmuDirsForList{kEmuDirs, 50, ""};
inline constexpr TableReader kEmuExesForList{kEmuExes, 50, ""};
// The arcade launch, the single-arcade launcher, the simulator manual.
inline constexpr TableReader kEmuDirsForLaunch{kEmuDirs, 100, ""};
// The console, handheld and computer launchers: an unregistered emulator reads as the
// settings file's name, a file and not a folder, so its start fails and says so.
inline constexpr TableReader kEmuDirsForConsole{kEmuDirs, 100, kMainIni};
inline constexpr TableReader kEmuDirsForSimulator{kEmuDirs, 50, kMainIni};
inline constexpr TableReader kEmuDirsForListUpdate{kEmuDirs, 100, "None"};
// The arcade launch and the console, handheld, computer and single-arcade launchers.
inline constexpr TableReader kEmuExesForLaunch{kEmuExes, 100, kMainIni};
inline constexpr TableReader kEmuExesForSimulator{kEmuExes, 50, kMainIni};
inline constexpr TableReader kEmuExesForListUpdate{kEmuExes, 100, ""};
// The machine facts build: the same program as the game list update runs.
inline constexpr TableReader kEmuDirsForFacts{kEmuDirs, 100, ""};
inline constexpr TableReader kEmuExesForFacts{kEmuExes, 100, ""};
inline constexpr TableReader kCommandOptions{kEmuCmd, 100, ""};
// The arcade launch and the options editor (which also looks at the count of the read).
inline constexpr TableReader kOptionFile{kEmuIni, 100, ""};
inline constexpr TableReader kRomdirForLaunch{kEmuRomdir, 100, ""};
inline constexpr TableReader kRomdirForChoice{kEmuRomdir, 50, "none"};

// --- the fact files: one section each, key = rom set name ---------------------------------
// A fact comes from the first of its four files that knows the game; "unknown" otherwise.
inline constexpr const char* kUnknownFact = "unknown";
using FactReaders = std::array<TableReader, 4>;
constexpr FactReaders factReaders(const char* section, const char* f1, const char* f2,
                                  const char* f3, const char* f4) {
    return {{{{f1, section}, 50, kUnknownFact},
             {{f2, section}, 50, kUnknownFact},
             {{f3, section}, 50, kUnknownFact},
             {{f4, section}, 50, kUnknownFact}}};
}
inline constexpr FactReaders kCategoryFacts =
    factReaders("Category", "cfg\\cat.ini", "cfg\\cat2.ini", "cfg\\cat3.ini", "cfg\\cat4.ini");
inline constexpr FactReaders kRatingFacts =
    factReaders("Rating", "cfg\\rat.ini", "cfg\\rat2.ini", "cfg\\rat3.ini", "cfg\\rat4.ini");
inline constexpr FactReaders kVersionFacts =
    factReaders("VerAdded", "cfg\\ver.ini", "cfg\\ver2.ini", "cfg\\ver3.ini", "cfg\\ver4.ini");
inline constexpr FactReaders kDriverFacts =
    factReaders("Drv", "cfg\\drv.ini", "cfg\\drv2.ini", "cfg\\drv3.ini", "cfg\\drv4.ini");

}  // namespace settings
}  // namespace core
