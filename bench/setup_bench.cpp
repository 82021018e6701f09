// The rom folder scan and the game list update on real-scale data, each beside its floor
// measured in the same run:
//  - scan of the real 45,294-set game list against a rom folder of 10,000 zips named after
//    real sets plus sub-folders, and a second folder of 2,000 zips; with and without "Merged
//    Sets" over the real 26,051-record clone list. Floors: each rom folder listed once and the
//    game list read once into records (with the clone list read too, for the merged floor);
//    and the same with the scan's output written once as lists are written (flushed, renamed);
//  - game list update for Mame from the emulator's captured full list (45,294 sets) into the
//    shipped game list of 47,096 records. Floor: the old list read once into records, the
//    emulator's list read once, and a list of the new one's size written once (replacing).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/catalog.h"
#include "gen_arcade_data.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "setup/game_list_update.h"
#include "setup/rom_scan.h"

namespace {

constexpr std::size_t kZips = 10000;
constexpr std::size_t kSecondZips = 2000;
constexpr std::size_t kSubFolders = 300;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Data {
    benchdata::TempInstall dir;
    std::unique_ptr<platform::PathMap> paths;
    std::string gameListFile, cloneListFile, listFull, updateDir;
    std::vector<std::string> folders;

    Data() {
        auto sets = benchdata::listFull();
        gameListFile = dir.write("cfg/multiarc/multigames.txt", benchdata::gameList(sets, "Mame"));
        std::string clones;
        {
            std::istringstream in(slurp(benchdata::dataFile("arcade-listclones-0.251.lst")));
            std::string clone, parent;
            std::getline(in, clone);
            while (in >> clone >> parent) clones += core::formatRecord({clone, parent});
        }
        cloneListFile = dir.write("cfg/multiarc/clones.txt", clones);
        // One folder of 10,000 zips spread over the whole list, sub-folders (most holding a
        // file, some empty) and unrelated files; a second folder of 2,000 zips.
        const std::size_t step = sets.size() / kZips;
        for (std::size_t i = 0, n = 0; n < kZips; i += step, ++n) dir.write("roms/one/" + sets[i].first + ".zip", "z");
        for (std::size_t i = 1, n = 0; n < kSubFolders; i += sets.size() / kSubFolders, ++n) {
            if (n % 4) dir.write("roms/one/" + sets[i].first + "/rom.bin", "r");
            else std::filesystem::create_directories(dir.path() + "/roms/one/" + sets[i].first);
        }
        for (int i = 0; i < 50; ++i) dir.write("roms/one/readme" + std::to_string(i) + ".txt", "t");
        for (std::size_t i = 2, n = 0; n < kSecondZips; i += sets.size() / kSecondZips, ++n)
            dir.write("roms/two/" + sets[i].first + ".zip", "z");
        dir.write("cfg/multiarc/romdirs.txt", core::formatRecord({"roms\\one"}) + core::formatRecord({"roms\\two"}));
        folders = {dir.path() + "/roms/one", dir.path() + "/roms/two"};

        // The update: its own install folder with the shipped game list of every emulator.
        listFull = benchdata::dataFile("arcade-listfull-0.251.lst");
        updateDir = dir.write("update/cfg/multiarc/multigames.txt",
                              slurp(std::string(QUIRN_SOURCE_DIR) + "/data/cfg/multiarc/multigames.txt"));
        paths = std::make_unique<platform::PathMap>(dir.path());
    }
};

Data& data() {
    static Data d;
    return d;
}

std::size_t listFolder(const std::string& folder) {
    std::size_t n = 0;
    DIR* d = ::opendir(folder.c_str());
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
}

std::size_t readRecords(const std::string& file, std::size_t fields) {
    std::size_t n = 0;
    core::Catalog::forEachNative(file, fields, [&](const core::Record& r) { n += r.size(); });
    return n;
}

void BM_Floor_ScanListFoldersReadGameList(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        std::size_t n = readRecords(d.gameListFile, 3);
        for (const auto& f : d.folders) n += listFolder(f);
        benchmark::DoNotOptimize(n);
    }
}

