#include "arcade/search_filter.h"

#include <string.h>

namespace arcade {

namespace {

// ASCII letters to lower case; the two separator bytes of the buffer become blanks so an
// entry never matches across its fields or into the next entry.
inline char fold(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
    if (c == '\n' || c == '\x01') return ' ';
    return c;
}

char* appendFolded(char* out, std::string_view s) {
    for (char c : s) *out++ = fold(c);
    return out;
}

}  // namespace

std::string_view descriptionOf(std::string_view entry, bool combined) {
    if (!combined) return entry;
    const std::size_t cut = entry.rfind(" (");
    return cut == std::string_view::npos ? entry : entry.substr(0, cut);
}

SearchIndex::SearchIndex(const std::vector<std::string>& entries,
                         const std::vector<std::string>& romSets, bool combined) {
    build(entries, romSets, combined);
}

SearchIndex::SearchIndex(const TextColumn& entries, const TextColumn& romSets, bool combined)
    : entries_(&entries), romSets_(&romSets), combined_(combined) {}

std::size_t SearchIndex::size() const {
    if (entries_) return entries_->size();
    return starts_.empty() ? 0 : starts_.size() - 1;
}

template <typename Column>
void SearchIndex::build(const Column& entries, const Column& romSets, bool combined) const {
    std::size_t bytes = 0;
    for (std::string_view e : entries) bytes += descriptionOf(e, combined).size() + 2;
    for (std::size_t i = 0; i < romSets.size() && i < entries.size(); ++i) bytes += std::string_view(romSets[i]).size();
    folded_.resize(bytes);
    starts_.reserve(entries.size() + 1);
    char* out = folded_.data();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        starts_.push_back(static_cast<std::uint32_t>(out - folded_.data()));
        out = appendFolded(out, descriptionOf(entries[i], combined));
        *out++ = '\x01';
        if (i < romSets.size()) out = appendFolded(out, romSets[i]);
        *out++ = '\n';
    }
    folded_.resize(static_cast<std::size_t>(out - folded_.data()));
    starts_.push_back(static_cast<std::uint32_t>(folded_.size()));
}

std::vector<std::uint32_t> SearchIndex::match(std::string_view text) const {
    if (entries_) {
        build(*entries_, *romSets_, combined_);
        entries_ = nullptr;
    }
    std::vector<std::uint32_t> out;
    const std::size_t n = size();
    if (text.find_first_not_of(' ') == std::string_view::npos) {
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint32_t>(i);
        return out;
    }
    if (text.find('\n') != std::string_view::npos || text.find('\x01') != std::string_view::npos)
        return out;
    std::string needle;
    needle.reserve(text.size());
    for (char c : text) needle += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;

    const char* base = folded_.data();
    const std::size_t total = folded_.size();
    std::size_t pos = 0;
    std::size_t entry = 0;
    while (pos < total) {
        const void* hit = ::memmem(base + pos, total - pos, needle.data(), needle.size());
        if (!hit) break;
        const std::size_t at = static_cast<const char*>(hit) - base;
        // Hits come in ascending order: walk the entry starts forward to the hit's entry.
        while (starts_[entry + 1] <= at) ++entry;
        out.push_back(static_cast<std::uint32_t>(entry));
        pos = starts_[entry + 1];  // one hit per entry is enough
        ++entry;
        if (entry >= n) break;
    }
    return out;
}

}  // namespace arcade
