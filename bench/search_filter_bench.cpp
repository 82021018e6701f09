// One keystroke in the Arcade(m) search box over the full view of the list (45,294 sets x
// scale, sorted as the list shows them), beside its floor measured in the same run: one
// pass over the shown entries that reads every byte of each description and rom set name
// once (a search for a byte none of them holds). The goal: a keystroke at most 2x that
// floor, and well under one frame (16.7 ms).
#include <benchmark/benchmark.h>

#include "arcade/game_list.h"
#include "arcade/search_filter.h"
#include "bench_data.h"
#include "floors.h"

namespace {

struct View {
    arcade::TextColumn entries, romSets;
    arcade::SearchIndex index;

    View() {
        for (const auto& [name, desc] : benchdata::sets()) {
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
    for (auto _ : state) benchmark::DoNotOptimize(floors::onePass(v.entries, v.romSets));
    state.counters["entries"] = static_cast<double>(v.entries.size());
    floors::floor(state, "one pass over the shown entries' descriptions and set names");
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
    floors::step(state, "BM_Floor_OnePassOverShownEntries", "a keystroke in the search box, full view");
}

// The first keystroke in a view (a new emulator, "All Emus", "Available", a category): the
// view's index is built then, and searched.
void BM_FirstKeystroke(benchmark::State& state) {
    const View& v = view();
    for (auto _ : state) {
        arcade::SearchIndex ix(v.entries, v.romSets, false);
        benchmark::DoNotOptimize(ix.match("a").size());
    }
    floors::step(state, "BM_Floor_OnePassOverShownEntries", "the first keystroke in a view (its index built)");
}

}  // namespace

BENCHMARK(BM_Floor_OnePassOverShownEntries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, first_letter_a, "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, first_letter_s, "s")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, pac, "pac")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, street_fighter, "street fighter")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, no_match, "xyzzy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchdata::takeScale(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
