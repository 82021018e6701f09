// Settings store: a write followed by a read. Input: section NUL key NUL value NUL file.
// Whatever the file holds, after a successful write the value reads back (without its
// surrounding blanks, as every read strips them), every line of the old file but the one
// written is still there byte for byte, and writing the same value again changes nothing.
// A refused write leaves the file as it was.
#include <fstream>
#include <sstream>

#include "core/settings_store.h"
#include "fuzz_util.h"
#include "platform/fs.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string stripBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    const std::string& section = parts[0];
    const std::string& key = parts[1];
    const std::string& value = parts[2];
    const std::string& before = parts[3];
    const std::string file = platform::joinPath(fuzz::scratchDir(), "quirn.ini");
    spit(file, before);

    // Reads of any key never fail, whatever the file holds.
    (void)core::SettingsStore::readNative(section, key, "def", 100, file);
    (void)core::SettingsStore::readSectionNative(section, file);

    const platform::FileResult wrote = core::SettingsStore::writeNative(section, key, value, file);
    const std::string after = slurp(file);
    if (!wrote) {
        fuzz::check(after == before, "a refused write changed the file", wrote.reason);
        return 0;
    }
    const core::ReadResult back =
        core::SettingsStore::readNative(section, key, "\x01no such key", 1 << 30, file);
    fuzz::check(back.text == stripBlanks(value), "the value does not read back",
                "read [" + back.text + "] wrote [" + value + "]");

    // Everything that differs lies inside one line of the old file.
    size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    size_t q = 0;
    while (q < before.size() - p && q < after.size() - p &&
           before[before.size() - 1 - q] == after[after.size() - 1 - q])
        ++q;
    const std::string oldMiddle = before.substr(p, before.size() - p - q);
    fuzz::check(oldMiddle.find('\n') == std::string::npos, "a write changed more than one line",
                "removed [" + oldMiddle + "]");

    const platform::FileResult again = core::SettingsStore::writeNative(section, key, value, file);
    fuzz::check(again.ok() && slurp(file) == after, "writing the same value twice changed the file");
    return 0;
}
