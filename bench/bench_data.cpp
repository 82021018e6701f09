/*
 * Supplies the benchmarks' input data: the real set, clone and source lists from tests/data,
 * widened to the run's scale by made-up copies, plus generated game lists, name lists, categories
 * and history text, and a temporary install folder to write them into. takeScale must run before
 * the first call to sets(), which builds its list once for the whole process; the other builders
 * read g_scale on each call.
 */
#include "bench_data.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

#include "core/catalog.h"

namespace benchdata {

namespace {

int g_scale = 1;

// Skips the header, then takes the name as everything before the first blank and the description
// as what lies between the first and last double quote; a line without two quotes is dropped.
std::vector<Set> realSets() {
    std::istringstream in(slurp(dataFile("arcade-listfull-0.251.lst")));
    std::vector<Set> sets;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        auto first = line.find('"');
        auto last = line.rfind('"');
        if (first == std::string::npos || last <= first) continue;
        sets.emplace_back(line.substr(0, line.find(' ')), line.substr(first + 1, last - first - 1));
    }
    return sets;
}

std::string firstWord(const std::string& s) { return s.substr(0, s.find(' ')); }
std::string afterFirstWord(const std::string& s) {
    auto blank = s.find(' ');
    return blank == std::string::npos ? std::string() : s.substr(blank);
}

}  // namespace

int takeScale(int& argc, char** argv) {
    // The environment is read first, so a --scale= argument wins over it.
    if (const char* env = std::getenv("QUIRN_BENCH_SCALE")) g_scale = std::atoi(env);
    int out = 1;
    // Every other argument is moved down to close the gap, with argv[0] kept.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0) g_scale = std::atoi(argv[i] + 8);
        else argv[out++] = argv[i];
    }
    argc = out;
    // A value below 1, including a non-number (which atoi gives as 0), becomes 1.
    if (g_scale < 1) g_scale = 1;
    benchmark::AddCustomContext("scale", std::to_string(g_scale));
    return g_scale;
}

int scale() { return g_scale; }

std::string dataFile(const char* name) { return std::string(QUIRN_SOURCE_DIR) + "/tests/data/" + name; }

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// k counts letters from 'a': copyName("abc", 2) gives "abc-b".
std::string copyName(const std::string& name, int k) {
    // Real set names are lower-case letters, digits and '_': a '-' never meets one.
    return k == 0 ? name : name + "-" + static_cast<char>('a' + k - 1);
}

const std::vector<Set>& sets() {
    // Built once, on the first call, at the scale in force then.
    static const std::vector<Set> all = [] {
        std::vector<Set> real = realSets();
        std::vector<Set> out = real;
        out.reserve(real.size() * g_scale);
        std::unordered_set<std::string> names;
        for (const auto& s : real) names.insert(s.first);
        for (int k = 1; k < g_scale; ++k) {
            for (std::size_t i = 0; i < real.size(); ++i) {
                // The two multipliers spread the partner sets over the list. If this set's
                // description is "Alpha Beta" and the partner's is "Gamma Delta", the copy gets
                // "Gamma Beta", because afterFirstWord keeps the leading blank.
                const std::string& other = real[(i * 7 + k * 7919) % real.size()].second;
                std::string name = copyName(real[i].first, k);
                // A duplicate copy name throws instead of giving a list with a repeated set.
                if (!names.insert(name).second) throw std::runtime_error("copy name taken: " + name);
                out.emplace_back(std::move(name), firstWord(other) + afterFirstWord(real[i].second));
            }
        }
        return out;
    }();
    return all;
}

std::vector<std::pair<std::string, std::string>> clones() {
    std::istringstream in(slurp(dataFile("arcade-listclones-0.251.lst")));
    std::vector<std::pair<std::string, std::string>> real, out;
    std::string clone, parent;
    std::getline(in, clone);
    while (in >> clone >> parent) real.emplace_back(clone, parent);
    for (int k = 0; k < g_scale; ++k)
        for (const auto& [c, p] : real) out.emplace_back(copyName(c, k), copyName(p, k));
    return out;
}

