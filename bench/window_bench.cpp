// The user's view of the heaviest steps, through the real main window (offscreen), at the
// run's scale (45,294 sets, or 452,940 at 10x):
//  - start-up to a window that answers, and start-up until the first emulator's list shows;
//  - choosing the emulator by the keyboard on its combo, until the list view holds every
//    sorted entry; ticking "All Emus" by a click; a 6,000 x scale category; one keystroke in
//    the search box;
//  - for each of them the longest time the event loop went without turning while the step
//    ran (the user's input posted as events, a zero-time timer beating) as "stall_ms";
//  - the resident memory that showing the list adds, beside the size of the list file.
// Each step beside its floor (bench/floors.h) measured in the same run, in CPU time: the
// machine is shared, and everything runs on this one thread (painting included, offscreen).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "arcade/arcade_tab.h"
#include "core/catalog.h"
#include "bench_data.h"
#include "floors.h"
#include "ui/arcade_page.h"
#include "ui/list_steps.h"
#include "ui/mainwindow.h"
#include "ui/startup.h"
#include "ui/windows.h"

namespace {

class SilentPrompter : public core::Prompter {
public:
    void inform(const std::string&) override {}
    bool ask(const std::string&) override { return true; }
};

// The list steps of the window being measured: a big list is read on their worker.
ui::ListSteps* gSteps = nullptr;

// Runs the event loop until nothing is left to do now (a list step on its worker, posted
// events, zero timers, the view's deferred layout).
void settle() {
    // Waits without spinning: the process's CPU time is measured, and a loop polling the
    // worker would add its own.
    while (gSteps && gSteps->busy()) {
        QEventLoop wait;
        QObject::connect(gSteps, &ui::ListSteps::busyChanged, &wait, &QEventLoop::quit);
        if (gSteps->busy()) wait.exec();
    }
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Install {
    benchdata::TempInstall dir;
    std::unique_ptr<platform::PathMap> paths;
    std::string gameListFile;

    Install() {
        // A one-game emulator (Tiny) lets the benchmarks switch away from MAME cheaply, and
        // warms the code paths of a list step before the memory figure.
        gameListFile = dir.write("cfg/multiarc/multigames.txt",
                                 benchdata::gameList(benchdata::sets(), "MAME") + "\"tiny\",\"Tiny Game\",\"Tiny\"\r\n");
        for (const char* f : {"cfg/computer/computer.txt", "cfg/handheld/handheld.txt", "cfg/console/console.txt",
                              "cfg/computer/computeremus.txt", "cfg/handheld/handheldemus.txt",
                              "cfg/console/consoleemus.txt", "cfg/singlearc/single.txt", "cfg/simulator/sims.txt"})
            dir.write(f, "");
        dir.write("cfg/multiarc/multiarc.txt", "\"MAME\"\r\n\"Tiny\"\r\n");
        dir.write("cfg/multiarc/cat/cats.txt", "\"Big\"\r\n\"Small\"\r\n");
        dir.write("cfg/multiarc/cat/Big.txt", benchdata::nameList(benchdata::bigCategory()));
        dir.write("cfg/multiarc/cat/Small.txt", "tiny\r\n");
        paths = std::make_unique<platform::PathMap>(dir.path());
    }
};

Install& install() {
    static Install i;
    return i;
}

// The main window on the Arcade(m) tab, and its controls.
struct Window {
    SilentPrompter prompter;
    std::unique_ptr<ui::MainWindow> main;
    QComboBox* emulators = nullptr;
    QComboBox* categories = nullptr;
    QPushButton* allEmus = nullptr;
    QLineEdit* search = nullptr;
    QAbstractItemView* games = nullptr;

    Window() {
        main = std::make_unique<ui::MainWindow>(*install().paths, prompter);
        main->load();
        main->show();
        main->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(4);
        emulators = main->findChild<QComboBox*>("Combo1");
        categories = main->findChild<QComboBox*>("Combo4");
        allEmus = main->findChild<QPushButton*>("Check1");
        search = main->findChild<QLineEdit*>("txtSearch");
        games = main->findChild<QAbstractItemView*>("List1");
        steps = main->findChild<ui::ArcadePage*>()->steps();
        if (!gSteps) gSteps = steps;
        settle();
    }
    ~Window() { close(); }
    void close() {
        if (gSteps == steps) gSteps = nullptr;
        steps = nullptr;
        main.reset();
    }
    ui::ListSteps* steps = nullptr;
    int rows() const { return games->model()->rowCount(); }
    // The emulator combo by the keyboard: Home to MAME (the first), End to Tiny (the last).
    void chooseEmulator(bool mame) {
        QTest::keyClick(emulators, mame ? Qt::Key_Home : Qt::Key_End);
        settle();
    }
};

// The window most benchmarks share; gone before the application object is (see main).
std::unique_ptr<Window> gWindow;

Window& window() {
    if (!gWindow) gWindow = std::make_unique<Window>();
    return *gWindow;
}

// Posts `key` to `target` as the window system would and runs the event loop until `done`,
// with a timer of zero interval beating: the longest gap between two beats is the longest
// time the loop was blocked. Some 50 ms of quiet loop follow, for work the step left queued.
double longestStall(QWidget* target, const std::function<void()>& post, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), worst = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    beat.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    last = clock.nsecsElapsed();
    worst = 0;
    (void)target;
    post();
    const qint64 limit = clock.nsecsElapsed() + 60'000'000'000LL;
    while (!done() && clock.nsecsElapsed() < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 quietUntil = clock.nsecsElapsed() + 50'000'000;
    while (clock.nsecsElapsed() < quietUntil) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    beat.stop();
    return static_cast<double>(std::max(worst, clock.nsecsElapsed() - last)) / 1e6;
}

void postKey(QWidget* w, Qt::Key key, const QString& text = {}) {
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void postClick(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

// Runs first, in a process that has not shown the big list yet.
void BM_Memory_ListShown(benchmark::State& state) {
    Window& w = window();
    double added = 0;
    for (auto _ : state) {
        w.chooseEmulator(false);
        malloc_trim(0);  // memory freed while the data was generated is given back first
        const double before = benchdata::residentBytes();
        w.chooseEmulator(true);
        added = benchdata::residentBytes() - before;
    }
    const double file = static_cast<double>(std::filesystem::file_size(install().gameListFile));
    state.counters["entries"] = w.rows();
    state.counters["added_MB"] = added / 1e6;
    state.counters["file_MB"] = file / 1e6;
    state.counters["ratio"] = added / file;
    state.SetLabel("memory;resident memory added by showing the list, beside the list file");
}

void BM_Floor_GameListSorted(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(floors::gameListSorted(install().gameListFile, "MAME"));
    floors::floor(state, "read the game list, split into records, sort one emulator's descriptions");
}

void BM_Floor_AllSorted(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(floors::gameListSorted(install().gameListFile, ""));
    floors::floor(state, "read the game list, split into records, sort every description");
}

void BM_Floor_CategorySorted(benchmark::State& state) {
    const std::string cat = install().dir.path() + "/cfg/multiarc/cat/Big.txt";
    for (auto _ : state) benchmark::DoNotOptimize(floors::categorySorted(cat, install().gameListFile));
    floors::floor(state, "read the category and the game list, keep its sets' records, sort");
}

// The keystroke's floor: one pass over the view the search goes through (one emulator's
// entries and their rom set names, sorted as the list shows them).
void BM_Floor_OnePassOverShownEntries(benchmark::State& state) {
    core::Catalog catalog(*install().paths);
    arcade::Entries view = arcade::emulatorEntries(catalog, arcade::kGameList, "MAME");
    arcade::sortEntries(view.entries, view.romSets);
    for (auto _ : state) benchmark::DoNotOptimize(floors::onePass(view.entries, view.romSets));
    floors::floor(state, "one pass over the shown entries' descriptions and set names");
}

// The same step without the window: what the list view and the binding add is the
// difference to BM_Window_EmulatorChosen.
void BM_Logic_EmulatorChosen(benchmark::State& state) {
    arcade::ArcadeTab tab(*install().paths);
    for (auto _ : state) benchmark::DoNotOptimize(tab.emulatorChosen("MAME", false).listChanged);
    floors::step(state, "BM_Floor_GameListSorted", "emulator chosen, the logic alone");
}

void BM_Window_EmulatorChosen(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.chooseEmulator(false);
        state.ResumeTiming();
        w.chooseEmulator(true);
    }
    state.counters["entries"] = w.rows();
    w.chooseEmulator(false);
    const int want = static_cast<int>(benchdata::sets().size());
    state.counters["stall_ms"] = longestStall(w.emulators, [&] { postKey(w.emulators, Qt::Key_Home); },
                                              [&] { return w.rows() == want; });
    floors::step(state, "BM_Floor_GameListSorted", "emulator chosen in the window, until the list shows");
}

void BM_Window_AllEmus(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        QTest::mouseClick(w.allEmus, Qt::LeftButton);
        settle();
        state.PauseTiming();
        QTest::mouseClick(w.allEmus, Qt::LeftButton);
        settle();
        state.ResumeTiming();
    }
    const int want = static_cast<int>(benchdata::sets().size()) + 1;
    state.counters["stall_ms"] = longestStall(w.allEmus, [&] { postClick(w.allEmus); }, [&] { return w.rows() == want; });
    state.counters["entries"] = w.rows();
    QTest::mouseClick(w.allEmus, Qt::LeftButton);
    settle();
    floors::step(state, "BM_Floor_AllSorted", "All Emus ticked in the window, until the list shows");
}

void BM_Window_Category(benchmark::State& state) {
    Window& w = window();
    // The combo holds "All Categories", the big category and the small one, in that order:
    // Up from the small one picks the big one in one change.
    auto pickBig = [&] {
        QTest::keyClick(w.categories, Qt::Key_Up);
        settle();
    };
    for (auto _ : state) {
        state.PauseTiming();
        QTest::keyClick(w.categories, Qt::Key_End);  // the small one
        settle();
        state.ResumeTiming();
        pickBig();
    }
    state.counters["entries"] = w.rows();
    const int want = w.rows();
    QTest::keyClick(w.categories, Qt::Key_End);
    settle();
    state.counters["stall_ms"] =
        longestStall(w.categories, [&] { postKey(w.categories, Qt::Key_Up); }, [&] { return w.rows() == want; });
    floors::step(state, "BM_Floor_CategorySorted", "category chosen in the window, until the list shows");
}

// One letter typed into the search box over the full view of one emulator, then taken out
// again (not timed).
void BM_Window_Keystroke(benchmark::State& state) {
    Window& w = window();
    w.chooseEmulator(false);
    w.chooseEmulator(true);
    for (auto _ : state) {
        QTest::keyClick(w.search, 'p');
        settle();
        state.PauseTiming();
        QTest::keyClick(w.search, Qt::Key_Backspace);
        settle();
        state.ResumeTiming();
    }
    const int all = w.rows();
    state.counters["stall_ms"] = longestStall(w.search, [&] { postKey(w.search, Qt::Key_P, "p"); },
                                              [&] { return w.rows() < all; });
    state.counters["hits"] = w.rows();
    QTest::keyClick(w.search, Qt::Key_Backspace);
    settle();
    floors::step(state, "BM_Floor_OnePassOverShownEntries", "a keystroke in the search box over one emulator's view");
}

// The first letter typed into a view: the view's search index is built then.
void BM_Window_FirstKeystroke(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.chooseEmulator(false);
        w.chooseEmulator(true);
        state.ResumeTiming();
        QTest::keyClick(w.search, 'p');
        settle();
        state.PauseTiming();
        QTest::keyClick(w.search, Qt::Key_Backspace);
        settle();
        state.ResumeTiming();
    }
    w.chooseEmulator(false);
    w.chooseEmulator(true);
    const int all = w.rows();
    state.counters["stall_ms"] = longestStall(w.search, [&] { postKey(w.search, Qt::Key_P, "p"); },
                                              [&] { return w.rows() < all; });
    QTest::keyClick(w.search, Qt::Key_Backspace);
    settle();
    floors::step(state, "BM_Floor_OnePassOverShownEntries", "the first keystroke in a view (its index built)");
}

// A new main window until it shows and answers; then until its first list is there.
void BM_Window_Startup(benchmark::State& state) {
    for (auto _ : state) {
        Window w;
        state.PauseTiming();
        w.close();
        settle();
        state.ResumeTiming();
    }
    state.SetLabel("goal=2000;start-up to a window that answers");
}

void BM_Window_StartupToList(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        Window w;
        w.chooseEmulator(true);
        rows = w.rows();
        state.PauseTiming();
        w.close();
        settle();
        state.ResumeTiming();
    }
    state.counters["entries"] = rows;
    state.SetLabel("goal=2000;start-up, then the first emulator chosen until its list shows");
}

}  // namespace

BENCHMARK(BM_Memory_ListShown)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1)->Repetitions(1);
BENCHMARK(BM_Floor_GameListSorted)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Logic_EmulatorChosen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Window_EmulatorChosen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Floor_AllSorted)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Window_AllEmus)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Floor_CategorySorted)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Window_Category)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Floor_OnePassOverShownEntries)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Window_Keystroke)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Window_FirstKeystroke)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Window_Startup)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);
BENCHMARK(BM_Window_StartupToList)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ui::configureMemory();  // as the launcher's own start does
    QApplication app(argc, argv);
    benchdata::takeScale(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gWindow.reset();
    benchmark::Shutdown();
    return 0;
}
