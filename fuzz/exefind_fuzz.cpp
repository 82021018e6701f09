// The known-emulator list (cfg\exefind.txt) and its file-name patterns, in memory. Input:
// the list's bytes, a NUL byte, then file names one a line.
// - The records are read as the search reads them (two fields: emulator, pattern).
// - Every pattern, and the matcher that holds all of them, says for every name exactly what
//   a plain reference glob written here says: the matcher gives, in file order, the records
//   with a name and a pattern that matches. The names tried are the lines of the input, each
//   pattern's own text, and a name made from each pattern (a wildcard replaced by something
//   it takes), so that matches are tried as often as misses.
#include <string_view>

#include "core/catalog.h"
#include "fuzz_util.h"
#include "setup/emu_search.h"
#include "setup/name_pattern.h"

namespace {

// ---- the reference: characters, then a pattern as a list of steps, then a match table.

constexpr char32_t kStray = 0x110000;  // a byte that starts no valid UTF-8 sequence: kStray + byte

bool inRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// The characters of `s`: code points of well-formed UTF-8 (the table of the Unicode
// standard: no overlong forms, no surrogates, nothing above U+10FFFF), any other byte alone.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    while (i < s.size()) {
        const unsigned char b = at(0);
        std::size_t len = 0;
        if (b < 0x80) len = 1;
        else if (inRange(b, 0xC2, 0xDF) && inRange(at(1), 0x80, 0xBF)) len = 2;
        else if (b == 0xE0 && inRange(at(1), 0xA0, 0xBF) && inRange(at(2), 0x80, 0xBF)) len = 3;
        else if ((inRange(b, 0xE1, 0xEC) || inRange(b, 0xEE, 0xEF)) && inRange(at(1), 0x80, 0xBF) &&
                 inRange(at(2), 0x80, 0xBF)) len = 3;
        else if (b == 0xED && inRange(at(1), 0x80, 0x9F) && inRange(at(2), 0x80, 0xBF)) len = 3;
        else if (b == 0xF0 && inRange(at(1), 0x90, 0xBF) && inRange(at(2), 0x80, 0xBF) && inRange(at(3), 0x80, 0xBF)) len = 4;
        else if (inRange(b, 0xF1, 0xF3) && inRange(at(1), 0x80, 0xBF) && inRange(at(2), 0x80, 0xBF) &&
                 inRange(at(3), 0x80, 0xBF)) len = 4;
        else if (b == 0xF4 && inRange(at(1), 0x80, 0x8F) && inRange(at(2), 0x80, 0xBF) && inRange(at(3), 0x80, 0xBF)) len = 4;
        if (len == 0) {
            out.push_back(kStray + b);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (at(k) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

struct Step {
    enum Kind { Char, Any, Star, Digit, Set } kind = Char;
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

struct RefPattern {
    std::vector<Step> steps;
    bool literal = true;
};

RefPattern compile(std::string_view text) {
    const std::vector<char32_t> p = decode(text);
    RefPattern r;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Step s;
        const char32_t c = p[i];
        std::size_t close = i + 1;
        if (c == U'[')
            while (close < p.size() && p[close] != U']') ++close;
        if (c == U'[' && close < p.size()) {
            r.literal = false;
            std::vector<char32_t> body(p.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       p.begin() + static_cast<std::ptrdiff_t>(close));
            i = close;
            if (body.empty()) continue;  // "[]" takes no character
            s.kind = Step::Set;
            std::size_t k = 0;
            if (body[0] == U'!') {
                s.negate = true;
                k = 1;
            }
            while (k < body.size()) {
                if (k + 2 < body.size() && body[k + 1] == U'-') {
                    s.ranges.emplace_back(body[k], body[k + 2]);
                    k += 3;
                } else {
                    s.ranges.emplace_back(body[k], body[k]);
                    ++k;
                }
            }
        } else if (c == U'?') {
            s.kind = Step::Any;
        } else if (c == U'*') {
            s.kind = Step::Star;
        } else if (c == U'#') {
            s.kind = Step::Digit;
        } else {
            s.ch = c;
        }
        if (s.kind != Step::Char) r.literal = false;
        r.steps.push_back(std::move(s));
    }
    return r;
}

bool takes(const Step& s, char32_t c) {
    switch (s.kind) {
    case Step::Char: return c == s.ch;
    case Step::Any: return true;
    case Step::Digit: return c >= U'0' && c <= U'9';
    case Step::Set: {
        bool in = false;
        for (const auto& [lo, hi] : s.ranges) in = in || (c >= lo && c <= hi);
        return in != s.negate;
    }
    case Step::Star: break;
    }
    return false;
}

// can[j]: the steps so far match the first j characters of the name. The two rows are kept
// from call to call: under the address sanitizer an allocation costs more than the table.
bool refMatches(const RefPattern& p, const std::vector<char32_t>& n) {
    static std::vector<char> can, next;
    can.assign(n.size() + 1, 0);
    next.assign(n.size() + 1, 0);
    can[0] = 1;
    for (const Step& s : p.steps) {
        for (std::size_t j = 0; j <= n.size(); ++j) {
            if (s.kind == Step::Star) next[j] = can[j] || (j > 0 && next[j - 1]);
            else next[j] = j > 0 && can[j - 1] && takes(s, n[j - 1]);
        }
        can.swap(next);
    }
    return can[n.size()] != 0;
}

void encode(char32_t c, std::string& out) {
    if (c >= kStray) out += static_cast<char>(c - kStray);
    else if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A name the pattern is meant to take: each wildcard replaced by something that fits it
// (a run for '*' of as many 'x' as the step's place says). The reference still decides.
std::string nameFor(const RefPattern& p) {
    std::string out;
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
        const Step& s = p.steps[i];
        switch (s.kind) {
        case Step::Char: encode(s.ch, out); break;
        case Step::Any: out += 'x'; break;
        case Step::Star: out.append(i % 3, 'x'); break;
        case Step::Digit: out += '7'; break;
        case Step::Set:
            if (!s.negate && !s.ranges.empty()) encode(s.ranges.back().second, out);
            else out += '~';
            break;
        }
    }
    return out;
}

std::string list(const std::vector<std::size_t>& v) {
    std::string s;
    for (std::size_t i : v) s += std::to_string(i) + " ";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    std::vector<setup::KnownEmulator> known;
    core::parseRecords(parts[0], 2, [&](const core::Record& r) { known.push_back({r[0], r[1]}); });

    std::vector<RefPattern> refs;
    std::vector<std::string> names;
    for (const auto& k : known) {
        refs.push_back(compile(k.pattern));
        names.push_back(k.pattern);
        names.push_back(nameFor(refs.back()));
    }
    std::string_view rest = parts[1];
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        names.emplace_back(rest.substr(0, nl));
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    }

    // The reference's word on every pair, once.
    std::vector<std::vector<char32_t>> chars;
    chars.reserve(names.size());
    for (const std::string& n : names) chars.push_back(decode(n));
    std::vector<std::vector<char>> ref(known.size(), std::vector<char>(names.size()));
    for (std::size_t i = 0; i < known.size(); ++i)
        for (std::size_t n = 0; n < names.size(); ++n) ref[i][n] = refMatches(refs[i], chars[n]);

    // Each pattern on its own.
    for (std::size_t i = 0; i < known.size(); ++i) {
        const setup::NamePattern p(known[i].pattern);
        fuzz::check(p.text() == known[i].pattern, "a pattern does not keep its text", known[i].pattern);
        fuzz::check(p.isLiteral() == refs[i].literal, "a pattern is taken for literal wrongly", known[i].pattern);
        for (std::size_t n = 0; n < names.size(); ++n)
            fuzz::check(p.matches(names[n]) == static_cast<bool>(ref[i][n]), "a pattern and the reference disagree",
                        "pattern [" + known[i].pattern + "] name [" + names[n] + "] pattern says " +
                            (ref[i][n] ? "no" : "yes"));
    }

    // All of them at once, as the drive search asks.
    const setup::EmulatorMatcher matcher(known);
    bool any = false;
    for (const auto& k : known) any = any || (!k.name.empty() && !k.pattern.empty());
    fuzz::check(matcher.empty() == !any, "the matcher is empty with records to match, or not empty without");
    std::vector<std::size_t> got, want;
    for (std::size_t n = 0; n < names.size(); ++n) {
        got.assign(1, 12345);  // match() appends: what is there stays
        matcher.match(names[n], got);
        want.assign(1, 12345);
        for (std::size_t i = 0; i < known.size(); ++i)
            if (!known[i].name.empty() && !known[i].pattern.empty() && ref[i][n]) want.push_back(i);
        fuzz::check(got == want, "the matcher and the reference disagree",
                    "name [" + names[n] + "] matcher " + list(got) + "reference " + list(want));
    }
    return 0;
}
