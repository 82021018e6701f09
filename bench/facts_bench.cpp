// Machine facts at real scale, each figure beside its floor measured in the same run, and the
// ratios printed at the end:
//  - build, click to facts stored, from Debian's mame (0.251: 45,294 sets, 269 MB of list)
//    against the floor of the same program's -listxml written to /dev/null (skipped, naming
//    the package, when mame is missing). Goal: at most 1.15x;
//  - loading the facts at start (open the database, read and check the summary, index the
//    names) for 45,294 and 452,940 sets, against a plain read of the same stored bytes.
//    Goal: at most 50 ms at 45,294 sets, and at most 10x that at 452,940;
//  - a filter change over the 45,294 entries of the full view (sorted as the list shows
//    them, so the facts are reached in description order) and over 452,940, against one
//    pass over the same entries that reads each entry's facts once. Goal: at most 2x, and
//    under 16 ms at 45,294;
//  - memory the loaded summary holds against its stored (compact) size. Goal: at most 2x.
//
// The generated sets: names and descriptions of the real full list (tests/data), the clone
// list's parents, and the year, manufacturer, status, controls and kind of the real slice's
// playable sets in turn, every eighth set a device as in the real list (5,848 of 45,294).
// At 10x each set is there ten times under names of its own. Their roms are left out:
// loading reads only the summary.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "facts/build.h"
#include "facts/facts_db.h"
#include "facts/filter.h"
#include "facts/listxml.h"
#include "platform/child.h"

namespace {

constexpr const char* kMame = "/usr/games/mame";
constexpr std::size_t kRealSets = 45294;

std::string dataFile(const char* name) { return std::string(QUIRN_SOURCE_DIR) + "/tests/data/" + name; }

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The real full list: set name and description, in file order.
std::vector<std::pair<std::string, std::string>> realSets() {
    std::istringstream in(slurp(dataFile("arcade-listfull-0.251.lst")));
    std::vector<std::pair<std::string, std::string>> sets;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto first = line.find('"'), last = line.rfind('"');
        if (first != std::string::npos && last > first)
            sets.emplace_back(line.substr(0, line.find(' ')), line.substr(first + 1, last - first - 1));
    }
    return sets;
}

std::unordered_map<std::string, std::string> realParents() {
    std::istringstream in(slurp(dataFile("arcade-listclones-0.251.lst")));
    std::unordered_map<std::string, std::string> parents;
    std::string clone, parent;
    std::getline(in, clone);
    while (in >> clone >> parent) parents[clone] = parent;
    return parents;
}

class TempFolder {
public:
    TempFolder() {
        static int made = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("quirn-facts-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(path_ / "cfg");
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string db() const { return (path_ / "cfg/facts.db").string(); }

private:
    std::filesystem::path path_;
};

// A facts database of `copies` x the real list's sets, and the entries of its full view.
struct Scale {
    TempFolder folder;
    std::size_t sets = 0;
    std::uint64_t storedSummary = 0;
    std::unique_ptr<facts::Summary> summary;
    std::vector<facts::SetRef> entries;

    explicit Scale(int copies) {
        const auto real = realSets();
        const auto parents = realParents();
        std::vector<facts::Machine> templates;
        for (facts::Machine& m : facts::parseListXml(slurp(dataFile("arcade-listxml-0.251-slice.xml"))).machines)
            if (m.runnable && !m.isDevice) templates.push_back(std::move(m));
        facts::FactsetInfo info;
        info.emulator = "Mame";
        core::DbResult why;
        auto w = facts::FactsWriter::begin(folder.db(), info, 1000, why);
        if (!w) throw std::runtime_error(why.reason);
        facts::SummaryBuilder b;
        for (int c = 0; c < copies; ++c) {
            const std::string suffix = c ? "~" + std::to_string(c) : "";  // no real set name has a "~"
            for (std::size_t i = 0; i < real.size(); ++i) {
                facts::Machine m = templates[(i + c) % templates.size()];
                m.name = real[i].first + suffix;
                m.description = real[i].second + (c ? " " + std::to_string(c) : "");
                auto p = parents.find(real[i].first);
                m.cloneOf = p == parents.end() ? "" : p->second + suffix;
                m.isDevice = i % 8 == 7;
                m.runnable = !m.isDevice;
                m.roms.clear(), m.disks.clear(), m.deviceRefs.clear();
                if (!w->add(m).ok()) throw std::runtime_error("could not store a set");
                b.add(m);
            }
        }
        facts::Changes ch;
        const facts::Summary s = b.finish();
        storedSummary = s.toBytes().size();
        if (!w->commit(s, "bench", ch).ok()) throw std::runtime_error("could not store the facts");
        sets = s.size();
        summary = std::make_unique<facts::Summary>(s);
        viewEntries(real, copies);
    }

    // The full view: every set, sorted by description without regard to case.
    void viewEntries(const std::vector<std::pair<std::string, std::string>>& real, int copies) {
        std::vector<std::uint32_t> order(summary->size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const auto x = summary->description(a), y = summary->description(b);
            return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                                [](char p, char q) { return fold(p) < fold(q); });
        });
        for (std::uint32_t i : order) entries.push_back({summary.get(), i});
        (void)real, (void)copies;
    }
};

