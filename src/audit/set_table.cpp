/*
 * Turns the machine facts into one SetTable. add copies each machine's needs into shared arrays
 * and keeps its links as names, since a parent or device may come later. finish then resolves the
 * devices, the romOf and cloneOf numbers and each need's owner, in that order, and hands the table
 * out. The pending links, indexed by set number, are dropped once resolved.
 */
#include "audit/set_table.h"

namespace audit {

std::size_t SetTable::chain(SetId id, SetId (&out)[kMaxChain]) const {
    std::size_t n = 0;
    for (SetId at = id; at != kNoSet && n < kMaxChain; at = sets_[at].romOf) {
        for (std::size_t k = 0; k < n; ++k) {
            // For example, with A romOf B and B romOf A, the chain of A is A, B.
            if (out[k] == at) return n;  // a loop in the facts
        }
        out[n++] = at;
    }
    return n;
}

SetTableBuilder::SetTableBuilder() : t_(std::make_unique<SetTable>()) {}

Str SetTableBuilder::keep(std::string_view s) {
    // Each string is appended to the shared pool. An empty one gives len 0, which is how a missing
    // merge name is tested.
    Str out{static_cast<std::uint32_t>(t_->pool_.size()), static_cast<std::uint32_t>(s.size())};
    t_->pool_.append(s);
    return out;
}

void SetTableBuilder::add(const facts::Machine& m) {
    // A repeated name is ignored, so the first machine wins and pending_ stays in step with the
    // set numbers.
    if (t_->names_.find(m.name) != kNoSet) return;
    t_->names_.intern(m.name);
    SetFacts f;
    f.isBios = m.isBios;
    f.isDevice = m.isDevice;
    f.runnable = m.runnable;
    f.romBegin = static_cast<std::uint32_t>(t_->roms_.size());
    for (const facts::Rom& r : m.roms) {
        RomNeed n;
        n.name = keep(r.name);
        n.merge = keep(r.merge);
        n.size = r.size;
        n.crc = r.crc;
        // Only a rom with a CRC, a dump, and not optional is counted as needed.
        n.counted = r.hasCrc && r.status != facts::DumpStatus::NoDump && !r.optional;
        t_->roms_.push_back(n);
    }
    f.romEnd = static_cast<std::uint32_t>(t_->roms_.size());
    f.diskBegin = static_cast<std::uint32_t>(t_->disks_.size());
    for (const facts::Disk& d : m.disks) {
        DiskNeed n;
        n.name = keep(d.name);
        n.merge = keep(d.merge);
        n.counted = d.status != facts::DumpStatus::NoDump && !d.optional;
        t_->disks_.push_back(n);
    }
    f.diskEnd = static_cast<std::uint32_t>(t_->disks_.size());
    t_->sets_.push_back(f);

    Pending p;
    // Links are kept as names in their own index, since the set they name may be added later or
    // never.
    if (!m.romOf.empty()) p.romOf = linkNames_.intern(m.romOf);
    if (!m.cloneOf.empty()) p.cloneOf = linkNames_.intern(m.cloneOf);
    p.refBegin = static_cast<std::uint32_t>(refs_.size());
    for (const std::string& ref : m.deviceRefs) refs_.push_back(linkNames_.intern(ref));
    p.refEnd = static_cast<std::uint32_t>(refs_.size());
    pending_.push_back(p);
}

bool SetTableBuilder::hasNeeds(SetId id) const {
    for (const RomNeed& r : t_->roms(id)) {
        if (r.counted) return true;
    }
    for (const DiskNeed& d : t_->disks(id)) {
        if (d.counted) return true;
    }
    return false;
}

// Each set's devices with something to find: its device_refs and theirs, each once. The
// full list names nested devices on the machine already, but not always all of them.
void SetTableBuilder::resolveDevices() {
    SetTable& t = *t_;
    std::vector<SetId> linkToSet(linkNames_.size());
    for (std::uint32_t i = 0; i < linkNames_.size(); ++i) linkToSet[i] = t.names_.find(linkNames_.name(i));
    std::vector<std::uint32_t> seen(t.sets_.size(), 0);
    std::vector<SetId> queue;
    for (SetId id = 0; id < t.sets_.size(); ++id) {
        // Stamping seen with id+1 marks the sets met for this one without clearing the array
        // between sets. The set itself is marked first, so a reference back to it is skipped.
        const std::uint32_t stamp = id + 1;
        seen[id] = stamp;
        queue.clear();
        for (std::uint32_t k = pending_[id].refBegin; k < pending_[id].refEnd; ++k) queue.push_back(linkToSet[refs_[k]]);
        t.sets_[id].devBegin = static_cast<std::uint32_t>(t.devices_.size());
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const SetId dev = queue[q];
            if (dev == kNoSet || seen[dev] == stamp) continue;
            seen[dev] = stamp;
            // A device without counted needs is not listed, but its own references are still
            // followed.
            if (hasNeeds(dev)) t.devices_.push_back(dev);
            for (std::uint32_t k = pending_[dev].refBegin; k < pending_[dev].refEnd; ++k) queue.push_back(linkToSet[refs_[k]]);
        }
        t.sets_[id].devEnd = static_cast<std::uint32_t>(t.devices_.size());
    }
    for (SetId id = 0; id < t.sets_.size(); ++id) {
        // Names of no known set resolve to kNoSet; a set that is its own romOf is cut loose.
        if (pending_[id].romOf != NameIndex::kNone) t.sets_[id].romOf = linkToSet[pending_[id].romOf];
        if (pending_[id].cloneOf != NameIndex::kNone) t.sets_[id].cloneOf = linkToSet[pending_[id].cloneOf];
        if (t.sets_[id].romOf == id) t.sets_[id].romOf = kNoSet;
    }
}

