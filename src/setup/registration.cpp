#include "setup/registration.h"

#include <array>
#include <string_view>

#include "platform/fs.h"

namespace setup {

namespace {

// The emulators with a list script, and why a script cannot work here: Raine's build for
// this system prints no game list, and Nebula has no build for it at all. Their shipped
// scripts only fail, so the button says so instead of failing after a wait.
struct GameListCommand {
    std::string_view emulator;
    const char* unavailable;  // null when the script can work
};
constexpr std::array<GameListCommand, 7> kGameListEmulators = {{
    {"Mame", nullptr},
    {"Raine", "Raine has no option on Linux that prints its game list, so its games cannot be updated here."},
    {"CPS2Mame", nullptr},
    {"Nebula", "Nebula is a Windows program with no Linux build, so its game list cannot be updated here."},
    {"PinMame", nullptr},
    {"MameCPS", nullptr},
    {"NeoMame", nullptr},
}};

const GameListCommand* gameListCommand(const std::string& emulator) {
    for (const GameListCommand& c : kGameListEmulators)
        if (emulator == c.emulator) return &c;
    return nullptr;
}

}  // namespace

bool hasGameListCommand(const std::string& emulator) { return gameListCommand(emulator) != nullptr; }

std::string gameListUnavailable(const std::string& emulator) {
    const GameListCommand* c = gameListCommand(emulator);
    return c && c->unavailable ? c->unavailable : "";
}

SetupChoice chooseSetupEmulator(const std::string& comboText, const core::SettingsStore& store) {
    SetupChoice r;
    // Decided before anything else, so the placeholder still disables it.
    r.updateGamesTip = gameListUnavailable(comboText);
    r.updateGamesEnabled = hasGameListCommand(comboText) && r.updateGamesTip.empty();
    if (comboText == kSetupPlaceholder) return r;
    r.stopped = false;
    // Any mode other than "ini" and "ini2" counts as no option file; a missing key reads as
    // the file name default, which is neither.
    r.optionsMode = store.read(core::settings::kModeForSetup, comboText);
    r.exeBrowse = ControlChange::Enable;
    r.romDirBrowse = ControlChange::Enable;
    if (r.optionsMode == "ini" || r.optionsMode == "ini2") r.iniBrowse = ControlChange::Enable;
    return r;
}

std::string storedFolder(const platform::PathMap& paths, const std::string& nativeFolder) {
    std::string folder = nativeFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty() || folder.front() != '/') return {};
    return paths.stored(folder);
}

RegisterExecutableResult registerExecutable(const core::SettingsStore& store,
                                            const platform::PathMap& paths,
                                            const std::string& emulator,
                                            const std::string& nativeFolder,
                                            const std::string& fileName) {
    RegisterExecutableResult r;
    if (emulator.empty()) return r;  // a key line without a key would only litter the file
    const std::string folder = storedFolder(paths, nativeFolder);
    if (folder.empty()) return r;
    // The backslash is added without looking: a drive root ("C:\") ends up with two, which
    // readers join with the executable name as they always have.
    r.dirsValue = folder + "\\";
    r.exesValue = fileName;
    // The folder first, then the program: when the folder cannot be saved the program name is
    // not written either, so the registry never pairs a new program with an old folder.
    r.saved = store.write(core::settings::kEmuDirs, emulator, r.dirsValue);
    if (!r.saved.ok()) return r;
    // From here the registry has changed, so the tabs show it even if the program name fails.
    r.refreshTabs = true;
    r.saved = store.write(core::settings::kEmuExes, emulator, r.exesValue);
    r.written = r.saved.ok();
    return r;
}

RegisterOptionFileResult registerOptionFile(const core::SettingsStore& store,
                                            const platform::PathMap& paths,
                                            const std::string& emulator,
                                            const std::string& nativeFolder,
                                            const std::string& fileName) {
    RegisterOptionFileResult r;
    if (emulator.empty()) return r;
    const std::string folder = storedFolder(paths, nativeFolder);
    if (folder.empty()) return r;
    r.value = folder + "\\" + fileName;
    r.saved = store.write(core::settings::kEmuIni, emulator, r.value);
    r.written = r.saved.ok();
    return r;
}

RegisterFolderResult registerFolder(const core::SettingsStore& store,
                                    const platform::PathMap& paths, const std::string& folderKey,
                                    const std::string& nativeFolder) {
    RegisterFolderResult r;
    r.romListFolder = nativeFolder;
    r.romFiles = platform::listFiles(nativeFolder);
    const std::string folder = storedFolder(paths, nativeFolder);
    if (folderKey.empty() || folder.empty()) return r;
    r.value = folder;
    // The key alone decides: "Screens" is the screens folder even when an emulator list
    // happened to hold that text.
    r.screens = folderKey == kScreensKey;
    r.saved = r.screens ? store.write(core::settings::kScreens, r.value)
                        : store.write(core::settings::kEmuRomdir, folderKey, r.value);
    r.written = r.saved.ok();
    return r;
}

core::Outcome outcome(const RegisterFolderResult& r) {
    core::Outcome o;
    o.saved(r.saved);
    if (!r.written && r.romListFolder.empty()) return o;
    // Both rom file lists follow the folder just saved.
    for (core::Page page : {core::Page::Console, core::Page::Handhelds}) {
        o.set(core::Value::RomFolder, r.romListFolder, page);
        o.fill(core::Thing::RomFiles, r.romFiles, page);
    }
    if (r.enableConsoleRomList) o.enable(core::Thing::RomFiles, true, core::Page::Console);
    return o;
}

core::Outcome outcome(const SetupChoice& c) {
    core::Outcome o;
    o.enable(core::Thing::UpdateGames, c.updateGamesEnabled, core::Page::Setup);
    if (c.stopped) return o;
    o.set(core::Value::SetupOptionsMode, c.optionsMode);
    o.change(core::Thing::ExeBrowse, c.exeBrowse, core::Page::Setup);
    o.change(core::Thing::RomDirBrowse, c.romDirBrowse, core::Page::Setup);
    o.change(core::Thing::IniBrowse, c.iniBrowse, core::Page::Setup);
    return o;
}

}  // namespace setup
