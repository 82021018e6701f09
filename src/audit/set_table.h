#pragma once
// The machine facts as the audit needs them, compact enough for half a million sets: for
// every set its name, where it takes shared roms from (romOf), the roms and disks it needs
// with where each belongs, and the devices with roms it uses.
//
// Where a rom belongs follows its merge name up the romOf chain: a clone's rom merged into
// its parent belongs to the parent, a rom every game of a BIOS lists under the BIOS's name
// belongs to the BIOS. Device roms belong to the device. Nodump roms and disks, and optional
// ones, are kept (the "why not" view shows nothing of them) but never asked of a collection.
//
// Built from facts::Machine values one at a time, so a caller streaming the facts never
// holds them all.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audit/name_index.h"
#include "facts/machine.h"

namespace audit {

using SetId = std::uint32_t;
inline constexpr SetId kNoSet = NameIndex::kNone;

// Where a needed file belongs.
enum class Belongs : std::uint8_t { Own, Parent, Bios, Device, Disk };

struct RomNeed {
    Str name;
    Str merge;                // empty when none
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    SetId owner = kNoSet;     // the set whose own file it is
    Belongs belongs = Belongs::Own;
    bool counted = true;      // false: nodump, optional or without CRC; never asked for
};

struct DiskNeed {
    Str name;   // the file is name + ".chd"
    Str merge;
    SetId owner = kNoSet;
    bool counted = true;
};

struct SetFacts {
    SetId romOf = kNoSet;
    SetId cloneOf = kNoSet;
    std::uint32_t romBegin = 0, romEnd = 0;
    std::uint32_t diskBegin = 0, diskEnd = 0;
    std::uint32_t devBegin = 0, devEnd = 0;  // devices with something to find, closure of device_ref
    bool isBios = false;
    bool isDevice = false;
    bool runnable = true;
};

class SetTable {
public:
    std::size_t size() const { return sets_.size(); }
    SetId find(std::string_view name) const { return names_.find(name); }
    std::string_view name(SetId id) const { return names_.name(id); }
    const SetFacts& set(SetId id) const { return sets_[id]; }
    std::span<const RomNeed> roms(SetId id) const {
        return {roms_.data() + sets_[id].romBegin, roms_.data() + sets_[id].romEnd};
    }
    std::span<const DiskNeed> disks(SetId id) const {
        return {disks_.data() + sets_[id].diskBegin, disks_.data() + sets_[id].diskEnd};
    }
    std::span<const SetId> devices(SetId id) const {
        return {devices_.data() + sets_[id].devBegin, devices_.data() + sets_[id].devEnd};
    }
    std::string_view text(Str s) const { return std::string_view(pool_).substr(s.at, s.len); }

    // The places a set's own roms are looked for, in order: itself, then up its romOf chain
    // (parent, BIOS). At most kMaxChain places; a loop in the facts ends the chain.
    static constexpr std::size_t kMaxChain = 8;
    std::size_t chain(SetId id, SetId (&out)[kMaxChain]) const;

    const NameIndex& names() const { return names_; }

private:
    friend class SetTableBuilder;
    NameIndex names_;  // set names: a set's number is its name's number
    std::string pool_;  // rom and disk names
    std::vector<SetFacts> sets_;
    std::vector<RomNeed> roms_;
    std::vector<DiskNeed> disks_;
    std::vector<SetId> devices_;
};

// Builds a SetTable from machine facts given one at a time (in any order; a name given
// twice keeps its first facts).
class SetTableBuilder {
public:
    SetTableBuilder();
    void add(const facts::Machine& m);
    std::shared_ptr<const SetTable> finish();

private:
    struct Pending {
        std::uint32_t romOf = NameIndex::kNone, cloneOf = NameIndex::kNone;  // in linkNames_
        std::uint32_t refBegin = 0, refEnd = 0;
    };
    Str keep(std::string_view s);
    void resolveDevices();
    void resolveOwners();
    SetId ownerOf(SetId set, const RomNeed& rom) const;
    bool hasNeeds(SetId id) const;

    std::unique_ptr<SetTable> t_;
    std::vector<Pending> pending_;
    NameIndex linkNames_;            // names given as romOf, cloneOf and device_ref
    std::vector<std::uint32_t> refs_;  // device_ref names, in linkNames_
};

std::shared_ptr<const SetTable> buildSetTable(std::span<const facts::Machine> machines);

}  // namespace audit
