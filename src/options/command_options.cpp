#include "options/command_options.h"

namespace options {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

struct Word {
    std::size_t begin;
    std::size_t end;
};

// Words as a command line cuts them: a quote starts or ends a group in which blanks count
// as text; an unclosed quote runs to the end.
std::vector<Word> words(std::string_view text) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i == text.size()) break;
        const std::size_t begin = i;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBlank(text[i]))) {
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
        out.push_back({begin, i});
    }
    return out;
}

// A word that starts an option: '-' and then not a digit or a point (those are values).
bool startsOption(std::string_view text, const Word& w) {
    if (text[w.begin] != '-') return false;
    if (w.end - w.begin == 1) return true;
    const char next = text[w.begin + 1];
    return !(next >= '0' && next <= '9') && next != '.';
}

}  // namespace

std::vector<OptionSpan> optionSpans(std::string_view text) {
    std::vector<OptionSpan> spans;
    for (const Word& w : words(text)) {
        if (spans.empty() || startsOption(text, w)) spans.push_back({w.begin, w.end});
        else spans.back().end = w.end;
    }
    return spans;
}

std::vector<std::string> splitOptions(std::string_view text) {
    std::vector<std::string> out;
    for (const OptionSpan& s : optionSpans(text)) out.emplace_back(text.substr(s.begin, s.end - s.begin));
    return out;
}

std::string withoutOption(std::string_view text, std::size_t index) {
    const std::vector<OptionSpan> spans = optionSpans(text);
    if (index >= spans.size()) return std::string(text);
    std::size_t begin = spans[index].begin;
    std::size_t end = spans[index].end;
    if (index > 0) {
        // The blanks between it and the entry before go with it.
        begin = spans[index - 1].end;
    } else {
        // The first entry takes the blanks after it, so the next one starts where it did.
        while (end < text.size() && isBlank(text[end])) ++end;
    }
    std::string out(text.substr(0, begin));
    out.append(text.substr(end));
    return out;
}

}  // namespace options
