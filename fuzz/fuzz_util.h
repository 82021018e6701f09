#pragma once
// Helpers shared by the fuzz targets: a private scratch folder, input splitting, and a check
// that stops the run (libFuzzer then keeps the input as a crash).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A folder of this process in /dev/shm (else the temp folder), made once, removed at exit.
const std::string& scratchDir();

// Splits `data` at the first `parts - 1` NUL bytes; missing parts are empty.
std::vector<std::string> splitParts(std::string_view data, std::size_t parts);

[[noreturn]] void fail(const char* what, const std::string& detail);

inline void check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) fail(what, detail);
}

}  // namespace fuzz
