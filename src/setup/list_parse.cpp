#include "setup/list_parse.h"

namespace setup {

namespace {

// A stray CR inside a line separates like a blank: a set name never holds a line break,
// which the list would otherwise write as a blank inside the name.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

ListLayout listLayoutFor(const std::string& emulator) {
    return emulator == "Nebula" ? ListLayout::Column20 : ListLayout::Words;
}

std::optional<ListEntry> parseListLine(std::string_view line, ListLayout layout) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view rest = line;
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !isBlank(rest[wordEnd])) ++wordEnd;
    std::string_view name = rest.substr(0, wordEnd);
    // The list's header ("Name:  Description:"), also when blanks come before it or nothing
    // separates the two words: no set is named so, and an entry of that name would be taken
    // for the header when read back.
    if (name.empty() || name == "Name" || name.substr(0, 5) == "Name:") return std::nullopt;

    std::string_view description;
    if (layout == ListLayout::Column20) {
        description = line.size() >= 20 ? trim(line.substr(19)) : std::string_view();
    } else {
        description = trim(rest.substr(wordEnd));
        if (description.size() >= 2 && description.front() == '"' && description.back() == '"')
            description = description.substr(1, description.size() - 2);  // kept as the emulator wrote it
    }
    if (description.empty()) return std::nullopt;
    return ListEntry{std::string(name), std::string(description)};
}

char listLineEnd(std::string_view list) {
    // A stray CR inside an LF list stays inside its line (parseListLine reads it as a
    // blank); only a list that never ends a line with LF is cut at its CRs.
    return list.find('\n') == std::string_view::npos && list.find('\r') != std::string_view::npos ? '\r' : '\n';
}

std::string_view nextListLine(std::string_view& rest, char lineEnd) {
    const std::size_t end = rest.find(lineEnd);
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

}  // namespace setup
