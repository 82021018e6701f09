// Archive directories: names, sizes and CRCs from zip central directories and 7z headers,
// and a plain refusal for everything a rom folder may hold instead of a sound archive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../bench/gen_rom_collection.h"
#include "audit/archive_dir.h"
#include "platform/fs.h"
#include "testutil.h"

namespace fs = std::filesystem;
using audit::ArchiveKind;
using testutil::TempDir;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}
void put64(std::string& s, std::uint64_t v) {
    put32(s, static_cast<std::uint32_t>(v));
    put32(s, static_cast<std::uint32_t>(v >> 32));
}

// One central directory record (no local data: libzip reads only the directory).
std::string cdRecord(const std::string& name, std::uint32_t crc, std::uint32_t size) {
    std::string s;
    put32(s, 0x02014b50);
    put16(s, 20);  // made by
    put16(s, 20);  // needed
    put16(s, 0);   // flags
    put16(s, 0);   // method
    put32(s, 0);   // time, date
    put32(s, crc);
    put32(s, size);
    put32(s, size);
    put16(s, static_cast<unsigned>(name.size()));
    put16(s, 0);
    put16(s, 0);
    put16(s, 0);
    put16(s, 0);
    put32(s, 0);
    put32(s, 0);  // local header offset
    s += name;
    return s;
}

std::string eocd(unsigned disk, unsigned entries, std::uint32_t cdSize, std::uint32_t cdOffset) {
    std::string s;
    put32(s, 0x06054b50);
    put16(s, disk);
    put16(s, disk);
    put16(s, entries);
    put16(s, entries);
    put32(s, cdSize);
    put32(s, cdOffset);
    put16(s, 0);
    return s;
}

// A zip64 end claiming `entries` files in `cdBytes` bytes, the directory starting at 0.
std::string zip64Claim(std::uint64_t entries, std::uint64_t cdBytes) {
    std::string s;
    put32(s, 0x06064b50);
    put64(s, 44);
    put16(s, 45);
    put16(s, 45);
    put32(s, 0);
    put32(s, 0);
    put64(s, entries);
    put64(s, entries);
    put64(s, cdBytes);
    put64(s, 0);
    std::string loc;
    put32(loc, 0x07064b50);
    put32(loc, 0);
    put64(loc, 0);  // the zip64 end record is at 0
    put32(loc, 1);
    return s + loc + eocd(0, 0xffff, 0xffffffff, 0xffffffff);
}

// Reads every entry's data with libzip and gives its real CRC: proves the generated
// archive is sound, not only its directory.
std::uint32_t realCrc(const std::string& zipPath, zip_uint64_t index) {
    int err = 0;
    zip_t* za = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) return 0xdeadbeef;
    zip_file_t* f = zip_fopen_index(za, index, 0);
    uLong crc = crc32(0, nullptr, 0);
    char buf[65536];
    zip_int64_t n;
    while (f && (n = zip_fread(f, buf, sizeof buf)) > 0) crc = crc32(crc, reinterpret_cast<Bytef*>(buf), static_cast<uInt>(n));
    if (f) zip_fclose(f);
    zip_discard(za);
    return f ? static_cast<std::uint32_t>(crc) : 0xdeadbeef;
}

const std::vector<romgen::Entry> kEntries = {
    {"gg1_1b.3p", 4096, 0xab036c9f},
    {"big.rom", 16u << 20, 0x12345678},
    {"empty.bin", 0, 0},
    {"sub/inner.bin", 256, 0xffffffff},
    {"line\nbreak.bin", 32, 0x00000000},
    {std::string("bad\xff\xfeutf8.bin"), 8, 0x7a2815b4},
};

}  // namespace

TEST(ArchiveDir, ZipGivesEveryEntryNameSizeAndCrcAndTheContentsMatch) {
    TempDir dir;
    romgen::ZeroRuns runs;
    const std::string zip = dir.native("set.zip");
    ASSERT_TRUE(romgen::writeZip(zip, kEntries, runs));
    const audit::ArchiveDir got = audit::readArchiveFile(zip, ArchiveKind::Zip);
    ASSERT_TRUE(got.ok()) << got.problem;
    ASSERT_EQ(got.entries.size(), kEntries.size());
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        SCOPED_TRACE(audit::printable(kEntries[i].name));
        EXPECT_EQ(got.entries[i].name, kEntries[i].name);
        EXPECT_EQ(got.entries[i].size, kEntries[i].size);
        EXPECT_TRUE(got.entries[i].hasCrc);
        EXPECT_EQ(got.entries[i].crc, kEntries[i].crc);
        EXPECT_EQ(realCrc(zip, i), kEntries[i].crc);
    }
    // The same bytes from memory, as the fuzzer reads them.
    const audit::ArchiveDir mem = audit::readZipDirectory(slurp(zip));
    ASSERT_TRUE(mem.ok());
    EXPECT_EQ(mem.entries.size(), kEntries.size());
}

