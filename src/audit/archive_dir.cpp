#include "audit/archive_dir.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

#include "audit/archive_source.h"

namespace audit {

namespace {

// ---- the guard against directories no rom set has ----------------------------------------

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) { return le16(p) | (static_cast<std::uint32_t>(le16(p + 2)) << 16); }
std::uint64_t le64(const unsigned char* p) { return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32); }

constexpr std::size_t kEocdLen = 22;
constexpr std::size_t kEocd64LocatorLen = 20;
constexpr std::size_t kEocd64Len = 56;
// How much of its end libzip reads to find the directory: the end record, the longest
// comment, and the zip64 locator before it.
constexpr std::size_t kTailLen = 65535 + kEocdLen + kEocd64LocatorLen;

struct DirSize {
    std::uint64_t entries = 0;
    std::uint64_t bytes = 0;
    std::uint64_t offset = 0;
};

// The end record a reader takes: the one nearest the end of the file.
struct EndRecord {
    bool found = false;
    std::uint64_t at = 0;  // its offset in the file
    DirSize claim;
    bool zip64 = false;
};

// The entry count and size a zip64 end record claims, through the locator just before an end
// record at `at` of `tail` (which starts at file offset `tailAt`). False when there is none.
bool zip64Claim(ByteSource& src, const std::string& tail, std::uint64_t tailAt, std::size_t at, DirSize& out) {
    if (at < kEocd64LocatorLen) return false;
    const auto* loc = reinterpret_cast<const unsigned char*>(tail.data()) + at - kEocd64LocatorLen;
    if (le32(loc) != 0x07064b50) return false;
    const std::uint64_t recAt = le64(loc + 8);
    if (recAt > src.size() || src.size() - recAt < kEocd64Len) return false;
    unsigned char rec[kEocd64Len];
    if (recAt >= tailAt && recAt + kEocd64Len <= tailAt + tail.size()) {
        std::memcpy(rec, tail.data() + (recAt - tailAt), kEocd64Len);
    } else if (!src.readAt(recAt, kEocd64Len, reinterpret_cast<char*>(rec))) {
        return false;
    }
    if (le32(rec) != 0x06064b50) return false;
    out.entries = le64(rec + 32);
    out.bytes = le64(rec + 40);
    out.offset = le64(rec + 48);
    return true;
}

// Refuses an archive any of whose end records claims more than a rom set could hold, before
// anything is read for it. Every end record in the last 64 KiB that could pass a reader's own
// checks is held to the limits. `last` is given the one nearest the end, which is the one
// minizip reads.
std::string guardDirectorySize(ByteSource& src, const std::string& tail, std::uint64_t tailAt, EndRecord& last) {
    const auto* p = reinterpret_cast<const unsigned char*>(tail.data());
    const std::string_view view(tail);
    for (std::size_t at = view.find("PK\x05\x06"); at != std::string_view::npos && at + kEocdLen <= tail.size();
         at = view.find("PK\x05\x06", at + 1)) {
        const unsigned char* e = p + at;
        if (le16(e + 4) != 0 || le16(e + 6) != 0 || le16(e + 8) != le16(e + 10)) continue;
        DirSize claim{le16(e + 10), le32(e + 12), le32(e + 16)};
        DirSize claim64;
        const bool zip64 = zip64Claim(src, tail, tailAt, at, claim64);
        if (zip64) claim = claim64;
        if (claim.entries > kMaxEntries || claim.bytes > kMaxDirectoryBytes) {
            return "its directory lists " + std::to_string(claim.entries) + " files in " +
                   std::to_string(claim.bytes) + " bytes, more than any rom set holds; skipped";
        }
        last = EndRecord{true, tailAt + at, claim, zip64};
    }
    return {};
}

// ---- minizip over a ByteSource ------------------------------------------------------------
//
// minizip reads a directory entry by entry through these callbacks and keeps nothing per
// entry, so memory stays flat whatever the archive claims; it converts no dates either
// (libzip's mktime per entry costs a look at the time zone file every time).

struct UnzState {
    explicit UnzState(std::string& buffer) : region(buffer) {}
    ByteSource* bytes = nullptr;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    bool failed = false;
    // The directory and the end of the file, read before minizip starts: its many small
    // reads are served from here.
    std::string& region;
    std::uint64_t regionAt = 0;
};

voidpf ZCALLBACK unzOpenCb(voidpf, const void* state, int) { return const_cast<void*>(state); }