// The same, and the scan's output (the available-games list it writes) written once, replacing
// the old one as every list is replaced: written beside it, flushed to disk, renamed over it.
// The flush waits for the file system's journal, which on a shared disk varies with what
// other programs write.
void floorWithWrite(benchmark::State& state, bool merged) {
    Data& d = data();
    std::string out;
    {
        setup::runScan(*d.paths, setup::requestScan(merged), true);
        platform::readFile(d.paths->native(setup::kAvailableList), out);
    }
    const std::string target = d.dir.path() + "/cfg/multiarc/floor.txt";
    for (auto _ : state) {
        std::size_t n = readRecords(d.gameListFile, 3);
        if (merged) n += readRecords(d.cloneListFile, 2);
        for (const auto& f : d.folders) n += listFolder(f);
        bool ok = platform::atomicWrite(target, out).ok();
        benchmark::DoNotOptimize(n + ok);
    }
}
void BM_Floor_ScanAndWriteOutput(benchmark::State& state) { floorWithWrite(state, false); }
void BM_Floor_ScanMergedAndWriteOutput(benchmark::State& state) { floorWithWrite(state, true); }

void BM_Floor_ScanMergedAlsoReadCloneList(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        std::size_t n = readRecords(d.gameListFile, 3) + readRecords(d.cloneListFile, 2);
        for (const auto& f : d.folders) n += listFolder(f);
        benchmark::DoNotOptimize(n);
    }
}

void scanBench(benchmark::State& state, bool merged) {
    Data& d = data();
    std::size_t tested = 0;
    setup::ScanResult r;
    for (auto _ : state) {
        r = setup::runScan(*d.paths, setup::requestScan(merged), true, [&](std::string_view) { ++tested; });
        if (!r.ok) state.SkipWithError("scan failed");
    }
    state.counters["found"] = static_cast<double>(r.found);
    state.counters["records"] = static_cast<double>(r.records);
}
void BM_Scan(benchmark::State& state) { scanBench(state, false); }
void BM_ScanMerged(benchmark::State& state) { scanBench(state, true); }

void BM_Floor_UpdateReadBothWriteOnce(benchmark::State& state) {
    Data& d = data();
    const std::string file = d.updateDir;
    // A list of the size the update writes (its content after a first update).
    std::string out;
    {
        platform::PathMap p(d.dir.path() + "/update");
        setup::rebuildGameList(p, "Mame", d.listFull);
        platform::readFile(file, out);
    }
    for (auto _ : state) {
        std::size_t n = readRecords(file, 3);
        std::string list;
        platform::readFile(d.listFull, list);
        bool ok = platform::atomicWrite(d.dir.path() + "/update/cfg/multiarc/floor.txt", out).ok();
        benchmark::DoNotOptimize(n + list.size() + ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

void BM_UpdateRebuild(benchmark::State& state) {
    Data& d = data();
    platform::PathMap p(d.dir.path() + "/update");
    setup::RebuildResult r;
    for (auto _ : state) {
        r = setup::rebuildGameList(p, "Mame", d.listFull);
        if (!r.ok) state.SkipWithError("update failed");
    }
    state.counters["games"] = static_cast<double>(r.games);
    state.counters["records"] = static_cast<double>(r.kept + r.added);
}

}  // namespace

BENCHMARK(BM_Floor_ScanListFoldersReadGameList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ScanAndWriteOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ScanMergedAlsoReadCloneList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ScanMergedAndWriteOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_UpdateReadBothWriteOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateRebuild)->Unit(benchmark::kMillisecond);


// Repeated runs would otherwise hand their large buffers back to the system after every
// iteration and pay the first touch of fresh pages again, which on a virtual machine costs
// more than the work measured; keeping freed memory in the process measures the work.
int main(int argc, char** argv) {
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
