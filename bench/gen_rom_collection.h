#pragma once
// Rom collections made to measure, for the rom audit's tests and benchmarks: real zip files
// whose entries carry the names, sizes and CRCs the machine facts ask for, in the split,
// merged or non-merged layout, with faults planted where a test wants them.
//
// An entry's contents are zeros followed by a 4-byte tail chosen so that the CRC-32 of the
// whole is the wanted one. The zeros are compressed once per size and the tail goes in a
// stored deflate block after them, so a rom of megabytes costs a few hundred bytes on disk
// and no compression at all, and the archives stay valid for any unzip tool (and for the
// emulator). Roms under 4 bytes cannot reach an arbitrary CRC: their directory entry still
// carries the wanted CRC, their contents do not match it.
#include <archive.h>
#include <archive_entry.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "facts/machine.h"

namespace romgen {

struct Entry {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// ---- CRC-32 reached by a 4-byte tail ---------------------------------------------------------

inline const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> t = [] {
        std::array<std::uint32_t, 256> out{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            out[i] = c;
        }
        return out;
    }();
    return t;
}

// The 4 bytes that, appended to data whose CRC-32 is `prefixCrc`, make the CRC `target`.
// The table's top bytes are all different, so each step back is one lookup.
inline std::array<unsigned char, 4> crcTail(std::uint32_t prefixCrc, std::uint32_t target) {
    const auto& t = crcTable();
    std::array<unsigned char, 256> byTop{};
    for (int i = 0; i < 256; ++i) byTop[t[i] >> 24] = static_cast<unsigned char>(i);
    std::array<unsigned char, 4> idx{};
    std::uint32_t reg = ~target;
    for (int k = 3; k >= 0; --k) {
        idx[k] = byTop[reg >> 24];
        reg = (reg ^ t[idx[k]]) << 8;
    }
    std::array<unsigned char, 4> tail{};
    reg = ~prefixCrc;
    for (int k = 0; k < 4; ++k) {
        tail[k] = static_cast<unsigned char>((reg ^ idx[k]) & 0xff);
        reg = (reg >> 8) ^ t[idx[k]];
    }
    return tail;
}

// Runs of zeros, raw-deflated once per length and ended by a sync flush (byte-aligned, not
// final), with their CRC.
class ZeroRuns {
public:
    struct Run {
        std::string deflated;
        std::uint32_t crc = 0;
    };
    const Run& get(std::uint64_t n) {
        auto it = runs_.find(n);
        if (it != runs_.end()) return it->second;
        Run r;
        static const std::string zeros(1 << 16, '\0');
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_RLE);
        std::string out;
        char buf[1 << 14];
        for (std::uint64_t left = n;;) {
            const auto chunk = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
            left -= chunk;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = chunk;
            do {
                z.next_out = reinterpret_cast<Bytef*>(buf);
                z.avail_out = sizeof buf;
                deflate(&z, left == 0 ? Z_SYNC_FLUSH : Z_NO_FLUSH);
                out.append(buf, sizeof buf - z.avail_out);
            } while (z.avail_out == 0);
            r.crc = static_cast<std::uint32_t>(crc32(r.crc, reinterpret_cast<const Bytef*>(zeros.data()), chunk));
            if (left == 0) break;
        }
        deflateEnd(&z);
        r.deflated = std::move(out);
        return runs_.emplace(n, std::move(r)).first->second;
    }

private:
    std::map<std::uint64_t, Run> runs_;
};

// The raw deflate stream of an entry's contents: the zeros, then a final stored block with
// the tail.
inline std::string packedEntry(const Entry& e, ZeroRuns& runs) {
    const std::uint64_t zeros = e.size >= 4 ? e.size - 4 : 0;
    const ZeroRuns::Run& run = runs.get(zeros);
    std::string out = run.deflated;
    const std::size_t tailLen = static_cast<std::size_t>(e.size - zeros);
    unsigned char tail[4] = {0, 0, 0, 0};
    if (tailLen == 4) {
        const auto t = crcTail(run.crc, e.crc);
        std::memcpy(tail, t.data(), 4);
    }
    const unsigned char head[5] = {0x01, static_cast<unsigned char>(tailLen), 0x00,
                                   static_cast<unsigned char>(~tailLen & 0xff), 0xff};
    out.append(reinterpret_cast<const char*>(head), 5);
    out.append(reinterpret_cast<const char*>(tail), tailLen);
    return out;
}

// The whole contents of an entry (for writers that compress themselves: small roms only).
inline std::string entryBytes(const Entry& e) {
    std::string out(static_cast<std::size_t>(e.size), '\0');
    if (e.size >= 4) {
        const std::uint32_t prefix = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(e.size - 4)));
        const auto t = crcTail(prefix, e.crc);
        std::memcpy(out.data() + e.size - 4, t.data(), 4);
    }
    return out;
}

// ---- zip and 7z writers -------------------------------------------------------------------

namespace detail {

// A libzip source of contents already deflated: libzip copies them as they are.
struct Packed {
    std::string data;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::size_t pos = 0;
    zip_error_t error{};
};

inline zip_int64_t packedSource(void* user, void* out, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* p = static_cast<Packed*>(user);
    switch (cmd) {
        case ZIP_SOURCE_OPEN: p->pos = 0; return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), p->data.size() - p->pos);
            std::memcpy(out, p->data.data() + p->pos, n);
            p->pos += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(out);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
            st->size = p->size;
            st->comp_size = p->data.size();
            st->crc = p->crc;
            st->comp_method = ZIP_CM_DEFLATE;
            st->mtime = 1000000000;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&p->error, out, len);
        case ZIP_SOURCE_FREE: delete p; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default: zip_error_set(&p->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

}  // namespace detail

