#include "arcade/text_column.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace arcade {

TextColumn::TextColumn(const std::vector<std::string>& texts) {
    std::size_t bytes = 0;
    for (const auto& t : texts) bytes += t.size();
    reserve(texts.size(), bytes);
    for (const auto& t : texts) push_back(t);
}

void TextColumn::reserve(std::size_t count, std::size_t bytes) {
    spans_.reserve(count);
    bytes_.reserve(bytes);
}

void TextColumn::endText(std::size_t begin) {
    // Lists are read up to 128 MB, far inside what four-byte offsets reach.
    if (bytes_.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text column over 4 GB");
    spans_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(bytes_.size() - begin)});
}

void TextColumn::push_back(std::string_view text) {
    const std::size_t begin = bytes_.size();
    bytes_.append(text);
    endText(begin);
}

void TextColumn::push_joined(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    const std::size_t begin = bytes_.size();
    bytes_.append(a);
    bytes_.append(b);
    bytes_.append(c);
    bytes_.append(d);
    endText(begin);
}

void TextColumn::clear() {
    bytes_.clear();
    spans_.clear();
}

void TextColumn::shrink_to_fit() {
    bytes_.shrink_to_fit();
    spans_.shrink_to_fit();
}

std::vector<std::string> TextColumn::toStrings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::string_view t : *this) out.emplace_back(t);
    return out;
}

void TextColumn::reorder(const std::vector<std::uint32_t>& order) {
    std::vector<Span> spans;
    spans.reserve(order.size());
    for (std::uint32_t i : order) spans.push_back(spans_[i]);
    spans_ = std::move(spans);
}

bool operator==(const TextColumn& a, const TextColumn& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool operator==(const TextColumn& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void PrintTo(const TextColumn& c, std::ostream* os) {
    *os << "{";
    for (std::size_t i = 0; i < c.size(); ++i) *os << (i ? ", " : "") << '"' << c[i] << '"';
    *os << "}";
}

}  // namespace arcade
