// The arcade launch's read and plan on real-scale lists, beside its floor measured in the
// same run. The available-games list holds every set of the real full list (45,294
// records), the clone list the real 26,051 clone records; at 10x both hold ten copies under
// other names (452,940 and 260,510 records). The launched game is a clone (pacman) whose
// parent is staged from the scanned folder, with a per-game option file: every read the
// launch does.
// Floor: the two lists read once into records, which the launch cannot do without.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/catalog.h"
#include "core/settings_store.h"
#include "gen_arcade_data.h"
#include "launch/arcade_launch.h"
#include "platform/paths.h"

namespace {

struct Data {
    benchdata::TempInstall dir;
    std::unique_ptr<platform::PathMap> paths;
    std::unique_ptr<core::SettingsStore> store;
    std::unique_ptr<core::Catalog> catalog;
    std::string availableFile, cloneFile;
    launch::ArcadeLaunchRequest request;

    explicit Data(int copies) {
        paths = std::make_unique<platform::PathMap>(dir.path());
        store = std::make_unique<core::SettingsStore>(*paths);
        catalog = std::make_unique<core::Catalog>(*paths);
        const std::string scan = paths->stored(dir.path() + "/scan") + "\\";
        std::string available, clones;
        const auto sets = benchdata::listFull();
        for (int k = 0; k < copies; ++k) {
            const std::string suffix = k ? "_" + std::to_string(k) : "";
            for (const auto& [name, desc] : sets)
                available += core::formatRecord({name + suffix, desc, "Other", scan});
            std::ifstream in(benchdata::dataFile("arcade-listclones-0.251.lst"), std::ios::binary);
            std::string clone, parent;
            std::getline(in, clone);
            while (in >> clone >> parent) clones += core::formatRecord({clone + suffix, parent + suffix});
        }
        availableFile = dir.write("cfg/multiarc/available.txt", available);
        cloneFile = dir.write("cfg/multiarc/clones.txt", clones);
        dir.write("emus/Other/mame", "");
        dir.write("scan/puckman.zip", "z");
        dir.write("emus/Other/other.ini", "options");
        dir.write("cfg/gameini/OtherPac-Man.ini", "per game");
        if (!store->write("Emu_Dirs", "Other", paths->stored(dir.path() + "/emus/Other") + "\\", core::kRegistry).ok()) std::abort();
        if (!store->write("Emu_Exes", "Other", "mame", core::kRegistry).ok()) std::abort();
        if (!store->write("Emu_romdir", "Other", paths->stored(dir.path() + "/roms"), core::kRegistry).ok()) std::abort();
        if (!store->write("Emu_INI", "Other", paths->stored(dir.path() + "/emus/Other/other.ini"), core::kRegistry).ok()) std::abort();
        if (!store->write("Emu_Cmd", "Other", "-skip_gameinfo", core::kRegistry).ok()) std::abort();
        request = {"Other", "pacman", "Pac-Man", false};
    }
};

Data& data(int copies) {
    static Data one(1);
    if (copies == 1) return one;
    static Data ten(10);
    return ten;
}

std::size_t readRecords(const std::string& file, std::size_t fields) {
    std::size_t n = 0;
    core::Catalog::forEachNative(file, fields, [&](const core::Record& r) { n += r.size(); });
    return n;
}

void BM_Floor_ReadAvailableAndCloneLists(benchmark::State& state) {
    Data& d = data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readRecords(d.availableFile, 4) + readRecords(d.cloneFile, 2));
    }
}

void BM_ArcadeLaunchReadAndPlan(benchmark::State& state) {
    Data& d = data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const launch::ArcadePlanned planned = launch::planArcadeLaunch(
            d.request, launch::readArcadeLaunch(d.request, *d.store, *d.catalog), *d.paths);
        if (!std::holds_alternative<launch::ArcadeLaunchPlan>(planned) ||
            !std::get<launch::ArcadeLaunchPlan>(planned).staging) {
            state.SkipWithError("the launch did not plan a staged start");
            break;
        }
        benchmark::DoNotOptimize(planned);
    }
}

}  // namespace

BENCHMARK(BM_Floor_ReadAvailableAndCloneLists)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcadeLaunchReadAndPlan)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
