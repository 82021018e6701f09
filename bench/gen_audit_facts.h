#pragma once
// Machine facts at real scale for the rom audit's benchmark, made up but shaped like the
// multi-arcade emulator's full list (version 0.251: 45,294 machines, of which 5,848 devices
// (984 with roms), 74 BIOS sets, 26,051 clones, 8.5 roms a set, 1,146 sets with disks; one
// sound chip device used by 2,519 sets, the busiest BIOS by 286). Scale k repeats that k
// times under other names. Machine i is worked out from i alone, so half a million of them
// never need to be held at once.
//
// The collection beside them, in the split layout: every BIOS and device zip, then whole
// families (parent, then each clone) up to 10,000 zips per 45,294 sets, and a folder with
// its disk for the sets that have one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "facts/machine.h"
#include "gen_rom_collection.h"

namespace auditgen {

constexpr std::size_t kBlock = 45294;
constexpr std::size_t kBios = 74;
constexpr std::size_t kDevices = 5848;
constexpr std::size_t kRomDevices = 984;
constexpr std::size_t kFirstGame = kBios + kDevices;
constexpr std::size_t kZipsPerBlock = 10000;

inline std::uint32_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

inline std::string base36(std::size_t v) {
    static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    do {
        s.insert(s.begin(), digits[v % 36]);
        v /= 36;
    } while (v);
    return s;
}

class SyntheticFacts {
public:
    explicit SyntheticFacts(std::size_t scale) : scale_(scale), parent_(kBlock, kNone), clones_(kBlock, 0) {
        // Families: a parent, then 0 to 4 clones (about two on average, as in the real list).
        for (std::size_t g = kFirstGame; g < kBlock;) {
            const std::size_t n = std::min<std::size_t>(mix(g * 7 + 1) % 5, kBlock - g - 1);
            clones_[g] = static_cast<std::uint32_t>(n);
            for (std::size_t k = 1; k <= n; ++k) parent_[g + k] = static_cast<std::uint32_t>(g);
            g += n + 1;
        }
    }
    std::size_t size() const { return scale_ * kBlock; }

    std::string name(std::size_t i) const {
        const std::size_t local = i % kBlock;
        const char kind = local < kBios ? 'b' : local < kFirstGame ? 'd' : 'g';
        return std::string(1, kind) + base36(i);
    }

    facts::Machine machine(std::size_t i) const {
        const std::size_t local = i % kBlock, block = i - local;
        facts::Machine m;
        m.name = name(i);
        m.description = "Game " + m.name;
        if (local < kBios) {
            m.isBios = true;
            addOwnRoms(m, i, 8);
        } else if (local < kFirstGame) {
            m.isDevice = true;
            m.runnable = false;
            if (local - kBios < kRomDevices) {
                addOwnRoms(m, i, 1 + mix(i) % 3);
                m.deviceRefs.push_back(name(block + kFirstGame - 1 - (local % 100)));  // a nested device, no roms
            }
        } else {
            game(m, i, block);
        }
        return m;
    }

    // The zips of the collection of block `block` (split layout), in order, with the set
    // folders that hold a disk.
    romgen::Collection collection(std::size_t block) const {
        romgen::Collection c;
        const std::size_t base = block * kBlock;
        for (std::size_t l = 0; l < kBios + kRomDevices; ++l) addZip(c, base + l);
        for (std::size_t g = kFirstGame; g < kBlock && c.zips.size() < kZipsPerBlock; g += clones_[g] + 1) {
            for (std::size_t k = 0; k <= clones_[g] && c.zips.size() < kZipsPerBlock; ++k) addZip(c, base + g + k);
        }
        return c;
    }

    // The device with roms most sets use, and the sets using it (in block 0).
    std::size_t busiestDevice() const { return kBios; }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    static std::uint64_t romSize(std::uint32_t h) { return std::uint64_t{1024} << (h % 10); }  // 1 KiB .. 512 KiB

