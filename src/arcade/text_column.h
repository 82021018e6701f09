#pragma once
// A column of texts (the entries of a game list view, their rom set names) kept back to back
// in one buffer, with where each text lies: a 450,000-entry view costs its bytes and eight
// bytes an entry, where one string object each would cost some fifty more and a heap block
// apiece. Putting the column in another order moves those eight bytes, not the texts.
// Texts are bytes; any byte, NUL included, is kept.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace arcade {

class TextColumn {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TextColumn* c, std::size_t i) : c_(c), i_(i) {}
        std::string_view operator*() const { return (*c_)[i_]; }
        std::string_view operator[](difference_type n) const { return (*c_)[i_ + n]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++i_; return t; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { auto t = *this; --i_; return t; }
        const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const TextColumn* c_ = nullptr;
        std::size_t i_ = 0;
    };
    using value_type = std::string_view;
    using iterator = const_iterator;

    TextColumn() = default;
    explicit TextColumn(const std::vector<std::string>& texts);

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes_.data() + spans_[i].begin, spans_[i].size);
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Room for `count` texts of `bytes` bytes in all, so that building does not move them.
    void reserve(std::size_t count, std::size_t bytes);
    void push_back(std::string_view text);
    // One text made of `a`, `b` and `c` back to back ("Pac-Man" " (" "Mame" ")").
    void push_joined(std::string_view a, std::string_view b, std::string_view c, std::string_view d = {});
    void clear();
    // Gives back the room reserve() took beyond what the texts use.
    void shrink_to_fit();
    std::size_t byteSize() const { return bytes_.size(); }

    std::vector<std::string> toStrings() const;
    // Puts the texts in the order `order` gives: positions of this column, each any number
    // of times (a text given twice is kept once and shown twice).
    void reorder(const std::vector<std::uint32_t>& order);

    friend bool operator==(const TextColumn& a, const TextColumn& b);
    friend bool operator==(const TextColumn& a, const std::vector<std::string>& b);

private:
    struct Span {
        std::uint32_t begin;
        std::uint32_t size;
    };
    void endText(std::size_t begin);
    std::string bytes_;
    std::vector<Span> spans_;  // where each text lies in bytes_, in the column's order
};

// For test failures and logs: the texts in brackets.
void PrintTo(const TextColumn& c, std::ostream* os);

}  // namespace arcade
