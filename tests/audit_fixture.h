/*
 * Reads a tab-separated facts file into facts::Machine values, and finds one of them by name. Each
 * M line starts a new machine. Every R, D or V line after it adds a rom, a disk or a device
 * reference to the last machine read, so those lines must follow their M line.
 */
#pragma once
// The real machine facts of tests/data/audit-facts-0.251.txt as facts::Machine values, for the
// rom audit's tests; and a rom folder tree in a temporary folder.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "facts/machine.h"

namespace auditfix {

// A field of "-" becomes empty, so "-" marks an empty column; getline stops at the end of the
// line, so a trailing tab adds no empty last field.
inline std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) out.push_back(f == "-" ? std::string() : f);
    return out;
}

inline facts::DumpStatus dumpStatus(const std::string& s) {
    // Only "n" and "b" mark a fault; any other text, empty included, gives Good.
    return s == "n" ? facts::DumpStatus::NoDump : s == "b" ? facts::DumpStatus::BadDump : facts::DumpStatus::Good;
}

inline std::vector<facts::Machine> loadFacts(const std::string& file = std::string(QUIRN_TEST_DATA) +
                                                                       "/audit-facts-0.251.txt") {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("missing " + file);
    std::vector<facts::Machine> out;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#') continue;
        const auto f = splitTabs(line);
        if (f[0] == "M") {
            facts::Machine m;
            m.name = f[1];
            m.cloneOf = f[2];
            m.romOf = f[3];
            // The flags column holds letters: b for bios, d for device and n for not runnable, so
            // "bn" is a bios that cannot run.
            m.isBios = f[4].find('b') != std::string::npos;
            m.isDevice = f[4].find('d') != std::string::npos;
            m.runnable = f[4].find('n') == std::string::npos;
            m.description = f.size() > 5 ? f[5] : "";
            out.push_back(std::move(m));
        } else if (f[0] == "R") {
            facts::Rom r;
            r.name = f[1];
            r.size = std::stoull(f[2]);
            r.hasCrc = !f[3].empty();
            // The CRC column is read as hex, so 58b2f47c gives 0x58b2f47c; an empty column leaves
            // hasCrc false and crc 0.
            r.crc = r.hasCrc ? static_cast<std::uint32_t>(std::stoul(f[3], nullptr, 16)) : 0;
            r.merge = f[4];
            r.status = dumpStatus(f[5]);
            r.optional = f[6] == "1";
            r.bios = f.size() > 7 ? f[7] : "";
            out.back().roms.push_back(std::move(r));
        } else if (f[0] == "D") {
            facts::Disk d;
            d.name = f[1];
            d.merge = f[2];
            d.status = dumpStatus(f[3]);
            d.optional = f[4] == "1";
            out.back().disks.push_back(std::move(d));
        } else if (f[0] == "V") {
            out.back().deviceRefs.push_back(f[1]);
        }
    }
    return out;
}

// A linear search. An unknown name throws, and the reference stays good only while the vector is
// unchanged.
inline const facts::Machine& machine(const std::vector<facts::Machine>& all, const std::string& name) {
    for (const auto& m : all) {
        if (m.name == name) return m;
    }
    throw std::runtime_error("no machine " + name);
}

}  // namespace auditfix
