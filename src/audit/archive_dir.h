#pragma once
// What an archive in a rom folder holds, learnt from its directory alone: the name, size and
// CRC of every file, without decompressing anything.
//
// Zip files are read with minizip from their central directory, entry by entry (nothing is
// kept per entry inside the library, and no date is converted). 7z files are read with
// libarchive, which gives each file's name and size but not its CRC (its API has none), so
// a rom in a 7z file is recognised by name and size; the 7z header is itself compressed,
// and only that header is unpacked.
//
// A rom folder may hold anything under an archive's name. Each refusal is a plain sentence
// for the user and the audit goes on with the next file:
//   - truncated or damaged archives, a FIFO, device or folder, a link that loops;
//   - a directory larger than any rom set has (a "zip bomb" directory of millions of
//     entries): refused before it is read, so memory stays bounded;
//   - a file written or replaced while it was read: read again, then refused if it keeps
//     changing.
// Entry names are kept as the bytes the archive holds (newlines, invalid UTF-8 and all):
// they are compared, never used to build a path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dir_entries.h"

namespace audit {

struct ArchiveEntry {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool hasCrc = false;
};

struct ArchiveDir {
    std::vector<ArchiveEntry> entries;  // files only, in directory order
    std::string problem;                // why it could not be read; empty when it was
    platform::EntryStamp stamp;          // the file's, as it was read (readArchiveFile)
    bool ok() const { return problem.empty(); }
};

// The largest directory taken: the largest merged rom sets hold a few thousand files, and
// none comes near the 65,535 a plain zip directory can count.
inline constexpr std::uint64_t kMaxEntries = 65535;
inline constexpr std::uint64_t kMaxDirectoryBytes = 16u << 20;

// Bytes of an archive by offset: a file on disk, or a buffer in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Exactly `n` bytes at `offset` into `out`; false on any failure or short read.
    virtual bool readAt(std::uint64_t offset, std::size_t n, char* out) = 0;
    // Why the last read failed, in plain words.
    virtual std::string failure() const { return "a read error occurred"; }
};

// The directory of the zip archive held by `bytes`.
ArchiveDir readZipDirectory(ByteSource& bytes);
ArchiveDir readZipDirectory(std::string_view wholeArchive);
// The directory of the 7z archive held by `bytes` (names and sizes; no CRCs).
ArchiveDir read7zDirectory(ByteSource& bytes);
ArchiveDir read7zDirectory(std::string_view wholeArchive);

enum class ArchiveKind : std::uint8_t { Zip, SevenZip };
// The directory of the archive file at `nativePath`. A file written while it is read is read
// again (at most three times in all); one replaced under its name is read whole as it was.
// `in`, when given, is the folder of `nativePath`, kept open by a caller reading many files.
ArchiveDir readArchiveFile(const std::string& nativePath, ArchiveKind kind, const platform::OpenFolder* in = nullptr);

// A file or entry name as it can be shown: valid UTF-8 as it is, control characters as
// "\n", "\t" or "\xNN", other invalid bytes as "\xNN".
std::string printable(std::string_view bytes);

}  // namespace audit
