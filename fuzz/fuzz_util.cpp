/*
 * Gives the fuzz targets a scratch folder for the whole process, a splitter for NUL-separated
 * input, and a failing check. The folder is made under /dev/shm when that exists, otherwise under
 * the system temp folder, on the first scratchDir call, and removed when the process exits
 * normally.
 */
#include "fuzz_util.h"

#include <unistd.h>

#include <filesystem>

namespace fuzz {

namespace {
struct Scratch {
    std::string path;
    Scratch() {
        // A memory file system where there is one: the writers flush every file they write.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        // mkdtemp rewrites the trailing XXXXXX in place, so the template is copied into a
        // writable, NUL-terminated buffer.
        std::string tmpl = (base / "quirn-fuzz-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (!::mkdtemp(buf.data())) fail("scratch folder", tmpl);
        path = buf.data();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::string& scratchDir() {
    static Scratch s;
    return s.path;
}

// Only the first parts-1 NULs split: "a\0b\0c" with parts 2 gives "a" and "b\0c", and "a" with
// parts 3 gives "a", "", "".
std::vector<std::string> splitParts(std::string_view data, std::size_t parts) {
    std::vector<std::string> out;
    while (out.size() + 1 < parts) {
        std::size_t nul = data.find('\0');
        if (nul == std::string_view::npos) break;
        out.emplace_back(data.substr(0, nul));
        data.remove_prefix(nul + 1);
    }
    out.emplace_back(data);
    out.resize(parts);
    return out;
}

// Prints the message and detail to stderr, then aborts so the fuzzer records the input.
void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "check failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace fuzz
