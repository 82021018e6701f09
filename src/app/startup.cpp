#include "app/startup.h"

#include "core/text.h"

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
        {{"cfg\\computer\\computer.txt", 1}, 0, &s.computerSystems, false},
        {{"cfg\\handheld\\handheld.txt", 1}, 0, &s.handheldSystems, false},
        {{"cfg\\multiarc\\cat\\cats.txt", 1}, 0, &s.categories, false},
        {{"cfg\\computer\\computeremus.txt", 2}, 1, nullptr, true},
        {{"cfg\\multiarc\\multiarc.txt", 1}, 0, &s.arcadeEmus, true},
        {{"cfg\\singlearc\\single.txt", 2}, 1, &s.singleArcadeEmus, true},
        {{"cfg\\simulator\\sims.txt", 2}, 1, &s.simulators, true},
        {{"cfg\\console\\console.txt", 1}, 0, &s.consoleSystems, false},
        {{"cfg\\console\\consoleemus.txt", 2}, 1, nullptr, true},
        {{"cfg\\handheld\\handheldemus.txt", 2}, 1, nullptr, true},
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
    store.write("QUIRN", "DefaultDir", installFolderValue(store.paths()), core::kMainIni);
    s.screens = store.read("QUIRN", "Screens", "screens", 50, core::kMainIni);
    s.history = store.read("QUIRN", "History", "none", 10, core::kMainIni) == "yes";
    s.faq = store.read("QUIRN", "FAQ", "none", 10, core::kMainIni) == "yes";
    s.readme = store.read("QUIRN", "Readme", "none", 10, core::kMainIni) == "yes";
    s.skin = store.read("QUIRN", "Skin", "None", 50, core::kMainIni);
    r.ok = true;
    return r;
}

}  // namespace app
