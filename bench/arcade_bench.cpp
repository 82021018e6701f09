// The arcade tab's heavy steps on real-scale data (scale 1: the real 45,294-set list; scale
// 10: 452,940 sets), each beside its floor (bench/floors.h) measured in the same run:
//  - choosing an emulator: its games read, filtered and sorted into the list's entries;
//  - "All Emus": every record, as combined entries;
//  - a category of 6,000 x scale sets, from the "All Emus" view and from an emulator's view
//    (which ticks "All Emus" first); the plain nested loop on a 60-set slice of it for
//    comparison (every set costs one full read of the game list);
//  - a game picked in the list (its rom set, emulator and parent looked up);
//  - the history rows of a selection on a history file of 40 MB x scale: through a warm
//    index, a cold one (the first selection), the plain item-by-item read.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "arcade/arcade_tab.h"
#include "arcade/game_list.h"
#include "arcade/history.h"
#include "bench_data.h"
#include "core/settings_store.h"
#include "floors.h"
#include "platform/paths.h"

namespace {

constexpr std::size_t kNestedSlice = 60;
constexpr std::size_t kHistoryBytes = 40u << 20;

struct Data {
    benchdata::TempInstall dir;
    std::unique_ptr<platform::PathMap> paths;
    std::string gameListFile, categoryFile, historyFile;
    std::vector<std::string> selections;  // rom set names the history benchmarks cycle through
    std::string pickEntry;                 // an entry of the list, for the game selection

    Data() {
        const auto& sets = benchdata::sets();
        gameListFile = dir.write("cfg/multiarc/multigames.txt", benchdata::gameList(sets, "MAME"));
        const std::vector<std::string> category = benchdata::bigCategory();
        categoryFile = dir.write("cfg/multiarc/cat/Big.txt", benchdata::nameList(category));
        dir.write("cfg/multiarc/cat/Slice.txt",
                  benchdata::nameList({category.begin(), category.begin() + kNestedSlice}));
        dir.write("cfg/multiarc/clones.txt", "");
        historyFile = dir.write("history.dat", benchdata::historyFile(sets, kHistoryBytes * benchdata::scale()));
        for (std::size_t i = 0; i < sets.size(); i += sets.size() / 97) selections.push_back(sets[i].first);
        selections.push_back("not_a_set");
        pickEntry = sets[sets.size() / 2].second;
        dir.write("cfg/quirn2.ini", "[Emu_Dirs]\r\nMAME=C:\\emus\\mame\\\r\n[Emu_Exes]\r\nMAME=mame\r\n");
        paths = std::make_unique<platform::PathMap>(dir.path());
    }
};

Data& data() {
    static Data d;
    return d;
}

void BM_Floor_GameListSorted(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(floors::gameListSorted(d.gameListFile, "MAME"));
    floors::floor(state, "read the game list, split into records, sort one emulator's descriptions");
}

void BM_Floor_AllSorted(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(floors::gameListSorted(d.gameListFile, ""));
    floors::floor(state, "read the game list, split into records, sort every description");
}

void BM_Floor_CategorySorted(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(floors::categorySorted(d.categoryFile, d.gameListFile));
    floors::floor(state, "read the category and the game list, keep its sets' records, sort");
}

void BM_Floor_SplitGameList(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(floors::splitRecords(d.gameListFile));
    floors::floor(state, "read the game list and split it into records");
}

void BM_Floor_ReadHistory(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) benchmark::DoNotOptimize(floors::historyHeaders(d.historyFile));
    floors::floor(state, "read the history file a megabyte at a time, find its header lines");
}

void BM_EmulatorChosen(benchmark::State& state) {
    Data& d = data();
    arcade::ArcadeTab tab(*d.paths);
    for (auto _ : state) benchmark::DoNotOptimize(tab.emulatorChosen("MAME", false).listChanged);
    state.counters["entries"] = static_cast<double>(tab.state().entries.size());
    floors::step(state, "BM_Floor_GameListSorted", "emulator chosen: its games read, filtered, sorted");
}

void BM_AllEmus(benchmark::State& state) {
    Data& d = data();
    arcade::ArcadeTab tab(*d.paths);
    for (auto _ : state) benchmark::DoNotOptimize(tab.allEmusClicked(true, false).listChanged);
    state.counters["entries"] = static_cast<double>(tab.state().entries.size());
    floors::step(state, "BM_Floor_AllSorted", "All Emus: every record as a combined entry, sorted");
}

