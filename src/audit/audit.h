#pragma once
// The rom folder audit: for every set with facts, is each file it needs somewhere the
// emulator looks for it?
//
// A set's own roms and its parent's and BIOS's are looked for, by CRC and size, at the set's
// places: the set itself, then up its romOf chain (parent, then BIOS), in every rom folder.
// A device's roms are looked for at the device's places first, then at the set's, since
// the emulator takes a device rom from either. A disk is looked for as <place>/<disk>.chd.
// Because every file is found by what it is and not by which zip it sits in, split, merged
// and non-merged collections (and any mix) need no setting: a merged clone's roms are found
// in its parent's zip, a non-merged clone's in its own.
//
// Status of a set:
//   Complete       every counted file was found;
//   Incomplete     something is missing, and the user has the set at all: a zip or folder of
//                  its name, or any file of its own;
//   NotFound       nothing of its own anywhere (the parent's or BIOS's files alone do not
//                  make a set the user has);
//   NothingNeeded  the facts ask no file of it;
//   Unknown        no facts (or a device, which is never played on its own).
//
// Live: each place knows the sets that look there (the set, its clones, the sets of a BIOS,
// the sets using a device), so a zip added, changed or removed re-audits only those.
//
// An Audit is used from one thread at a time. A full audit is long work: run() makes a new
// one on any thread (reporting progress, stopping when cancelled) and the window swaps it in
// when it is done, keeping the old one meanwhile and after a cancel.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audit/rom_folders.h"
#include "audit/set_table.h"

namespace audit {

enum class Status : std::uint8_t { Unknown, NothingNeeded, Complete, Incomplete, NotFound };

inline constexpr std::uint16_t kNoFolder = 0xffff;

struct SetResult {
    Status status = Status::Unknown;
    std::uint16_t missing = 0;       // counted files not found (at most 65535)
    std::uint16_t folder = kNoFolder;  // the rom folder it was found in (its own files first)
    bool operator==(const SetResult&) const = default;
};

struct StatusChange {
    SetId set = kNoSet;
    SetResult before, after;
};

struct UpdateResult {
    std::vector<StatusChange> changed;  // the sets whose result changed, in set order
    std::size_t reaudited = 0;          // sets audited again
    bool handled = false;               // the path was inside a rom folder and of interest
};

// Where one needed file was looked for, and what stood in its place.
struct NeedRef {
    const RomNeed* rom = nullptr;    // or
    const DiskNeed* disk = nullptr;
    SetId from = kNoSet;             // the set (or device) whose facts list it
};

class Audit {
public:
    // Lists every rom folder once, reads every archive named after a set, then audits every
    // set. Nothing when `cancel` was set meanwhile (the caller keeps its previous audit).
    // With `cache` (what the archives held when last read, audit/dir_cache.h), unchanged
    // archives are not read again.
    static std::unique_ptr<Audit> run(std::shared_ptr<const SetTable> facts, std::vector<std::string> folders,
                                      const ScanProgress& progress = {}, const std::atomic<bool>* cancel = nullptr,
                                      const DirectoryCache* cache = nullptr);

    const SetTable& facts() const { return *facts_; }
    const RomFolders& content() const { return content_; }
    const std::vector<std::string>& folders() const { return content_.folders(); }
    const SetResult& result(SetId id) const { return results_[id]; }
    SetResult result(std::string_view set) const;
    std::vector<Problem> problems() const { return content_.problems(); }

    // The plain scan's name rule: a zip, 7z or a folder holding a file, named `set`, in any
    // rom folder; the first such folder, or kNoFolder.
    std::uint16_t presentByName(std::string_view set) const;

    // ---- live -----------------------------------------------------------------------------
    // `nativePath` changed (a file or folder in a rom folder, a file in a set folder there, or
    // a rom folder itself): what it holds is read again and the sets that look there are
    // audited again.
    UpdateResult update(const std::string& nativePath);
    // The folders a watcher should watch: the rom folders and the set folders in them.
    std::vector<std::string> watchFolders() const;

    // ---- detail ---------------------------------------------------------------------------
    // The counted files of `set` not found (none when complete), each with the set whose
    // facts list it.
    std::vector<NeedRef> missingOf(SetId set) const;
    // The places `set` is looked for at, in order: own chain first, then each device's.
    std::vector<SetId> placesOf(SetId set) const;
    // The sets that look at a place.
    std::vector<SetId> usersOf(std::uint32_t place) const;

private:
    Audit(std::shared_ptr<const SetTable> facts, std::vector<std::string> folders);
    struct Tally;
    SetResult evaluate(SetId id, std::vector<NeedRef>* missing) const;
    void evaluateRoms(SetId from, const SetId* places, std::size_t n, const SetId* extra, std::size_t nExtra,
                      Tally& t, std::vector<NeedRef>* missing) const;
    std::uint16_t foundFolder(SetId id) const;
    void buildUsers();
    void reaudit(const std::vector<std::uint32_t>& places, UpdateResult& out);

    std::shared_ptr<const SetTable> facts_;
    RomFolders content_;
    std::vector<SetResult> results_;
    std::vector<std::uint32_t> userBegin_;  // per place (sets only): users_[userBegin_[p] .. userBegin_[p+1])
    std::vector<SetId> users_;
};

const char* statusWord(Status s);

}  // namespace audit
