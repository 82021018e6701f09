#pragma once
// The filters of the Arcade(m) game list, as a value with a match function.
//
// They apply on top of every view (one emulator, "All Emus", "Available", a category, the
// search box). A set whose facts are known is hidden when the user asked to hide its kind:
// clones, BIOS sets, mechanical sets, sets that do not work (driver status preliminary;
// imperfect ones stay), sets outside the year range, sets of another manufacturer. Devices
// (sets the emulator cannot run) are never listed once facts exist. A set without facts
// (another emulator's, or before the first build) passes every filter, so with nothing
// ticked and no facts the list is what it always was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "facts/summary.h"

namespace facts {

struct Filter {
    bool hideClones = false;
    bool hideBios = false;
    bool hideMechanical = false;
    bool hideNotWorking = false;
    // A set passes when every year its year text allows lies in the range ("198?" passes
    // 1980-1989, not 1980-1985); an unknown year passes only an open range. 0: open end.
    int yearFrom = 0;
    int yearTo = 0;
    std::string manufacturer;  // exact; empty: any

    bool operator==(const Filter&) const = default;
    // Anything beyond the default (which still hides devices).
    bool active() const { return *this != Filter{}; }
};

// The "Hide:" check boxes, one row each: caption, object name, the field it sets.
struct HideOption {
    const char* caption;
    const char* objectName;
    bool Filter::*field;
};
inline constexpr HideOption kHideOptions[] = {
    {"Clones", "chkHideClones", &Filter::hideClones},
    {"BIOS", "chkHideBios", &Filter::hideBios},
    {"Mechanical", "chkHideMechanical", &Filter::hideMechanical},
    {"Not working", "chkHideNotWorking", &Filter::hideNotWorking},
};

struct SetRef;

// The filter for one summary, with the manufacturer looked up once.
class FilterMatch {
public:
    FilterMatch(const Filter& filter, const Summary& summary);
    // Here, so a pass over a view's entries can take it inline. Without branches: which
    // sets pass is as random as the list, and a mispredicted branch per set would cost
    // more than every test together.
    bool operator()(std::uint32_t set) const {
        const SetFacts& s = summary_->at(set);
        const bool kind = (s.flags & hideFlags_) == 0;
        const bool works = !(hideNotWorking_ & (s.status == DriverStatus::Preliminary));
        const bool year = (!yearLimited_) | ((s.yearLow != 0) & (s.yearLow >= from_) & (s.yearHigh <= to_));
        const bool maker = (!manufacturerLimited_) | (s.manufacturer == manufacturer_);
        return kind & works & year & maker;
    }

    // Marks keep[i] for the entries from `from` on that belong to this summary, up to the
    // first that does not (or `end`); gives where it stopped.
    std::size_t run(const SetRef* entries, std::size_t from, std::size_t end, std::uint8_t* keep) const;

private:
    const Summary* summary_;
    std::uint8_t hideFlags_ = kDevice;
    bool hideNotWorking_;
    std::uint16_t from_, to_;
    bool yearLimited_;
    bool manufacturerLimited_;
    std::uint32_t manufacturer_;
};

bool matches(const Filter& filter, const Summary& summary, std::uint32_t set);

// The facts of one list entry: which summary, which set; summary null when none is known.
struct SetRef {
    const Summary* summary = nullptr;
    std::uint32_t set = kNoSet;
    bool known() const { return summary != nullptr; }
};

// The positions, ascending, of the entries that pass.
std::vector<std::uint32_t> filterEntries(const std::vector<SetRef>& entries, const Filter& filter);

// The filter as one settings value and back: "hide=clones,bios,mechanical,notworking;
// years=1980-1989;manufacturer=Namco". Unknown parts are ignored; the manufacturer comes
// last and takes the rest of the text, so it may hold any character but a line break.
std::string filterText(const Filter& filter);
Filter parseFilter(std::string_view text);

// The manufacturers of the summary's listable sets (devices left out), sorted without
// regard to case, each once: the manufacturer choice.
std::vector<std::string> manufacturerChoices(const Summary& summary);

}  // namespace facts
