#include "launch/names.h"

#include "platform/paths.h"

namespace launch {

bool isSafeSetName(const std::string& name) {
    // No set name holds "..": refusing it anywhere in the name costs nothing. A name that
    // starts with '-' would reach the emulator as one of its options ("-listxml").
    return platform::isSafeFileComponent(name) && name.find("..") == std::string::npos &&
           (name.empty() || name[0] != '-');
}

std::string quoteArgument(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\"") == std::string::npos) return text;
    if (text.empty()) return text;  // an empty piece adds nothing to the line, as before
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // 2n backslashes + \" : n literal backslashes and a literal quote.
            out.append(backslashes * 2 + 1, '\\');
            out += '"';
        } else {
            out.append(backslashes, '\\');
            out += c;
        }
        backslashes = 0;
    }
    // Before the closing quote, backslashes must be doubled so they do not escape it.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string quoteProgram(const std::string& text) {
    if (text.find_first_of(" \t") == std::string::npos || text.find('"') != std::string::npos)
        return text;
    return "\"" + text + "\"";
}

}  // namespace launch
