#pragma once
// The command options of an emulator (`Emu_Cmd`) as the options editor shows them: one entry
// per option, an option being a word that starts with '-' together with the words after it
// that are its values ("-video soft", "--fullscreen 0"). Words are cut as a command line is:
// blanks separate, double quotes group. A word like "-1" is a value (a negative number), and
// words before the first option form an entry of their own.
//
// Removing an entry takes out its bytes and the blanks that joined it to the text before it
// (or after it, for the first), and nothing else: every other byte of the user's text stays.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace options {

struct OptionSpan {
    std::size_t begin = 0;  // first byte of the entry
    std::size_t end = 0;    // one past its last byte
    bool operator==(const OptionSpan&) const = default;
};

std::vector<OptionSpan> optionSpans(std::string_view text);
// The entries' texts, in order.
std::vector<std::string> splitOptions(std::string_view text);
// `text` without entry `index`; unchanged when there is no such entry.
std::string withoutOption(std::string_view text, std::size_t index);

}  // namespace options
