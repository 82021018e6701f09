#pragma once
// The file-name patterns of the known-emulator list (cfg\exefind.txt).
//
// A pattern matches a whole name, character for character and letter case included, except:
//   ?       any one character
//   *       any run of characters, also none
//   #       any one digit 0-9
//   [abc]   any one character of the list; a list may hold ranges such as a-z
//   [!abc]  any one character not in the list
// Every other character matches itself. Inside a list a '-' first or last is itself, and a
// '!' that is not first is itself. "[]" matches no character at all (it stands for nothing).
// A '[' without its ']' is an ordinary character, so no pattern is ever rejected.
//
// Characters are UTF-8 code points where the bytes form a valid sequence; any other byte is
// one character of its own, so names in other encodings still match byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

class NamePattern {
public:
    explicit NamePattern(std::string_view text);

    bool matches(std::string_view name) const;
    const std::string& text() const { return text_; }
    // True when the pattern has no wildcard: it matches exactly its own text.
    bool isLiteral() const { return literal_; }

private:
    struct Range {
        char32_t lo, hi;
    };
    struct Token {
        enum Kind : std::uint8_t { Char, Any, Star, Digit, Set } kind = Char;
        bool negate = false;
        char32_t ch = 0;
        std::vector<Range> ranges;
    };
    bool matchOne(const Token& t, char32_t c) const;

    std::string text_;
    std::vector<Token> tokens_;
    bool literal_ = true;
    std::size_t minChars_ = 0;    // characters any matching name has at least
    std::string prefix_;          // bytes every matching name begins with
    std::string suffix_;          // bytes every matching name ends with
};

// One code point (or one stray byte) from the front of `s`; `len` gets its byte count.
// A stray byte b gives 0x110000 + b, so it never equals a code point. `s` must not be empty.
char32_t nextChar(std::string_view s, std::size_t& len);

}  // namespace setup
