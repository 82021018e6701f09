#pragma once
// The shipped option lists, cfg\inikeys.dat: one record a line of eleven fields,
//   emulator, section, option, setting 1 .. setting 8
// Settings 1 and 2 are always offered (an empty one as an empty entry); settings 3 to 8
// only when they are not empty. A line with fewer fields reads with empty ones and never
// shifts the lines after it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"

namespace options {

inline constexpr const char* kOptionList = "cfg\\inikeys.dat";
inline constexpr std::size_t kOptionFields = 11;

struct OptionRecord {
    std::string section;                // field 2
    std::string option;                 // field 3
    std::vector<std::string> settings;  // fields 4 and 5, then 6 to 11 that are not empty
};

// Every record of `emulator` (compared exactly), in file order. Nothing when the list is
// missing or is not an ordinary file (a FIFO would block the window for ever).
std::optional<std::vector<OptionRecord>> readOptions(const platform::PathMap& paths,
                                                     const std::string& emulator);
// The same records from the list's bytes held in memory.
std::vector<OptionRecord> optionsFrom(std::string_view bytes, const std::string& emulator);

// The option names to offer: one per record, sorted as every combo box of the launcher is.
std::vector<std::string> optionNames(const std::vector<OptionRecord>& records);

// The record that decides for `option`: the last one of that name, or nothing.
const OptionRecord* lastRecordFor(const std::vector<OptionRecord>& records,
                                  const std::string& option);

}  // namespace options