// The set whose own file `rom` of `set` is: up the romOf chain while the rom has a merge name
// and the next set lists a rom of that name (or, failing the name, of that CRC and size).
SetId SetTableBuilder::ownerOf(SetId set, const RomNeed& rom) const {
    const SetTable& t = *t_;
    SetId at = set;
    std::string_view merge = t.text(rom.merge);
    // For example, a clone's rom merging "a.bin", whose parent lists "a.bin" with no merge, is the
    // parent's. If that parent's "a.bin" merged "b.bin" into a BIOS listing it, the BIOS owns it.
    // The walk stops after kMaxChain steps.
    for (std::size_t depth = 0; !merge.empty() && depth < SetTable::kMaxChain; ++depth) {
        const SetId up = t.sets_[at].romOf;
        if (up == kNoSet) return at;
        const RomNeed* hit = nullptr;
        for (const RomNeed& r : t.roms(up)) {
            if (t.text(r.name) == merge) {
                hit = &r;
                break;
            }
        }
        for (const RomNeed& r : t.roms(up)) {
            if (hit) break;
            if (r.crc == rom.crc && r.size == rom.size) hit = &r;
        }
        if (!hit) return up;  // the facts name no such rom: still the parent's to give
        at = up;
        merge = t.text(hit->merge);
    }
    return at;
}

void SetTableBuilder::resolveOwners() {
    SetTable& t = *t_;
    for (SetId id = 0; id < t.sets_.size(); ++id) {
        const SetFacts& f = t.sets_[id];
        for (std::uint32_t k = f.romBegin; k < f.romEnd; ++k) {
            RomNeed& r = t.roms_[k];
            r.owner = ownerOf(id, r);
            // A rom kept by its own set belongs to it, as Own or as Device. One kept higher up
            // belongs to a BIOS or a parent, by the owner's flag.
            if (r.owner == id) r.belongs = f.isDevice ? Belongs::Device : Belongs::Own;
            else r.belongs = t.sets_[r.owner].isBios ? Belongs::Bios : Belongs::Parent;
        }
        for (std::uint32_t k = f.diskBegin; k < f.diskEnd; ++k) {
            DiskNeed& d = t.disks_[k];
            d.owner = id;
            // A disk with a merge name goes only one level up, to the romOf set, with no name
            // check.
            if (d.merge.len != 0 && f.romOf != kNoSet) d.owner = f.romOf;
        }
    }
}

std::shared_ptr<const SetTable> SetTableBuilder::finish() {
    // Devices come first because resolveDevices also fills romOf, which ownerOf walks.
    resolveDevices();
    resolveOwners();
    pending_.clear();
    refs_.clear();
    t_->roms_.shrink_to_fit();
    t_->devices_.shrink_to_fit();
    std::shared_ptr<const SetTable> out(std::move(t_));
    // A fresh table keeps t_ non-null after the handover.
    t_ = std::make_unique<SetTable>();
    return out;
}

std::shared_ptr<const SetTable> buildSetTable(std::span<const facts::Machine> machines) {
    SetTableBuilder b;
    for (const facts::Machine& m : machines) b.add(m);
    return b.finish();
}

}  // namespace audit