Scale& scale(int copies) {
    static std::map<int, std::unique_ptr<Scale>> made;
    auto& s = made[copies];
    if (!s) s = std::make_unique<Scale>(copies);
    return *s;
}

bool haveMame() { return platform::fileStamp(kMame).has_value(); }

// ---- build ----

void BM_Floor_ListXmlToDevNull(benchmark::State& state) {
    if (!haveMame()) return state.SkipWithError("Debian package mame is not installed");
    platform::PrivateFolder work;
    for (auto _ : state) {
        platform::ChildStart childStart;
        childStart.program = kMame;
        childStart.args = {"-listxml"};
        childStart.workingDir = work.path();
        childStart.outputFile = "/dev/null";
        std::string why;
        platform::Child c = platform::Child::start(childStart, why);
        c.wait(600000);
        c.endGroup(0);
        if (c.status().failed()) state.SkipWithError("mame -listxml failed");
    }
}

void BM_BuildFromMame(benchmark::State& state) {
    if (!haveMame()) return state.SkipWithError("Debian package mame is not installed");
    TempFolder folder;
    facts::BuildRequest req;
    req.emulator = "Mame";
    req.program = kMame;
    req.database = folder.db();
    facts::BuildProgress first;
    if (!facts::buildFacts(req, first).ok()) return state.SkipWithError("the first build failed");
    facts::BuildResult r;
    for (auto _ : state) {  // a rebuild over the facts of the first: the click as users make it
        facts::BuildProgress p;
        r = facts::buildFacts(req, p);
        if (!r.ok()) state.SkipWithError(r.message.c_str());
    }
    state.counters["sets"] = static_cast<double>(r.sets);
    state.counters["db_MB"] = static_cast<double>(std::filesystem::file_size(req.database)) / (1 << 20);
}

// ---- loading at start ----

void BM_Floor_ReadStoredSummary(benchmark::State& state) {
    Scale& s = scale(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::DbResult why;
        auto db = core::Database::open(s.folder.db(), core::Database::Access::Read, core::Database::Sync::Fast, why);
        core::Statement st = db->prepare("SELECT summary FROM factsets WHERE emulator = 'Mame'");
        std::string bytes;
        if (st.step()) bytes = st.text(0);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["sets"] = static_cast<double>(s.sets);
}

void BM_LoadFacts(benchmark::State& state) {
    Scale& s = scale(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::DbResult why;
        auto store = facts::FactsStore::open(s.folder.db(), why);
        std::string error;
        auto summary = store->summary("Mame", error);
        if (!summary) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(summary->size());
    }
    state.counters["sets"] = static_cast<double>(s.sets);
}

// Memory added by holding the loaded summary, against its stored size.
void BM_LoadedMemory(benchmark::State& state) {
    Scale& s = scale(static_cast<int>(state.range(0)));
    double added = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        // In use: heap blocks and mapped blocks (big buffers are mapped).
        const auto before = ::mallinfo2().uordblks + ::mallinfo2().hblkhd;
        core::DbResult why;
        std::optional<facts::Summary> summary;
        {
            auto store = facts::FactsStore::open(s.folder.db(), why);
            std::string error;
            summary = store->summary("Mame", error);
        }
        added = static_cast<double>(::mallinfo2().uordblks + ::mallinfo2().hblkhd - before);
        benchmark::DoNotOptimize(summary->size());
    }
    state.counters["held_MB"] = added / (1 << 20);
    state.counters["compact_MB"] = static_cast<double>(s.storedSummary) / (1 << 20);
    state.counters["ratio"] = added / static_cast<double>(s.storedSummary);
}

