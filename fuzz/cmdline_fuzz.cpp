// Command lines: a program and arguments quoted by the launcher and split by the tokeniser
// give back the same program and arguments. Input: program NUL argument NUL argument ...
// Any text also tokenises without a crash.
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "launch/names.h"
#include "platform/process.h"

namespace {
std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += "[" + x + "]";
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    (void)platform::tokenizeCommandLine(raw);

    std::vector<std::string> parts = fuzz::splitParts(raw, 9);
    // The program part carries no double quote, and an empty program or argument adds
    // nothing to a line: the launcher never builds those.
    if (parts[0].empty() || parts[0].find('"') != std::string::npos) return 0;
    std::vector<std::string> want{parts[0]};
    std::string line = launch::quoteProgram(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].empty()) continue;
        want.push_back(parts[i]);
        line += " " + launch::quoteArgument(parts[i]);
    }
    const std::vector<std::string> got = platform::tokenizeCommandLine(line);
    fuzz::check(got == want, "quoted and tokenised pieces differ",
                "line [" + line + "]\nwant " + join(want) + "\ngot  " + join(got));
    return 0;
}