TEST(ArchiveDir, SevenZipGivesNamesAndSizesWithoutCrcs) {
    TempDir dir;
    const std::vector<romgen::Entry> entries = {{"a.rom", 4096, 0x11111111}, {"b.rom", 100000, 0x22222222}, {"c.rom", 7, 1}};
    const std::string path = dir.native("set.7z");
    ASSERT_TRUE(romgen::write7z(path, entries));
    const audit::ArchiveDir got = audit::readArchiveFile(path, ArchiveKind::SevenZip);
    ASSERT_TRUE(got.ok()) << got.problem;
    ASSERT_EQ(got.entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(got.entries[i].name, entries[i].name);
        EXPECT_EQ(got.entries[i].size, entries[i].size);
        EXPECT_FALSE(got.entries[i].hasCrc);
    }
}

TEST(ArchiveDir, DamagedBytesAreRefusedInPlainWords) {
    romgen::ZeroRuns runs;
    TempDir dir;
    ASSERT_TRUE(romgen::writeZip(dir.native("good.zip"), kEntries, runs));
    const std::string good = slurp(dir.native("good.zip"));
    const std::string oneEntry = cdRecord("a.bin", 1, 1);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty file", "", "too short to be a zip"},
        {"a few bytes", "PK\x03\x04garbage", "too short to be a zip"},
        {"not a zip", std::string(4000, 'x'), "not a zip archive"},
        {"cut before its end record", good.substr(0, good.size() - 10), "truncated"},
        {"cut inside its end record", good.substr(0, good.size() - 5), "cut short"},
        {"cut inside its directory", good.substr(0, good.size() / 2) + good.substr(good.size() - 22), "damaged or truncated"},
        {"directory past the end record", oneEntry + eocd(0, 1, 5000, 0), "damaged or truncated"},
        {"last record running into the end record", oneEntry + eocd(0, 1, static_cast<std::uint32_t>(oneEntry.size() + 8), 0),
         "damaged or truncated"},
        {"one part of a split archive", oneEntry + eocd(1, 1, static_cast<std::uint32_t>(oneEntry.size()), 0), "split zip"},
        {"zip64 directory of five million files", zip64Claim(5000000, 5000000ull * 47), "more than any rom set holds"},
        {"zip64 directory of 100 MB", zip64Claim(10, 100u << 20), "more than any rom set holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const audit::ArchiveDir got = audit::readZipDirectory(c.bytes);
        EXPECT_FALSE(got.ok());
        EXPECT_TRUE(got.entries.empty());
        EXPECT_NE(got.problem.find(c.says), std::string::npos) << got.problem;
    }
}

// A damaged 7z file a fuzzer found, with the 7z number `propertyBytes` as the size of its one
// coder's properties: the start header points 104 bytes on to an encoded header (and claims
// an absurd length for it), whose 32 bytes are all there is. libarchive allocates the claimed
// properties before it finds the header too short for them.
std::string sevenZipClaiming(const std::string& propertyBytes) {
    std::string s("7z\xbc\xaf\x27\x1c\x00\x03\x21\x41\x37\x34", 12);
    s += std::string("\x68\0\0\0\0\0\0\0\x20\0\0\0\0\0\0\xa0\xa2\xff\x00\xc8", 20);
    s += std::string(104, '\0');
    s += std::string("\x17\x06\x17\x01\x09\x51\x00\x07\x0b\x01\x00\x01\x23\x03\x01\x01", 16);
    s += propertyBytes;  // six bytes: a 7z number
    s += std::string("\x0c\x58\x0a\x01\xd1\x0e\xdc\xaf\x00\x00", 10);
    return s;
}

// Whatever a file named .7z holds, it is refused with a reason and nothing kept, and the
// file reader says what the memory reader says. A header claiming terabytes makes the
// allocation fail; one claiming gigabytes is allocated but never touched.
TEST(ArchiveDir, DamagedSevenZipIsRefusedInPlainWords) {
    TempDir dir;
    ASSERT_TRUE(romgen::write7z(dir.native("good.7z"), {{"a.rom", 4096, 1}, {"b.rom", 100000, 2}}));
    const std::string good = slurp(dir.native("good.7z"));
    ASSERT_GT(good.size(), 64u);
    std::string flipped = good;
    flipped[good.size() - 3] = static_cast<char>(flipped[good.size() - 3] ^ 0x55);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"signature alone", std::string("7z\xbc\xaf\x27\x1c", 6)},
        {"not a 7z", std::string(4000, 'x')},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"a byte of its header changed", flipped},
        {"header claiming 3 TB", sevenZipClaiming(std::string("\xfb\xa2\xff\xf5\x80\x00", 6))},
        {"header claiming 3 GB", sevenZipClaiming(std::string("\xf8\x00\x00\x00\xc0\x00", 6))},
        {"header claiming 5 bytes", sevenZipClaiming(std::string("\x05\x00\x00\x00\x00\x00", 6))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const audit::ArchiveDir mem = audit::read7zDirectory(c.bytes);
        EXPECT_FALSE(mem.ok());
        EXPECT_TRUE(mem.entries.empty());
        const std::string prefix = "it cannot be read as a 7z archive: ";
        EXPECT_EQ(mem.problem.rfind(prefix, 0), 0u) << mem.problem;
        EXPECT_GT(mem.problem.size(), prefix.size() + 8) << "no reason given: " << mem.problem;
        const std::string path = dir.native("damaged.7z");
        ASSERT_TRUE(platform::atomicWrite(path, c.bytes).ok());
        const audit::ArchiveDir disk = audit::readArchiveFile(path, ArchiveKind::SevenZip);
        EXPECT_EQ(disk.problem, mem.problem);
        EXPECT_TRUE(disk.entries.empty());
    }
}