uLong ZCALLBACK unzReadCb(voidpf, voidpf stream, void* buf, uLong size) {
    auto& s = *static_cast<UnzState*>(stream);
    // minizip reads a directory a byte at a time: the bytes already read are handed out
    // here, with as little work as can be.
    const std::uint64_t at = s.pos - s.regionAt;
    if (s.pos >= s.regionAt && at + size <= s.region.size()) {
        const char* from = s.region.data() + at;
        if (size == 1) *static_cast<char*>(buf) = *from;
        else std::memcpy(buf, from, size);
        s.pos += size;
        return size;
    }
    const std::uint64_t n = s.pos >= s.size ? 0 : std::min<std::uint64_t>(size, s.size - s.pos);
    if (n > kMaxDirectoryBytes + kTailLen ||
        (n > 0 && !s.bytes->readAt(s.pos, static_cast<std::size_t>(n), static_cast<char*>(buf)))) {
        s.failed = true;
        return 0;
    }
    s.pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK unzWriteCb(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK unzTellCb(voidpf, voidpf stream) { return static_cast<UnzState*>(stream)->pos; }

long ZCALLBACK unzSeekCb(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& s = *static_cast<UnzState*>(stream);
    std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? s.pos : origin == ZLIB_FILEFUNC_SEEK_END ? s.size : 0;
    const std::uint64_t to = base + offset;  // minizip seeks back from the end with an unsigned offset
    if (origin == ZLIB_FILEFUNC_SEEK_END && offset > s.size) return -1;
    if (to > s.size) return -1;
    s.pos = to;
    return 0;
}

int ZCALLBACK unzCloseCb(voidpf, voidpf) { return 0; }
int ZCALLBACK unzErrorCb(voidpf, voidpf stream) { return static_cast<UnzState*>(stream)->failed ? 1 : 0; }

// Why minizip could not open an archive whose end holds `tail`: no end record at all, an
// end record of one part of a split archive, or something damaged on the way.
std::string openProblem(const std::string& tail) {
    const std::size_t at = tail.rfind("PK\x05\x06");
    if (at == std::string::npos || at + kEocdLen > tail.size()) return "it is not a zip archive (or one cut short)";
    const auto* e = reinterpret_cast<const unsigned char*>(tail.data()) + at;
    if (le16(e + 4) != 0 || le16(e + 6) != 0) return "it is one part of a split zip archive";
    return "the zip archive is damaged or truncated";
}

// The entry minizip stands on, through minizip: a second parse of it, with its name.
int entryThroughMinizip(unzFile uf, std::string& name, ArchiveEntry& e, std::uint64_t& read) {
    unz_file_info64 info;
    int err = unzGetCurrentFileInfo64(uf, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    if (err == UNZ_OK && info.size_filename > name.size()) {
        name.resize(info.size_filename);
        err = unzGetCurrentFileInfo64(uf, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    }
    if (err != UNZ_OK) return err;
    read += 46 + info.size_filename + info.size_file_extra + info.size_file_comment;
    e = {name.substr(0, info.size_filename), info.uncompressed_size, static_cast<std::uint32_t>(info.crc), true};
    return UNZ_OK;
}

// The entry minizip stands on, taken from the directory bytes at the offset minizip gives:
// minizip has just parsed and checked that record (its signature, that its name and fields
// lie within the directory), so its name, size and CRC are read off without parsing it a
// second time. Records whose sizes live in a zip64 field go through minizip.
bool entryFromRecord(unzFile uf, const std::string& region, ArchiveEntry& e, std::uint64_t& read) {
    const std::uint64_t at = unzGetOffset64(uf);
    if (at + 46 > region.size()) return false;
    const auto* r = reinterpret_cast<const unsigned char*>(region.data()) + at;
    const std::uint64_t nameLen = le16(r + 28), rest = std::uint64_t{le16(r + 30)} + le16(r + 32);
    if (le32(r) != 0x02014b50 || le32(r + 24) == 0xffffffffu || at + 46 + nameLen > region.size()) return false;
    e.name.assign(region, static_cast<std::size_t>(at + 46), static_cast<std::size_t>(nameLen));
    e.size = le32(r + 24);
    e.crc = le32(r + 16);
    e.hasCrc = true;
    read += 46 + nameLen + rest;
    return true;
}

// Every file entry, or the problem. `direct`: minizip sees the directory alone (`region`
// from its start), so its offsets are offsets in `region`.
void listEntries(unzFile uf, const DirSize& claim, const std::string& region, bool direct, ArchiveDir& out) {
    unz_global_info64 global;
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK || global.number_entry > kMaxEntries) {
        out.problem = "its directory lists more files than any rom set holds; skipped";
        return;
    }
    out.entries.reserve(static_cast<std::size_t>(global.number_entry));
    std::string name(256, '\0');
    std::uint64_t read = 0;  // directory bytes gone through
    int err = unzGoToFirstFile(uf);
    ArchiveEntry e;
    while (err == UNZ_OK) {
        if (!direct || !entryFromRecord(uf, region, e, read)) err = entryThroughMinizip(uf, name, e, read);
        if (err != UNZ_OK) break;
        // A record running past the directory's end runs into the end record: damaged.
        if (direct && read > claim.bytes) {
            err = UNZ_BADZIPFILE;
            break;
        }
        if (!e.name.empty() && e.name.back() != '/') out.entries.push_back(std::move(e));
        err = unzGoToNextFile(uf);
    }
    if (err != UNZ_END_OF_LIST_OF_FILE) {
        out.entries.clear();
        out.problem = "the zip archive is damaged or truncated";
    } else if (read < claim.bytes) {
        // More entries follow than the end record counts: the count wrapped past 65,535,
        // which no rom set reaches.
        out.entries.clear();
        out.problem = "its directory lists more files than any rom set holds; skipped";
    }
}

// The bytes from `from` to the end of the file, `tail` (the file's last bytes) included.
bool bytesFrom(ByteSource& bytes, const std::string& tail, std::uint64_t size, std::uint64_t from, std::string& out) {
    const std::uint64_t tailAt = size - tail.size();
    if (from >= tailAt) {
        out.assign(tail, static_cast<std::size_t>(from - tailAt));
        return true;
    }
    out.assign(static_cast<std::size_t>(tailAt - from), '\0');
    if (!bytes.readAt(from, out.size(), out.data())) return false;
    out += tail;
    return true;
}

// minizip is shown the directory and the end record alone, as a file of their own (the end
// record pointing at a directory at its start): its search for the end, which would look
// through the last 64 KiB of every zip a byte at a time, then covers the directory only.
// For a zip64 archive (whose extra records point elsewhere too) this is not done.
bool directoryAlone(ByteSource& bytes, const std::string& tail, std::uint64_t size, const EndRecord& end, UnzState& s) {
    if (!end.found || end.zip64 || end.at < end.claim.bytes) return false;
    const std::uint64_t cdAt = end.at - end.claim.bytes;
    if (!bytesFrom(bytes, tail, size, cdAt, s.region)) return false;
    std::memset(s.region.data() + (end.at - cdAt) + 16, 0, 4);
    s.size = s.region.size();
    s.regionAt = 0;
    return true;
}

// minizip is shown the whole file, with its directory and end read beforehand.
void wholeFile(ByteSource& bytes, const std::string& tail, std::uint64_t size, const EndRecord& end, UnzState& s) {
    s.size = size;
    const std::uint64_t from = end.found && end.claim.offset < size - tail.size() ? end.claim.offset : size - tail.size();
    if (!bytesFrom(bytes, tail, size, from, s.region)) bytesFrom(bytes, tail, size, size - tail.size(), s.region);
    s.regionAt = size - s.region.size();
}

}  // namespace

ArchiveDir readZipDirectory(ByteSource& bytes) {
    ArchiveDir out;
    const std::uint64_t size = bytes.size();
    const std::size_t tailLen = static_cast<std::size_t>(std::min<std::uint64_t>(size, kTailLen));
    // Buffers kept from one archive to the next: a folder of 10,000 zips makes no allocation
    // for them after the first.
    thread_local std::string tail;
    thread_local std::string region;
    tail.resize(tailLen);
    if (tailLen < kEocdLen) {
        out.problem = "it is too short to be a zip archive";
        return out;
    }
    if (!bytes.readAt(size - tailLen, tailLen, tail.data())) {
        out.problem = bytes.failure();
        return out;
    }
    EndRecord end;
    out.problem = guardDirectorySize(bytes, tail, size - tailLen, end);
    if (!out.ok()) return out;
    UnzState state{region};
    state.bytes = &bytes;
    const bool direct = directoryAlone(bytes, tail, size, end, state);
    if (!direct) wholeFile(bytes, tail, size, end, state);
    zlib_filefunc64_def io{unzOpenCb, unzReadCb, unzWriteCb, unzTellCb, unzSeekCb, unzCloseCb, unzErrorCb, nullptr};
    unzFile uf = unzOpen2_64(&state, &io);
    if (!uf) {
        out.problem = state.failed ? bytes.failure() : openProblem(tail);
        return out;
    }
    listEntries(uf, end.claim, state.region, direct, out);
    if (!out.ok() && state.failed) out.problem = bytes.failure();
    unzClose(uf);
    return out;
}

ArchiveDir readZipDirectory(std::string_view wholeArchive) {
    MemorySource src(wholeArchive);
    return readZipDirectory(src);
}

ArchiveDir readArchiveFile(const std::string& nativePath, ArchiveKind kind, const platform::OpenFolder* in) {
    ArchiveDir out;
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileSource src;
        out = ArchiveDir{};
        out.problem = src.open(nativePath, in);
        if (!out.ok()) return out;
        out = kind == ArchiveKind::Zip ? readZipDirectory(src) : read7zDirectory(src);
        out.stamp = src.stamp();
        // What was read is one version of the file only when nothing wrote to it meanwhile.
        if (src.unchanged()) return out;
    }
    out.entries.clear();
    out.problem = "it kept changing while it was read; it will be read again when it is written";
    return out;
}

std::string printable(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else escape(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A UTF-8 sequence: lead byte, then continuation bytes, no overlong or surrogate forms.
        std::size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        bool valid = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
        if (valid && len == 3) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            valid = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);
        }
        if (valid && len == 4) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            valid = !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
        }
        if (!valid) {
            escape(c);
            ++i;
            continue;
        }
        out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace audit
