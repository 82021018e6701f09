// The options editor's steps in memory: the option list (cfg\inikeys.dat), an emulator's
// option file (or, in mode "cmd", its command options) and a few choices made in the window.
// Input: the list's bytes, NUL, the option file's bytes, NUL, the choices: one byte for the
// mode and the emulator, then pairs of bytes (option row, setting row), one pair an Accept.
// - The list gives the emulator's records as the catalog reads them: settings 1 and 2 always,
//   3 to 8 when not empty; the option names are those of the records, sorted as a combo box.
// - Modes "ini" and "ini2": each Accept writes option = setting (or setting = "" into a file
//   emptied at the first Accept) as the editor writes it. A write refused must have names or
//   a value a profile cannot hold. A write done reads back, changes at most one line of the
//   file (every other line comes back byte for byte), leaves the key once in its section, or
//   as often as it was there before, with the new value first, and done again changes nothing.
// - Mode "cmd": each Add appends the setting to the command options; the entries cover every
//   byte that is not a blank, and removing one leaves the others as they were and takes out
//   only its bytes and the blanks before it (after it, for the first).
#include <algorithm>
#include <string_view>

#include "core/catalog.h"
#include "core/settings_store.h"
#include "core/text.h"
#include "fuzz_util.h"
#include "options/command_options.h"
#include "options/option_list.h"

namespace {

using core::SettingsStore;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

// Everything that differs between `before` and `after` lies inside one line of `before`.
void checkOneLine(const std::string& before, const std::string& after) {
    std::size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    std::size_t q = 0;
    while (q < before.size() - p && q < after.size() - p && before[before.size() - 1 - q] == after[after.size() - 1 - q])
        ++q;
    const std::string removed = before.substr(p, before.size() - p - q);
    fuzz::check(removed.find('\n') == std::string::npos, "an Accept changed more than one line of the file",
                "removed [" + removed + "]");
}

// The values of `key` in the first section named `section`, in file order.
std::vector<std::string> valuesOf(const std::string& bytes, const std::string& section, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& [k, v] : SettingsStore::readSectionFrom(bytes, section))
        if (sameNoCase(trimmed(k), trimmed(key))) out.push_back(v);
    return out;
}

