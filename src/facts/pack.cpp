/*
 * Turns a set's rom, disk and name lists into compact byte strings and back. Each pack function
 * writes a count and then each item's fields in a fixed order, and the matching unpack reads them
 * in that same order through Reader. Reader keeps the bytes still unread, and on the first bad
 * value it empties them and clears ok, so every later read gives zero or empty. An unpack succeeds
 * only when ok still holds and no bytes are left over, so trailing bytes also count as damage.
 */
#include "facts/pack.h"

#include <cstdint>

namespace facts {

namespace {

// Item counts beyond what a list reader accepts mean damaged bytes.
constexpr std::uint64_t kMaxCount = 1u << 20;

// Seven bits per byte, low bits first, with the high bit set on every byte but the last. For
// example, 300 is written as 0xac 0x02: 0x2c with the high bit, then 300 >> 7 = 2.
void putNum(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

void putStr(std::string& out, std::string_view s) {
    putNum(out, s.size());
    out.append(s);
}

int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// A SHA-1 of 40 lower-case hex digits as 20 bytes; anything else (only empty, from the list
// reader) as a zero length.
void putSha1(std::string& out, const std::string& hex) {
    // Any other length is written as count 0, the single byte 0. Reader::sha1 turns that back into
    // an empty text.
    if (hex.size() != 40) {
        out += '\0';
        return;
    }
    out += static_cast<char>(20);
    for (int i = 0; i < 40; i += 2) out += static_cast<char>(hexValue(hex[i]) << 4 | hexValue(hex[i + 1]));
}

struct Reader {
    std::string_view in;
    bool ok = true;

    std::uint64_t num() {
        std::uint64_t v = 0;
        // At most ten bytes are read, since 64 bits need ten groups of seven. A longer run of
        // bytes with the high bit set fails rather than shifting past 64 bits.
        for (int shift = 0; shift < 64; shift += 7) {
            if (in.empty()) return fail();
            const auto b = static_cast<unsigned char>(in.front());
            in.remove_prefix(1);
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail();
    }
    std::string str() {
        const std::uint64_t n = num();
        // The length is checked against the bytes left before the copy, so a damaged length can
        // never read past the end.
        if (!ok || n > in.size()) return fail(), std::string();
        std::string s(in.substr(0, n));
        in.remove_prefix(n);
        return s;
    }
    std::string sha1() {
        const std::string raw = str();
        if (raw.empty()) return {};
        if (raw.size() != 20) return fail(), std::string();
        static const char* kHex = "0123456789abcdef";
        std::string hex;
        for (unsigned char c : raw) {
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        return hex;
    }
    std::uint64_t count() {
        const std::uint64_t n = num();
        return n > kMaxCount || n > in.size() ? fail() : n;  // every item takes a byte at least
    }
    // Emptying the input makes every later read fail at once. The caller's loop then ends on ok,
    // and the result is false.
    std::uint64_t fail() {
        ok = false;
        in = {};
        return 0;
    }
};

// Flags byte of a rom or a disk: bit 0 optional, bit 1 has CRC, bits 2-3 dump status.
unsigned flags(bool optional, bool hasCrc, DumpStatus st) {
    // For example, a rom that is not optional, has a CRC and is NoDump gives 0 | 2 | 2 << 2 = 10.
    return (optional ? 1u : 0u) | (hasCrc ? 2u : 0u) | static_cast<unsigned>(st) << 2;
}

bool readFlags(Reader& r, bool& optional, bool& hasCrc, DumpStatus& st) {
    const std::uint64_t f = r.num();
    // Status bits 3 (f = 12..15) name no DumpStatus, so they are refused like any value of 16 or
    // more.
    if (!r.ok || f >= 16 || (f >> 2) > static_cast<unsigned>(DumpStatus::NoDump)) return r.fail(), false;
    optional = f & 1;
    hasCrc = f & 2;
    st = static_cast<DumpStatus>(f >> 2);
    return true;
}

}  // namespace

std::string packRoms(const std::vector<Rom>& roms) {
    std::string out;
    out.reserve(roms.size() * 48);
    putNum(out, roms.size());
    for (const Rom& r : roms) {
        putStr(out, r.name);
        putNum(out, r.size);
        putNum(out, flags(r.optional, r.hasCrc, r.status));
        // A CRC is stored only when hasCrc is set, so the reader must check the flags before it
        // reads one.
        if (r.hasCrc) putNum(out, r.crc);
        putSha1(out, r.sha1);
        putStr(out, r.merge);
        putStr(out, r.bios);
        putStr(out, r.region);
    }
    return out;
}

bool unpackRoms(std::string_view bytes, std::vector<Rom>& roms) {
    Reader r{bytes};
    roms.clear();
    const std::uint64_t n = r.count();
    for (std::uint64_t i = 0; r.ok && i < n; ++i) {
        Rom rom;
        rom.name = r.str();
        rom.size = r.num();
        if (!readFlags(r, rom.optional, rom.hasCrc, rom.status)) break;
        if (rom.hasCrc) {
            const std::uint64_t crc = r.num();
            // A CRC wider than 32 bits can only come from damaged bytes. fail() makes the unpack
            // return false, even though this rom is still pushed.
            if (crc > 0xffffffffu) r.fail();
            rom.crc = static_cast<std::uint32_t>(crc);
        }
        rom.sha1 = r.sha1();
        rom.merge = r.str();
        rom.bios = r.str();
        rom.region = r.str();
        roms.push_back(std::move(rom));
    }
    return r.ok && r.in.empty();
}

std::string packDisks(const std::vector<Disk>& disks) {
    std::string out;
    putNum(out, disks.size());
    for (const Disk& d : disks) {
        putStr(out, d.name);
        // Disks carry no CRC, so bit 1 is always written clear, and unpackDisks reads it into a
        // local that it then discards.
        putNum(out, flags(d.optional, false, d.status));
        putSha1(out, d.sha1);
        putStr(out, d.merge);
        putStr(out, d.region);
    }
    return out;
}

bool unpackDisks(std::string_view bytes, std::vector<Disk>& disks) {
    Reader r{bytes};
    disks.clear();
    const std::uint64_t n = r.count();
    for (std::uint64_t i = 0; r.ok && i < n; ++i) {
        Disk d;
        bool hasCrc = false;
        d.name = r.str();
        if (!readFlags(r, d.optional, hasCrc, d.status)) break;
        d.sha1 = r.sha1();
        d.merge = r.str();
        d.region = r.str();
        disks.push_back(std::move(d));
    }
    return r.ok && r.in.empty();
}

std::string packNames(const std::vector<std::string>& names) {
    std::string out;
    putNum(out, names.size());
    for (const std::string& n : names) putStr(out, n);
    return out;
}

bool unpackNames(std::string_view bytes, std::vector<std::string>& names) {
    Reader r{bytes};
    names.clear();
    const std::uint64_t n = r.count();
    for (std::uint64_t i = 0; r.ok && i < n; ++i) names.push_back(r.str());
    return r.ok && r.in.empty();
}

}  // namespace facts
