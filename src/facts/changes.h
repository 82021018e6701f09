#pragma once
// What changed between two builds of an emulator's facts: the sets added, the sets removed,
// and the sets renamed. A renamed set is a removed one whose rom CRCs are all found again,
// the same, under one added name: the emulator gave the same machine a new short name. Sets
// without dumped roms (pong) carry no signature and are never taken for a rename.
#include <cstdint>
#include <string>
#include <vector>

#include "facts/machine.h"

namespace facts {

// One set of a build, as the comparison needs it.
struct SetSig {
    std::string name;
    std::string description;
    std::uint64_t romSig = 0;  // romSignature(); 0: no dumped roms
};

struct Rename {
    std::string from;
    std::string to;
    std::string description;  // the new set's
};

struct Changes {
    bool compared = false;  // there were earlier facts to compare with
    std::vector<SetSig> added;    // by name
    std::vector<SetSig> removed;  // by name
    std::vector<Rename> renamed;  // by old name
    bool empty() const { return added.empty() && removed.empty() && renamed.empty(); }
};

// A value of the set's dumped rom CRCs taken as a whole (order and names do not count);
// 0 when the set has none.
std::uint64_t romSignature(const Machine& m);

// What the "What Changed" window shows: one line for the whole, and the rows of its lists
// ("pacman: Pac-Man (Midway)", "pacman -> pacmanm: Pac-Man (Midway)"). Texts are the list's.
std::string changesSummary(const std::string& emulator, const Changes& changes);
std::vector<std::string> addedRows(const Changes& changes);
std::vector<std::string> removedRows(const Changes& changes);
std::vector<std::string> renamedRows(const Changes& changes);

// "45,294": a count with its thousands grouped, as the windows show counts.
std::string groupedCount(std::uint64_t n);

// The changes from `before` to `after`. A signature shared by several removed or several
// added sets pairs them by equal descriptions where that is unambiguous; what stays unpaired
// counts as added and removed.
Changes compareSets(std::vector<SetSig> before, std::vector<SetSig> after);

}  // namespace facts
