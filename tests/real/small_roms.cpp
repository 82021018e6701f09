#include "small_roms.h"

namespace realtest {

namespace {

void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>(v >> 8);
}

// iNES: one 16 KB code bank, one 8 KB tile bank, mapper 0. Reset lands on JMP $C000.
std::string nes() {
    std::string header("NES\x1a\x01\x01", 6);
    header.resize(16, '\0');
    std::string prg(0x4000, '\xEA');  // NOP
    prg[0] = '\x4C';                  // $C000: JMP $C000
    prg[1] = '\x00';
    prg[2] = '\xC0';
    prg[3] = '\x40';  // $C003: RTI for NMI and IRQ
    put16(prg, 0x3FFA, 0xC003);
    put16(prg, 0x3FFC, 0xC000);
    put16(prg, 0x3FFE, 0xC003);
    return header + prg + std::string(0x2000, '\0');
}

// 4 KB cartridge: JMP $F000 at the reset vector's target.
std::string atari2600() {
    std::string rom(0x1000, '\xEA');
    rom[0] = '\x4C';
    rom[1] = '\x00';
    rom[2] = '\xF0';
    put16(rom, 0xFFC, 0xF000);
    put16(rom, 0xFFE, 0xF000);
    return rom;
}

// Cartridge header with its checksum; the entry is a branch to itself.
std::string gba() {
    std::string rom(0x400, '\0');
    put32(rom, 0, 0xEAFFFFFE);  // b .
    const std::string title = "QUIRNTEST   ";
    rom.replace(0xA0, title.size(), title);
    rom[0xB2] = '\x96';
    int sum = 0;
    for (std::size_t i = 0xA0; i < 0xBD; ++i) sum += static_cast<unsigned char>(rom[i]);
    rom[0xBD] = static_cast<char>((-(sum + 0x19)) & 0xff);
    return rom;
}

// Header naming one 4-byte program for each processor, each a branch to itself.
std::string nds() {
    std::string rom(0x200, '\0');
    rom.replace(0, 9, "QUIRNTEST");
    rom.replace(12, 4, "####");
    rom.replace(16, 2, "00");
    put32(rom, 0x20, 0x200);         // ARM9 program: offset, entry, load address, size
    put32(rom, 0x24, 0x02000000);
    put32(rom, 0x28, 0x02000000);
    put32(rom, 0x2C, 4);
    put32(rom, 0x30, 0x204);         // ARM7 program
    put32(rom, 0x34, 0x02380000);
    put32(rom, 0x38, 0x02380000);
    put32(rom, 0x3C, 4);
    put32(rom, 0x80, 0x208);         // used size
    put32(rom, 0x84, 0x4000);        // header size
    std::string loop(4, '\0');
    put32(loop, 0, 0xEAFFFFFE);
    return rom + loop + loop;
}

// LYNX header, one bank of 256 pages of 256 bytes.
std::string lynx() {
    std::string header(64, '\0');
    header.replace(0, 4, "LYNX");
    put16(header, 4, 256);
    put16(header, 8, 1);
    header.replace(10, 10, "QUIRN TEST");
    return header + std::string(256 * 256, '\0');
}

}  // namespace

std::string romFileName(Rom rom) {
    switch (rom) {
        case Rom::Nes: return "quirn test.nes";
        case Rom::Atari2600: return "quirn test.a26";
        case Rom::Gba: return "quirn test.gba";
        case Rom::Nds: return "quirn test.nds";
        case Rom::Lynx: return "quirn test.lnx";
        case Rom::None: break;
    }
    return {};
}

std::string romBytes(Rom rom) {
    switch (rom) {
        case Rom::Nes: return nes();
        case Rom::Atari2600: return atari2600();
        case Rom::Gba: return gba();
        case Rom::Nds: return nds();
        case Rom::Lynx: return lynx();
        case Rom::None: break;
    }
    return {};
}

}  // namespace realtest
