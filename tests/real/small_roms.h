#pragma once
// The smallest rom files each emulator accepts as a game: a valid header for its machine and
// a program that only loops, so the emulator opens it and shows an empty screen.
#include <cstdint>
#include <string>

namespace realtest {

enum class Rom { None, Nes, Atari2600, Gba, Nds, Lynx };

// The file name the test gives the rom (its extension tells the emulator the machine).
std::string romFileName(Rom rom);
std::string romBytes(Rom rom);

}  // namespace realtest
