#pragma once
// The real full list's sets alone, for benchmarks that make their own copies of it; the
// data at a scale is in bench_data.h.
#include <string>
#include <utility>
#include <vector>

#include "bench_data.h"

namespace benchdata {

// Set name and description of every set of the real full list, in its order.
inline std::vector<std::pair<std::string, std::string>> listFull() {
    const auto& all = sets();
    const std::size_t real = all.size() / static_cast<std::size_t>(scale());
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(real)};
}

}  // namespace benchdata
