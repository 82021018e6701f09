// The user's view of the heaviest clicks, through the real main window (offscreen): choosing
// an emulator with the full 45,294-set list until the list box holds every sorted entry,
// ticking "All Emus", and a 6,000-set category; each beside the floor measured in the same
// run (read the game list once and sort its descriptions).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>

#include "arcade/game_list.h"
#include "core/catalog.h"
#include "gen_arcade_data.h"
#include "platform/fs.h"
#include "ui/mainwindow.h"

namespace {

class SilentPrompter : public core::Prompter {
public:
    void inform(const std::string&) override {}
    bool ask(const std::string&) override { return true; }
};

struct Fixture {
    benchdata::TempInstall dir;
    std::unique_ptr<platform::PathMap> paths;
    SilentPrompter prompter;
    std::unique_ptr<ui::MainWindow> window;
    std::string gameListFile;

    Fixture() {
        auto sets = benchdata::listFull();
        gameListFile = dir.write("cfg/multiarc/multigames.txt", benchdata::gameList(sets, "MAME"));
        for (const char* f : {"cfg/computer/computer.txt", "cfg/handheld/handheld.txt", "cfg/console/console.txt",
                              "cfg/computer/computeremus.txt", "cfg/handheld/handheldemus.txt",
                              "cfg/console/consoleemus.txt", "cfg/singlearc/single.txt", "cfg/simulator/sims.txt"})
            dir.write(f, "");
        dir.write("cfg/multiarc/multiarc.txt", "\"MAME\"\r\n");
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
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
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

void BM_Window_EmulatorChosen(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.window->findChild<QComboBox*>("Combo1")->setCurrentIndex(0);
        emit f.window->findChild<QComboBox*>("Combo1")->activated(0);
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = f.window->findChild<QListWidget*>("List1")->count();
}

void BM_Window_AllEmus(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.window->findChild<QPushButton*>("Check1")->setChecked(true);
        QCoreApplication::processEvents();
        state.PauseTiming();
        f.window->findChild<QPushButton*>("Check1")->setChecked(false);
        state.ResumeTiming();
    }
}

void BM_Window_Category6000(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.window->findChild<QComboBox*>("Combo4")->setCurrentIndex(0);
        emit f.window->findChild<QComboBox*>("Combo4")->activated(0);
        QCoreApplication::processEvents();
    }
    state.counters["entries"] = f.window->findChild<QListWidget*>("List1")->count();
}

}  // namespace

BENCHMARK(BM_Floor_ReadAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_EmulatorChosen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_AllEmus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_Category6000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
