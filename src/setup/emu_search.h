#pragma once
// The drive search for known emulators (window `searchemu`).
//
// The known-emulator list cfg\exefind.txt names, per record, an emulator and the pattern of
// its executable's file name. The search walks the chosen drive ONCE and matches every file
// against all patterns; each hit registers the folder and the pattern text under the
// emulator's name, as Register executable does. The registry ends as if the drive had been
// walked once per record in file order: per record, its hits in walk order, the last one
// winning (see SearchRegistrar for records that share an emulator name).
//
// What the walk takes for a hit and where it goes:
// - A hit is a regular file (a link to one counts) with an execute bit whose name matches.
//   A text file, a folder, a FIFO or a device of the same name is no program.
// - A hit counts only when the file and every folder above it belong to this user or root
//   and nobody else may write them (platform::isOwnedSafely): a program another user planted
//   (/var/tmp/x/mame) would otherwise be registered and started as this user.
// - Walk order: the entries of a folder in byte order of their names, a sub-folder walked
//   where it is met, before the entries after it (depth first). Hidden entries are walked.
// - Links to folders are not followed, and a folder already walked (a bind mount of one of
//   its parents) is not walked again, so the walk always ends.
// - Pseudo file systems are skipped: /proc, /sys, /dev, /run and every mount of a kernel
//   kind (proc, sysfs, devpts, cgroup, debugfs, ...). Folders that cannot be read are
//   skipped without a message.
//
// The walk is built to run on a worker thread (BackgroundSearch): it only reads the disk;
// the registry is written by SearchRegistrar on the caller's thread, in hit order.
#include <atomic>
#include <chrono>
#include <optional>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/catalog.h"
#include "core/settings_store.h"
#include "platform/paths.h"
#include "setup/name_pattern.h"

