/*
 * Reads the option records of one emulator, either from the list on disk or from bytes already in
 * memory, both through take, which keeps a record only when its first field equals the emulator
 * and turns it into an OptionRecord. optionNames gives the sorted names for Combo1, and
 * lastRecordFor picks the record that governs a name when several records share it.
 */
#include "options/option_list.h"

#include "core/catalog.h"
#include "core/text.h"
#include "platform/fs.h"

namespace options {

namespace {
// Adds `r` to `out` when it is a record of `emulator`.
void take(const core::Record& r, const std::string& emulator, std::vector<OptionRecord>& out) {
    // The match is exact and case-sensitive; records of other emulators are skipped without a
    // trace.
    if (r[0] != emulator) return;
    OptionRecord rec;
    rec.section = r[1];
    rec.option = r[2];
    // Settings 1 and 2 are always kept, even when empty, and 3 to 8 only when not empty: fields
    // "0", "1", "", "2" give the settings {"0", "1", "2"}.
    rec.settings = {r[3], r[4]};
    for (std::size_t i = 5; i < kOptionFields; ++i)
        if (!r[i].empty()) rec.settings.push_back(r[i]);
    out.push_back(std::move(rec));
}
}  // namespace

std::optional<std::vector<OptionRecord>> readOptions(const platform::PathMap& paths,
                                                     const std::string& emulator) {
    const std::string native = paths.native(kOptionList);
    // A missing list, a folder or a FIFO gives nullopt before anything is opened, so a FIFO never
    // blocks the read.
    if (platform::pathKind(native) != platform::PathKind::File) return std::nullopt;
    std::vector<OptionRecord> out;
    bool opened = core::Catalog::forEachNative(
        native, kOptionFields, [&](const core::Record& r) { take(r, emulator, out); }, nullptr,
        core::kShortListLimit);  // a few hundred options: kilobytes
    // A list that cannot be opened is also nullopt, unlike an empty vector, which means the list
    // has no records for this emulator.
    if (!opened) return std::nullopt;
    return out;
}

std::vector<OptionRecord> optionsFrom(std::string_view bytes, const std::string& emulator) {
    std::vector<OptionRecord> out;
    core::parseRecords(bytes, kOptionFields, [&](const core::Record& r) { take(r, emulator, out); });
    return out;
}

std::vector<std::string> optionNames(const std::vector<OptionRecord>& records) {
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const auto& r : records) names.push_back(r.option);
    core::sortNoCase(names);
    return names;
}

const OptionRecord* lastRecordFor(const std::vector<OptionRecord>& records,
                                  const std::string& option) {
    const OptionRecord* found = nullptr;
    // Each later match overwrites `found`, so the last record of that name wins; nullptr when none
    // matches.
    for (const auto& r : records)
        if (r.option == option) found = &r;
    return found;
}

}  // namespace options
