#include "arcade/game_table.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "core/text.h"
#include "facts/display.h"
#include "platform/clock.h"

namespace arcade {

namespace {

constexpr const char* kCaptions[kGameColumns] = {"Game",   "\u2605", "Set",  "Year",       "Manufacturer",
                                                 "Status", "Plays",  "Time", "Last played"};

// Good first, then imperfect and preliminary; sets whose status is not known last.
int statusRank(facts::DriverStatus s) {
    switch (s) {
        case facts::DriverStatus::Good: return 0;
        case facts::DriverStatus::Imperfect: return 1;
        case facts::DriverStatus::Preliminary: return 2;
        default: return 3;
    }
}

// Known facts before unknown ones whichever way the column is ordered: a column of years
// sorted either way starts with years, not with the blanks of another emulator's games.
template <typename Less>
bool knownFirst(const facts::SetRef& a, const facts::SetRef& b, bool descending, Less less) {
    if (a.known() != b.known()) return a.known();
    if (!a.known()) return false;
    return descending ? less(b, a) : less(a, b);
}

}  // namespace

const char* columnCaption(GameColumn column) {
    const int i = static_cast<int>(column);
    return i >= 0 && i < kGameColumns ? kCaptions[i] : "";
}

const char* viewName(GameView view) {
    switch (view) {
        case GameView::Favourites: return "Favourites";
        case GameView::Recent: return "Recent";
        default: return "";
    }
}

GameView viewNamed(std::string_view name) {
    if (name == "Favourites") return GameView::Favourites;
    if (name == "Recent") return GameView::Recent;
    return GameView::All;
}

std::string_view combinedEmulator(std::string_view entry) {
    if (entry.size() < 4 || entry.back() != ')') return {};
    const std::size_t open = entry.rfind(" (");
    if (open == std::string_view::npos) return {};
    return entry.substr(open + 2, entry.size() - open - 3);
}

std::string playTimeText(std::int64_t ms) {
    if (ms <= 0) return {};
    const std::int64_t s = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

void GameTable::reset(const TabState& s, const FactsOf& factsOf) {
    s_ = &s;
    rows_.clear();
    emulatorOf_.clear();
    emulatorNames_.clear();
    known_ = 0;
    summaries_.clear();
    const std::size_t n = s.entries.size();
    // Filled at the first entry with facts: a list without any costs nothing here.
    refs_.clear();
    refs_.shrink_to_fit();
    search_ = SearchIndex(s.entries, s.romSets, s.allEmus);

    std::unordered_map<std::string, std::uint16_t> index;
    std::vector<const facts::Summary*> summaries;
    auto emulatorIndex = [&](std::string_view name) -> std::uint16_t {
        auto it = index.find(std::string(name));
        if (it != index.end()) return it->second;
        const auto i = static_cast<std::uint16_t>(std::min<std::size_t>(emulatorNames_.size(), 0xffff));
        if (i == 0xffff) return i;  // more emulators than any list holds: the rest share no facts
        emulatorNames_.emplace_back(name);
        summaries.push_back(factsOf ? factsOf(emulatorNames_.back()) : nullptr);
        if (summaries.back()) summaries_.push_back(summaries.back());
        index.emplace(emulatorNames_.back(), i);
        return i;
    };
    if (s.allEmus) emulatorOf_.resize(n);
    else emulatorIndex(s.emulator);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint16_t e = s.allEmus ? emulatorIndex(combinedEmulator(s.entries[i])) : 0;
        if (s.allEmus) emulatorOf_[i] = e;
        const facts::Summary* summary = e < summaries.size() ? summaries[e] : nullptr;
        if (!summary || i >= s.romSets.size()) continue;
        const std::uint32_t set = summary->find(s.romSets[i]);
        if (set == facts::kNoSet) continue;
        if (refs_.empty()) refs_.assign(n, facts::SetRef{});
        refs_[i] = facts::SetRef{summary, set};
        ++known_;
    }
}

personal::KeyView GameTable::key(std::uint32_t entry) const {
    if (!s_ || entry >= s_->entries.size()) return {};
    const std::string_view set = entry < s_->romSets.size() ? s_->romSets[entry] : std::string_view();
    if (emulatorOf_.empty()) return {s_->emulator, set};
    const std::uint16_t e = emulatorOf_[entry];
    return {e < emulatorNames_.size() ? std::string_view(emulatorNames_[e]) : std::string_view(), set};
}

std::vector<std::uint32_t> GameTable::matching(const TableQuery& q) const {
    std::vector<std::uint32_t> found;
    const std::size_t n = size();
    if (q.search.find_first_not_of(' ') != std::string::npos) {
        found = search_.match(q.search);
    } else {
        found.resize(n);
        for (std::size_t i = 0; i < n; ++i) found[i] = static_cast<std::uint32_t>(i);
    }
    if (known_ == 0) return found;
    // Devices are never listed once facts exist; the user's filters come on top. One match
    // per summary, made once.
    std::vector<std::pair<const facts::Summary*, facts::FilterMatch>> matches;
    auto keep = [&](std::uint32_t i) {
        const facts::SetRef& r = refs_[i];
        if (!r.known()) return true;
        for (auto& [summary, match] : matches)
            if (summary == r.summary) return match(r.set);
        matches.emplace_back(r.summary, facts::FilterMatch(q.filter, *r.summary));
        return matches.back().second(r.set);
    };
    std::erase_if(found, [&](std::uint32_t i) { return !keep(i); });
    return found;
}

void GameTable::keepView(GameView view, const personal::Personal* mine) {
    if (view == GameView::All) return;
    if (!mine) {
        rows_.clear();
        return;
    }
    if (view == GameView::Favourites) {
        std::erase_if(rows_, [&](std::uint32_t i) { return !mine->favourites().contains(key(i)); });
        return;
    }
    // Recent: the games played, last played first.
    std::vector<std::pair<std::int64_t, std::uint32_t>> played;
    for (std::uint32_t i : rows_)
        if (const personal::PlayTotals* t = mine->plays().totals(key(i))) played.emplace_back(t->lastMs, i);
    std::stable_sort(played.begin(), played.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    rows_.clear();
    for (const auto& p : played) rows_.push_back(p.second);
}

void GameTable::order(GameColumn column, bool descending, const personal::Personal* mine) {
    if (column == GameColumn::Game) {
        if (descending) std::reverse(rows_.begin(), rows_.end());
        return;
    }
    auto totalsOf = [&](std::uint32_t i) -> personal::PlayTotals {
        const personal::PlayTotals* t = mine ? mine->plays().totals(key(i)) : nullptr;
        return t ? *t : personal::PlayTotals{};
    };
    // A sort key per row, then one stable sort: equal rows keep the list's order.
    std::function<bool(std::uint32_t, std::uint32_t)> less;
    switch (column) {
        case GameColumn::Set:
            less = [&](std::uint32_t a, std::uint32_t b) { return core::lessNoCase(key(a).item, key(b).item); };
            break;
        case GameColumn::Year:
            less = [&](std::uint32_t a, std::uint32_t b) {
                return knownFirst(ref(a), ref(b), descending, [](const facts::SetRef& x, const facts::SetRef& y) {
                    if (x.summary == y.summary) return facts::yearLess(*x.summary, x.set, y.set);
                    return x.summary->year(x.set) < y.summary->year(y.set);
                });
            };
            break;
        case GameColumn::Manufacturer:
            less = [&](std::uint32_t a, std::uint32_t b) {
                return knownFirst(ref(a), ref(b), descending, [](const facts::SetRef& x, const facts::SetRef& y) {
                    return core::lessNoCase(x.summary->manufacturer(x.set), y.summary->manufacturer(y.set));
                });
            };
            break;
        case GameColumn::Status:
            less = [&](std::uint32_t a, std::uint32_t b) {
                return knownFirst(ref(a), ref(b), descending, [](const facts::SetRef& x, const facts::SetRef& y) {
                    return statusRank(x.summary->at(x.set).status) < statusRank(y.summary->at(y.set).status);
                });
            };
            break;
        case GameColumn::Favourite:
            less = [&](std::uint32_t a, std::uint32_t b) {
                return mine && mine->favourites().contains(key(a)) && !mine->favourites().contains(key(b));
            };
            break;
        case GameColumn::Plays:
            less = [&](std::uint32_t a, std::uint32_t b) { return totalsOf(a).plays > totalsOf(b).plays; };
            break;
        case GameColumn::PlayTime:
            less = [&](std::uint32_t a, std::uint32_t b) { return totalsOf(a).totalMs > totalsOf(b).totalMs; };
            break;
        default:  // LastPlayed
            less = [&](std::uint32_t a, std::uint32_t b) { return totalsOf(a).lastMs > totalsOf(b).lastMs; };
            break;
    }
    // Descending keeps ties in the list's order too; the fact columns turn round themselves,
    // keeping the sets without facts last.
    const bool facts = column == GameColumn::Year || column == GameColumn::Manufacturer || column == GameColumn::Status;
    if (descending && !facts) std::stable_sort(rows_.begin(), rows_.end(), [&](auto a, auto b) { return less(b, a); });
    else std::stable_sort(rows_.begin(), rows_.end(), less);
}

const std::vector<std::uint32_t>& GameTable::rows(const TableQuery& q, const personal::Personal* mine) {
    rows_ = matching(q);
    keepView(q.view, mine);
    // Recent has its own order (last played first) unless the user picked a column.
    if (q.view != GameView::Recent || q.sort != GameColumn::Game || q.descending) order(q.sort, q.descending, mine);
    return rows_;
}

std::string GameTable::cell(std::uint32_t entry, GameColumn column, const personal::Personal* mine) const {
    if (!s_ || entry >= s_->entries.size()) return {};
    const facts::SetRef r = ref(entry);
    auto fact = [&](facts::Column c) { return r.known() ? facts::columnText(*r.summary, r.set, c) : std::string(); };
    const personal::PlayTotals* t = nullptr;
    if (mine && column >= GameColumn::Plays) t = mine->plays().totals(key(entry));
    switch (column) {
        case GameColumn::Game: return std::string(s_->entries[entry]);
        case GameColumn::Set: return std::string(key(entry).item);
        case GameColumn::Year: return fact(facts::Column::Year);
        case GameColumn::Manufacturer: return fact(facts::Column::Manufacturer);
        case GameColumn::Status: return fact(facts::Column::Status);
        case GameColumn::Favourite: return mine && mine->favourites().contains(key(entry)) ? "\u2605" : "";
        case GameColumn::Plays: return t && t->plays > 0 ? std::to_string(t->plays) : std::string();
        case GameColumn::PlayTime: return t ? playTimeText(t->totalMs) : std::string();
        case GameColumn::LastPlayed: return t ? platform::localTimeText(t->lastMs) : std::string();
    }
    return {};
}

}  // namespace arcade
