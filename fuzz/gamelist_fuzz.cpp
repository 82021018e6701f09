// The emulator's full game list and the rebuild of one emulator's share of the game list, in
// memory. Input: one byte choosing the emulator, then the old game list and the emulator's
// list, separated by a NUL byte.
// - A line gives either nothing or a set name (one word, no blanks, no line break) and a
//   non-empty description; written back the way the emulator prints it, it reads the same.
// - The rebuilt list holds the other emulators' records in their old order, then one record
//   per game of the emulator's list for the emulator and each sibling name.
#include <string_view>

#include "core/catalog.h"
#include "fuzz_util.h"
#include "setup/game_list_update.h"
#include "setup/list_parse.h"

namespace {

const char* const kEmulators[] = {"Mame", "PinMame", "Nebula", "Raine"};

// The emulator's lines: split at LF; an output with no LF at all at its CRs (old Mac line
// ends), as the update reads it.
std::vector<std::string_view> lines(std::string_view bytes) {
    std::vector<std::string_view> out;
    const char end = bytes.find('\n') == std::string_view::npos ? '\r' : '\n';
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find(end, pos);
        out.push_back(bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    }
    return out;
}

// A line break inside a field is written as a blank: what the list reads back.
core::Record asWritten(core::Record rec) {
    for (auto& f : rec)
        for (auto& c : f)
            if (c == '\r' || c == '\n') c = ' ';
    return rec;
}

bool hasBlankOrBreak(std::string_view s) { return s.find_first_of(" \t\r\n") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string emulator = kEmulators[data[0] % 4];
    const auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 2);
    const std::string& oldList = parts[0];
    const std::string& emuList = parts[1];
    const setup::ListLayout layout = setup::listLayoutFor(emulator);

    std::vector<setup::ListEntry> games;
    for (std::string_view line : lines(emuList)) {
        auto e = setup::parseListLine(line, layout);
        if (!e) continue;
        fuzz::check(!e->name.empty() && !hasBlankOrBreak(e->name), "a set name with blanks", e->name);
        fuzz::check(!e->description.empty() && e->description.find('\n') == std::string::npos,
                    "an empty or broken description", e->description);
        if (layout == setup::ListLayout::Words) {
            const std::string again = e->name + "  \"" + e->description + "\"";
            auto back = setup::parseListLine(again, layout);
            fuzz::check(back && back->name == e->name && back->description == e->description,
                        "an entry written back reads differently", again);
        }
        games.push_back(*e);
    }

    setup::RebuildResult counts;
    const std::string rebuilt = setup::rebuiltGameList(oldList, emulator, emuList, counts);
    // What the rebuilt list must read back as: the other emulators' records in their old
    // order, then each game for the emulator and each sibling name.
    const setup::SiblingNames sib = setup::siblingNames(emulator);
    fuzz::Records expected(3);
    core::Record written(3);
    core::parseRecordViews(oldList, 3, [&](const core::RecordView& rec) {
        if (rec[2] == emulator || rec[2] == sib.first || rec[2] == sib.second) return;
        for (std::size_t i = 0; i < 3; ++i) written[i].assign(rec[i]);
        expected.add(asWritten(written));
    });
    for (const auto& g : games)
        for (const std::string* emu : {&emulator, &sib.first, &sib.second})
            if (!emu->empty()) expected.add(asWritten({g.name, g.description, *emu}));
    std::size_t at = 0;
    core::parseRecordViews(rebuilt, 3, [&](const core::RecordView& rec) {
        fuzz::check(at < expected.size() && expected.same(at, rec),
                    "the rebuilt list is not the old list's others plus the new games");
        ++at;
    });
    fuzz::check(at == expected.size(), "the rebuilt list has fewer records");
    fuzz::check(counts.games == games.size() && counts.kept + counts.added == expected.size(),
                "the counts do not match the rebuilt list");
    return 0;
}
