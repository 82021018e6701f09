/*
 * Explains one set's audit result in words. For each missing need, whyNot records the file name,
 * owner and role, the places it was sought, and any file of that name whose size or CRC differs;
 * it then adds the sources at the set's places that could not be read, plus a one-line summary.
 * placesFor decides where a file is sought, lookedIn turns those places into paths or expected
 * names, and wrongFile scans their archive entries.
 */
#include "audit/why_not.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace audit {

const char* belongsWord(Belongs b) {
    switch (b) {
        case Belongs::Own: return "own";
        case Belongs::Parent: return "parent";
        case Belongs::Bios: return "BIOS";
        case Belongs::Device: return "device";
        case Belongs::Disk: return "disk";
    }
    // Reached only for a value outside the enum.
    return "";
}

namespace {

std::string hex8(std::uint32_t v) {
    char buf[9];
    // Eight lowercase hex digits, zero-padded; the ninth byte holds the terminator.
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is returned.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The places a needed file is looked at: the listing set's chain, and for a device's rom
// the set's chain after it.
std::vector<SetId> placesFor(const Audit& a, SetId set, const NeedRef& n) {
    std::vector<SetId> out;
    SetId chain[SetTable::kMaxChain];
    // A rom listed by another set (n.from) is sought along that set's chain first, then along this
    // set's chain; places already present are skipped, so chains [D] and [S, D] give [D, S].
    if (n.rom && n.from != set) {
        const std::size_t dn = a.facts().chain(n.from, chain);
        out.assign(chain, chain + dn);
    }
    const std::size_t sn = a.facts().chain(set, chain);
    for (std::size_t k = 0; k < sn; ++k) {
        if (std::find(out.begin(), out.end(), chain[k]) == out.end()) out.push_back(chain[k]);
    }
    return out;
}

// Each place as the user would look for it: the archives and folders found there, or the
// names looked for when none is in any rom folder.
std::vector<std::string> lookedIn(const Audit& a, const std::vector<SetId>& places, const WhyNotFile& f) {
    std::vector<std::string> out;
    const RomFolders& c = a.content();
    for (SetId p : places) {
        const std::size_t before = out.size();
        for (std::uint32_t s = c.firstSource(p); s != kNoSource; s = c.source(s).nextAtPlace) {
            const Source& src = c.source(s);
            // Any source may hold a rom, so each source is listed; a disk is sought only in folder
            // sources, as path/name.
            if (!f.isDisk) out.push_back(printable(src.path));
            else if (src.kind == SourceKind::Folder) out.push_back(printable(src.path + "/" + f.name));
        }
        // No source at this place: the names that would have been found are given instead.
        if (out.size() == before) {
            const std::string n = printable(a.facts().name(p));
            out.push_back(f.isDisk ? n + "/" + f.name + " (in no rom folder)"
                                   : n + ".zip, " + n + ".7z or " + n + "/ (in no rom folder)");
        }
    }
    return out;
}

// A file at one of the places with the rom's name (or merge name) but another CRC or size.
std::string wrongFile(const Audit& a, const std::vector<SetId>& places, const RomNeed& rom) {
    const RomFolders& c = a.content();
    const std::string_view name = a.facts().text(rom.name), merge = a.facts().text(rom.merge);
    for (SetId p : places) {
        for (std::uint32_t s = c.firstSource(p); s != kNoSource; s = c.source(s).nextAtPlace) {
            const Source& src = c.source(s);
            for (const ArchiveEntry& e : src.files) {
                // The entry's directory part is dropped before it is compared with the name or
                // with a non-empty merge name.
                const std::string_view en = std::string_view(e.name).substr(e.name.rfind('/') + 1);
                if (en != name && (merge.empty() || en != merge)) continue;
                const std::string where = printable(baseName(src.path));
                // Size is checked before CRC, and CRC only when the entry has one; the first
                // mismatch found is returned, and an entry that matches both is passed over.
                if (e.size != rom.size) return where + " holds it with " + std::to_string(e.size) + " bytes";
                if (e.hasCrc && e.crc != rom.crc) return where + " holds it with CRC " + hex8(e.crc);
            }
        }
    }
    return {};
}

std::string summaryOf(const WhyNot& w) {
    std::string s = statusWord(w.status);
    // The map orders the counts by Belongs, so two missing files, one parent's and one device's,
    // give "incomplete: 2 files missing (1 parent, 1 device)".
    if (w.missing.empty()) return s;
    std::map<Belongs, int> by;
    for (const WhyNotFile& f : w.missing) ++by[f.belongs];
    s += ": " + std::to_string(w.missing.size()) + (w.missing.size() == 1 ? " file" : " files") + " missing (";
    bool first = true;
    for (const auto& [b, n] : by) {
        s += (first ? "" : ", ") + std::to_string(n) + " " + belongsWord(b);
        first = false;
    }
    return s + ")";
}

}  // namespace

WhyNot whyNot(const Audit& a, std::string_view set) {
    WhyNot w;
    w.set = std::string(set);
    const SetId id = a.facts().find(set);
    // An unknown set keeps status Unknown and lists nothing.
    if (id == kNoSet) {
        w.summary = "no facts about this set";
        return w;
    }
    const SetResult& r = a.result(id);
    w.status = r.status;
    if (r.folder != kNoFolder) w.foundIn = a.folders()[r.folder];
    for (const NeedRef& n : a.missingOf(id)) {
        WhyNotFile f;
        f.isDisk = n.disk != nullptr;
        f.owner = std::string(a.facts().name(f.isDisk ? n.disk->owner : n.rom->owner));
        if (f.isDisk) {
            f.name = std::string(a.facts().text(n.disk->name)) + ".chd";
            f.belongs = Belongs::Disk;
        } else {
            f.name = std::string(a.facts().text(n.rom->name));
            f.belongs = n.rom->belongs;
            f.size = n.rom->size;
            f.crc = n.rom->crc;
        }
        const auto places = placesFor(a, id, n);
        f.lookedIn = lookedIn(a, places, f);
        // Only roms have a size and CRC to compare, so disks never get a wrong-file note.
        if (n.rom) f.wrong = wrongFile(a, places, *n.rom);
        w.missing.push_back(std::move(f));
    }
    // Read problems are gathered from every source at every place of the set, even places with
    // nothing missing.
    for (SetId p : a.placesOf(id)) {
        for (std::uint32_t s = a.content().firstSource(p); s != kNoSource; s = a.content().source(s).nextAtPlace) {
            const Source& src = a.content().source(s);
            if (!src.problem.empty()) w.problems.push_back(printable(src.path) + ": " + src.problem);
        }
    }
    w.summary = summaryOf(w);
    return w;
}

}  // namespace audit
