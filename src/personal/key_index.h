#pragma once
// The in-memory index of favourites and play totals that a list asks once per row: 45,000
// questions when a list of the multi-game arcade tab is filled, nearly all of them for a
// set that is neither marked nor played. It is also built at every start, so it is kept
// small: the bytes of every key sit back to back in one buffer, each entry is a few
// integers and its value, and a flat table of slots (open addressing, linear probing, at
// most half full) holds each entry's hash and place. A question costs one hash of the key
// and, for an absent key, one or two reads of that table; building costs no allocation per
// entry. Removal is rare (a favourite unmarked): it rebuilds the slots, and the buffer
// once half of it is left over.
#include <cstdint>
#include <cstring>
#include <string>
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
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void clear() {
        entries_.clear();
        slots_.clear();
        bytes_.clear();
    }

    const Value* find(KeyView key) const {
        const std::size_t i = indexOf(key);
        return i == kNone ? nullptr : &entries_[i].value;
    }
    Value* find(KeyView key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

    // The key of entry `i` (0 <= i < size()); valid until the index changes.
    KeyView keyAt(std::size_t i) const { return keyOf(entries_[i]); }
    const Value& valueAt(std::size_t i) const { return entries_[i].value; }

    // Adds the entry, or sets the value of the one already there.
    Value& put(KeyView key, Value value) {
        if (Value* v = find(key)) {
            *v = std::move(value);
            return *v;
        }
        add(key, std::move(value));
        return entries_.back().value;
    }

    // Adds an entry known to be new (read from a table whose primary key is the key).
    void add(KeyView key, Value value) {
        if ((entries_.size() + 1) * 2 > slots_.size()) rebuild(slots_.empty() ? 16 : slots_.size() * 2);
        Entry e{static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(key.emulator.size()),
                static_cast<std::uint32_t>(key.item.size()), std::move(value)};
        bytes_.append(key.emulator).append(key.item);
        entries_.push_back(std::move(e));
        place(entries_.size() - 1);
    }

    bool erase(KeyView key) {
        const std::size_t at = indexOf(key);
        if (at == kNone) return false;
        if (at + 1 != entries_.size()) entries_[at] = std::move(entries_.back());
        entries_.pop_back();
        if (liveBytes() * 2 < bytes_.size()) compact();
        rebuild(slots_.size());
        return true;
    }

    // Room for `count` entries of `bytes` key bytes in all without growing.
    void reserve(std::size_t count, std::size_t bytes) {
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        entries_.reserve(count);
        bytes_.reserve(bytes);
        if (capacity > slots_.size()) rebuild(capacity);
    }

private:
    struct Entry {
        std::uint32_t at;        // where the emulator's bytes begin in bytes_; the item's follow
        std::uint32_t emulator;  // their lengths
        std::uint32_t item;
        Value value;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    KeyView keyOf(const Entry& e) const {
        const std::string_view all(bytes_);
        return {all.substr(e.at, e.emulator), all.substr(e.at + e.emulator, e.item)};
    }
    static std::uint32_t tagOf(KeyView key) { return static_cast<std::uint32_t>(hashKey(key) >> 32); }
    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t liveBytes() const {
        std::size_t n = 0;
        for (const Entry& e : entries_) n += e.emulator + e.item;
        return n;
    }

    std::size_t indexOf(KeyView key) const {
        if (slots_.empty()) return kNone;
        const std::uint32_t tag = tagOf(key);
        for (std::size_t i = tag & mask();; i = (i + 1) & mask()) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) return kNone;
            if (static_cast<std::uint32_t>(slot >> 32) == tag) {
                const std::size_t at = static_cast<std::uint32_t>(slot) - 1;
                if (keyOf(entries_[at]) == key) return at;
            }
        }
    }

    void place(std::size_t index) {
        const std::uint32_t tag = tagOf(keyOf(entries_[index]));
        std::size_t i = tag & mask();
        while (slots_[i] != 0) i = (i + 1) & mask();
        slots_[i] = (static_cast<std::uint64_t>(tag) << 32) | static_cast<std::uint32_t>(index + 1);
    }
    void rebuild(std::size_t capacity) {
        slots_.assign(capacity, 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) place(i);
    }
    void compact() {
        std::string bytes;
        bytes.reserve(liveBytes());
        for (Entry& e : entries_) {
            const KeyView k = keyOf(e);
            e.at = static_cast<std::uint32_t>(bytes.size());
            bytes.append(k.emulator).append(k.item);
        }
        bytes_ = std::move(bytes);
    }

    std::string bytes_;                 // the keys' bytes, back to back
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;  // tag << 32 | (entry + 1); 0 is empty
};

}  // namespace personal