    void addOwnRoms(facts::Machine& m, std::size_t i, std::size_t n) const {
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t h = mix(i * 64 + k);
            facts::Rom r;
            r.name = m.name + "." + std::to_string(k) + (k % 2 ? "b" : "a");
            r.size = romSize(h);
            r.hasCrc = true;
            r.crc = mix(h + 0x51ed);
            if (!m.isBios && !m.isDevice && h % 60 == 0) {  // now and then a rom nobody has
                r.hasCrc = false;
                r.status = facts::DumpStatus::NoDump;
            }
            m.roms.push_back(std::move(r));
        }
    }

    // A game: a parent's own roms, or a clone's mix of its parent's (merged) and its own;
    // the BIOS's roms when its family has one; a few devices, one with roms for some.
    void game(facts::Machine& m, std::size_t i, std::size_t block) const {
        const std::size_t local = i % kBlock;
        const std::size_t parentLocal = parent_[local] == kNone ? local : parent_[local];
        const std::size_t parent = block + parentLocal;
        const std::size_t romCount = 2 + mix(parent * 3) % 14;
        if (parentLocal == local) {
            addOwnRoms(m, i, romCount);
            if (mix(i * 11) % 40 == 0) m.disks.push_back({m.name, "", "", "", false, facts::DumpStatus::Good});
        } else {
            m.cloneOf = m.romOf = name(parent);
            facts::Machine p;
            p.name = name(parent);
            addOwnRoms(p, parent, romCount);
            for (std::size_t k = 0; k < p.roms.size(); ++k) {
                if (k % 2 == 0 && p.roms[k].hasCrc) {
                    facts::Rom shared = p.roms[k];
                    shared.merge = shared.name;
                    m.roms.push_back(std::move(shared));
                }
            }
            addOwnRoms(m, i, romCount / 2 + 1);
            for (auto& d : p.disks) m.disks.push_back({d.name, d.name, "", "", false, facts::DumpStatus::Good});
        }
        if (mix(parent * 13) % 8 == 0) addBios(m, parentLocal == local, block + biosOf(parent));
        addDevices(m, i, block);
    }

    static std::size_t biosOf(std::size_t parent) {
        const std::uint32_t h = mix(parent * 17) % 1000;
        return h < 180 ? 0 : h < 350 ? 1 : h < 480 ? 2 : (h % kBios);  // a few BIOS sets take most games
    }

    void addBios(facts::Machine& m, bool isParent, std::size_t bios) const {
        if (isParent) m.romOf = name(bios);
        facts::Machine b;
        b.name = name(bios);
        addOwnRoms(b, bios, 8);
        for (facts::Rom r : b.roms) {
            r.merge = r.name;
            r.bios = "default";
            m.roms.push_back(std::move(r));
        }
    }

    void addDevices(facts::Machine& m, std::size_t i, std::size_t block) const {
        for (std::size_t k = 0; k < 6; ++k) m.deviceRefs.push_back(name(block + kBios + kRomDevices + mix(i + k) % 400));
        const std::uint32_t h = mix(i * 5 + 3) % 1000;
        if (h < 64) m.deviceRefs.push_back(name(block + kBios));  // the busiest sound chip
        else if (h < 170) m.deviceRefs.push_back(name(block + kBios + 1 + mix(i) % (kRomDevices - 1)));
    }

    void addZip(romgen::Collection& c, std::size_t i) const {
        const facts::Machine m = machine(i);
        std::vector<romgen::Entry> entries;
        for (const auto& r : m.roms) {
            if (r.hasCrc && r.merge.empty()) entries.push_back({r.name, r.size, r.crc});
        }
        if (!entries.empty()) c.zips[m.name] = std::move(entries);
        for (const auto& d : m.disks) {
            if (d.merge.empty()) c.disks[m.name].insert(d.name);
        }
    }

    std::size_t scale_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint32_t> clones_;
};

}  // namespace auditgen