std::map<std::string, std::vector<std::string>> setsBySourceFolder() {
    std::istringstream in(slurp(dataFile("arcade-listsource-0.251.lst")));
    std::map<std::string, std::vector<std::string>> by;
    std::string name, source;
    while (in >> name >> source)
        for (int k = 0; k < g_scale; ++k) by[source.substr(0, source.find('/'))].push_back(copyName(name, k));
    return by;
}

std::vector<std::string> bigCategory() {
    auto by = setsBySourceFolder();
    std::vector<std::string> category;
    const std::size_t size = 6000 * static_cast<std::size_t>(g_scale);
    // The barcrest sets fill the category first; bfm only tops it up to 6,000 x scale.
    for (const char* folder : {"barcrest", "bfm"})
        for (const auto& n : by[folder])
            if (category.size() < size) category.push_back(n);
    return category;
}

std::string gameList(const std::vector<Set>& sets, const std::string& emulator) {
    std::string out;
    out.reserve(sets.size() * 64);
    for (const auto& [name, desc] : sets) out += core::formatRecord({name, desc, emulator});
    return out;
}

std::string listFullText(const std::vector<Set>& sets) {
    std::string out = "Name:             Description:\n";
    for (const auto& [name, desc] : sets) {
        out += name;
        // Names are padded to 18 columns with at least one blank: a 6-letter name gets 12.
        out.append(name.size() < 18 ? 18 - name.size() : 1, ' ');
        out += "\"" + desc + "\"\n";
    }
    return out;
}

std::string nameList(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += n + "\r\n";
    return out;
}

std::string historyFile(const std::vector<Set>& sets, std::size_t bytes) {
    static const char* words[] = {"the", "game", "player", "stage", "enemy", "bonus", "score", "cabinet",
                                  "released", "Japan", "version", "control", "joystick", "button", "level",
                                  "boss", "ship", "points", "extra", "life", "round", "time", "music", "sound"};
    // A fixed seed gives the same text on every run.
    std::mt19937 rng(1980);
    std::string out;
    out.reserve(bytes + 4096);
    std::size_t i = 0;
    // The last entry can go past `bytes`, so the file ends a little over the asked size; the
    // reserve leaves 4,096 bytes for that.
    while (out.size() < bytes) {
        const auto& [name, desc] = sets[i % sets.size()];
        // As i cycles, the years run from 1978 to 1997: "19" followed by 78 + i % 20.
        out += "$icon=" + name + "\r\n$bio\r\n\r\n" + desc + " (c) 19" + std::to_string(78 + i % 20) + ".\r\n\r\n$data\r\n";
        // Each entry has three to seven paragraphs of 12 to 41 words, with about one word break in
        // nine a comma.
        int paragraphs = 3 + static_cast<int>(rng() % 5);
        for (int p = 0; p < paragraphs; ++p) {
            std::string line;
            int n = 12 + static_cast<int>(rng() % 30);
            for (int w = 0; w < n; ++w) {
                if (w) line += (rng() % 9 == 0) ? ", " : " ";
                line += words[rng() % (sizeof words / sizeof *words)];
            }
            out += line + ".\r\n\r\n";
        }
        out += "$end\r\n\r\n";
        ++i;
    }
    return out;
}

TempInstall::TempInstall() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quirn-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so tmpl then names the folder it made.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempInstall::~TempInstall() {
    // Removal errors go into ec and are dropped, so the destructor does not throw.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempInstall::write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / rel;
    std::filesystem::create_directories(p.parent_path());
    // The file is truncated, so writing a path twice keeps only the last bytes.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
    return p.string();
}

std::string TempInstall::mkdir(const std::string& rel) const {
    std::filesystem::path p = std::filesystem::path(path_) / rel;
    std::filesystem::create_directories(p);
    return p.string();
}

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field of /proc/self/statm is the resident page count; multiplying by the page
    // size turns it into bytes.
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

}  // namespace benchdata
