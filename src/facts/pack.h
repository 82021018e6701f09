#pragma once
// The stored form of a set's lists (roms, disks, device references, control types): one
// value per list in the facts database instead of a row per item, so a build writes 45,294
// rows rather than more than a million (336,504 roms and 697,473 device references in the
// emulator's 0.251 list), and a set's facts come back in one read.
//
// Format: unsigned LEB128 counts and lengths; strings as length + bytes; a SHA-1 as 20 raw
// bytes when it is 40 hex digits. Reading checks every length against what is left; damaged
// bytes give false, never a read past the end.
#include <string>
#include <string_view>
#include <vector>

#include "facts/machine.h"

namespace facts {

std::string packRoms(const std::vector<Rom>& roms);
bool unpackRoms(std::string_view bytes, std::vector<Rom>& roms);

std::string packDisks(const std::vector<Disk>& disks);
bool unpackDisks(std::string_view bytes, std::vector<Disk>& disks);

std::string packNames(const std::vector<std::string>& names);
bool unpackNames(std::string_view bytes, std::vector<std::string>& names);

}  // namespace facts
