#pragma once
// A counting hash set of small fixed keys (a place, a CRC or name hash, a size): how many
// archives in the rom folders hold a given file at a given place. Counts go up as archives
// are read and down as they go away; a key whose count fell to zero stays as a zero, so no
// removal ever moves another key. One probe or two per lookup, no allocation per key.
#include <cstdint>
#include <vector>

namespace audit {

struct FileKey {
    std::uint32_t place = 0;
    std::uint32_t tag = 0;    // a CRC, or a name's hash
    std::uint64_t size = 0;
    bool operator==(const FileKey&) const = default;
};

class FlatCounter {
public:
    void add(const FileKey& k, int delta) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        Slot& s = slots_[find(k)];
        if (s.count == kEmpty) {
            s.key = k;
            s.count = 0;
            ++used_;
        }
        s.count += delta;
        if (s.count < 0) s.count = 0;
    }
    int count(const FileKey& k) const {
        const Slot& s = slots_[find(k)];
        return s.count == kEmpty ? 0 : s.count;
    }
    bool has(const FileKey& k) const { return count(k) > 0; }
    void reserve(std::size_t keys) {
        while (keys * 2 > slots_.size()) grow();
    }

private:
    static constexpr int kEmpty = -1;
    struct Slot {
        FileKey key;
        int count = kEmpty;
    };
    static std::uint64_t hashOf(const FileKey& k) {
        std::uint64_t h = (static_cast<std::uint64_t>(k.place) << 32 | k.tag) * 0x9e3779b97f4a7c15ull;
        h ^= (k.size + 0x632be59bd9b4e019ull) * 0xbf58476d1ce4e5b9ull;
        return h ^ (h >> 31);
    }
    std::size_t find(const FileKey& k) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hashOf(k) & mask;
        while (slots_[at].count != kEmpty && !(slots_[at].key == k)) at = (at + 1) & mask;
        return at;
    }
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        for (const Slot& s : old) {
            if (s.count != kEmpty) slots_[find(s.key)] = s;
        }
    }
    std::vector<Slot> slots_ = std::vector<Slot>(64);
    std::size_t used_ = 0;
};

}  // namespace audit
