#pragma once
// Names the files, sections and keys are stored under, and the message texts several
// operations share, each defined once. Where a value lives (which profile file) is named
// beside its section: core::kMainIni (cfg\quirn.ini) or core::kRegistry (cfg\quirn2.ini).
namespace keys {

// --- catalog lists (stored form, relative to the install folder) ---
inline constexpr const char* kComputerSystems = "cfg\\computer\\computer.txt";
inline constexpr const char* kComputerEmus = "cfg\\computer\\computeremus.txt";
inline constexpr const char* kHandheldSystems = "cfg\\handheld\\handheld.txt";
inline constexpr const char* kHandheldEmus = "cfg\\handheld\\handheldemus.txt";
inline constexpr const char* kConsoleSystems = "cfg\\console\\console.txt";
inline constexpr const char* kConsoleEmus = "cfg\\console\\consoleemus.txt";
inline constexpr const char* kSingleArcade = "cfg\\singlearc\\single.txt";
inline constexpr const char* kSimulators = "cfg\\simulator\\sims.txt";
inline constexpr const char* kArcadeEmus = "cfg\\multiarc\\multiarc.txt";
inline constexpr const char* kCategories = "cfg\\multiarc\\cat\\cats.txt";
inline constexpr const char* kCategoryFolder = "cfg\\multiarc\\cat\\";
inline constexpr const char* kGameList = "cfg\\multiarc\\multigames.txt";
inline constexpr const char* kAvailableList = "cfg\\multiarc\\available.txt";
inline constexpr const char* kCloneList = "cfg\\multiarc\\clones.txt";

// --- the emulator registry (core::kRegistry), one key per emulator name ---
inline constexpr const char* kEmuDirs = "Emu_Dirs";      // folder, ends with "\"
inline constexpr const char* kEmuExes = "Emu_Exes";      // executable file name
inline constexpr const char* kEmuRomdir = "Emu_romdir";  // default rom folder
inline constexpr const char* kEmuIni = "Emu_INI";        // option file
inline constexpr const char* kEmuCmd = "Emu_Cmd";        // command-line options

// --- the main settings file (core::kMainIni) ---
inline constexpr const char* kEmuCon = "Emu_Con";  // options mode, per emulator
inline constexpr const char* kEmuExt = "Emu_Ext";  // game switch, per emulator
inline constexpr const char* kPath = "PATH";       // full-path setting, per emulator
inline constexpr const char* kQuirn = "QUIRN";     // the program's own section, keys below
inline constexpr const char* kDefaultDir = "DefaultDir";
inline constexpr const char* kScreens = "Screens";
inline constexpr const char* kHistory = "History";
inline constexpr const char* kFaq = "FAQ";
inline constexpr const char* kReadme = "Readme";
inline constexpr const char* kSkin = "Skin";

// --- messages shown by more than one operation ---
inline constexpr const char* kPleaseUseSetup = "Please Use Setup to Find";
inline constexpr const char* kNotFound = "Not Found Please Goto Setup";
inline constexpr const char* kEmuNotFound = "Emu Not Found Please Goto Setup";
inline constexpr const char* kListError = "Available.txt Not found Goto Setup";

}  // namespace keys
