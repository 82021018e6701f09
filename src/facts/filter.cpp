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

std::vector<std::uint32_t> filterEntries(const std::vector<SetRef>& entries, const Filter& filter) {
    // Every position is written and the count moves on only for those that pass: no branch
    // on the outcome.
    std::vector<std::uint32_t> out(entries.size());
    std::size_t n = 0;
    // One match per summary met; a view rarely mixes more than two or three emulators' facts.
    std::vector<std::pair<const Summary*, FilterMatch>> matchers;
    const Summary* lastSummary = nullptr;
    const FilterMatch* last = nullptr;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const SetRef& e = entries[i];
        out[n] = i;
        if (!e.summary || e.set == kNoSet) {
            ++n;
            continue;
        }
        if (e.summary != lastSummary) {
            auto it = std::find_if(matchers.begin(), matchers.end(), [&](auto& m) { return m.first == e.summary; });
            if (it == matchers.end()) {
                matchers.emplace_back(e.summary, FilterMatch(filter, *e.summary));
                it = matchers.end() - 1;
            }
            lastSummary = e.summary;
            last = &it->second;
        }
        n += (*last)(e.set);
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
