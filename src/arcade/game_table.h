#pragma once
// The Arcade(m) game list as a table: the tab's entries with each set's machine facts and the
// user's own marks and plays, narrowed by the view (every game, favourites, recent), the
// filters and the search box, and ordered by a column.
//
// The table keeps positions into the tab's own columns (TabState::entries and romSets) and
// works every cell out when it is asked for, so a 450,000-entry view costs four bytes an
// entry here. Entries of one emulator are keyed by that emulator; combined entries
// ("Pac-Man (Midway) (Mame)", "All Emus" and categories) by the emulator named at their end.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arcade/arcade_tab.h"
#include "arcade/search_filter.h"
#include "facts/filter.h"
#include "personal/personal.h"

namespace arcade {

enum class GameView { All, Favourites, Recent };

// The star next to the name, where the eye and the mouse are.
enum class GameColumn : int { Game, Favourite, Set, Year, Manufacturer, Status, Plays, PlayTime, LastPlayed };
inline constexpr int kGameColumns = 9;
// The header caption of a column.
const char* columnCaption(GameColumn column);

// The view's name as remembered and shown ("" for every game, "Favourites", "Recent").
const char* viewName(GameView view);
GameView viewNamed(std::string_view name);

// What the user asked the list to show.
struct TableQuery {
    GameView view = GameView::All;
    facts::Filter filter;
    std::string search;
    GameColumn sort = GameColumn::Game;  // Game ascending: the list's own order
    bool descending = false;
    bool operator==(const TableQuery&) const = default;
};

// The facts of an emulator's sets, null when it has none.
using FactsOf = std::function<const facts::Summary*(const std::string& emulator)>;

// The emulator of a combined entry: the name in the last brackets; empty when there are none.
std::string_view combinedEmulator(std::string_view entry);

class GameTable {
public:
    // The tab's list was replaced. `s` must outlive the table or the next reset.
    void reset(const TabState& s, const FactsOf& factsOf);
    // The entries to show for `q`, as positions into the tab's entries, in the order to show.
    // `mine` null: no favourites and no plays (the views Favourites and Recent are empty).
    const std::vector<std::uint32_t>& rows(const TableQuery& q, const personal::Personal* mine);
    const std::vector<std::uint32_t>& rows() const { return rows_; }

    // A cell's text: UTF-8, except the Game column which is the entry's own bytes.
    std::string cell(std::uint32_t entry, GameColumn column, const personal::Personal* mine) const;
    // The key of an entry for the favourites and the plays: its emulator and rom set name.
    personal::KeyView key(std::uint32_t entry) const;
    // The facts of an entry; unknown when its emulator has none or does not list the set.
    facts::SetRef ref(std::uint32_t entry) const { return entry < refs_.size() ? refs_[entry] : facts::SetRef{}; }
    // Entries whose facts are known, and the facts they come from (each once).
    std::size_t known() const { return known_; }
    const std::vector<const facts::Summary*>& summaries() const { return summaries_; }
    std::size_t size() const { return s_ ? s_->entries.size() : 0; }

private:
    std::vector<std::uint32_t> matching(const TableQuery& q) const;
    void keepView(GameView view, const personal::Personal* mine);
    void order(GameColumn column, bool descending, const personal::Personal* mine);

    const TabState* s_ = nullptr;
    std::vector<facts::SetRef> refs_;
    // The emulator of each entry of a combined list, as an index into emulatorNames_.
    std::vector<std::uint16_t> emulatorOf_;
    std::vector<std::string> emulatorNames_;
    SearchIndex search_;
    std::size_t known_ = 0;
    std::vector<const facts::Summary*> summaries_;
    std::vector<std::uint32_t> rows_;
};

// "1:02:03" for a play time in milliseconds; "" for none.
std::string playTimeText(std::int64_t ms);

}  // namespace arcade
