#pragma once
// The in-memory index of favourites and play totals that a list asks once per row: 45,000
// questions when a list of the multi-game arcade tab is filled, nearly all of them for a
// set that is neither marked nor played.
//
// The entries sit in one vector; a flat table of slots (open addressing, linear probing,
// at most half full) holds each entry's hash and place. A question costs one hash of the
// key and, for an absent key, one or two reads of that table: no chain of nodes to walk,
// and no allocation per entry beyond the key's own texts. Removal is rare (a favourite
// unmarked) and rebuilds the slots.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "personal/key.h"

namespace personal {

// A fast hash of the two texts of a key, 8 bytes at a time.
inline std::uint64_t hashKey(KeyView k) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    auto text = [](std::uint64_t h, std::string_view s) {
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            h = (h ^ w) * kMul;
            h ^= h >> 29;
        }
        std::uint64_t w = 0;
        for (std::size_t b = 0; i + b < s.size(); ++b)
            w |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[i + b])) << (8 * b);
        h = (h ^ w ^ (static_cast<std::uint64_t>(s.size()) << 56)) * kMul;
        return h ^ (h >> 32);
    };
    std::uint64_t h = text(0x243F6A8885A308D3ull, k.emulator);
    h = text(h, k.item);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
}

template <class Value>
class KeyIndex {
public:
    struct Entry {
        Key key;
        Value value;
    };

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    void clear() {
        entries_.clear();
        slots_.clear();
    }

    const Value* find(KeyView key) const {
        const std::size_t i = indexOf(key);
        return i == kNone ? nullptr : &entries_[i].value;
    }
    Value* find(KeyView key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

    // Adds the entry, or sets the value of the one already there.
    Value& put(Key key, Value value) {
        if (Value* v = find(key.view())) {
            *v = std::move(value);
            return *v;
        }
        add(std::move(key), std::move(value));
        return entries_.back().value;
    }

    bool erase(KeyView key) {
        const std::size_t at = indexOf(key);
        if (at == kNone) return false;
        if (at + 1 != entries_.size()) entries_[at] = std::move(entries_.back());
        entries_.pop_back();
        rebuild(slots_.size());
        return true;
    }

    // Adds an entry known to be new (read from a table whose primary key is the key).
    void add(Key key, Value value) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        entries_.push_back({std::move(key), std::move(value)});
        place(entries_.size() - 1);
    }

    // Room for `count` entries without growing.
    void reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        entries_.reserve(count);
        if (capacity > slots_.size()) rebuild(capacity);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static std::uint32_t tagOf(KeyView key) { return static_cast<std::uint32_t>(hashKey(key) >> 32); }

    std::size_t indexOf(KeyView key) const {
        if (slots_.empty()) return kNone;
        const std::uint32_t tag = tagOf(key);
        for (std::size_t i = tag & mask();; i = (i + 1) & mask()) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) return kNone;
            if (static_cast<std::uint32_t>(slot >> 32) == tag) {
                const std::size_t at = static_cast<std::uint32_t>(slot) - 1;
                if (entries_[at].key.view() == key) return at;
            }
        }
    }
    std::size_t mask() const { return slots_.size() - 1; }

    void place(std::size_t index) {
        const std::uint32_t tag = tagOf(entries_[index].key.view());
        std::size_t i = tag & mask();
        while (slots_[i] != 0) i = (i + 1) & mask();
        slots_[i] = (static_cast<std::uint64_t>(tag) << 32) | static_cast<std::uint32_t>(index + 1);
    }
    void rebuild(std::size_t capacity) {
        slots_.assign(capacity, 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) place(i);
    }
    void grow() { rebuild(slots_.empty() ? 16 : slots_.size() * 2); }

    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;  // tag << 32 | (entry + 1); 0 is empty
};

}  // namespace personal
