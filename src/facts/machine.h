#pragma once
// What the multi-arcade emulator tells about one of its sets in its full list (-listxml):
// the facts the game list's filters, the selected game's facts and the rom folder audit use.
// Plain values, filled by the list reader (facts/listxml.h), stored in and loaded from the
// facts database (facts/facts_db.h), read by the audit (audit/).
#include <cstdint>
#include <string>
#include <vector>

namespace facts {

// The driver's overall status and its emulation status. Unknown: the list did not say.
enum class DriverStatus : std::uint8_t { Unknown, Good, Imperfect, Preliminary };

// A dump's state: "nodump" roms and disks are known to be missing everywhere and are
// never asked of a collection.
enum class DumpStatus : std::uint8_t { Good, BadDump, NoDump };

struct Rom {
    std::string name;
    std::uint64_t size = 0;
    bool hasCrc = false;     // nodump roms carry no CRC
    std::uint32_t crc = 0;
    std::string sha1;        // 40 lower-case hex digits, or empty
    std::string merge;       // the name the rom has in the parent's set, or empty
    std::string bios;        // the BIOS option it belongs to, or empty
    std::string region;
    bool optional = false;
    DumpStatus status = DumpStatus::Good;
};

struct Disk {
    std::string name;        // the CHD file is name + ".chd"
    std::string sha1;
    std::string merge;
    std::string region;
    bool optional = false;
    DumpStatus status = DumpStatus::Good;
};

struct Machine {
    std::string name;         // the rom set name
    std::string description;
    std::string year;         // as listed: "1981", "198?", or empty
    std::string manufacturer;
    std::string cloneOf;      // the parent set, or empty
    std::string romOf;        // where shared roms come from (parent or BIOS), or empty
    std::string sampleOf;
    std::string sourceFile;   // the driver source
    bool isBios = false;
    bool isDevice = false;
    bool isMechanical = false;
    bool runnable = true;     // devices are not
    DriverStatus status = DriverStatus::Unknown;     // <driver status=...>
    DriverStatus emulation = DriverStatus::Unknown;  // <driver emulation=...>
    int players = 0;
    int buttons = 0;
    std::vector<std::string> controls;    // control types: "joy", "paddle", "trackball", ...
    int rotate = 0;                       // the first screen's rotation: 0, 90, 180, 270
    std::vector<std::string> deviceRefs;  // <device_ref name=...>, in list order
    std::vector<Rom> roms;
    std::vector<Disk> disks;
};

}  // namespace facts
