// One keystroke in the Arcade(m) search box over the full view of the real list (45,294
// sets, sorted as the list shows them), beside its floor measured in the same run: one
// pass over the shown entries that reads every byte of each description and rom set name
// once (a search for a byte none of them holds). The goal: a keystroke at most 2x that
// floor, and well under one frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <cstring>

#include "arcade/game_list.h"
#include "arcade/search_filter.h"
#include "gen_arcade_data.h"

namespace {

struct View {
    std::vector<std::string> entries, romSets;
    arcade::SearchIndex index;

    View() {
        for (auto& [name, desc] : benchdata::listFull()) {
            romSets.push_back(name);
            entries.push_back(desc);
        }
        arcade::sortEntries(entries, romSets);
        index = arcade::SearchIndex(entries, romSets, false);
    }
};

const View& view() {
    static const View v;
    return v;
}

void BM_Floor_OnePassOverShownEntries(benchmark::State& state) {
    const View& v = view();
    for (auto _ : state) {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < v.entries.size(); ++i) {
            seen += std::memchr(v.entries[i].data(), '\x01', v.entries[i].size()) != nullptr;
            seen += std::memchr(v.romSets[i].data(), '\x01', v.romSets[i].size()) != nullptr;
        }
        benchmark::DoNotOptimize(seen);
    }
    state.counters["entries"] = static_cast<double>(v.entries.size());
}

// The text typed so far; the first letter matches the most entries.
void BM_Keystroke(benchmark::State& state, const char* text) {
    const View& v = view();
    std::size_t hits = 0;
    for (auto _ : state) {
        auto m = v.index.match(text);
        hits = m.size();
        benchmark::DoNotOptimize(m.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// Once per view (a new emulator, "All Emus", "Available", a category), not per keystroke.
void BM_IndexBuild(benchmark::State& state) {
    const View& v = view();
    for (auto _ : state) {
        arcade::SearchIndex ix(v.entries, v.romSets, false);
        benchmark::DoNotOptimize(ix.size());
    }
}

}  // namespace

BENCHMARK(BM_Floor_OnePassOverShownEntries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, first_letter_a, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, first_letter_s, "s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, pac, "pac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, street_fighter, "street fighter")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, no_match, "xyzzy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