// What a profile line cannot hold, or names that could not be found again.
bool unstorable(const std::string& section, const std::string& key, const std::string& value) {
    for (const std::string* s : {&section, &key, &value})
        if (s->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return true;
    const std::string sec = trimmed(section), name = trimmed(key);
    return sec.empty() || name.empty() || name.find('=') != std::string::npos || name[0] == ';' ||
           name[0] == '[' || sec.find(']') != std::string::npos;
}

// One Accept of mode "ini" or "ini2" on the file's bytes.
void accept(std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    const auto after = SettingsStore::writeInto(file, section, key, value);
    if (!after) {
        fuzz::check(unstorable(section, key, value), "a write was refused for names and a value a profile holds",
                    "[" + section + "] " + key + "=" + value);
        return;
    }
    const std::string detail = "[" + section + "] " + key + "=" + value;
    fuzz::check(SettingsStore::readFrom(*after, section, key, "\n", 1 << 20).text == trimmed(value),
                "the value written does not read back", detail);
    checkOneLine(file, *after);
    const std::vector<std::string> was = valuesOf(file, section, key), now = valuesOf(*after, section, key);
    fuzz::check(now.size() == std::max<std::size_t>(was.size(), 1) && now.front() == trimmed(value),
                "the key is not in its section once with its new value", detail);
    const auto again = SettingsStore::writeInto(*after, section, key, value);
    fuzz::check(again && *again == *after, "the same Accept twice changed the file", detail);
    file = *after;
}

// One Add of mode "cmd", then the removal of entry `row`.
void addAndRemove(std::string& text, const std::string& setting, std::size_t row) {
    text += setting;
    const auto spans = options::optionSpans(text);
    const auto entries = options::splitOptions(text);
    fuzz::check(entries.size() == spans.size(), "entries and their places differ in number");
    std::size_t at = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto& s = spans[i];
        fuzz::check(s.begin >= at && s.begin < s.end && s.end <= text.size(), "entries out of order", text);
        for (std::size_t k = at; k < s.begin; ++k) fuzz::check(isBlank(text[k]), "a byte in no entry", text);
        fuzz::check(i == 0 || text[s.begin] == '-', "an entry after the first that is no option", text);
        fuzz::check(entries[i] == text.substr(s.begin, s.end - s.begin), "an entry's text is not its bytes", text);
        at = s.end;
    }
    for (std::size_t k = at; k < text.size(); ++k) fuzz::check(isBlank(text[k]), "a byte in no entry", text);

    row %= entries.size() + 1;  // one past the end: no such entry
    const std::string out = options::withoutOption(text, row);
    std::vector<std::string> left = entries;
    if (row < left.size()) left.erase(left.begin() + static_cast<std::ptrdiff_t>(row));
    fuzz::check(options::splitOptions(out) == left, "a removal changed the other entries", text);
    // One run of bytes went: the entry and the blanks that joined it to the entry before, or
    // for the first entry the blanks after it, so that the next one starts where it did.
    if (row == entries.size()) {
        fuzz::check(out == text, "removing no entry changed the text", text);
    } else {
        std::size_t from = row > 0 ? spans[row - 1].end : spans[row].begin, to = spans[row].end;
        if (row == 0)
            while (to < text.size() && isBlank(text[to])) ++to;
        fuzz::check(out == text.substr(0, from) + text.substr(to), "a removal took other bytes than the entry and its blanks",
                    text);
    }
    text = out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const std::string& list = parts[0];
    std::string file = parts[1];
    const std::string& choices = parts[2];
    const unsigned first = choices.empty() ? 0 : static_cast<unsigned char>(choices[0]);
    const unsigned mode = first % 3;  // ini, ini2, cmd

    // The emulators of the list; the choice byte picks one.
    std::vector<std::string> emulators;
    std::vector<core::Record> all;
    core::parseRecords(list, options::kOptionFields, [&](const core::Record& r) {
        all.push_back(r);
        if (std::find(emulators.begin(), emulators.end(), r[0]) == emulators.end()) emulators.push_back(r[0]);
    });
    const std::string emulator = emulators.empty() ? "Mame" : emulators[first / 3 % emulators.size()];

    const auto records = options::optionsFrom(list, emulator);
    std::size_t at = 0;
    for (const auto& r : all) {
        if (r[0] != emulator) continue;
        fuzz::check(at < records.size(), "a record of the emulator is missing", r[2]);
        const auto& o = records[at++];
        std::vector<std::string> settings = {r[3], r[4]};
        for (std::size_t i = 5; i < r.size(); ++i)
            if (!r[i].empty()) settings.push_back(r[i]);
        fuzz::check(o.section == r[1] && o.option == r[2] && o.settings == settings, "a record reads wrongly", r[2]);
    }
    fuzz::check(at == records.size(), "records of another emulator were taken");
    const auto names = options::optionNames(records);
    std::vector<std::string> sorted = names, plain;
    for (const auto& r : records) plain.push_back(r.option);
    std::sort(sorted.begin(), sorted.end());
    std::sort(plain.begin(), plain.end());
    fuzz::check(sorted == plain, "the option names are not the records' options");
    for (std::size_t i = 1; i < names.size(); ++i)
        fuzz::check(!core::lessNoCase(names[i], names[i - 1]), "the option names are not sorted", names[i]);
    if (names.empty()) return 0;

    for (std::size_t i = 1; i + 1 < choices.size() && i < 17; i += 2) {
        const std::string& option = names[static_cast<unsigned char>(choices[i]) % names.size()];
        const options::OptionRecord* rec = options::lastRecordFor(records, option);
        fuzz::check(rec && rec->option == option && rec->settings.size() >= 2, "a listed option has no record", option);
        for (const auto* r = rec + 1; r != records.data() + records.size(); ++r)
            fuzz::check(r->option != option, "a later record of the option is not the one that decides", option);
        const unsigned pick = static_cast<unsigned char>(choices[i + 1]);
        const std::string& setting = rec->settings[pick % rec->settings.size()];
        if (mode == 0) {
            accept(file, rec->section, option, setting);
        } else if (mode == 1) {
            if (i == 1) file.clear();  // "ini2": the first Accept starts the file anew
            accept(file, rec->section, setting, "");
        } else {
            addAndRemove(file, setting, pick / 8);
        }
    }
    return 0;
}