// The zip "InfoZIP" way past 65,535 files: the end record counts modulo 65,536, so only the
// directory's real length tells. Such a directory is refused, with nothing kept.
TEST(ArchiveDir, DirectoryOfMoreFilesThanAnyRomSetIsRefusedAndNothingKept) {
    const std::size_t n = audit::kMaxEntries + 50000;
    std::string bytes;
    bytes.reserve(n * 48 + 22);
    for (std::size_t i = 0; i < n; ++i) bytes += cdRecord(std::to_string(i), static_cast<std::uint32_t>(i), 1);
    bytes += eocd(0, static_cast<unsigned>(n % 65536), static_cast<std::uint32_t>(bytes.size()), 0);
    const audit::ArchiveDir got = audit::readZipDirectory(bytes);
    EXPECT_FALSE(got.ok());
    EXPECT_TRUE(got.entries.empty());
    EXPECT_NE(got.problem.find("more files than any rom set"), std::string::npos) << got.problem;
}

TEST(ArchiveDir, WhatIsNoOrdinaryFileIsRefusedWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.native("fifo.zip").c_str(), 0644), 0);
    fs::create_symlink("loop2.zip", dir.native("loop1.zip"));
    fs::create_symlink("loop1.zip", dir.native("loop2.zip"));
    fs::create_symlink("gone.zip", dir.native("dangling.zip"));
    fs::create_directory(dir.native("folder.zip"));
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {
        {"fifo.zip", "not an ordinary file"},
        {"loop1.zip", "link loops"},
        {"dangling.zip", "does not exist"},
        {"folder.zip", "not an ordinary file"},
        {"missing.zip", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const audit::ArchiveDir got = audit::readArchiveFile(dir.native(c.name), ArchiveKind::Zip);
        EXPECT_NE(got.problem.find(c.says), std::string::npos) << got.problem;
    }
}

TEST(ArchiveDir, UnreadableFileIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    romgen::ZeroRuns runs;
    const std::string zip = dir.native("locked.zip");
    ASSERT_TRUE(romgen::writeZip(zip, kEntries, runs));
    ::chmod(zip.c_str(), 0);
    EXPECT_NE(audit::readArchiveFile(zip, ArchiveKind::Zip).problem.find("permission denied"), std::string::npos);
}

// A zip replaced again and again while it is read: every read gives one whole version or
// says it kept changing; never a mix of two, never a crash.
TEST(ArchiveDir, ZipReplacedWhileReadGivesOneWholeVersionOrSaysSo) {
    TempDir dir;
    romgen::ZeroRuns runs;
    const std::vector<romgen::Entry> a = {{"a1", 100, 1}, {"a2", 200, 2}};
    const std::vector<romgen::Entry> b = {{"b1", 300, 3}, {"b2", 400, 4}, {"b3", 500, 5}};
    ASSERT_TRUE(romgen::writeZip(dir.native("a.tmp"), a, runs));
    ASSERT_TRUE(romgen::writeZip(dir.native("b.tmp"), b, runs));
    const std::string target = dir.native("set.zip");
    fs::copy_file(dir.native("a.tmp"), target);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        for (int i = 0; !stop; ++i) {
            fs::copy_file(dir.native(i % 2 ? "a.tmp" : "b.tmp"), dir.native("next.tmp"), fs::copy_options::overwrite_existing);
            fs::rename(dir.native("next.tmp"), target);
        }
    });
    int whole = 0;
    for (int i = 0; i < 300; ++i) {
        const audit::ArchiveDir got = audit::readArchiveFile(target, ArchiveKind::Zip);
        if (!got.ok()) {
            EXPECT_NE(got.problem.find("kept changing"), std::string::npos) << got.problem;
            continue;
        }
        ++whole;
        ASSERT_TRUE(got.entries.size() == 2 || got.entries.size() == 3);
        const char first = got.entries.size() == 2 ? 'a' : 'b';
        for (const auto& e : got.entries) EXPECT_EQ(e.name[0], first);
    }
    stop = true;
    swapper.join();
    EXPECT_GT(whole, 0);
}

TEST(ArchiveDir, PrintableShowsOddBytesEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"galaga.zip", "galaga.zip"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"a\nb\tc", "a\\nb\\tc"},
        {"bad\xff", "bad\\xff"},
        {"\xc3", "\\xc3"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\x7f\x01", "\\x7f\\x01"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(audit::printable(in), out);
}
