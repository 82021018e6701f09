#include "app/startup.h"

#include "app/write_changed.h"

#include "core/keys.h"
#include "core/text.h"
#include "platform/folders.h"

namespace app {

namespace {

struct ListSource {
    const char* file;
    std::size_t fields;
};

}  // namespace

std::string installFolderValue(const platform::PathMap& paths) {
    std::string v = paths.stored(paths.installDir());
    if (v.size() > 3 && v.back() == '\\') v.pop_back();
    return v;
}

StartupResult loadMainWindow(const core::SettingsStore& store, const core::Catalog& catalog) {
    StartupResult r;
    StartupState& s = r.state;

    // Steps in the order the window fills itself; `take` picks the field of each record.
    struct Step {
        ListSource src;
        std::size_t take;
        std::vector<std::string>* list;
        bool setup;  // also into the setup combo, and counted
    };
    const Step steps[] = {
        {{keys::kComputerSystems, 1}, 0, &s.computerSystems, false},
        {{keys::kHandheldSystems, 1}, 0, &s.handheldSystems, false},
        {{keys::kCategories, 1}, 0, &s.categories, false},
        {{keys::kComputerEmus, 2}, 1, nullptr, true},
        {{keys::kArcadeEmus, 1}, 0, &s.arcadeEmus, true},
        {{keys::kSingleArcade, 2}, 1, &s.singleArcadeEmus, true},
        {{keys::kSimulators, 2}, 1, &s.simulators, true},
        {{keys::kConsoleSystems, 1}, 0, &s.consoleSystems, false},
        {{keys::kConsoleEmus, 2}, 1, nullptr, true},
        {{keys::kHandheldEmus, 2}, 1, nullptr, true},
    };
    for (const Step& step : steps) {
        core::CatalogInfo info;
        bool ok = catalog.forEach(step.src.file, step.src.fields, [&](const core::Record& rec) {
            const std::string& v = rec[step.take];
            if (step.list) step.list->push_back(v);
            if (step.setup) {
                s.setupNames.push_back(v);
                ++s.emulatorCount;
            }
        }, &info);
        if (!ok) {
            r.missingFile = step.src.file;
            r.message = core::readFailureMessage(r.missingFile, info.file) +
                        "\nThe launcher cannot start without it.";
            r.state = {};
            return r;
        }
    }
    for (auto* list : {&s.computerSystems, &s.handheldSystems, &s.categories, &s.consoleSystems,
                       &s.arcadeEmus, &s.singleArcadeEmus, &s.simulators, &s.setupNames})
        core::sortNoCase(*list);

    // Temp files that writers killed mid-write left in the folders the launcher writes.
    for (const char* dir : {"cfg", "cfg\\multiarc", "cfg\\gameini"})
        platform::removeStaleTemps(store.paths().native(dir));
    // And the work folders of game list updates a killed launcher could not remove.
    platform::removeStaleFolders(platform::tempFolder(), keys::kGameListWorkPrefix);
    namespace settings = core::settings;
    // Recorded for the launchers that read it, but only when it moved: a start where nothing
    // changed writes nothing.
    r.saved = writeChanged(store, settings::kDefaultDir, installFolderValue(store.paths()));
    s.screens = store.read(settings::kScreensAtStart);
    s.history = store.read(settings::kHistory);
    s.faq = store.read(settings::kFaq);
    s.readme = store.read(settings::kReadme);
    s.skin = store.read(settings::kSkinAtStart);
    r.ok = true;
    return r;
}

}  // namespace app
