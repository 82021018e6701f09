#pragma once
// What the user's rom folders hold, each folder listed once: the zip and 7z archives and the
// folders named after sets, with the files each holds (from the archives' directories, and
// from the folders' listings by name and size), and the CHD disks of the set folders
// (<folder>/<set>/<disk>.chd, where the emulator looks for them).
//
// Every archive or folder is a "source" at a "place": the set name it stands for. The same
// place may have sources in several rom folders and of several kinds (galaga.zip beside a
// galaga/ folder holding its disk). Indexes answer, for a place, whether any of its sources
// holds a file of a given CRC and size (or, for sources that give no CRC, name and size),
// and whether it holds a disk of a given name.
//
// Archives named after no set are noted as present (the name rule of the plain scan needs
// them) but never read: the emulator never looks into them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audit/archive_dir.h"
#include "audit/flat_counter.h"
#include "audit/set_table.h"
#include "platform/dir_entries.h"

namespace audit {

class DirectoryCache;

enum class SourceKind : std::uint8_t { Zip, SevenZip, Folder };

inline constexpr std::uint32_t kNoSource = 0xffffffffu;

struct Source {
    std::string path;  // native
    std::uint32_t folder = 0;
    std::uint32_t place = 0;
    SourceKind kind = SourceKind::Zip;
    bool live = false;  // false: a free slot
    bool read = false;  // its files are known (an archive named after no set is not read)
    platform::EntryStamp stamp;
    std::vector<ArchiveEntry> files;  // archives: from the directory; folders: name and size
    std::vector<std::string> disks;   // folders: the names of their .chd files, without ".chd"
    std::string problem;              // why it could not be read, in plain words
    std::uint32_t nextAtPlace = kNoSource;
    // Holds anything at all: an archive (even a damaged one), or a folder with a file.
    bool holdsSomething() const { return kind != SourceKind::Folder || !files.empty() || !disks.empty(); }
};

struct Problem {
    std::string path;  // native
    std::string text;  // "<path shown>: <why>"
};

// Told after each source read, with the number read and the number to read.
using ScanProgress = std::function<void(std::size_t done, std::size_t total)>;

class RomFolders {
public:
    RomFolders(const SetTable& facts, std::vector<std::string> folders);

    const std::vector<std::string>& folders() const { return folders_; }
    // Lists every folder and reads every source (the archives on a few threads, when there
    // are many). With a cache, an archive whose stamp is the one recorded is taken from it
    // instead of being read. False when cancelled.
    bool scanAll(const ScanProgress& progress, const std::atomic<bool>* cancel, const DirectoryCache* cache = nullptr);

    // The place of a name: a set's number for a set name, a number past them otherwise.
    std::uint32_t placeOf(std::string_view name);
    std::uint32_t findPlace(std::string_view name) const;
    std::string placeName(std::uint32_t place) const;

    // Reads again what folder `folder` holds under `entryName` (a file or folder name as
    // listed), replacing what was known of it. Gives the place touched, or NameIndex::kNone
    // when the name is of no interest (not an archive or folder).
    std::uint32_t refresh(std::uint32_t folder, const std::string& entryName);
    // Lists folder `folder` again and refreshes every entry that appeared, went or changed.
    std::vector<std::uint32_t> rescanFolder(std::uint32_t folder);

    // ---- queries ---------------------------------------------------------------------
    bool hasFile(std::uint32_t place, const RomNeed& rom) const;
    bool hasDisk(std::uint32_t place, std::string_view disk) const;
    // Sources at a place that hold something.
    int presentAt(std::uint32_t place) const { return place < placeCount_.size() ? placeCount_[place] : 0; }
    std::uint32_t firstSource(std::uint32_t place) const {
        return place < placeHead_.size() ? placeHead_[place] : kNoSource;
    }
    const Source& source(std::uint32_t id) const { return sources_[id]; }
    std::size_t sourceSlots() const { return sources_.size(); }
    // Every problem now known: folders that could not be listed, files that could not be read.
    std::vector<Problem> problems() const;

private:
    void listFolder(std::uint32_t folder, std::vector<platform::DirEntry>& out, bool stamps);
    std::uint32_t addSource(std::uint32_t folder, const platform::DirEntry& entry,
                            const platform::OpenFolder* in = nullptr);
    Source prepareSource(std::uint32_t folder, const platform::DirEntry& entry, const platform::OpenFolder* in) const;
    std::uint32_t insertSource(Source&& prepared);
    void readSource(Source& s, const platform::DirEntry& entry, const platform::OpenFolder* in) const;
    bool fromCache(Source& s, const platform::DirEntry& entry) const;
    void index(const Source& s, int delta);
    void removeSource(std::uint32_t id);
    void ensurePlace(std::uint32_t place);

    const SetTable& facts_;
    const DirectoryCache* cache_ = nullptr;  // during scanAll only
    std::vector<std::string> folders_;
    std::vector<std::string> folderProblems_;
    NameIndex extraPlaces_;  // names no set has, numbered after the sets
    std::vector<Source> sources_;
    std::vector<std::uint32_t> freeSlots_;
    std::unordered_map<std::string, std::uint32_t> byPath_;
    std::vector<std::uint32_t> placeHead_;
    std::vector<int> placeCount_;
    std::vector<std::uint16_t> placeNoCrc_;  // sources at a place that give no CRC
    FlatCounter byCrc_;   // (place, crc, size)
    FlatCounter byName_;  // (place, name hash, size), sources without CRCs
    FlatCounter disks_;   // (place, name hash, 0)
};

// The name an entry stands for and its kind: "galaga.zip" -> ("galaga", Zip); a folder
// "galaga" -> ("galaga", Folder). False for anything else.
bool sourceName(const platform::DirEntry& entry, std::string& name, SourceKind& kind);
std::uint32_t nameTag(std::string_view name);

}  // namespace audit