// Writes `path` as a zip holding `entries` (in order). False on any failure.
inline bool writeZip(const std::string& path, const std::vector<Entry>& entries, ZeroRuns& runs) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const Entry& e : entries) {
        auto* p = new detail::Packed{packedEntry(e, runs), e.size, e.crc};
        zip_error_init(&p->error);
        zip_source_t* src = zip_source_function(za, detail::packedSource, p);
        if (!src) {
            delete p;
            zip_discard(za);
            return false;
        }
        if (zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_GUESS) < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// Writes `path` as a 7z archive holding `entries` (small roms: contents are made whole).
inline bool write7z(const std::string& path, const std::vector<Entry>& entries) {
    archive* a = archive_write_new();
    archive_write_set_format_7zip(a);
    if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    bool ok = true;
    for (const Entry& e : entries) {
        archive_entry* ae = archive_entry_new();
        archive_entry_set_pathname(ae, e.name.c_str());
        archive_entry_set_size(ae, static_cast<la_int64_t>(e.size));
        archive_entry_set_filetype(ae, AE_IFREG);
        archive_entry_set_perm(ae, 0644);
        const std::string bytes = entryBytes(e);
        ok = ok && archive_write_header(a, ae) == ARCHIVE_OK &&
             archive_write_data(a, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
        archive_entry_free(ae);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

// ---- collections in the three layouts -------------------------------------------------------

enum class Layout { Split, Merged, NonMerged };

inline const char* layoutName(Layout l) {
    return l == Layout::Split ? "split" : l == Layout::Merged ? "merged" : "non-merged";
}

struct Collection {
    std::map<std::string, std::vector<Entry>> zips;          // set name -> entries of <set>.zip
    std::map<std::string, std::set<std::string>> disks;      // set name -> <set>/<disk>.chd
};

namespace detail {

inline bool dumped(const facts::Rom& r) { return r.hasCrc && r.status != facts::DumpStatus::NoDump; }

// Adds `e` to `zip` unless an entry of that name and CRC is there; a name taken by another
// CRC goes under a folder of the set it comes from, as merged collections do.
inline void addEntry(std::vector<Entry>& zip, Entry e, const std::string& from) {
    for (const Entry& have : zip) {
        if (have.name == e.name && have.crc == e.crc && have.size == e.size) return;
    }
    for (const Entry& have : zip) {
        if (have.name == e.name) {
            e.name = from + "/" + e.name;
            break;
        }
    }
    zip.push_back(std::move(e));
}

}  // namespace detail

// What a rom manager makes of the facts in `layout`. Devices and BIOS sets always have their
// own zips; nodump roms and disks are left out.
//   split:      each set holds the roms it does not share (no merge name);
//   merged:     as split, with every clone's own roms inside its parent's zip;
//   non-merged: each set holds every rom its facts list (parent's and BIOS's included).
inline Collection plan(const std::vector<facts::Machine>& machines, Layout layout) {
    std::map<std::string, const facts::Machine*> byName;
    for (const auto& m : machines) byName.emplace(m.name, &m);
    Collection c;
    for (const auto& m : machines) {
        const bool standalone = m.isDevice || m.isBios || layout == Layout::NonMerged;
        const bool intoParent = layout == Layout::Merged && !m.cloneOf.empty() && byName.count(m.cloneOf);
        const std::string zip = intoParent ? m.cloneOf : m.name;
        for (const auto& r : m.roms) {
            if (!detail::dumped(r)) continue;
            if (!standalone && !r.merge.empty()) continue;
            detail::addEntry(c.zips[zip], {r.name, r.size, r.crc}, m.name);
        }
        for (const auto& d : m.disks) {
            if (d.status == facts::DumpStatus::NoDump) continue;
            if (!standalone && !d.merge.empty()) continue;
            c.disks[zip].insert(d.name);
        }
    }
    for (auto it = c.zips.begin(); it != c.zips.end();) it = it->second.empty() ? c.zips.erase(it) : std::next(it);
    return c;
}

// Planted faults.
inline bool removeEntry(Collection& c, const std::string& zip, const std::string& entry) {
    auto& z = c.zips[zip];
    const auto before = z.size();
    z.erase(std::remove_if(z.begin(), z.end(), [&](const Entry& e) { return e.name == entry; }), z.end());
    return z.size() != before;
}
inline bool setCrc(Collection& c, const std::string& zip, const std::string& entry, std::uint32_t crc) {
    for (Entry& e : c.zips[zip]) {
        if (e.name == entry) {
            e.crc = crc;
            return true;
        }
    }
    return false;
}

// Writes every zip and disk of `c` into `folder` (created when missing).
inline bool writeCollection(const Collection& c, const std::string& folder, ZeroRuns& runs) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, entries] : c.zips) {
        if (!entries.empty() && !writeZip(folder + "/" + name + ".zip", entries, runs)) return false;
    }
    for (const auto& [name, disks] : c.disks) {
        std::filesystem::create_directories(folder + "/" + name);
        for (const std::string& d : disks) std::ofstream(folder + "/" + name + "/" + d + ".chd") << "MComprHD";
    }
    return true;
}

}  // namespace romgen
