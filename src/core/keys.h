#pragma once
// Names the catalog lists are stored under, and the message texts several operations share,
// each defined once. The settings (profile files, sections, keys and their readers) are
// declared in core/settings.h.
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

// --- work folders ---
// The start of the names of Update Games' work folders in the system's temporary folder;
// the start-up removes those a killed launcher left.
inline constexpr const char* kGameListWorkPrefix = "quirn-gamelist-";

// --- messages shown by more than one operation ---
inline constexpr const char* kPleaseUseSetup = "Please Use Setup to Find";
inline constexpr const char* kNotFound = "Not Found Please Goto Setup";
inline constexpr const char* kEmuNotFound = "Emu Not Found Please Goto Setup";
inline constexpr const char* kListError = "Available.txt Not found Goto Setup";

}  // namespace keys
