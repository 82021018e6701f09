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

// Records of a fixed number of fields, kept back to back in one buffer: a harness that
// holds a list's records this way costs two allocations, not one per field, which under
// the address sanitizer is most of a run's time.
class Records {
public:
    explicit Records(std::size_t fields) : fields_(fields) {}
    template <typename View>  // anything with operator[] giving the fields
    void add(const View& r) {
        for (std::size_t i = 0; i < fields_; ++i) {
            bytes_.append(r[i]);
            ends_.push_back(bytes_.size());
        }
    }
    std::size_t size() const { return ends_.size() / fields_; }
    std::string_view field(std::size_t record, std::size_t i) const {
        const std::size_t k = record * fields_ + i;
        const std::size_t begin = k ? ends_[k - 1] : 0;
        return std::string_view(bytes_).substr(begin, ends_[k] - begin);
    }
    template <typename View>
    bool same(std::size_t record, const View& r) const {
        for (std::size_t i = 0; i < fields_; ++i)
            if (field(record, i) != r[i]) return false;
        return true;
    }
    bool operator==(const Records& o) const { return fields_ == o.fields_ && ends_ == o.ends_ && bytes_ == o.bytes_; }
    std::string describe(std::size_t record) const {
        std::string s;
        for (std::size_t i = 0; i < fields_; ++i) s += "[" + std::string(field(record, i)) + "]";
        return s;
    }

private:
    std::size_t fields_;
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

[[noreturn]] void fail(const char* what, const std::string& detail);

inline void check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) fail(what, detail);
}

}  // namespace fuzz
