#include "launch/selection.h"

#include "core/keys.h"
#include "core/text.h"

#include <algorithm>
#include <cctype>

#include "platform/fs.h"

namespace launch {

namespace settings = core::settings;

namespace {

// The rom file list pointed at a stored folder; nothing when the folder is "none", lies on
// no drive, or cannot be listed.
std::optional<RomList> romListAt(const platform::PathMap& paths, const std::string& stored) {
    if (stored == "none") return std::nullopt;
    const std::string native = paths.native(stored);
    if (native.empty() || !platform::canEnter(native)) return std::nullopt;
    return readRomList(native);
}

// Step 3 of a choice: the tab's buttons become usable.
void enableTabButtons(SystemTab tab, const std::string& name, EmulatorChosen& r) {
    switch (tab) {
        case SystemTab::Console:
            r.run = r.romList = r.browse = ControlChange::Enable;
            break;
        case SystemTab::Handhelds:
            r.run = r.romList = r.browse = ControlChange::Enable;
            r.setupComboText = name;
            break;
        case SystemTab::Computers:
            r.run = ControlChange::Enable;
            r.setupComboText = name;
            break;
        default:  // Simulators
            r.manual = r.run = ControlChange::Enable;
            break;
    }
}

}  // namespace

std::vector<std::string> sortedForList(std::vector<std::string> items) {
    core::sortNoCase(items);
    return items;
}

RomList readRomList(const std::string& nativeFolder) {
    return RomList{nativeFolder, platform::listFiles(nativeFolder)};
}

SystemChosen chooseSystem(SystemTab tab, const std::string& comboText,
                          const core::Catalog& catalog) {
    SystemChosen r;
    const char* file = tabInfo(tab).emulatorCatalog;
    if (!file) return r;
    if (tab == SystemTab::Console) {
        if (comboText.empty()) return r;
        r.configEmu = ControlChange::Disable;
    } else if (tab == SystemTab::Handhelds) {
        r.run = ControlChange::Disable;
    }
    r.changed = true;
    std::vector<std::string> names;
    catalog.forEach(file, 2, [&](const core::Record& rec) {
        if (rec[0] == comboText) names.push_back(rec[1]);
    });
    r.emulators = sortedForList(std::move(names));
    return r;
}

EmulatorChosen chooseEmulator(SystemTab tab, const std::string& listText, bool readmeOption,
                              const std::string& currentRomFolder,
                              const core::SettingsStore& store) {
    EmulatorChosen r;
    if (tab == SystemTab::ArcadeSingle) return r;  // that list has its own choice
    if (listText.empty()) return r;
    r.chosen = true;
    const std::string& name = listText;
    const platform::PathMap& paths = store.paths();

    enableTabButtons(tab, name, r);

    // Step 5: the options mode decides "Config Emu"; simulators have none.
    if (tab != SystemTab::Simulators) {
        r.optionsMode = store.read(settings::kModeForChoice, name);
        r.configEmu = *r.optionsMode != "none" ? ControlChange::Enable : ControlChange::Disable;
    }

    // Handhelds points its rom file list before the readme, and without a failure path: a
    // default rom folder that is unset or gone leaves the list on the folder it showed,
    // re-read from disk.
    if (tab == SystemTab::Handhelds) {
        const std::string romdir = store.read(settings::kRomdirForChoice, name);
        r.defaultRomDir = romdir;
        r.romListContents = romListAt(paths, romdir);
        if (!r.romListContents && !currentRomFolder.empty())
            r.romListContents = readRomList(currentRomFolder);
    }

    // Steps 6 to 8: the display line is the folder, then the folder and executable.
    const std::string folder = store.read(settings::kEmuDirsForList, name);
    const std::string exe = store.read(settings::kEmuExesForList, name);
    r.displayLine = folder;

    auto fail = [&]() {
        // Console failure path: the rom file list goes out of use, the setup combo still
        // takes the name, every later step is skipped. No message.
        r.failed = true;
        r.romList = ControlChange::Disable;
        r.setupComboText = name;
        return r;
    };

    if (readmeOption && !folder.empty()) {
        // A readme that is there but cannot be read: the Console tab's failure path.
        media::ReadmeResult readme = media::emulatorReadme(paths, folder);
        if (tab == SystemTab::Console && readme.loadFailed) return fail();
        r.readmeFolder = folder;
        if (readme.found && !readme.loadFailed) r.readme = std::move(readme.document);
    }
    std::string line = folder + exe;
    if (line.empty()) {
        line = kPleaseUseSetup;
        if (tab == SystemTab::Simulators) r.run = ControlChange::Disable;
    }
    r.displayLine = line;

    if (tab == SystemTab::Console) {
        const std::string romdir = store.read(settings::kRomdirForChoice, name);
        r.defaultRomDir = romdir;
        r.romListContents = romListAt(paths, romdir);
        if (!r.romListContents) return fail();
    }
    if (tab == SystemTab::Console || tab == SystemTab::Handhelds)
        r.fullPathSetting = store.read(settings::kFullPath, name);
    if (tab == SystemTab::Console || tab == SystemTab::Simulators) r.setupComboText = name;
    return r;
}

SingleArcadeChosen chooseSingleArcade(const std::string& listText,
                                      const core::SettingsStore& store,
                                      const core::Catalog& catalog) {
    SingleArcadeChosen r;
    if (listText.empty()) {
        r.runIngame = false;
        return r;
    }
    r.chosen = true;
    const std::string& name = listText;
    r.setupComboText = name;
    r.run = ControlChange::Enable;

    // The emulator's one game; the last record for it wins.
    catalog.forEach(keys::kSingleArcade, 2, [&](const core::Record& rec) {
        if (rec[1] == name) r.romSet = rec[0];
    });

    const std::string folder = store.read(settings::kEmuDirsForList, name);
    const std::string exe = store.read(settings::kEmuExesForList, name);
    r.displayLine = folder + exe;
    if (r.displayLine.empty()) {
        r.displayLine = kPleaseUseSetup;
        r.run = ControlChange::Disable;
    }

    catalog.forEach(keys::kCloneList, 2, [&](const core::Record& rec) {
        if (rec[0] == r.romSet) r.parentRomSet = rec[1];
    });
    return r;
}

RomFolderBrowse browseRomFolder(const std::string& emulatorListText) {
    RomFolderBrowse r;
    r.folderKey = emulatorListText;
    return r;
}

core::Outcome outcome(const EmulatorChosen& r) {
    core::Outcome o;
    if (r.hideDocuments) o.act(core::Act::HideDocuments);
    if (!r.chosen) return o;
    o.change(core::Thing::Run, r.run);
    o.change(core::Thing::RomFiles, r.romList);
    o.change(core::Thing::Browse, r.browse);
    o.change(core::Thing::Config, r.configEmu);
    o.change(core::Thing::Manual, r.manual);
    if (r.optionsMode) o.set(core::Value::OptionsMode, *r.optionsMode);
    if (r.displayLine) o.text(core::Thing::DisplayLine, *r.displayLine);
    if (r.readme) o.show(*r.readme);
    if (r.defaultRomDir) o.set(core::Value::DefaultRomDir, *r.defaultRomDir);
    if (r.romListContents) {
        o.set(core::Value::RomFolder, r.romListContents->folder);
        o.fill(core::Thing::RomFiles, r.romListContents->files);
    }
    if (r.fullPathSetting) o.set(core::Value::FullPathSetting, *r.fullPathSetting);
    if (r.setupComboText) o.text(core::Thing::SetupChoice, *r.setupComboText, core::Page::Setup);
    return o;
}

core::Outcome outcome(const SystemChosen& r) {
    core::Outcome o;
    if (!r.changed) return o;
    o.change(core::Thing::Config, r.configEmu);
    o.change(core::Thing::Run, r.run);
    o.fill(core::Thing::EmulatorChoice, r.emulators);
    return o;
}

core::Outcome outcome(const SingleArcadeChosen& r) {
    core::Outcome o;
    if (r.selectIngame) o.act(core::Act::SelectIngame);
    if (!r.chosen) return o;
    o.set(core::Value::Parent, r.parentRomSet);
    o.set(core::Value::RomSet, r.romSet);
    o.text(core::Thing::SetupChoice, r.setupComboText, core::Page::Setup);
    o.change(core::Thing::Run, r.run);
    o.text(core::Thing::RomName, r.romSet);
    o.text(core::Thing::HistoryTitle, r.romSet);
    o.text(core::Thing::DisplayLine, r.displayLine);
    if (r.runIngame) o.act(core::Act::ShowGameMedia);
    return o;
}

}  // namespace launch
