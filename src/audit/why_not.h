#pragma once
// "Why not": what keeps one set from being playable, in words a user can act on: each
// missing file by name, where it belongs (the set's own, its parent's, its BIOS's, a
// device's, a disk) and where it was looked for; a file of the right name but the wrong CRC
// or size, when one stands in its place; and why a zip of the set could not be read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"

namespace audit {

struct WhyNotFile {
    std::string name;    // as the set it belongs to lists it ("54xx.bin", "cliffhgr.chd")
    std::string owner;   // that set ("namco54")
    Belongs belongs = Belongs::Own;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool isDisk = false;
    std::string wrong;                 // "galaga.zip holds it with CRC 12345678" or empty
    std::vector<std::string> lookedIn;  // every place looked at, as the user would find it
};

struct WhyNot {
    std::string set;
    Status status = Status::Unknown;
    std::string summary;  // one line: "incomplete: 2 files missing (1 parent, 1 device)"
    std::string foundIn;  // the rom folder it was found in, or empty
    std::vector<WhyNotFile> missing;
    std::vector<std::string> problems;  // the set's places' files that could not be read
};

WhyNot whyNot(const Audit& audit, std::string_view set);

// "own", "parent", "BIOS", "device", "disk".
const char* belongsWord(Belongs b);

}  // namespace audit
