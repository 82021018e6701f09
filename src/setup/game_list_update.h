#pragma once
// "Update Games": rebuilds one emulator's share of the multi-arcade game list from the
// emulator's own full list.
//
// The shipped script `cfg\gamelistbats\<E>.bat` makes the emulator write `GameList.lst`
// (see list_batch.h for where and how it runs). Each game of that list becomes a record
// (name, description, E), followed by one record per sibling name of E (Mame: Mame32 and
// StretchMame32; PinMame: PinMame32; MameCPS: MameCPS32; CPS2Mame: CPS2Mame32). The
// records of every other emulator are carried over first, in their old order.
//
// The new list is built whole in memory and put in place of `cfg\multiarc\multigames.txt` by
// the checked atomic writer (platform::atomicWrite): a link there is refused, the list keeps
// its owner, group and mode, and a write that cannot keep them leaves the old list. A work
// file `cfg\multiarc\multigames2.txt` left by earlier versions is removed and never read.
// Every failure leaves the game list exactly as it was and
// ends with the one message "Emu Not Found/Supported By this function.", except where the
// emulator is not at fault, which is told as what it is: an emulator list that yields no game
// at all (an empty list, a header alone; the emulator's records stay), a script still running
// at the time limit, a run the user cancelled, and a new list that could not be written (with
// the reason: "the disk is full").
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/outcome.h"
#include "core/settings_store.h"
#include "platform/paths.h"

namespace setup {

inline constexpr const char* kEmuNotSupported = "Emu Not Found/Supported By this function.";
inline constexpr const char* kNoGamesListed =
    "The emulator listed no games: its games in the game list were left as they were.";
inline constexpr const char* kUpdateCancelled = "Update Games cancelled: the game list was left as it was.";
// "The emulator's game list was not ready after 300 seconds: ..."
std::string timedOutMessage(double limitSeconds);
// "The game list could not be written: the disk is full. It was left as it was."
std::string writeFailedMessage(const std::string& reason);
inline constexpr const char* kUpdatingGamesList = "Updating Games List";
inline constexpr const char* kWorkGameList = "cfg\\multiarc\\multigames2.txt";
inline constexpr const char* kListBatchFolder = "cfg\\gamelistbats\\";
inline constexpr const char* kEmulatorListFile = "GameList.lst";

struct SiblingNames {
    std::string first;   // empty when none
    std::string second;  // empty when none
};
SiblingNames siblingNames(const std::string& emulator);

// One emulator name's records in the game list, before and after an update.
struct ShareCount {
    std::string emulator;
    std::size_t before = 0;
    std::size_t after = 0;
    bool operator==(const ShareCount&) const = default;
};

// Builds the new game list from the old one and the emulator's list file (native path) and
// puts it in place. False, with the game list untouched, when a list cannot be read or the
// new one cannot be written, or when the emulator's list yields no game (`noGames`).
struct RebuildResult {
    bool ok = false;
    bool noGames = false;   // the emulator's list was read and holds no game: nothing written
    std::size_t kept = 0;   // records of other emulators carried over
    std::size_t games = 0;  // games taken from the emulator's list
    std::size_t added = 0;  // records written for the emulator and its siblings
    // The emulator, then each sibling it has: its records before and after.
    std::vector<ShareCount> shares;
    // Records with an empty emulator field that were dropped with the emulator's share (an
    // emulator with fewer than two siblings takes them, as an absent sibling is the empty name).
    std::size_t droppedUnnamed = 0;
    // Why the system could not write the new list ("the disk is full"); empty when it was
    // written, or refused for a reason of the launcher's own (a link, another owner).
    std::string writeFailure;
};
RebuildResult rebuildGameList(const platform::PathMap& paths, const std::string& emulator,
                              const std::string& nativeListFile);
// The new list's bytes from the old list's and the emulator's list's bytes, held in memory:
// what rebuildGameList writes. `counts` gets kept, games and added.
std::string rebuiltGameList(std::string_view oldList, const std::string& emulator, std::string_view emulatorList,
                            RebuildResult& counts);

struct UpdateOptions {
    double timeLimitSeconds = 300;  // the script is ended when it runs longer
    std::function<void()> pump;     // called while waiting for the script (paint the window)
    // Once true (from any thread), the script's processes are ended and the game list stays.
    const std::atomic<bool>* cancel = nullptr;
};

// What a successful update tells the user: each name's games before and after, the records
// of other emulators kept, and how long the whole click took (script included).
struct UpdateSummary {
    std::vector<ShareCount> shares;
    std::size_t kept = 0;
    std::size_t droppedUnnamed = 0;
    double seconds = 0;
};
// "Games List Updated in 2.4 seconds." then one line per name ("Mame: 3 games, 1 before"),
// the records of other emulators kept and those without a name dropped.
std::string summaryMessage(const UpdateSummary& s);
// "0.4 seconds", "12.0 seconds", "2 min 5 s".
std::string durationText(double seconds);

struct UpdateResult {
    bool ok = false;
    std::string message;  // empty on success, else why it failed (see above)
    bool cancelled = false;
    std::size_t games = 0;
    std::size_t added = 0;
    UpdateSummary summary;  // on success
    // On success the window runs the multi-arcade emulator choice again so that the shown
    // game list follows the new file.
    bool refreshArcade = false;
};
// The click of "Update Games" for the setup emulator `emulator`.
UpdateResult updateGameList(const core::SettingsStore& store, const std::string& emulator,
                            const UpdateOptions& options = {});
// What the window does after the update: on failure the message; on success the arcade tab's
// list follows the new file and the summary is told.
core::Outcome outcome(const UpdateResult& r);

}  // namespace setup