namespace setup {

inline constexpr const char* kKnownEmulatorList = "cfg\\exefind.txt";
inline constexpr const char* kSearchFinished = "FINISHED";
inline constexpr const char* kKnownListMissing =
    "cfg\\exefind.txt Not Found: there is no list of emulators to search for.";

struct KnownEmulator {
    std::string name;     // key in Emu_Dirs / Emu_Exes
    std::string pattern;  // file-name pattern; also the value written to Emu_Exes
};

// The records of cfg\exefind.txt in file order; nothing when the file cannot be read.
std::optional<std::vector<KnownEmulator>> loadKnownEmulators(const core::Catalog& catalog);

// All patterns of the list, compiled once. Plain names (the usual case) are looked up in a
// hash table; only wildcard patterns are tried one by one.
class EmulatorMatcher {
public:
    explicit EmulatorMatcher(const std::vector<KnownEmulator>& known);
    // Appends to `out` the indices of the records whose pattern matches `name`, in file order.
    // Records with an empty name or pattern never match.
    void match(std::string_view name, std::vector<std::size_t>& out) const;
    bool empty() const { return literal_.empty() && wild_.empty(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::vector<std::size_t>, Hash, std::equal_to<>> literal_;
    std::vector<std::pair<std::size_t, NamePattern>> wild_;
};

struct SearchHit {
    std::size_t record = 0;   // index into the known-emulator list
    std::string folder;       // native folder holding the file, ending with '/'
};

struct WalkResult {
    bool stopped = false;     // the stop was requested before the walk ended
    std::size_t hits = 0;
    std::size_t folders = 0;  // folders read
    std::size_t entries = 0;  // entries seen, folders included
};

struct WalkCallbacks {
    std::function<void(const SearchHit&)> hit;             // every hit, in walk order
    std::function<void(const std::string&)> folder;        // each folder as it is entered
};

// Walks `nativeRoot` and everything below it (platform::walkPrograms). Stops soon after
// `stop` is requested. `skip` lists the native folders never entered; by default the
// pseudo folders of this machine's mount table (platform::pseudoFoldersHere).
WalkResult walkForEmulators(const std::string& nativeRoot, const EmulatorMatcher& matcher,
                            const WalkCallbacks& callbacks, std::stop_token stop = {},
                            const std::unordered_set<std::string>* skip = nullptr);

// Whether Emu_Dirs + Emu_Exes of `emulator` name an ordinary file: the program Run starts.
bool registeredProgramExists(const core::SettingsStore& store, const std::string& emulator);

// Writes the registry for the hits of one search, on the caller's thread, in hit order.
// Every hit is counted. An emulator whose registered program (Emu_Dirs + Emu_Exes) exists
// when the registrar is made keeps its registration: its hits are counted, never written. A hit writes Emu_Dirs = its stored folder (one trailing "\") and then
// Emu_Exes = the record's pattern, unless a later record of the same emulator name has
// already had a hit: that record's keys must stay, as they would after a walk per record.
class SearchRegistrar {
public:
    SearchRegistrar(const core::SettingsStore& store, std::vector<KnownEmulator> known);
    struct Applied {
        bool written = false;   // both keys saved
        std::string dirsValue;  // Emu_Dirs as written (or as tried, when `saved` failed)
        core::Saved saved;      // the write's outcome; empty file when nothing was tried
    };
    Applied apply(const SearchHit& hit);
    // The hits of one report of the walk, in order. The registry ends as with apply() for each,
    // but an emulator found several times in the batch is written once, with its last hit:
    // every write rewrites the registry file, and a pattern with wildcards can hit often.
    // Gives the number of emulators written.
    std::size_t applyBatch(const std::vector<SearchHit>& hits);
    std::size_t found() const { return found_; }
    // For the window's save notice after each apply() or applyBatch(): the first write that
    // failed, else the last one saved; empty file when nothing was written.
    const core::Saved& saved() const { return saved_; }

private:
    // Counts the hit and decides whether it is written; `dirs` gets the Emu_Dirs value.
    bool admit(const SearchHit& hit, std::string& dirs);
    core::Saved write(const KnownEmulator& k, const std::string& dirs);

    const core::SettingsStore* store_;
    std::vector<KnownEmulator> known_;
    std::unordered_set<std::string> kept_;  // names whose registered program exists
    std::unordered_map<std::string, std::size_t> latestRecord_;  // name -> highest record hit
    std::size_t found_ = 0;
    core::Saved saved_;
};

// Click of "Search": what the window needs before the walk starts.
struct SearchStart {
    bool ok = false;
    std::string message;   // when !ok: tell the user (OK box); nothing is searched
    std::string driveText; // Label9: the first two characters of the drive list's entry
    std::string root;      // native root; empty for a letter on no drive (nothing to walk)
    std::vector<KnownEmulator> known;
};
SearchStart startSearch(const core::Catalog& catalog, const platform::PathMap& paths,
                        const std::string& driveEntry);

// The walk on a worker thread. The worker collects hits and the folder it is in; `wake` is
// called on the worker thread when there is news and must only arrange for `collect` to run
// on the caller's thread. Wakes are coalesced (none until `collect` has run) and folder-only
// news comes at most every `interval`.
class BackgroundSearch {
public:
    BackgroundSearch(std::string nativeRoot, const std::vector<KnownEmulator>& known,
                     std::function<void()> wake,
                     std::chrono::milliseconds interval = std::chrono::milliseconds(50));
    ~BackgroundSearch();  // stops the walk and waits for the worker
    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

    void start();
    // Asks the walk to end and waits for the worker. Hits found before stay to be collected.
    void stop();

    struct Batch {
        std::vector<SearchHit> hits;  // found since the last collect, in walk order
        std::string folder;           // native folder the walk is in (or was in last)
        bool done = false;            // the worker has ended; nothing more will come
        WalkResult result;            // when done
    };
    Batch collect();
    // Blocks until the worker has ended (tests, and a caller without an event loop).
    void wait();

private:
    void post(bool urgent);

    std::string root_;
    EmulatorMatcher matcher_;
    std::function<void()> wake_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable doneCv_;
    std::vector<SearchHit> hits_;
    std::string folder_;
    bool done_ = false;
    WalkResult result_;
    std::atomic<bool> wakePending_{false};
    std::chrono::steady_clock::time_point lastWake_{};
    std::jthread worker_;
};

}  // namespace setup
