// The rom folder scan and the game list update on real-scale data (scale 1: the real lists;
// scale 10: 452,940 sets and ten times the zips), each beside its floor (bench/floors.h)
// measured in the same run:
//  - scan of the game list against a rom folder of 10,000 x scale zips named after sets plus
//    sub-folders, and a second folder of 2,000 x scale zips; with and without "Merged Sets"
//    over the clone list (26,051 x scale records). Floor: each rom folder and its sub-folders
//    listed once, the game list read once into records (the clone list too, for the merged
//    scan), and the scan's output written once as lists are written (flushed, renamed);
//  - game list update for Mame from the emulator's full list (45,294 x scale sets) into the
//    shipped game list of every emulator (47,096 records; at scale 10, its Mame share ten
//    times). Floor: the old list read once into records, the emulator's list read once, and
//    a list of the new one's size written once (replacing).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "bench_data.h"
#include "core/catalog.h"
#include "floors.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "setup/game_list_update.h"
#include "setup/rom_scan.h"

namespace {

std::size_t zips() { return 10000 * static_cast<std::size_t>(benchdata::scale()); }
std::size_t secondZips() { return 2000 * static_cast<std::size_t>(benchdata::scale()); }
std::size_t subFolders() { return 300 * static_cast<std::size_t>(benchdata::scale()); }

// The shipped game list with the Mame share of the scale: the other emulators' records as
// shipped, every Mame record also for each copy of its set.
std::string scaledShippedList() {
    std::string out;
    core::Catalog::forEachNative(std::string(QUIRN_SOURCE_DIR) + "/data/cfg/multiarc/multigames.txt", 3,
                                 [&](const core::Record& r) {
                                     out += core::formatRecord(r);
                                     if (r[2] != "Mame") return;
                                     for (int k = 1; k < benchdata::scale(); ++k)
                                         out += core::formatRecord({benchdata::copyName(r[0], k), r[1], r[2]});
                                 });
    return out;
}

struct Data {
    benchdata::TempInstall dir;
    std::unique_ptr<platform::PathMap> paths;
    std::string gameListFile, cloneListFile, listFull, updateDir;
    std::vector<std::string> folders;

    Data() {
        const auto& sets = benchdata::sets();
        gameListFile = dir.write("cfg/multiarc/multigames.txt", benchdata::gameList(sets, "Mame"));
        std::string clones;
        for (const auto& [clone, parent] : benchdata::clones()) clones += core::formatRecord({clone, parent});
        cloneListFile = dir.write("cfg/multiarc/clones.txt", clones);
        // One folder of zips spread over the whole list, sub-folders (most holding a file,
        // some empty) and unrelated files; a second folder of zips.
        const std::size_t step = sets.size() / zips();
        for (std::size_t i = 0, n = 0; n < zips(); i += step, ++n) dir.write("roms/one/" + sets[i].first + ".zip", "z");
        for (std::size_t i = 1, n = 0; n < subFolders(); i += sets.size() / subFolders(), ++n) {
            if (n % 4) dir.write("roms/one/" + sets[i].first + "/rom.bin", "r");
            else dir.mkdir("roms/one/" + sets[i].first);
        }
        for (int i = 0; i < 50; ++i) dir.write("roms/one/readme" + std::to_string(i) + ".txt", "t");
        for (std::size_t i = 2, n = 0; n < secondZips(); i += sets.size() / secondZips(), ++n)
            dir.write("roms/two/" + sets[i].first + ".zip", "z");
        dir.write("cfg/multiarc/romdirs.txt", core::formatRecord({"roms\\one"}) + core::formatRecord({"roms\\two"}));
        folders = {dir.path() + "/roms/one", dir.path() + "/roms/two"};

        // The update: its own install folder with the shipped game list of every emulator.
        listFull = dir.write("listfull.lst", benchdata::listFullText(sets));
        updateDir = dir.write("update/cfg/multiarc/multigames.txt", scaledShippedList());
        paths = std::make_unique<platform::PathMap>(dir.path());
    }
};

Data& data() {
    static Data d;
    return d;
}

std::size_t readRecords(const std::string& file) { return floors::splitRecords(file); }

// The scan's floor: what it must do at the least, plainly. Each rom folder listed once, and
// each of its sub-folders (a set may be a folder of files, which the scan looks into); the
// game list (and under "Merged Sets" the clone list) read once into records; the scan's
// output written once, flushed and renamed over the old list.
void floorScan(benchmark::State& state, bool merged) {
    Data& d = data();
    std::string out;
    {
        setup::runScan(*d.paths, setup::requestScan(merged), true);
        platform::readFile(d.paths->native(setup::kAvailableList), out);
    }
    const std::string target = d.dir.path() + "/cfg/multiarc/floor.txt";
    for (auto _ : state) {
        std::size_t n = readRecords(d.gameListFile);
        if (merged) n += readRecords(d.cloneListFile);
        for (const auto& f : d.folders) n += floors::listTree(f);
        bool ok = platform::atomicWrite(target, out).ok();
        benchmark::DoNotOptimize(n + ok);
    }
    floors::floor(state, merged ? "list each rom folder and its sub-folders, read the game list and the clone "
                                  "list into records, write the output once"
                                : "list each rom folder and its sub-folders, read the game list into records, "
                                  "write the output once");
}
void BM_Floor_Scan(benchmark::State& state) { floorScan(state, false); }
void BM_Floor_ScanMerged(benchmark::State& state) { floorScan(state, true); }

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
    if (merged) floors::step(state, "BM_Floor_ScanMerged", "rom scan with Merged Sets");
    else floors::step(state, "BM_Floor_Scan", "rom scan: every set in every folder");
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
        std::size_t n = readRecords(file) + floors::readWhole(d.listFull);
        bool ok = platform::atomicWrite(d.dir.path() + "/update/cfg/multiarc/floor.txt", out).ok();
        benchmark::DoNotOptimize(n + ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
    floors::floor(state, "read the old list into records and the emulator's list, write the new list once");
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
    floors::step(state, "BM_Floor_UpdateReadBothWriteOnce", "game list update from the emulator's list");
}

}  // namespace

BENCHMARK(BM_Floor_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ScanMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_UpdateReadBothWriteOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateRebuild)->Unit(benchmark::kMillisecond);


// Repeated runs would otherwise hand their large buffers back to the system after every
// iteration and pay the first touch of fresh pages again, which on a virtual machine costs
// more than the work measured; keeping freed memory in the process measures the work.
int main(int argc, char** argv) {
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchdata::takeScale(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
