#include "audit/archive_dir.h"

#include <zip.h>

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
    return true;
}

// Refuses an archive any of whose end records claims more than a rom set could hold, before
// libzip allocates for it: libzip looks at every end record in the last 64 KiB, so every one
// that could pass its own checks is held to the limits.
std::string guardDirectorySize(ByteSource& src, const std::string& tail, std::uint64_t tailAt) {
    const auto* p = reinterpret_cast<const unsigned char*>(tail.data());
    const std::string_view view(tail);
    for (std::size_t at = view.find("PK\x05\x06"); at != std::string_view::npos && at + kEocdLen <= tail.size();
         at = view.find("PK\x05\x06", at + 1)) {
        const unsigned char* e = p + at;
        if (le16(e + 4) != 0 || le16(e + 6) != 0 || le16(e + 8) != le16(e + 10)) continue;
        DirSize claim{le16(e + 10), le32(e + 12)};
        DirSize claim64;
        if (zip64Claim(src, tail, tailAt, at, claim64)) claim = claim64;
        if (claim.entries > kMaxEntries || claim.bytes > kMaxDirectoryBytes) {
            return "its directory lists " + std::to_string(claim.entries) + " files in " +
                   std::to_string(claim.bytes) + " bytes, more than any rom set holds; skipped";
        }
    }
    return {};
}

// ---- libzip over a ByteSource -----------------------------------------------------------

struct ZipReadState {
    ByteSource* bytes = nullptr;
    std::uint64_t pos = 0;
    zip_error_t error{};
    std::string failure;
};

zip_int64_t readCommand(ZipReadState& s, void* data, zip_uint64_t len) {
    const std::uint64_t size = s.bytes->size();
    const std::uint64_t n = s.pos >= size ? 0 : std::min<std::uint64_t>(len, size - s.pos);
    if (n > kMaxDirectoryBytes + kTailLen) {  // never asked of a directory within the limits
        zip_error_set(&s.error, ZIP_ER_MEMORY, 0);
        return -1;
    }
    if (n > 0 && !s.bytes->readAt(s.pos, static_cast<std::size_t>(n), static_cast<char*>(data))) {
        s.failure = s.bytes->failure();
        zip_error_set(&s.error, ZIP_ER_READ, 0);
        return -1;
    }
    s.pos += n;
    return static_cast<zip_int64_t>(n);
}

zip_int64_t sourceCallback(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& s = *static_cast<ZipReadState*>(user);
    switch (cmd) {
        case ZIP_SOURCE_OPEN: s.pos = 0; return 0;
        case ZIP_SOURCE_READ: return readCommand(s, data, len);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = s.bytes->size();
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&s.error, data, len);
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t to = zip_source_seek_compute_offset(s.pos, s.bytes->size(), data, len, &s.error);
            if (to < 0) return -1;
            s.pos = static_cast<std::uint64_t>(to);
            return 0;
        }
        case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(s.pos);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
        default: zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

std::string zipProblem(zip_error_t& err, const ZipReadState& s) {
    if (!s.failure.empty()) return s.failure;
    switch (zip_error_code_zip(&err)) {
        case ZIP_ER_NOZIP: return "it is not a zip archive";
        case ZIP_ER_INCONS: return "the zip archive is damaged or truncated";
        case ZIP_ER_MULTIDISK: return "it is one part of a split zip archive";
        case ZIP_ER_MEMORY: return "its directory is larger than any rom set has";
        default: return std::string("it cannot be read as a zip archive: ") + zip_error_strerror(&err);
    }
}

// The files of an opened archive, or the problem it has.
ArchiveDir listZip(zip_t* za) {
    ArchiveDir out;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0 || static_cast<std::uint64_t>(n) > kMaxEntries) {
        out.problem = "its directory lists more files than any rom set holds; skipped";
        return out;
    }
    out.entries.reserve(static_cast<std::size_t>(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !st.name) continue;
        std::string_view name = st.name;
        if (name.empty() || name.back() == '/') continue;  // folder entries hold nothing
        ArchiveEntry e;
        e.name.assign(name);
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.hasCrc = (st.valid & ZIP_STAT_CRC) != 0;
        e.crc = e.hasCrc ? st.crc : 0;
        out.entries.push_back(std::move(e));
    }
    return out;
}

}  // namespace

ArchiveDir readZipDirectory(ByteSource& bytes) {
    ArchiveDir out;
    const std::uint64_t size = bytes.size();
    const std::size_t tailLen = static_cast<std::size_t>(std::min<std::uint64_t>(size, kTailLen));
    std::string tail(tailLen, '\0');
    if (tailLen < kEocdLen) {
        out.problem = "it is too short to be a zip archive";
        return out;
    }
    if (!bytes.readAt(size - tailLen, tailLen, tail.data())) {
        out.problem = bytes.failure();
        return out;
    }
    out.problem = guardDirectorySize(bytes, tail, size - tailLen);
    if (!out.ok()) return out;

    ZipReadState state;
    state.bytes = &bytes;
    zip_error_init(&state.error);
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_function_create(sourceCallback, &state, &err);
    if (!src) {
        out.problem = "it cannot be read: out of memory";
        return out;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!za) {
        out.problem = zipProblem(err, state);
        zip_source_free(src);
    } else {
        out = listZip(za);
        zip_discard(za);  // frees the source too
    }
    zip_error_fini(&err);
    zip_error_fini(&state.error);
    return out;
}

ArchiveDir readZipDirectory(std::string_view wholeArchive) {
    MemorySource src(wholeArchive);
    return readZipDirectory(src);
}

ArchiveDir readArchiveFile(const std::string& nativePath, ArchiveKind kind) {
    ArchiveDir out;
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileSource src;
        out = ArchiveDir{};
        out.problem = src.open(nativePath);
        if (!out.ok()) return out;
        out = kind == ArchiveKind::Zip ? readZipDirectory(src) : read7zDirectory(src);
        // What was read belongs to one version of the file only when the file stayed as it
        // was and its name still names it; otherwise read it again.
        if (src.unchangedAt(nativePath)) return out;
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
