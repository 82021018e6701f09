// The user's view of the heaviest clicks, through the real main window (offscreen): choosing
// an emulator with the full 45,294-set list until the list view holds every sorted entry,
// ticking "All Emus", and a 6,000-set category; each beside the floor measured in the same
// run (read the game list once and sort its descriptions). Also the resident memory that
// showing the 45,294-entry list adds, beside the size of the list file. The ratios are
// printed at the end of the run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "arcade/arcade_tab.h"
#include "arcade/game_list.h"
#include "core/catalog.h"
#include "gen_arcade_data.h"
#include "platform/fs.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"

namespace {

class SilentPrompter : public core::Prompter {
public:
    void inform(const std::string&) override {}
    bool ask(const std::string&) override { return true; }
};

// Resident set size of this process, in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

struct Fixture {
    benchdata::TempInstall dir;
    std::unique_ptr<platform::PathMap> paths;
    SilentPrompter prompter;
    std::unique_ptr<ui::MainWindow> window;
    std::string gameListFile;
    QComboBox* emulators = nullptr;
    QComboBox* categories = nullptr;
    QPushButton* allEmus = nullptr;
    QAbstractItemView* games = nullptr;

    Fixture() {
        auto sets = benchdata::listFull();
        // A one-game emulator warms the code paths and caches of a list step first, so the
        // memory figure holds what the big list itself adds.
        gameListFile = dir.write("cfg/multiarc/multigames.txt",
                                 benchdata::gameList(sets, "MAME") + "\"tiny\",\"Tiny Game\",\"Tiny\"\r\n");
        for (const char* f : {"cfg/computer/computer.txt", "cfg/handheld/handheld.txt", "cfg/console/console.txt",
                              "cfg/computer/computeremus.txt", "cfg/handheld/handheldemus.txt",
                              "cfg/console/consoleemus.txt", "cfg/singlearc/single.txt", "cfg/simulator/sims.txt"})
            dir.write(f, "");
        dir.write("cfg/multiarc/multiarc.txt", "\"MAME\"\r\n\"Tiny\"\r\n");
        dir.write("cfg/multiarc/cat/cats.txt", "\"Big\"\r\n");
        std::vector<std::string> category;
        auto by = benchdata::setsBySourceFolder();
        for (const char* folder : {"barcrest", "bfm"})
            for (const auto& n : by[folder])
                if (category.size() < 6000) category.push_back(n);
        dir.write("cfg/multiarc/cat/Big.txt", benchdata::nameList(category));
        paths = std::make_unique<platform::PathMap>(dir.path());
        window = std::make_unique<ui::MainWindow>(*paths, prompter);
        window->load();
        window->show();
        window->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(4);
        emulators = window->findChild<QComboBox*>("Combo1");
        categories = window->findChild<QComboBox*>("Combo4");
        allEmus = window->findChild<QPushButton*>("Check1");
        games = window->findChild<QAbstractItemView*>("List1");
        QCoreApplication::processEvents();
    }

    // The user picks the emulator (0: MAME, 1: Tiny); the step ends when the view has shown
    // the new list.
    void chooseEmulator(int index = 0) {
        emulators->setCurrentIndex(index);
        emit emulators->activated(index);
        QCoreApplication::processEvents();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Runs first, in a process that has not shown the list yet.
void BM_Memory_ListShown(benchmark::State& state) {
    Fixture& f = fixture();
    double added = 0, live = 0;
    for (auto _ : state) {
        f.chooseEmulator(1);
        malloc_trim(0);  // memory freed while the data was generated is given back first
        const double before = residentBytes();
        f.chooseEmulator();
        added = residentBytes() - before;
        malloc_trim(0);
        live = residentBytes() - before;
    }
    const double file = static_cast<double>(std::filesystem::file_size(f.gameListFile));
    state.counters["entries"] = f.games->model()->rowCount();
    state.counters["added_MB"] = added / 1e6;
    state.counters["file_MB"] = file / 1e6;
    state.counters["ratio"] = added / file;
    // What stays once the allocator has given back the memory the step freed.
    state.counters["live_MB"] = live / 1e6;
}

void BM_Floor_ReadAndSort(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::vector<std::string> d;
        core::Catalog::forEachNative(f.gameListFile, 3, [&](const core::Record& r) { d.push_back(r[1]); });
        arcade::sortEntries(d);
        benchmark::DoNotOptimize(d.data());
    }
}

// The same step without the window: what the list view and the binding add is the
// difference to BM_Window_EmulatorChosen.
void BM_Logic_EmulatorChosen(benchmark::State& state) {
    Fixture& f = fixture();
    arcade::ArcadeTab tab(*f.paths);
    for (auto _ : state) {
        auto fx = tab.emulatorChosen("MAME", false);
        benchmark::DoNotOptimize(fx.listChanged);
    }
}

void BM_Window_EmulatorChosen(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.chooseEmulator();
    state.counters["entries"] = f.games->model()->rowCount();
}

void BM_Window_AllEmus(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.allEmus->setChecked(true);
        QCoreApplication::processEvents();
        state.PauseTiming();
        f.allEmus->setChecked(false);
        state.ResumeTiming();
    }
    state.counters["entries"] = f.games->model()->rowCount();
}

void BM_Window_Category6000(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.categories->setCurrentIndex(0);
        emit f.categories->activated(0);
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = f.games->model()->rowCount();
}

// The console report, then each window step as a ratio to the floor of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_name.function_name == "BM_Memory_ListShown") {
                memory_ = {r.counters.at("added_MB").value, r.counters.at("file_MB").value};
                continue;
            }
            // CPU time: the machine is shared, and the step runs on this one thread (painting
            // included, offscreen). With repetitions the median stands.
            if (r.run_type == Run::RT_Iteration && !times_.count(r.run_name.function_name))
                times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (memory_.second > 0)
            std::printf("\nResident memory added by showing the list: %.2f MB for a %.2f MB list file (%.2fx)\n",
                        memory_.first, memory_.second, memory_.first / memory_.second);
        auto floor = times_.find("BM_Floor_ReadAndSort");
        if (floor == times_.end() || floor->second <= 0) return;
        std::printf("\nCPU time ratios to the floor (read the game list and sort its descriptions, %.1f ms):\n",
                    floor->second);
        for (const auto& [name, t] : times_)
            if (name != floor->first) std::printf("  %-28s %6.2fx\n", name.c_str(), t / floor->second);
    }

private:
    std::map<std::string, double> times_;
    std::pair<double, double> memory_{0, 0};  // added, file size (MB)
};

}  // namespace

BENCHMARK(BM_Memory_ListShown)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(BM_Floor_ReadAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Logic_EmulatorChosen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_EmulatorChosen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_AllEmus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_Category6000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::configureMemory();  // as the launcher's own start does
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
