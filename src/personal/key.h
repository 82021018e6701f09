#pragma once
// What a favourite or a play belongs to, one shape for every list that starts something:
// the emulator's name, and the thing of its list that was started:
//   - a rom set name, on the multi-game arcade tab ("Mame", "pong");
//   - a rom file's full native path, on a system tab with a rom list
//     ("FCEUX", "/home/ann/roms/nes/smb.nes");
//   - nothing, for an emulator started on its own: the single-game arcade and simulator
//     tabs, and a system emulator without a rom file ("SkySim", "").
// A set name never holds '/', a rom path always starts with one, so the two never meet
// even for an emulator listed on two tabs. Bytes are kept as they are and compared
// exactly, letter case included, as every name of the launcher is.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace personal {

struct KeyView {
    std::string_view emulator;
    std::string_view item;
    bool operator==(const KeyView&) const = default;
};

struct Key {
    std::string emulator;
    std::string item;
    KeyView view() const { return {emulator, item}; }
    bool operator==(const Key&) const = default;
    bool operator<(const Key& o) const {
        return emulator != o.emulator ? emulator < o.emulator : item < o.item;
    }
};

// Hashing and equality that take a Key or a KeyView, so a list asks about its rows
// without building a string per row.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(KeyView k) const {
        const std::size_t a = std::hash<std::string_view>{}(k.emulator);
        const std::size_t b = std::hash<std::string_view>{}(k.item);
        return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
    std::size_t operator()(const Key& k) const { return (*this)(k.view()); }
};

struct KeyEqual {
    using is_transparent = void;
    static KeyView v(KeyView k) { return k; }
    static KeyView v(const Key& k) { return k.view(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return v(a) == v(b);
    }
};

// A text for a statement's parameter: an empty view without storage would be bound as
// NULL, which the tables refuse; it is bound as the empty text it means.
inline std::string_view bindable(std::string_view text) { return text.data() ? text : std::string_view(""); }

template <class Value>
using KeyMap = std::unordered_map<Key, Value, KeyHash, KeyEqual>;

}  // namespace personal
