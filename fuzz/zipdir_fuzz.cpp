// Archive directories (the rom audit's reading of zip and 7z files). Input: one byte for
// the kind (even: zip, odd: 7z), then the archive's bytes.
// - Nothing crashes, leaks or reads outside the input, whatever the bytes claim.
// - A refusal keeps no entry and says why; a directory is never more than the limit.
// - Every zip entry's name is bytes of the input (taken from the directory, nothing made up).
// - The file reader gives what the memory reader gives (the same bytes through a file).
#include <string>
#include <string_view>

#include "audit/archive_dir.h"
#include "fuzz_util.h"
#include "platform/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool zip = data[0] % 2 == 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const audit::ArchiveDir mem = zip ? audit::readZipDirectory(bytes) : audit::read7zDirectory(bytes);
    fuzz::check(mem.ok() || mem.entries.empty(), "a refused archive kept entries", mem.problem);
    fuzz::check(mem.entries.size() <= audit::kMaxEntries, "more entries than the limit");
    for (const audit::ArchiveEntry& e : mem.entries) {
        fuzz::check(!zip || bytes.find(e.name) != std::string_view::npos, "an entry name not in the bytes",
                    audit::printable(e.name));
        fuzz::check(!e.name.empty() && e.name.back() != '/', "a folder entry or an empty name listed");
        fuzz::check(!audit::printable(e.name).empty(), "a name that cannot be shown");
    }
    const std::string file = platform::joinPath(fuzz::scratchDir(), zip ? "in.zip" : "in.7z");
    fuzz::check(platform::atomicWrite(file, std::string(bytes)).ok(), "writing the input failed");
    const audit::ArchiveDir disk = audit::readArchiveFile(file, zip ? audit::ArchiveKind::Zip : audit::ArchiveKind::SevenZip);
    fuzz::check(disk.problem == mem.problem, "the file and memory readers disagree", disk.problem + " / " + mem.problem);
    fuzz::check(disk.entries.size() == mem.entries.size(), "the file and memory readers list differently");
    for (std::size_t i = 0; i < disk.entries.size(); ++i) {
        const auto& a = disk.entries[i];
        const auto& b = mem.entries[i];
        fuzz::check(a.name == b.name && a.size == b.size && a.crc == b.crc && a.hasCrc == b.hasCrc,
                    "the file and memory readers give different entries", audit::printable(a.name));
    }
    return 0;
}
