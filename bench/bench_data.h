#pragma once
// Real-scale data for the benchmarks, at the scale a run asks for. Scale 1 is today's real
// lists (tests/data: 45,294 sets of the multi-arcade emulator, its 26,051 clones); scale 10
// is a collection ten times that size: 452,940 sets, 100,000 zips, a 400 MB history file,
// categories ten times as long. The sets beyond the real ones are made from the real ones:
// copy k of set "pacman" is "pacman-k" (a letter), and its description takes the first word
// of another real description before the rest of its own, so the sizes, the letters and the
// share of long common beginnings ("Street Fighter II: ...") stay those of the real list.
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchdata {

// The scale of this run: `--scale=N` on the command line (taken out of argv before the
// benchmark library sees it), else QUIRN_BENCH_SCALE, else 1. Also recorded in the run's
// context as "scale".
int takeScale(int& argc, char** argv);
int scale();

std::string dataFile(const char* name);  // tests/data/<name>
std::string slurp(const std::string& path);

using Set = std::pair<std::string, std::string>;  // set name, description

// The sets of the real full list, then the made-up copies: 45,294 x scale.
const std::vector<Set>& sets();
// The name of copy `k` (1..scale-1) of a real set; copy 0 is the set itself.
std::string copyName(const std::string& name, int k);
// (clone, parent) of the real clone list, and the same pairs for every copy.
std::vector<std::pair<std::string, std::string>> clones();
// Set names by the folder of their driver source, in file order; a copy goes with its set.
std::map<std::string, std::vector<std::string>> setsBySourceFolder();
// A category of 6,000 x scale sets: a maker's sets (barcrest, then bfm) and their copies.
std::vector<std::string> bigCategory();

// cfg/multiarc/multigames.txt: one record per set, all for `emulator`.
std::string gameList(const std::vector<Set>& sets, const std::string& emulator);
// The emulator's own full list ("name  \"description\"" lines under a header).
std::string listFullText(const std::vector<Set>& sets);
// One name a line, CR LF.
std::string nameList(const std::vector<std::string>& names);
// A history file in the classic layout, one entry per set with a few paragraphs of text
// (commas included), grown until it holds at least `bytes` bytes.
std::string historyFile(const std::vector<Set>& sets, std::size_t bytes);

// A temporary folder, removed with everything in it at the end.
class TempInstall {
public:
    TempInstall();
    ~TempInstall();
    TempInstall(const TempInstall&) = delete;
    TempInstall& operator=(const TempInstall&) = delete;

    const std::string& path() const { return path_; }
    // Writes `bytes` to `rel` (folders made as needed); gives the native path.
    std::string write(const std::string& rel, const std::string& bytes) const;
    std::string mkdir(const std::string& rel) const;

private:
    std::string path_;
};

// Resident set size of this process, in bytes.
double residentBytes();

}  // namespace benchdata
