#pragma once
// The History window's contents: four facts about the selected game from the fact files,
// and the game's entry of "history.dat".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_store.h"
#include "platform/paths.h"

namespace arcade {

inline constexpr const char* kHistoryFile = "history.dat";
inline constexpr const char* kNoData = "No Data";
inline constexpr const char* kUnknown = core::settings::kUnknownFact;

// A full history file is some 40 MB; a file over this cap is not read at all, and the window
// says so instead of taking the time and memory a wrong file would cost.
inline constexpr std::uint64_t kHistoryLimit = 512ull << 20;
// A line of the history is a paragraph of a few kilobytes. A longer one (a file without line
// breaks) is skipped as a whole, never gathered: its items give no rows and no header.
inline constexpr std::size_t kHistoryLineBytes = 256u << 10;
// The one row shown for a history file over kHistoryLimit.
inline constexpr const char* kHistoryTooLarge =
    "history.dat is larger than 512 MB, the most the launcher reads: no history is shown.";

struct Facts {
    std::string category;  // Label3 ("Game Type:")
    std::string rating;    // Label8 ("Rating:")
    std::string version;   // Label5 ("Mame ver:")
    std::string driver;    // Label9 ("Driver:")
};

// Each fact under the game's own rom set name (never the parent's), size 50, from the first
// of its four files ("cfg\cat.ini" .. "cfg\cat4.ini", "rat", "ver", "drv") that gives a value
// other than "unknown"; "unknown" when none does.
Facts readFacts(const core::SettingsStore& store, const std::string& romSet);

// The rows of "history.dat" for the game `romSet` and its parent `parent`, by reading the
// file item by item (items split as the catalog reader splits fields) with this state:
//   an item "$icon=" + romSet or "$icon=" + parent empties the rows and starts an entry;
//   "$end" ends it; "$data" inside an entry starts its text; after it every item other than
//   "$data", "" and "$bio" is a row.
// So the later of two matching entries wins, an entry without "$end" runs on into the next
// ones, and a line with commas gives one row per piece. The rows start as the single row
// "No Data". When the file cannot be read to its end, the rows gathered so far are kept; a
// file over kHistoryLimit is not read (its rows are "No Data"), a line over
// kHistoryLineBytes is passed over.
// Rows are the file's bytes; see historyView for display text.
std::vector<std::string> historyRows(const std::string& nativeFile, const std::string& romSet,
                                     const std::string& parent);
// The same rows of a history text held in memory.
std::vector<std::string> historyRowsOf(std::string_view bytes, const std::string& romSet,
                                       const std::string& parent);

// The same rows, without reading the whole file on every selection. The first call for a
// file reads it once and records, for each name of a "$icon=" item, where its last header
// is; later calls read only from the later of the two headers to its "$end". The index is
// keyed by the file's path, size and modification time, and is read anew when any of them
// changes. Rows are identical to historyRows() for every input.
struct HistorySource;

class HistoryIndex {
public:
    std::vector<std::string> rows(const std::string& nativeFile, const std::string& romSet,
                                  const std::string& parent);
    // The same over a history text held in memory: the index is made at the first call and
    // answers later calls about the same text (clear() before asking about another).
    std::vector<std::string> rowsOf(std::string_view bytes, const std::string& romSet,
                                    const std::string& parent);

    bool ready() const { return ready_; }  // an index is held
    void clear();

private:
    struct Key {
        std::string path;
        std::uint64_t size = 0;
        std::int64_t mtime = 0;  // nanoseconds
        bool inMemory = false;
        bool operator==(const Key&) const = default;
    };

    // A slot of the index: the hash of a header's name (0: empty) and where its last header
    // stands (`at`). Names are not kept: the header is read anyway to give the rows, and there it is
    // checked to be the one asked for (two names of one hash fall back to the whole read).
    // `at`: the byte offset of the header's line above kItemBits, the header's item number
    // within the line below (a line is at most kHistoryLineBytes, so it has fewer items than
    // that). So the later of two headers has the greater `at`.
    static constexpr int kItemBits = 20;
    static_assert(kHistoryLineBytes < (1u << kItemBits));
    struct Slot {
        std::uint64_t hash = 0;
        std::uint64_t at = 0;
    };

    bool build(const HistorySource& source, const Key& key, const std::string& romSet,
               const std::string& parent, std::vector<std::string>& rowsOut);
    void insert(std::uint64_t hash, std::uint64_t at);
    const Slot* find(std::string_view name) const;
    // The rows of the entry whose header is at `at` (a Slot's); gives false when the file cannot be
    // read there, and sets `isHeader` to whether the item there is "$icon=" + `name`.
    bool rowsFrom(const HistorySource& source, std::uint64_t at, std::string_view name, bool& isHeader,
                  std::vector<std::string>& out) const;
    std::vector<std::string> rowsFor(const HistorySource& source, const Key& key, const std::string& romSet,
                                     const std::string& parent);

    bool ready_ = false;
    Key key_;
    // Open addressing over flat slots, at most half full: at 450,000 names a node per name
    // (a hash map of strings) cost fresh pages and cache misses that made the first selection
    // grow far faster than the file.
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// What the History window shows after a selection.
struct HistoryView {
    Facts facts;                    // display text (UTF-8)
    std::vector<std::string> rows;  // List1, display text (UTF-8), in order
};

// The whole show-history operation: facts for `romSet`, and the rows of "history.dat" in the
// install folder when a file of exactly that name is listed there (else "No Data"; a file
// over kHistoryLimit gives the single row kHistoryTooLarge).
// `index` may be null (every call then reads the file whole).
HistoryView historyView(const core::SettingsStore& store, const std::string& romSet,
                        const std::string& parent, HistoryIndex* index);

// The "History Box" check box: writes "yes" or "no" under `History`; says whether it was saved.
[[nodiscard]] core::Saved saveHistoryOption(const core::SettingsStore& store, bool ticked);

}  // namespace arcade
