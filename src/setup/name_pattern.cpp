/*
 * Matches names against a wildcard pattern: '?' takes any one character, '*' any run, '#' one
 * ASCII digit, and '[...]' or '[!...]' one character in or out of a set of characters and ranges.
 * Characters are read as UTF-8 code points, so a wildcard takes a whole multi-byte character. The
 * constructor turns the text once into tokens, a literal prefix and suffix, and a minimum length,
 * which matches uses for quick refusals.
 */
#include "setup/name_pattern.h"

#include <algorithm>

namespace setup {

namespace {
// One past the last Unicode code point. A byte that starts no valid sequence decodes to kStray
// plus that byte, so it never equals a real character.
constexpr char32_t kStray = 0x110000;

bool cont(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

// Decodes the code point at the front of s, which must not be empty, and sets len to its byte
// count. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 with len 2. A malformed or truncated
// sequence takes one byte.
char32_t nextChar(std::string_view s, std::size_t& len) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = b(0);
    len = 1;
    if (b0 < 0x80) return b0;
    if (b0 >= 0xC2 && b0 <= 0xDF && s.size() >= 2 && cont(b(1))) {
        len = 2;
        return (char32_t(b0 & 0x1F) << 6) | (b(1) & 0x3F);
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && s.size() >= 3 && cont(b(1)) && cont(b(2))) {
        // No overlong forms, no surrogates.
        if ((b0 == 0xE0 && b(1) < 0xA0) || (b0 == 0xED && b(1) >= 0xA0)) return kStray + b0;
        len = 3;
        return (char32_t(b0 & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && s.size() >= 4 && cont(b(1)) && cont(b(2)) && cont(b(3))) {
        if ((b0 == 0xF0 && b(1) < 0x90) || (b0 == 0xF4 && b(1) >= 0x90)) return kStray + b0;
        len = 4;
        return (char32_t(b0 & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) |
               (char32_t(b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
    return kStray + b0;
}

NamePattern::NamePattern(std::string_view text) : text_(text) {
    std::size_t i = 0;
    std::size_t prefixEnd = std::string_view::npos;
    std::size_t suffixStart = 0;  // just after the last wildcard
    auto wildcard = [&](std::size_t at) {
        literal_ = false;
        if (prefixEnd == std::string_view::npos) prefixEnd = at;
    };
    while (i < text.size()) {
        std::size_t len = 0;
        const std::size_t at = i;
        char32_t c = nextChar(text.substr(i), len);
        i += len;
        Token t;
        if (c == U'?') {
            t.kind = Token::Any;
        } else if (c == U'*') {
            t.kind = Token::Star;
        } else if (c == U'#') {
            t.kind = Token::Digit;
        } else if (c == U'[' && text.find(']', i) != std::string_view::npos) {
            const std::size_t close = text.find(']', i);
            std::string_view body = text.substr(i, close - i);
            i = close + 1;
            wildcard(at);
            suffixStart = i;
            if (body.empty()) continue;  // "[]": nothing to match, no character taken
            t.kind = Token::Set;
            if (body.front() == '!') {
                t.negate = true;
                body.remove_prefix(1);
            }
            std::vector<char32_t> chars;
            while (!body.empty()) {
                std::size_t l = 0;
                chars.push_back(nextChar(body, l));
                body.remove_prefix(l);
            }
            // "[a-c-]" reads a, -, c, - and gives the range a..c, then the single '-'.
            for (std::size_t k = 0; k < chars.size(); ++k) {
                // "a-z": a range, unless the '-' is first or last in the list.
                if (k + 2 < chars.size() && chars[k + 1] == U'-') {
                    t.ranges.push_back({chars[k], chars[k + 2]});  // lo > hi matches nothing
                    k += 2;
                } else {
                    t.ranges.push_back({chars[k], chars[k]});
                }
            }
        } else {
            t.kind = Token::Char;
            t.ch = c;
        }
        if (t.kind != Token::Char) {
            wildcard(at);
            suffixStart = i;
        }
        // Each token but '*' takes exactly one character, and a character has at least one byte.
        // So a name shorter in bytes than minChars_ cannot match.
        if (t.kind != Token::Star) ++minChars_;
        tokens_.push_back(std::move(t));
    }
    prefix_ = std::string(text.substr(0, std::min(prefixEnd, text.size())));
    // A literal pattern is compared whole, so it needs no suffix.
    if (!literal_) suffix_ = std::string(text.substr(suffixStart));
}

bool NamePattern::matchOne(const Token& t, char32_t c) const {
    switch (t.kind) {
    case Token::Char:
        return c == t.ch;
    case Token::Any:
        return true;
    case Token::Digit:
        return c >= U'0' && c <= U'9';
    case Token::Set: {
        bool in = std::any_of(t.ranges.begin(), t.ranges.end(),
                              [c](const Range& r) { return c >= r.lo && c <= r.hi; });
        return in != t.negate;
    }
    case Token::Star:
        break;
    }
    return false;
}

// Walks tokens and name together. On a mismatch it goes back to the last '*' seen and lets it take
// one more character. For "a*b" on "axb": 'x' fails against 'b', the star takes 'x', then 'b'
// matches.
bool NamePattern::matches(std::string_view name) const {
    if (literal_) return name == text_;
    // Cheap refusals first: most names of a disk share nothing with a pattern.
    if (name.size() < minChars_ || !name.starts_with(prefix_) || !name.ends_with(suffix_))
        return false;
    const std::size_t n = tokens_.size();
    std::size_t ti = 0, ni = 0;
    std::size_t starTok = std::string_view::npos, starNi = 0;
    while (ni < name.size()) {
        if (ti < n && tokens_[ti].kind == Token::Star) {
            starTok = ti++;
            starNi = ni;
            continue;
        }
        std::size_t len = 0;
        if (ti < n) {
            char32_t c = nextChar(name.substr(ni), len);
            if (matchOne(tokens_[ti], c)) {
                ++ti;
                ni += len;
                continue;
            }
        }
        if (starTok == std::string_view::npos) return false;
        // Let the last '*' take one more character and try again after it.
        nextChar(name.substr(starNi), len);
        starNi += len;
        ni = starNi;
        ti = starTok + 1;
    }
    while (ti < n && tokens_[ti].kind == Token::Star) ++ti;
    return ti == n;
}

}  // namespace setup
