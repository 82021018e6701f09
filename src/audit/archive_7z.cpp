// 7z directories through libarchive: its 7z reader unpacks the (compressed) header and, in
// list mode, skips the file data without decoding it.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>

#include "audit/archive_dir.h"
#include "audit/archive_source.h"

namespace audit {

namespace {

struct Reader7z {
    ByteSource* bytes = nullptr;
    std::uint64_t pos = 0;
    std::string block;
    std::string failure;
};

la_ssize_t readBlock(archive*, void* user, const void** buf) {
    auto& r = *static_cast<Reader7z*>(user);
    const std::uint64_t size = r.bytes->size();
    const std::uint64_t n = r.pos >= size ? 0 : std::min<std::uint64_t>(64 * 1024, size - r.pos);
    r.block.resize(static_cast<std::size_t>(n));
    if (n > 0 && !r.bytes->readAt(r.pos, r.block.size(), r.block.data())) {
        r.failure = r.bytes->failure();
        return -1;
    }
    r.pos += n;
    *buf = r.block.data();
    return static_cast<la_ssize_t>(n);
}

la_int64_t seekTo(archive*, void* user, la_int64_t offset, int whence) {
    auto& r = *static_cast<Reader7z*>(user);
    const auto size = static_cast<la_int64_t>(r.bytes->size());
    la_int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? static_cast<la_int64_t>(r.pos) + offset : size + offset;
    if (to < 0) return ARCHIVE_FATAL;
    r.pos = static_cast<std::uint64_t>(std::min(to, size));
    return static_cast<la_int64_t>(r.pos);
}

la_int64_t skipAhead(archive*, void* user, la_int64_t request) {
    auto& r = *static_cast<Reader7z*>(user);
    const std::uint64_t size = r.bytes->size();
    const std::uint64_t n = r.pos >= size ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(request), size - r.pos);
    r.pos += n;
    return static_cast<la_int64_t>(n);
}

std::string archiveProblem(archive* a, const Reader7z& r) {
    if (!r.failure.empty()) return r.failure;
    // libarchive gives no words when the bytes run out before what a header promised.
    const char* why = archive_error_string(a);
    return std::string("it cannot be read as a 7z archive: ") + (why && *why ? why : "it is truncated or damaged");
}

// Every file entry of an opened archive; the problem when a header cannot be read.
void listEntries(archive* a, const Reader7z& r, ArchiveDir& out) {
    archive_entry* entry = nullptr;
    for (;;) {
        const int rc = archive_read_next_header(a, &entry);
        if (rc == ARCHIVE_EOF) return;
        if (rc < ARCHIVE_WARN) {
            out.entries.clear();
            out.problem = archiveProblem(a, r);
            return;
        }
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        if (out.entries.size() >= kMaxEntries) {
            out.entries.clear();
            out.problem = "it lists more files than any rom set holds; skipped";
            return;
        }
        // The name as bytes: the locale's form when it has one, else the UTF-8 form.
        const char* name = archive_entry_pathname(entry);
        if (!name) name = archive_entry_pathname_utf8(entry);
        ArchiveEntry e;
        e.name = name ? name : "";
        e.size = archive_entry_size_is_set(entry) ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
        out.entries.push_back(std::move(e));
    }
}

}  // namespace

ArchiveDir read7zDirectory(ByteSource& bytes) {
    ArchiveDir out;
    archive* a = archive_read_new();
    if (!a) {
        out.problem = "it cannot be read: out of memory";
        return out;
    }
    archive_read_support_format_7zip(a);
    Reader7z r;
    r.bytes = &bytes;
    archive_read_set_read_callback(a, readBlock);
    archive_read_set_seek_callback(a, seekTo);
    archive_read_set_skip_callback(a, skipAhead);
    archive_read_set_callback_data(a, &r);
    if (archive_read_open1(a) != ARCHIVE_OK) out.problem = archiveProblem(a, r);
    else listEntries(a, r, out);
    archive_read_free(a);
    return out;
}

ArchiveDir read7zDirectory(std::string_view wholeArchive) {
    MemorySource src(wholeArchive);
    return read7zDirectory(src);
}

}  // namespace audit
