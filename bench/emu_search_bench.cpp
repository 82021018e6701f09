// The drive search for known emulators on a generated tree of 300,000 x scale files in
// 30,000 x scale folders, with a known-emulator list of 50 records (45 plain names, 5 with
// wildcards), beside its floor (bench/floors.h): one plain recursive listing of the same tree
// (readdir, no sort, no matching) measured in the same run. The search's goal is at most 1.5x the floor; walking
// once per record, as a naive search would, costs about 50 listings.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_data.h"
#include "core/catalog.h"
#include "floors.h"
#include "platform/fs.h"
#include "platform/walk.h"
#include "setup/emu_search.h"

namespace {

int tops() { return 30 * benchdata::scale(); }
constexpr int kPerTop = 1000;  // 30 x 1000 leaf folders + 30 + the root = 30,031 folders (at 1x)
constexpr int kFilesPerLeaf = 10;

std::vector<setup::KnownEmulator> knownList() {
    std::vector<setup::KnownEmulator> k;
    for (int i = 0; i < 45; ++i) k.push_back({"Emu " + std::to_string(i), "emu" + std::to_string(i)});
    k.push_back({"Wild A", "zsnes?"});
    k.push_back({"Wild B", "[xs]emu#"});
    k.push_back({"Wild C", "vice-*"});
    k.push_back({"Wild D", "*-qt"});
    k.push_back({"Wild E", "lib[!a-z]*.so"});
    return k;
}

class Tree {
public:
    Tree() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quirn-bench-tree-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
        // Names as a system disk has them: libraries, documents, headers, and now and then a
        // program that the list knows (each of the 50 in a few places).
        const char* kinds[] = {"lib%d.so.1", "README.%d", "file%d.h", "doc%d.html", "data%d.bin",
                               "icon%d.png", "lib%d.a", "conf%d", "msg%d.mo", "page%d.gz"};
        int serial = 0;
        for (int t = 0; t < tops(); ++t) {
            std::string top = root_ + "/top" + std::to_string(t);
            ::mkdir(top.c_str(), 0755);
            for (int m = 0; m < kPerTop; ++m) {
                std::string dir = top + "/d" + std::to_string(m);
                ::mkdir(dir.c_str(), 0755);
                for (int f = 0; f < kFilesPerLeaf; ++f) {
                    char name[64];
                    std::snprintf(name, sizeof name, kinds[f], serial++);
                    bool program = (serial % 2003) == 0;
                    if (program) std::snprintf(name, sizeof name, "emu%d", (serial / 2003) % 45);
                    std::string path = dir + "/" + name;
                    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, program ? 0755 : 0644);
                    if (fd < 0) throw std::runtime_error("cannot create " + path);
                    ::close(fd);
                    ++files_;
                }
            }
        }
    }
    ~Tree() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }
    long files() const { return files_; }

private:
    std::string root_;
    long files_ = 0;
};

const Tree& tree() {
    static Tree t;
    return t;
}

void BM_Floor_PlainListing(benchmark::State& state) {
    const Tree& t = tree();
    for (auto _ : state) benchmark::DoNotOptimize(floors::listTree(t.root()));
    state.counters["files"] = static_cast<double>(t.files());
    floors::floor(state, "one plain recursive listing of the tree");
}

void BM_SearchOneWalk(benchmark::State& state) {
    const Tree& t = tree();
    const auto known = knownList();
    setup::EmulatorMatcher matcher(known);
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        setup::WalkCallbacks cb;
        cb.hit = [&](const setup::SearchHit&) { ++hits; };
        cb.folder = [](const std::string&) {};
        auto r = setup::walkForEmulators(t.root(), matcher, cb);
        benchmark::DoNotOptimize(r);
    }
    state.counters["hits"] = static_cast<double>(hits);
    floors::step(state, "BM_Floor_PlainListing", "drive search: one walk matching 50 known names");
}

// The same search through the worker thread, with the registry written for every hit.
void BM_SearchBackground(benchmark::State& state) {
    const Tree& t = tree();
    const auto known = knownList();
    for (auto _ : state) {
        setup::BackgroundSearch bg(t.root(), known, [] {});
        bg.start();
        bg.wait();
        benchmark::DoNotOptimize(bg.collect());
    }
    floors::step(state, "BM_Floor_PlainListing", "drive search on its worker thread, hits recorded");
}

// A walk per record of the list: what one walk saves.
void BM_SearchWalkPerRecord(benchmark::State& state) {
    if (benchdata::scale() > 1) {
        state.SkipWithError("measured at 1x only: fifty walks of the big tree");
        return;
    }
    const Tree& t = tree();
    const auto known = knownList();
    for (auto _ : state) {
        for (const auto& k : known) {
            setup::EmulatorMatcher one(std::vector<setup::KnownEmulator>{k});
            setup::WalkCallbacks cb;
            benchmark::DoNotOptimize(setup::walkForEmulators(t.root(), one, cb));
        }
    }
    state.SetLabel("a naive search: one walk per known name");
}

}  // namespace

BENCHMARK(BM_Floor_PlainListing)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchOneWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchBackground)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SearchWalkPerRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

// `emu_search_bench --whole-disk ROOT LIST [SKIP...]` walks a real drive once with a
// known-emulator list (cfg/exefind.txt) and prints what it found, for timing beside
// `find ROOT -xdev`. SKIP folders are left out besides the pseudo file systems.
int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--whole-disk") {
        auto skip = platform::pseudoFoldersHere();
        for (int i = 4; i < argc; ++i) skip.insert(argv[i]);
        auto known = core::Catalog::readNative(argv[3], 2);
        if (!known) {
            std::fprintf(stderr, "cannot read %s\n", argv[3]);
            return 1;
        }
        std::vector<setup::KnownEmulator> list;
        for (auto& r : *known) list.push_back({r[0], r[1]});
        setup::EmulatorMatcher matcher(list);
        setup::WalkCallbacks cb;
        cb.hit = [&](const setup::SearchHit& h) {
            std::printf("%s\t%s%s\n", list[h.record].name.c_str(), h.folder.c_str(),
                        list[h.record].pattern.c_str());
        };
        auto start = std::chrono::steady_clock::now();
        setup::WalkResult r = setup::walkForEmulators(argv[2], matcher, cb, {}, &skip);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("hits %zu, folders %zu, entries %zu, %.2f s\n", r.hits, r.folders, r.entries, secs);
        return 0;
    }
    benchdata::takeScale(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
