/*
 * Floors for the benchmarks: the least work a measured feature could do on the same input. Each
 * floor reads a file whole or through one 1 MB buffer, or lists folders with readdir, and does
 * only the scanning, counting or sorting that cannot be avoided. It returns a count of what it
 * saw. step and floor only label a run: a measured figure names its floor benchmark, and a floor
 * marks itself as one.
 */
#include "floors.h"

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unordered_set>
#include <vector>

#include "core/text.h"
#include "platform/fs.h"

namespace floors {

namespace {

// Views into the bytes handed to forEachRecord, so they hold only while that buffer lives.
struct Fields {
    std::string_view set, description, emulator;
};

// Calls `fn` with the three fields of every line `"set","description","emulator"`.
template <typename Fn>
void forEachRecord(std::string_view bytes, Fn fn) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!eol) eol = end;
        std::string_view line(p, eol - p);
        p = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // a is the first `","` and b the last, so a description that itself holds `","` stays
        // whole; a line with fewer than two separators gives b <= a and is skipped.
        const std::size_t a = line.find("\",\"");
        const std::size_t b = line.rfind("\",\"");
        if (a == std::string_view::npos || b <= a || line.size() < 2) continue;
        // For `"x","y","z"` (size 11): a = 2, b = 6, set = substr(1, 1), description = substr(5,
        // 1), emulator = substr(9, 11 - 6 - 4 = 1).
        fn(Fields{line.substr(1, a - 1), line.substr(a + 3, b - a - 3), line.substr(b + 3, line.size() - b - 4)});
    }
}

void sortViews(std::vector<std::string_view>& v) {
    std::sort(v.begin(), v.end(), [](std::string_view a, std::string_view b) { return core::lessNoCase(a, b); });
}

// The whole file, whatever its size: a floor has no cap (the 400 MB history at 10x).
std::string readAll(const std::string& file) {
    std::string bytes;
    std::ifstream in(file, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A file that cannot be opened gives tellg -1, so the result is an empty string.
    if (size <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(bytes.data(), size);
    // Trims to what was actually read if the file shrank meanwhile.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace

std::size_t gameListSorted(const std::string& gameListFile, std::string_view emulator) {
    const std::string bytes = readAll(gameListFile);
    std::vector<std::string_view> out;
    // Room for one record per 40 bytes of file; longer lists just grow the vector.
    out.reserve(bytes.size() / 40);
    forEachRecord(bytes, [&](const Fields& f) {
        // An empty emulator keeps every record.
        if (emulator.empty() || f.emulator == emulator) out.push_back(f.description);
    });
    sortViews(out);
    return out.size();
}

std::size_t categorySorted(const std::string& categoryFile, const std::string& gameListFile) {
    const std::string names = readAll(categoryFile);
    // The views point into names, which outlives every lookup below.
    std::unordered_set<std::string_view> wanted;
    std::size_t pos = 0;
    while (pos < names.size()) {
        std::size_t eol = names.find('\n', pos);
        if (eol == std::string::npos) eol = names.size();
        std::string_view n(names.data() + pos, eol - pos);
        if (!n.empty() && n.back() == '\r') n.remove_suffix(1);
        wanted.insert(n);
        pos = eol + 1;
    }
    const std::string bytes = readAll(gameListFile);
    std::vector<std::string_view> out;
    forEachRecord(bytes, [&](const Fields& f) {
        if (wanted.count(f.set)) out.push_back(f.description);
    });
    sortViews(out);
    return out.size();
}

std::size_t splitRecords(const std::string& file) {
    const std::string bytes = readAll(file);
    std::size_t n = 0;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!eol) eol = end;
        std::string_view line(p, eol - p);
        // Counts fields: one per separator plus one per line, so `"a","b","c"` counts 3.
        for (std::size_t at = line.find("\",\""); at != std::string_view::npos; at = line.find("\",\"", at + 3)) ++n;
        ++n;
        p = eol + 1;
    }
    return n;
}

std::size_t onePass(const arcade::TextColumn& entries, const arcade::TextColumn& romSets) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view e = entries[i], r = romSets[i];
        // One memchr per column per row, adding 1 for each value holding byte 0x01, so every value
        // is read exactly once.
        seen += std::memchr(e.data(), '\x01', e.size()) != nullptr;
        seen += std::memchr(r.data(), '\x01', r.size()) != nullptr;
    }
    return seen;
}

std::size_t readWhole(const std::string& file) {
    // Through one 1 MB buffer: the file held whole would cost fresh pages per megabyte (a
    // page fault is some 20 us on a virtual machine), which is not the read's work.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return 0;
    std::vector<char> buffer(1 << 20);
    std::size_t n = 0;
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f)) n += got;
    std::fclose(f);
    return n;
}

std::size_t historyHeaders(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return 0;
    constexpr std::string_view kHeader = "$icon=";
    std::vector<char> buffer(1 << 20);
    std::size_t headers = 0;
    // Bytes kept at the front of the buffer for the next read.
    std::size_t kept = 0;  // the start of a line cut by the buffer's end, moved to its front
    // Each read fills the buffer after the kept bytes, so a line cut at a chunk's end is matched
    // whole in the next pass.
    while (const std::size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, f)) {
        const std::string_view bytes(buffer.data(), kept + got);
        std::size_t pos = 0;
        for (std::size_t nl; (nl = bytes.find('\n', pos)) != std::string_view::npos; pos = nl + 1)
            headers += bytes.compare(pos, kHeader.size(), kHeader) == 0;
        kept = bytes.size() - pos;
        // A full buffer with no newline is dropped, or no room would be left to read into.
        if (kept == buffer.size()) kept = 0;  // a line longer than the buffer: not a header's
        std::memmove(buffer.data(), buffer.data() + pos, kept);
    }
    std::fclose(f);
    return headers;
}

std::size_t listFolder(const std::string& dir) {
    std::size_t n = 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
}

std::size_t listTree(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    std::size_t n = 0;
    std::vector<std::string> sub;
    while (dirent* e = ::readdir(d)) {
        const char* s = e->d_name;
        // Skips only "." and ".."; hidden entries are counted.
        if (s[0] == '.' && (s[1] == 0 || (s[1] == '.' && s[2] == 0))) continue;
        ++n;
        // Only entries reported as DT_DIR are descended, so links to folders are counted but not
        // followed.
        if (e->d_type == DT_DIR) sub.push_back(dir + "/" + s);
    }
    ::closedir(d);
    // The folder is closed before descending, so one directory handle is open at a time.
    for (const auto& s : sub) n += listTree(s);
    return n;
}

void step(benchmark::State& state, const char* floorName, const char* what) {
    // The label reads "floor=NAME;what", naming the floor benchmark this figure is set beside.
    state.SetLabel(std::string("floor=") + floorName + ";" + what);
}

void floor(benchmark::State& state, const char* what) { state.SetLabel(std::string("floor;") + what); }

}  // namespace floors
