#pragma once
// Names kept once in one buffer, each with a number: the set names of the machine facts and
// the names found in the rom folders. A lookup costs one hash and a probe or two, and a
// name costs its bytes plus twelve, so half a million sets stay small.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace audit {

// A slice of a name buffer.
struct Str {
    std::uint32_t at = 0;
    std::uint32_t len = 0;
};

class NameIndex {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // The number of `name`, adding it when new.
    std::uint32_t intern(std::string_view name) {
        const std::uint64_t h = hashOf(name);
        std::size_t at = slotFor(name, h);
        if (slots_[at] != 0) return slots_[at] - 1;
        const auto id = static_cast<std::uint32_t>(names_.size());
        names_.push_back({static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(name.size())});
        hashes_.push_back(h);
        pool_.append(name);
        slots_[at] = id + 1;
        if (names_.size() * 2 > slots_.size()) rehash();
        return id;
    }
    // The number of `name`, or kNone.
    std::uint32_t find(std::string_view name) const {
        if (names_.empty()) return kNone;
        const std::size_t at = slotFor(name, hashOf(name));
        return slots_[at] == 0 ? kNone : slots_[at] - 1;
    }
    std::string_view name(std::uint32_t id) const {
        const Str& s = names_[id];
        return std::string_view(pool_).substr(s.at, s.len);
    }
    std::size_t size() const { return names_.size(); }
    void reserve(std::size_t names, std::size_t bytes) {
        names_.reserve(names);
        hashes_.reserve(names);
        pool_.reserve(bytes);
    }

private:
    static std::uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }
    std::size_t slotFor(std::string_view name, std::uint64_t h) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = h & mask;
        while (slots_[at] != 0) {
            const std::uint32_t id = slots_[at] - 1;
            if (hashes_[id] == h && this->name(id) == name) break;
            at = (at + 1) & mask;
        }
        return at;
    }
    void rehash() {
        slots_.assign(slots_.size() * 2, 0);
        const std::size_t mask = slots_.size() - 1;
        for (std::uint32_t id = 0; id < names_.size(); ++id) {
            std::size_t at = hashes_[id] & mask;
            while (slots_[at] != 0) at = (at + 1) & mask;
            slots_[at] = id + 1;
        }
    }

    std::string pool_;
    std::vector<Str> names_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(64, 0);
};

}  // namespace audit
