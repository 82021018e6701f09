// Settings store, in memory: a write followed by a read on a profile's bytes. Input: section
// NUL key NUL value NUL the profile's bytes. Whatever the profile holds, after a write the
// value reads back (without its surrounding blanks, as every read strips them), every line
// of the old profile but the one written is still there byte for byte, and writing the same
// value again changes nothing. A write refused for its names or value gives nothing.
#include "core/settings_store.h"
#include "fuzz_util.h"

namespace {

std::string stripBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Everything that differs between `before` and `after` lies inside one line of `before`.
void checkOneLine(const std::string& before, const std::string& after) {
    size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    size_t q = 0;
    while (q < before.size() - p && q < after.size() - p &&
           before[before.size() - 1 - q] == after[after.size() - 1 - q])
        ++q;
    const std::string oldMiddle = before.substr(p, before.size() - p - q);
    fuzz::check(oldMiddle.find('\n') == std::string::npos, "a write changed more than one line",
                "removed [" + oldMiddle + "]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    const std::string& section = parts[0];
    const std::string& key = parts[1];
    const std::string& value = parts[2];
    const std::string& before = parts[3];
    using core::SettingsStore;

    // Reads of any key never fail, whatever the profile holds.
    (void)SettingsStore::readFrom(before, section, key, "def", 100);
    (void)SettingsStore::readSectionFrom(before, section);

    const auto after = SettingsStore::writeInto(before, section, key, value);
    if (!after) return 0;
    const core::ReadResult back = SettingsStore::readFrom(*after, section, key, "\x01no such key", 1 << 30);
    fuzz::check(back.text == stripBlanks(value), "the value does not read back",
                "read [" + back.text + "] wrote [" + value + "]");
    checkOneLine(before, *after);
    const auto again = SettingsStore::writeInto(*after, section, key, value);
    fuzz::check(again && *again == *after, "writing the same value twice changed the profile");
    return 0;
}
