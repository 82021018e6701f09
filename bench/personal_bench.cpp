// The user's own data on real-scale data, each figure beside its floor measured in the same
// run, printed as a ratio at the end:
//  - toggling a favourite, the durable write included, in a file holding 5,000 favourites
//    and 10,000 plays, vs one small append made durable (write + fdatasync): the least a
//    kept change can cost (goal: at most 5 ms);
//  - the Favourites view over 5,000 favourites and the Recent view over 10,000 plays, on
//    the real 45,294-set list, read from the file (cold) and from memory (warm), vs reading
//    the same table once and walking the list once (goal: under 16 ms, at most 2x);
//  - the start-up's list load (the emulator's 45,294 games) with the personal file opened
//    and loaded vs without it, both timed in every iteration (goal: at most 1.1x).
// The files live in the system's temp folder; on a memory file system the durable write
// costs nothing, so the toggle's figure is only meaningful on a disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "arcade/arcade_tab.h"
#include "core/catalog.h"
#include "personal/personal.h"
#include "personal/views.h"
#include "platform/paths.h"
#include "platform/pidwatch.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFavourites = 5000;
constexpr std::size_t kPlays = 10000;
constexpr std::size_t kPlayedSets = 3000;
constexpr const char* kEmu = "MAME";
constexpr const char* kTab = "Arcade(m)";

// Set name and description of every set of the real full list.
std::vector<std::pair<std::string, std::string>> realSets() {
    std::ifstream in(std::string(QUIRN_SOURCE_DIR) + "/tests/data/arcade-listfull-0.251.lst", std::ios::binary);
    if (!in) throw std::runtime_error("missing tests/data/arcade-listfull-0.251.lst");
    std::vector<std::pair<std::string, std::string>> sets;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto first = line.find('"');
        const auto last = line.rfind('"');
        if (first == std::string::npos || last <= first) continue;
        sets.emplace_back(line.substr(0, line.find(' ')), line.substr(first + 1, last - first - 1));
    }
    return sets;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

void check(const core::DbResult& r) {
    if (!r.ok()) throw std::runtime_error(r.reason);
}

// 5,000 favourites (every ninth set) and 10,000 plays over 3,000 sets, written in one go.
void fillPersonal(const std::string& path, const std::vector<std::pair<std::string, std::string>>& sets) {
    { personal::Personal make(path); }
    core::DbResult why;
    auto db = core::Database::open(path, core::Database::Access::Write, core::Database::Sync::Durable, why);
    if (!db) throw std::runtime_error(why.reason);
    check(db->begin());
    auto fav = db->prepare("INSERT OR IGNORE INTO favourites VALUES(?1, ?2, ?3, ?4)");
    for (std::size_t i = 0, n = 0; n < kFavourites; i += 9, ++n)
        check(fav.bind(1, kEmu).bind(2, sets[i % sets.size()].first).bind(3, kTab).bind(4, 1000 + n).run());
    auto play = db->prepare("INSERT INTO plays(emulator, item, tab, started_ms, ended_ms, duration_ms, pid, "
                            "start_ticks, boot_id) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 1, 1, 'boot')");
    std::mt19937 rng(1981);
    std::int64_t when = 1600000000000;
    for (std::size_t i = 0; i < kPlays; ++i) {
        const auto& set = sets[(rng() % kPlayedSets) * 13 % sets.size()].first;
        const std::int64_t ms = 60000 + rng() % 3600000;
        when += ms + rng() % 86400000;
        check(play.bind(1, kEmu).bind(2, set).bind(3, kTab).bind(4, when).bind(5, when + ms).bind(6, ms).run());
    }
    check(db->exec("INSERT INTO play_totals SELECT emulator, item, tab, count(*), sum(duration_ms), max(started_ms) "
                   "FROM plays GROUP BY emulator, item"));
    check(db->commit());
}

struct Data {
    fs::path root;
    std::unique_ptr<platform::PathMap> paths;
    std::string dbPath;
    std::vector<std::string> listRows;  // the rom set of each row of the emulator's list, in list order
    std::unique_ptr<personal::Personal> personal;

