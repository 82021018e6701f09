#pragma once
// What the main window shows right after start: every list filled from the catalog, the
// emulator count, the install folder recorded, and the user's options.
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/settings_store.h"

namespace app {

struct StartupState {
    // Items already sorted the way the window keeps them.
    std::vector<std::string> computerSystems;  // Combo6
    std::vector<std::string> handheldSystems;  // Combo5
    std::vector<std::string> categories;       // Combo4
    std::vector<std::string> consoleSystems;   // Combo3
    std::vector<std::string> arcadeEmus;       // Combo1
    std::vector<std::string> singleArcadeEmus; // List4
    std::vector<std::string> simulators;       // List2
    std::vector<std::string> setupNames;       // Combo2: one entry per record, duplicates kept
    int emulatorCount = 0;                     // Label20
    std::string screens;                       // Label37
    bool history = false;                      // Check3
    bool faq = false;                          // Check4
    bool readme = false;                       // Check5
    std::string skin;                          // Label47
};

struct StartupResult {
    bool ok = false;
    std::string missingFile;  // the catalog list that could not be read
    std::string message;      // what to tell the user before the program ends
    StartupState state;
    // The install folder recorded as DefaultDir. The start goes on when it fails (the
    // launchers then read an older value or their default); the window tells the user once.
    core::Saved saved;
};

// Reads the lists in the start-up order, counts the emulators, writes `DefaultDir`
// (the install folder in stored form; `saved` says whether it was) and reads the options. A catalog list that cannot be
// read stops the start: the result names it and nothing is written.
StartupResult loadMainWindow(const core::SettingsStore& store, const core::Catalog& catalog);

// The stored form of the install folder: no trailing backslash, except for a drive root.
std::string installFolderValue(const platform::PathMap& paths);

}  // namespace app
