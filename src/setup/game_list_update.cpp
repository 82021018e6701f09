#include "setup/game_list_update.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/catalog.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "setup/list_batch.h"
#include "setup/list_parse.h"
#include "setup/rom_scan.h"

namespace setup {

SiblingNames siblingNames(const std::string& emulator) {
    static const struct {
        const char* emulator;
        const char* first;
        const char* second;
    } kSiblings[] = {
        {"PinMame", "PinMame32", ""},
        {"MameCPS", "MameCPS32", ""},
        {"Mame", "Mame32", "StretchMame32"},
        {"CPS2Mame", "CPS2Mame32", ""},
    };
    for (const auto& row : kSiblings)
        if (emulator == row.emulator) return {row.first, row.second};
    return {};
}

std::string rebuiltGameList(std::string_view oldList, const std::string& emulator, std::string_view emulatorList,
                            RebuildResult& counts) {
    const SiblingNames sib = siblingNames(emulator);
    counts.shares.clear();
    for (const std::string* name : {&emulator, &sib.first, &sib.second})
        if (name == &emulator || !name->empty()) counts.shares.push_back({*name, 0, 0});
    std::string bytes;
    // An absent sibling is the empty name, so a record with an empty emulator field goes
    // with the emulator's share unless it has two siblings.
    core::parseRecords(oldList, 3, [&](const core::Record& rec) {
        const std::string& x = rec[2];
        if (x == emulator || x == sib.first || x == sib.second) {
            if (x.empty()) ++counts.droppedUnnamed;
            for (ShareCount& share : counts.shares)
                if (share.emulator == x) ++share.before;
            return;
        }
        bytes += core::formatRecord(rec);
        ++counts.kept;
    });
    const ListLayout layout = listLayoutFor(emulator);
    // Each game's name and description are quoted once; the emulator fields are ready-made:
    // (name, description, X) is the two quoted fields, a comma and X's quoted field.
    std::vector<std::string> tails;
    for (const std::string* name : {&emulator, &sib.first, &sib.second})
        if (name == &emulator || !name->empty()) tails.push_back("," + core::formatRecord({*name}));
    bytes.reserve(bytes.size() + emulatorList.size() * tails.size() + emulatorList.size() / 2);
    const char lineEnd = listLineEnd(emulatorList);
    std::string_view rest = emulatorList;
    while (!rest.empty()) {
        auto entry = parseListLine(nextListLine(rest, lineEnd), layout);
        if (!entry) continue;
        ++counts.games;
        std::string head = core::formatRecord({entry->name, entry->description});
        head.resize(head.size() - 2);  // without its line end
        for (const std::string& tail : tails) {
            bytes += head;
            bytes += tail;
            ++counts.added;
        }
    }
    for (ShareCount& share : counts.shares) share.after = counts.games;
    return bytes;
}

RebuildResult rebuildGameList(const platform::PathMap& paths, const std::string& emulator,
                              const std::string& nativeListFile) {
    RebuildResult r;
    const std::string target = paths.native(kGameList);
    const std::string work = paths.native(kWorkGameList);
    std::string old;
    if (!platform::readFileChecked(target, old, core::kSetListLimit)) return r;
    // Only an ordinary file is read: a FIFO or a device in its place would never end.
    std::string list;
    if (!platform::lookupFile(nativeListFile) || !platform::readFile(nativeListFile, list, core::kSetListLimit))
        return r;
    const std::string bytes = rebuiltGameList(old, emulator, list, r);
    // An emulator that ends well but lists nothing (an empty file, a header alone, a build
    // that lost its drivers) has not told us its games are gone: replacing the list would
    // silently drop every record of it.
    if (r.games == 0) {
        r.noGames = true;
        return r;
    }

    // A read-only game list is the user's choice and stays as it is. The list is replaced by
    // the checked writer, as every list and settings file is: a link in its place is refused,
    // and the new file keeps the old one's owner, group and mode, or the old file stays.
    if (platform::isReadOnly(target)) return r;
    // Never a list the launcher would refuse to read back at the next start.
    if (bytes.size() > core::kSetListLimit) return r;
    if (const platform::FileResult w = platform::atomicWrite(target, bytes); !w) {
        // A refusal (a link, another owner) keeps the one message; a write the system could
        // not do is told with its reason, as the emulator is not at fault.
        if (platform::isSystemFailure(w.error)) r.writeFailure = w.reason;
        return r;
    }
    // The work file of earlier versions held a half-built list; nothing reads it any more.
    if (platform::isOrdinaryFile(work)) platform::removeFile(work);
    r.ok = true;
    return r;
}

namespace {

// The emulator folder as a script argument: native, without a trailing separator.
std::string folderArgument(std::string native) {
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

}  // namespace

namespace {

std::string countText(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string timedOutMessage(double limitSeconds) {
    return "The emulator's game list was not ready after " + durationText(limitSeconds) +
           ": its script was stopped and the game list was left as it was.";
}

std::string writeFailedMessage(const std::string& reason) {
    return "The game list could not be written: " + reason + ". It was left as it was.";
}

std::string durationText(double seconds) {
    if (seconds < 0) seconds = 0;
    char text[64];
    if (seconds < 59.95) {
        std::snprintf(text, sizeof text, "%.1f seconds", seconds);
    } else {
        const long whole = static_cast<long>(seconds + 0.5);
        std::snprintf(text, sizeof text, "%ld min %ld s", whole / 60, whole % 60);
    }
    return text;
}

std::string summaryMessage(const UpdateSummary& s) {
    std::string text = "Games List Updated in " + durationText(s.seconds) + ".";
    for (const ShareCount& share : s.shares)
        text += "\n" + share.emulator + ": " + countText(share.after, "game", "games") + ", " +
                std::to_string(share.before) + " before";
    text += "\n" + countText(s.kept, "game", "games") + " of other emulators kept.";
    if (s.droppedUnnamed > 0)
        text += "\n" + countText(s.droppedUnnamed, "game", "games") + " with no emulator name dropped.";
    return text;
}

core::Outcome outcome(const UpdateResult& r) {
    core::Outcome o;
    if (!r.ok) {
        o.tell(r.message);
        return o;
    }
    if (r.refreshArcade) o.act(core::Act::RefreshArcade);
    o.tell(summaryMessage(r.summary));
    return o;
}

UpdateResult updateGameList(const core::SettingsStore& store, const std::string& emulator,
                            const UpdateOptions& options) {
    const double started = platform::secondsNow();
    UpdateResult r;
    r.message = kEmuNotSupported;
    const platform::PathMap& paths = store.paths();

    const std::string folder = store.read(core::settings::kEmuDirsForListUpdate, emulator);
    if (folder == core::settings::kEmuDirsForListUpdate.def || emulator.empty() || !platform::isSafeFileComponent(emulator)) return r;
    const std::string nativeFolder = paths.native(folder);
    if (nativeFolder.empty() || !platform::canEnter(nativeFolder)) return r;

    const std::string batchName = emulator + ".bat";
    const std::string batch = paths.native(std::string(kListBatchFolder) + batchName);
    auto batchFound = platform::lookupFile(batch);
    if (!batchFound || *batchFound != batchName) return r;

    const std::string exe = store.read(core::settings::kEmuExesForListUpdate, emulator);
    ListBatch run;
    BatchOutcome outcome = run.run(batch, folderArgument(nativeFolder), exe, options.timeLimitSeconds,
                                   options.pump, options.cancel);
    if (outcome == BatchOutcome::Cancelled) {
        r.cancelled = true;
        r.message = kUpdateCancelled;
    }
    if (outcome == BatchOutcome::TimedOut) r.message = timedOutMessage(options.timeLimitSeconds);
    if (outcome != BatchOutcome::Finished) return r;
    if (options.cancel && options.cancel->load()) {  // the script had just ended: nothing written yet
        r.cancelled = true;
        r.message = kUpdateCancelled;
        return r;
    }

    RebuildResult built = rebuildGameList(paths, emulator, platform::joinPath(run.folder(), kEmulatorListFile));
    if (built.noGames) r.message = kNoGamesListed;
    if (!built.writeFailure.empty()) r.message = writeFailedMessage(built.writeFailure);
    if (!built.ok) return r;
    r.ok = true;
    r.message.clear();
    r.games = built.games;
    r.added = built.added;
    r.summary.shares = built.shares;
    r.summary.kept = built.kept;
    r.summary.droppedUnnamed = built.droppedUnnamed;
    r.summary.seconds = platform::secondsNow() - started;
    r.refreshArcade = true;
    return r;
}

}  // namespace setup