    Data() {
        std::string tmpl = (fs::temp_directory_path() / "quirn-bench-personal-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root = tmpl;
        const auto sets = realSets();
        std::string list;
        for (const auto& [name, desc] : sets) list += core::formatRecord({name, desc, kEmu});
        writeFile(root / "cfg/multiarc/multigames.txt", list);
        writeFile(root / "cfg/quirn2.ini", "[Emu_Dirs]\r\nMAME=C:\\emus\\mame\\\r\n[Emu_Exes]\r\nMAME=mame\r\n");
        paths = std::make_unique<platform::PathMap>(root.string());
        dbPath = (root / "cfg/personal.db").string();
        fillPersonal(dbPath, sets);
        personal = std::make_unique<personal::Personal>(dbPath);
        if (!personal->keeps()) throw std::runtime_error(personal->message());
        personal::Remembered m;
        m.tab = kTab;
        m.geometry = std::string(66, '\x01');
        m.tabs[kTab].emulator = kEmu;
        m.tabs[kTab].selected = "pacman";
        check(personal->remember(m));
        arcade::ArcadeTab tab(*paths);
        tab.emulatorChosen(kEmu, false);
        const auto& shown = tab.state().romSets;
        listRows.assign(shown.begin(), shown.end());
    }
    ~Data() {
        personal.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    personal::RowKeys rowKeys() const {
        return [this](std::size_t r) { return personal::KeyView{kEmu, listRows[r]}; };
    }
};

Data& data() {
    static Data d;
    return d;
}

// --- toggling a favourite ---

void BM_Floor_DurableAppend(benchmark::State& state) {
    const std::string file = (data().root / "floor.log").string();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const std::string record(64, 'r');
    for (auto _ : state) {
        benchmark::DoNotOptimize(::write(fd, record.data(), record.size()));
        ::fdatasync(fd);
    }
    ::close(fd);
}

void BM_ToggleFavourite(benchmark::State& state) {
    Data& d = data();
    const personal::Key key{kEmu, "pacman"};
    std::int64_t now = 1;
    for (auto _ : state) {
        const auto changed = d.personal->favourites().toggle(key, kTab, ++now);
        if (!changed.saved.ok()) state.SkipWithError(changed.saved.reason.c_str());
    }
    state.counters["favourites"] = static_cast<double>(d.personal->favourites().size());
}

// --- the Favourites and Recent views ---

void walkList(const Data& d, std::size_t& bytes) {
    for (const std::string& s : d.listRows) bytes += s.size();
}

void BM_Bound_ReadFavouritesAndList(benchmark::State& state) {
    Data& d = data();
    core::DbResult why;
    auto db = core::Database::open(d.dbPath, core::Database::Access::Read, core::Database::Sync::Fast, why);
    for (auto _ : state) {
        std::size_t bytes = 0;
        auto s = db->prepare("SELECT emulator, item, tab, added_ms FROM favourites");
        while (s.step()) bytes += s.textView(0).size() + s.textView(1).size() + s.textView(2).size();
        walkList(d, bytes);
        benchmark::DoNotOptimize(bytes);
    }
}

// The floor: the plain way to the same rows. The emulator's favourites read into a hash
// set of names, then one pass over the list.
void BM_Floor_FavouritesPlain(benchmark::State& state) {
    Data& d = data();
    core::DbResult why;
    auto db = core::Database::open(d.dbPath, core::Database::Access::Read, core::Database::Sync::Fast, why);
    for (auto _ : state) {
        std::unordered_set<std::string> marked;
        auto s = db->prepare("SELECT item FROM favourites WHERE emulator=?1");
        s.bind(1, kEmu);
        while (s.step()) marked.insert(s.text(0));
        std::vector<std::size_t> rows;
        for (std::size_t r = 0; r < d.listRows.size(); ++r)
            if (marked.count(d.listRows[r])) rows.push_back(r);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_FavouritesViewCold(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        (void)d.personal->favourites().reload();
        auto rows = personal::favouriteRows(d.personal->favourites(), d.listRows.size(), d.rowKeys());
        benchmark::DoNotOptimize(rows.data());
        state.counters["shown"] = static_cast<double>(rows.size());
    }
}

void BM_FavouritesViewWarm(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        d.personal->favourites().refresh();
        auto rows = personal::favouriteRows(d.personal->favourites(), d.listRows.size(), d.rowKeys());
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_Bound_ReadPlaysAndList(benchmark::State& state) {
    Data& d = data();
    core::DbResult why;
    auto db = core::Database::open(d.dbPath, core::Database::Access::Read, core::Database::Sync::Fast, why);
    for (auto _ : state) {
        std::size_t bytes = 0;
        auto s = db->prepare("SELECT emulator, item, tab, started_ms, duration_ms FROM plays");
        while (s.step())
            bytes += s.textView(0).size() + s.textView(1).size() + s.textView(2).size() +
                     static_cast<std::size_t>(s.integer(3) + s.integer(4)) % 2;
        walkList(d, bytes);
        benchmark::DoNotOptimize(bytes);
    }
}

// The floor: the emulator's plays read once into the last start per set, one pass over
// the list, sorted last played first.
void BM_Floor_RecentPlain(benchmark::State& state) {
    Data& d = data();
    core::DbResult why;
    auto db = core::Database::open(d.dbPath, core::Database::Access::Read, core::Database::Sync::Fast, why);
    for (auto _ : state) {
        std::unordered_map<std::string, std::int64_t> last;
        auto s = db->prepare("SELECT item, started_ms FROM plays WHERE emulator=?1");
        s.bind(1, kEmu);
        while (s.step()) {
            std::int64_t& l = last[s.text(0)];
            l = std::max(l, s.integer(1));
        }
        std::vector<std::pair<std::int64_t, std::size_t>> played;
        for (std::size_t r = 0; r < d.listRows.size(); ++r) {
            auto it = last.find(d.listRows[r]);
            if (it != last.end()) played.emplace_back(it->second, r);
        }
        std::stable_sort(played.begin(), played.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(played.data());
    }
}

void BM_RecentViewCold(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        (void)d.personal->plays().reload();
        auto rows = personal::recentRows(d.personal->plays(), d.listRows.size(), d.rowKeys());
        benchmark::DoNotOptimize(rows.data());
        state.counters["shown"] = static_cast<double>(rows.size());
    }
}

void BM_RecentViewWarm(benchmark::State& state) {
    Data& d = data();
    for (auto _ : state) {
        d.personal->plays().refresh();
        auto rows = personal::recentRows(d.personal->plays(), d.listRows.size(), d.rowKeys());
        benchmark::DoNotOptimize(rows.data());
    }
}

// --- start-up ---

void loadList(Data& d) {
    arcade::ArcadeTab tab(*d.paths);
    auto fx = tab.emulatorChosen(kEmu, false);
    benchmark::DoNotOptimize(fx.listChanged);
}

// What the start-up does with the personal file: open it, read the marks and totals (in
// the constructor), the remembered state, and look for plays left open.
void openPersonal(Data& d) {
    personal::Personal p(d.dbPath);
    const personal::Remembered m = p.remembered();
    const auto open = p.plays().reconcile(platform::wallMillisNow());
    benchmark::DoNotOptimize(m.tab.size() + open.running.size() + p.favourites().size());
}

// Wall and CPU milliseconds of `fn`.
template <class Fn>
std::pair<double, double> timed(Fn fn) {
    timespec c0{}, c1{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto w0 = std::chrono::steady_clock::now();
    fn();
    const auto w1 = std::chrono::steady_clock::now();
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    const double cpu = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
    return {std::chrono::duration<double, std::milli>(w1 - w0).count(), cpu};
}

// The start-up without the personal file and with it, one after the other in every
// iteration, so both see the same load of a shared machine; the ratio is of the sums.
void BM_StartupWithAndWithout(benchmark::State& state) {
    Data& d = data();
    double without[2] = {0, 0}, with[2] = {0, 0}, personalOnly[2] = {0, 0};
    for (auto _ : state) {
        const auto a = timed([&] { loadList(d); });
        const auto p = timed([&] { openPersonal(d); });
        const auto b = timed([&] { loadList(d); });
        without[0] += a.first, without[1] += a.second;
        with[0] += p.first + b.first, with[1] += p.second + b.second;
        personalOnly[0] += p.first, personalOnly[1] += p.second;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["without_ms"] = without[0] / n;
    state.counters["with_ms"] = with[0] / n;
    state.counters["personal_ms"] = personalOnly[0] / n;
    state.counters["without_cpu_ms"] = without[1] / n;
    state.counters["with_cpu_ms"] = with[1] / n;
    state.counters["personal_cpu_ms"] = personalOnly[1] / n;
}

BENCHMARK(BM_Floor_DurableAppend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToggleFavourite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bound_ReadFavouritesAndList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_FavouritesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FavouritesViewCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FavouritesViewWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bound_ReadPlaysAndList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_RecentPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentViewCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentViewWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithAndWithout)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration (wall and CPU, milliseconds) for the ratios.
// Keeps each benchmark's time per run (wall and CPU, milliseconds) for the ratios: the
// median of the repetitions when there are several, else the one run.
class Collect : public benchmark::ConsoleReporter {
public:
    struct Time {
        double wall = 0, cpu = 0;
        std::map<std::string, double> counters;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!median && r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.function_name;
            if (!median && medians.count(name)) continue;
            if (median) medians.insert(name);
            const double n = static_cast<double>(r.iterations);
            Time t{r.real_accumulated_time * 1e3 / n, r.cpu_accumulated_time * 1e3 / n, {}};
            for (const auto& [k, v] : r.counters) t.counters[k] = v.value;
            times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Time> times;
    std::set<std::string> medians;
};

void printRatio(const Collect& c, const char* step, const char* floor, const char* goal) {
    const auto a = c.times.find(step);
    const auto b = c.times.find(floor);
    if (a == c.times.end() || b == c.times.end()) return;
    std::printf("%-26s %8.3f ms (cpu %7.3f)  vs %-31s %8.3f ms (cpu %7.3f)  ratio %5.2f (cpu %5.2f)  goal %s\n", step,
                a->second.wall, a->second.cpu, floor, b->second.wall, b->second.cpu, a->second.wall / b->second.wall,
                a->second.cpu / b->second.cpu, goal);
}

void printStartup(const Collect& c) {
    const auto it = c.times.find("BM_StartupWithAndWithout");
    if (it == c.times.end()) return;
    const auto& k = it->second.counters;
    auto at = [&](const char* name) { return k.count(name) ? k.at(name) : 0.0; };
    std::printf("%-26s %8.3f ms (cpu %7.3f)  vs %-31s %8.3f ms (cpu %7.3f)  ratio %5.2f (cpu %5.2f)  goal <= 1.1x\n",
                "start-up with personal.db", at("with_ms"), at("with_cpu_ms"), "start-up list load only",
                at("without_ms"), at("without_cpu_ms"), at("with_ms") / at("without_ms"),
                at("with_cpu_ms") / at("without_cpu_ms"));
}

}  // namespace

int main(int argc, char** argv) {
    // A shared machine's noise: the median of five runs unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i) repetitions |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    std::string rep = "--benchmark_repetitions=5", only = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(rep.data());
        args.push_back(only.data());
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    std::printf("\nEach step beside its floor from this run (wall time per run; the CPU time beside it):\n");
    printRatio(collect, "BM_ToggleFavourite", "BM_Floor_DurableAppend", "<= 5 ms");
    printRatio(collect, "BM_FavouritesViewCold", "BM_Floor_FavouritesPlain", "< 16 ms, <= 2x");
    printRatio(collect, "BM_FavouritesViewWarm", "BM_Floor_FavouritesPlain", "< 16 ms, <= 2x");
    printRatio(collect, "BM_RecentViewCold", "BM_Floor_RecentPlain", "< 16 ms, <= 2x");
    printRatio(collect, "BM_RecentViewWarm", "BM_Floor_RecentPlain", "< 16 ms, <= 2x");
    printStartup(collect);
    std::printf("Against the bare reading of the same rows and list (a bound no view can pass):\n");
    printRatio(collect, "BM_FavouritesViewCold", "BM_Bound_ReadFavouritesAndList", "-");
    printRatio(collect, "BM_RecentViewCold", "BM_Bound_ReadPlaysAndList", "-");
    benchmark::Shutdown();
    return 0;
}