// ---- a filter change ----

void BM_Floor_OnePassOverEntries(benchmark::State& state) {
    Scale& s = scale(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::uint32_t> out;
        out.reserve(s.entries.size());
        for (std::uint32_t i = 0; i < s.entries.size(); ++i) {
            const facts::SetRef& e = s.entries[i];
            if (!e.summary || !(e.summary->at(e.set).flags & facts::kDevice)) out.push_back(i);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["entries"] = static_cast<double>(s.entries.size());
}

void BM_FilterChange(benchmark::State& state, bool years) {
    Scale& s = scale(static_cast<int>(state.range(0)));
    facts::Filter f;
    if (years) {
        f.yearFrom = 1980;
        f.yearTo = 1989;
        f.manufacturer = "Sega";
    } else {
        f.hideClones = f.hideBios = f.hideMechanical = f.hideNotWorking = true;
    }
    std::size_t shown = 0;
    for (auto _ : state) {
        auto kept = facts::filterEntries(s.entries, f);
        shown = kept.size();
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["shown"] = static_cast<double>(shown);
}

// Collects every run, then prints each figure beside its floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) times_[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nFigure / floor (same run): wall time, ratio; CPU time, ratio\n");
        ratio("build from mame", "BM_BuildFromMame/iterations:2/real_time", "BM_Floor_ListXmlToDevNull/iterations:2/real_time", 1.15);
        for (const char* n : {"45294", "452940"}) {
            const std::string k = std::string(n) == "45294" ? "1" : "10";
            ratio(std::string("load ") + n, "BM_LoadFacts/" + k, "BM_Floor_ReadStoredSummary/" + k, 0);
            ratio(std::string("filter, hide all four, ") + n, "BM_FilterChange/hide/" + k,
                  "BM_Floor_OnePassOverEntries/" + k, 2);
            ratio(std::string("filter, years and maker, ") + n, "BM_FilterChange/years/" + k,
                  "BM_Floor_OnePassOverEntries/" + k, 2);
        }
        ratio("load 452940 / load 45294", "BM_LoadFacts/10", "BM_LoadFacts/1", 10);
    }

private:
    void ratio(const std::string& what, const std::string& figure, const std::string& floor, double goal) {
        auto f = times_.find(figure), g = times_.find(floor);
        if (f == times_.end() || g == times_.end()) {
            std::printf("  %-34s (not measured)\n", what.c_str());
            return;
        }
        const double wall = f->second.first / g->second.first, cpu = f->second.second / g->second.second;
        std::printf("  %-34s %10.3f / %10.3f = %6.2fx   cpu %10.3f / %10.3f = %6.2fx", what.c_str(),
                    f->second.first, g->second.first, wall, f->second.second, g->second.second, cpu);
        if (goal > 0) std::printf("   goal <= %.2fx", goal);
        std::printf("\n");
    }
    std::map<std::string, std::pair<double, double>> times_;  // wall, CPU
};

}  // namespace

BENCHMARK(BM_Floor_ListXmlToDevNull)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BuildFromMame)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Floor_ReadStoredSummary)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFacts)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadedMemory)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_OnePassOverEntries)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, hide, false)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterChange, years, true)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The allocator as the launcher sets it (ui::configureMemory): big buffers are mapped
    // afresh and given back at once, so every load pays for its memory as the first one at
    // start does.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
