#include "facts/filter.h"

#include <algorithm>
#include <charconv>

namespace facts {

namespace {

// The filter's hide words in its text form, in the order of kHideOptions.
constexpr const char* kHideWords[] = {"clones", "bios", "mechanical", "notworking"};
static_assert(std::size(kHideWords) == std::size(kHideOptions));

std::uint16_t clampYear(int y, std::uint16_t open) {
    return y <= 0 ? open : static_cast<std::uint16_t>(std::min(y, 0xffff));
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool caseBlindLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return fold(x) < fold(y); });
}

int parseYear(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v > 0 && v < 10000 ? v : 0;
}

}  // namespace

FilterMatch::FilterMatch(const Filter& f, const Summary& s)
    : summary_(&s),
      hideNotWorking_(f.hideNotWorking),
      from_(clampYear(f.yearFrom, 0)),
      to_(clampYear(f.yearTo, 0xffff)),
      yearLimited_(f.yearFrom > 0 || f.yearTo > 0),
      manufacturerLimited_(!f.manufacturer.empty()),
      manufacturer_(f.manufacturer.empty() ? kNoSet : s.manufacturerIndex(f.manufacturer)) {
    if (f.hideClones) hideFlags_ |= kClone;
    if (f.hideBios) hideFlags_ |= kBios;
    if (f.hideMechanical) hideFlags_ |= kMechanical;
}

bool matches(const Filter& filter, const Summary& summary, std::uint32_t set) {
    return FilterMatch(filter, summary)(set);
}

// The test of each set works on local copies of the filter's values: the bytes written
// to `keep` could otherwise, for all the compiler knows, change them, and every set would
// read them again. Each step depends on nothing an earlier one wrote, so the processor
// overlaps the reads of many entries' facts (scattered: the view is in description order).
std::size_t FilterMatch::run(const SetRef* entries, std::size_t from, std::size_t end, std::uint8_t* keep) const {
    const Summary* const summary = summary_;
    const std::size_t count = summary->size();
    const SetFacts* const records = count ? &summary->at(0) : nullptr;
    const std::uint8_t hide = hideFlags_;
    const bool notWorking = hideNotWorking_, years = yearLimited_, makers = manufacturerLimited_;
    const std::uint16_t lo = from_, hi = to_;
    const std::uint32_t maker = manufacturer_;
    std::size_t i = from;
    constexpr std::size_t kAhead = 16;  // the facts of a later entry are asked for early
    for (; i < end && entries[i].summary == summary; ++i) {
        if (i + kAhead < end && entries[i + kAhead].set < count) __builtin_prefetch(records + entries[i + kAhead].set);
        const std::uint32_t set = entries[i].set;
        if (set >= count) {  // kNoSet: no facts for this entry
            keep[i] = 1;
            continue;
        }
        const SetFacts& s = records[set];
        const bool kind = (s.flags & hide) == 0;
        const bool works = !(notWorking & (s.status == DriverStatus::Preliminary));
        const bool year = (!years) | ((s.yearLow != 0) & (s.yearLow >= lo) & (s.yearHigh <= hi));
        const bool made = (!makers) | (s.manufacturer == maker);
        keep[i] = kind & works & year & made;
    }
    return i;
}

std::vector<std::uint32_t> filterEntries(const std::vector<SetRef>& entries, const Filter& filter) {
    std::vector<std::uint8_t> keep(entries.size());
    // One match per summary met; a view rarely mixes more than two or three emulators' facts.
    std::vector<std::pair<const Summary*, FilterMatch>> matchers;
    for (std::size_t i = 0; i < entries.size();) {
        const Summary* s = entries[i].summary;
        if (!s) {
            keep[i++] = 1;
            continue;
        }
        auto it = std::find_if(matchers.begin(), matchers.end(), [&](auto& m) { return m.first == s; });
        if (it == matchers.end()) {
            matchers.emplace_back(s, FilterMatch(filter, *s));
            it = matchers.end() - 1;
        }
        i = it->second.run(entries.data(), i, entries.size(), keep.data());
    }
    std::vector<std::uint32_t> out(entries.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        out[n] = static_cast<std::uint32_t>(i);
        n += keep[i];
    }
    out.resize(n);
    return out;
}

std::string filterText(const Filter& f) {
    std::string hide;
    for (std::size_t i = 0; i < std::size(kHideOptions); ++i) {
        if (!(f.*kHideOptions[i].field)) continue;
        if (!hide.empty()) hide += ',';
        hide += kHideWords[i];
    }
    std::string out = "hide=" + hide;
    out += ";years=" + (f.yearFrom > 0 ? std::to_string(f.yearFrom) : std::string()) + "-" +
           (f.yearTo > 0 ? std::to_string(f.yearTo) : std::string());
    out += ";manufacturer=" + f.manufacturer;
    return out;
}

Filter parseFilter(std::string_view text) {
    Filter f;
    while (!text.empty()) {
        if (text.substr(0, 13) == "manufacturer=") {
            f.manufacturer = std::string(text.substr(13, text.find_first_of("\r\n", 13) - 13));
            break;
        }
        const std::size_t semi = text.find(';');
        const std::string_view part = text.substr(0, semi);
        text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 1);
        if (part.substr(0, 5) == "hide=") {
            std::string_view words = part.substr(5);
            while (!words.empty()) {
                const std::size_t comma = words.find(',');
                const std::string_view w = words.substr(0, comma);
                words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
                for (std::size_t i = 0; i < std::size(kHideOptions); ++i)
                    if (w == kHideWords[i]) f.*kHideOptions[i].field = true;
            }
        } else if (part.substr(0, 6) == "years=") {
            const std::string_view range = part.substr(6);
            const std::size_t dash = range.find('-');
            f.yearFrom = parseYear(range.substr(0, dash));
            if (dash != std::string_view::npos) f.yearTo = parseYear(range.substr(dash + 1));
        }
    }
    return f;
}

std::vector<std::string> manufacturerChoices(const Summary& summary) {
    // Only makers of sets that can be listed: a maker of devices alone would empty the list.
    std::vector<bool> listed(summary.manufacturerCount(), false);
    for (std::uint32_t i = 0; i < summary.size(); ++i)
        if (!(summary.at(i).flags & kDevice)) listed[summary.at(i).manufacturer] = true;
    std::vector<std::string> out;
    for (std::uint32_t m = 0; m < summary.manufacturerCount(); ++m)
        if (listed[m] && !summary.manufacturerText(m).empty()) out.emplace_back(summary.manufacturerText(m));
    std::sort(out.begin(), out.end(), caseBlindLess);
    return out;
}

}  // namespace facts
