#include "facts/changes.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace facts {

namespace {

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

bool byName(const SetSig& a, const SetSig& b) { return a.name < b.name; }

// Pairs the removed and added sets of one signature: all of it when one meets one, else
// those whose descriptions match one to one.
void pairGroup(std::vector<SetSig*>& gone, std::vector<SetSig*>& come, std::vector<Rename>& out,
               std::unordered_set<const SetSig*>& paired) {
    if (gone.size() == 1 && come.size() == 1) {
        out.push_back({gone[0]->name, come[0]->name, come[0]->description});
        paired.insert(gone[0]);
        paired.insert(come[0]);
        return;
    }
    for (SetSig* g : gone) {
        const auto same = [g](const SetSig* s) { return s->description == g->description; };
        if (std::count_if(gone.begin(), gone.end(), same) != 1 || std::count_if(come.begin(), come.end(), same) != 1)
            continue;
        SetSig* c = *std::find_if(come.begin(), come.end(), same);
        out.push_back({g->name, c->name, c->description});
        paired.insert(g);
        paired.insert(c);
    }
}

}  // namespace

std::uint64_t romSignature(const Machine& m) {
    std::vector<std::uint32_t> crcs;
    for (const Rom& r : m.roms)
        if (r.hasCrc && r.status != DumpStatus::NoDump) crcs.push_back(r.crc);
    if (crcs.empty()) return 0;
    std::sort(crcs.begin(), crcs.end());
    std::uint64_t h = mix(crcs.size());
    for (std::uint32_t c : crcs) h = mix(h ^ c);
    return h ? h : 1;
}

Changes compareSets(std::vector<SetSig> before, std::vector<SetSig> after) {
    Changes ch;
    ch.compared = true;
    std::sort(before.begin(), before.end(), byName);
    std::sort(after.begin(), after.end(), byName);
    std::vector<SetSig> gone, come;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone), byName);
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(come), byName);

    std::unordered_map<std::uint64_t, std::pair<std::vector<SetSig*>, std::vector<SetSig*>>> groups;
    for (SetSig& s : gone)
        if (s.romSig) groups[s.romSig].first.push_back(&s);
    for (SetSig& s : come)
        if (s.romSig) groups[s.romSig].second.push_back(&s);
    std::unordered_set<const SetSig*> paired;
    for (auto& [sig, g] : groups)
        if (!g.first.empty() && !g.second.empty()) pairGroup(g.first, g.second, ch.renamed, paired);

    for (SetSig& s : gone)
        if (!paired.count(&s)) ch.removed.push_back(std::move(s));
    for (SetSig& s : come)
        if (!paired.count(&s)) ch.added.push_back(std::move(s));
    std::sort(ch.renamed.begin(), ch.renamed.end(), [](const Rename& a, const Rename& b) { return a.from < b.from; });
    return ch;
}

std::string groupedCount(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string changesSummary(const std::string& emulator, const Changes& c) {
    if (!c.compared) return "The first facts of " + emulator + ": there were none to compare with.";
    if (c.empty()) return "The facts of " + emulator + " list the same sets as before.";
    return emulator + ": " + groupedCount(c.added.size()) + " added, " + groupedCount(c.removed.size()) +
           " removed, " + groupedCount(c.renamed.size()) + " renamed since the last facts.";
}

namespace {

std::vector<std::string> rows(const std::vector<SetSig>& sets) {
    std::vector<std::string> out;
    out.reserve(sets.size());
    for (const SetSig& s : sets) out.push_back(s.description.empty() ? s.name : s.name + ": " + s.description);
    return out;
}

}  // namespace

std::vector<std::string> addedRows(const Changes& c) { return rows(c.added); }

std::vector<std::string> removedRows(const Changes& c) { return rows(c.removed); }

std::vector<std::string> renamedRows(const Changes& c) {
    std::vector<std::string> out;
    out.reserve(c.renamed.size());
    for (const Rename& r : c.renamed)
        out.push_back(r.from + " -> " + r.to + (r.description.empty() ? "" : ": " + r.description));
    return out;
}

}  // namespace facts
