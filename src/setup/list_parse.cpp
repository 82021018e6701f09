#include "setup/list_parse.h"

namespace setup {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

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
    if (line.substr(0, 5) == "Name:") return std::nullopt;

    std::string_view rest = line;
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !isBlank(rest[wordEnd])) ++wordEnd;
    std::string_view name = rest.substr(0, wordEnd);
    if (name.empty() || name == "Name") return std::nullopt;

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

}  // namespace setup