// The whole category step of the tab with "All Emus" already ticked.
void BM_CategoryStep(benchmark::State& state) {
    Data& d = data();
    arcade::ArcadeTab tab(*d.paths);
    tab.allEmusClicked(true, false);
    for (auto _ : state) benchmark::DoNotOptimize(tab.categoryChosen("Big", false).listChanged);
    state.counters["entries"] = static_cast<double>(tab.state().entries.size());
    floors::step(state, "BM_Floor_CategorySorted", "category chosen in the All Emus view");
}

// From an emulator's view: the step ticks "All Emus" on its way.
void BM_CategoryFromEmulatorView(benchmark::State& state) {
    Data& d = data();
    arcade::ArcadeTab tab(*d.paths);
    for (auto _ : state) {
        state.PauseTiming();
        tab.allEmusClicked(false, false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tab.categoryChosen("Big", false).listChanged);
    }
    floors::step(state, "BM_Floor_CategorySorted", "category chosen in an emulator's view");
}

// The nested loop on a slice of the category; per set it reads the whole game list, so its
// cost grows linearly with the category: the counter gives the whole category's estimate.
void BM_CategoryNestedSlice(benchmark::State& state) {
    Data& d = data();
    core::Catalog catalog(*d.paths);
    for (auto _ : state) benchmark::DoNotOptimize(arcade::categoryEntriesNested(catalog, "Slice").entries.size());
    state.counters["per_set"] = benchmark::Counter(static_cast<double>(state.iterations()) * kNestedSlice,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("the plain nested loop, 60 sets of the category");
}

void BM_GameSelected(benchmark::State& state) {
    Data& d = data();
    arcade::ArcadeTab tab(*d.paths);
    tab.emulatorChosen("MAME", false);
    for (auto _ : state) benchmark::DoNotOptimize(tab.gameSelected(d.pickEntry, false, "").romSet);
    floors::step(state, "BM_Floor_SplitGameList", "a game picked: its rom set, emulator and parent");
}

void BM_HistoryPlainRead(benchmark::State& state) {
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& s = d.selections[i++ % d.selections.size()];
        benchmark::DoNotOptimize(arcade::historyRows(d.historyFile, s, " ").data());
    }
    floors::step(state, "BM_Floor_ReadHistory", "history rows by the plain item-by-item read");
}

void BM_HistoryIndexCold(benchmark::State& state) {
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        arcade::HistoryIndex index;
        const std::string& s = d.selections[i++ % d.selections.size()];
        benchmark::DoNotOptimize(index.rows(d.historyFile, s, " ").data());
    }
    floors::step(state, "BM_Floor_ReadHistory", "history of the first selection (index built)");
}

void BM_HistoryIndexWarm(benchmark::State& state) {
    Data& d = data();
    arcade::HistoryIndex index;
    index.rows(d.historyFile, "x", " ");
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& s = d.selections[i % d.selections.size()];
        const std::string& p = d.selections[(i * 7 + 3) % d.selections.size()];
        ++i;
        benchmark::DoNotOptimize(index.rows(d.historyFile, s, p).data());
    }
    floors::step(state, "BM_Floor_ReadHistory", "history of a later selection (warm index)");
}

// Selection to what the History window shows: facts (sixteen profile reads, no fact files
// here) and rows through the warm index.
void BM_HistoryViewWarm(benchmark::State& state) {
    Data& d = data();
    core::SettingsStore store(*d.paths);
    arcade::HistoryIndex index;
    index.rows(d.historyFile, "x", " ");
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& s = d.selections[i++ % d.selections.size()];
        benchmark::DoNotOptimize(arcade::historyView(store, s, " ", &index).rows.data());
    }
    floors::step(state, "BM_Floor_ReadHistory", "History window of a later selection (facts and rows)");
}

}  // namespace

BENCHMARK(BM_Floor_GameListSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmulatorChosen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_AllSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllEmus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_CategorySorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryFromEmulatorView)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CategoryNestedSlice)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Floor_SplitGameList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameSelected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_ReadHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryPlainRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryIndexCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HistoryIndexWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryViewWarm)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // The allocator as the launcher's own start sets it (ui::configureMemory): big buffers
    // are mapped for each use and given back at once, so each step pays for the memory it
    // touches at any scale, as it does in the launcher.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    benchdata::takeScale(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
