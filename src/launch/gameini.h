#pragma once
// Per-game option files of the multi-arcade emulators, kept under cfg\gameini in the
// install folder: "cfg\gameini\" + emulator + game + ".ini" holds one game's options, and
// "cfg\gameini\" + emulator + ".bak" a copy of the emulator's own option file. The launch
// swaps them in and out; the options editor creates them. Both use these names.
//
// The game is the description shown in the game list, and descriptions legitimately hold
// '/' ("Pac-Man / Puck Man"). Such a character would turn part of the name into folders,
// so every character that cannot stand in one file name (the separators '/' and '\\', NUL
// and other control characters), and '%' itself, is written as '%' and two upper-case hex
// digits: "/" gives "%2F", "%" gives "%25". The result is one file name inside cfg\gameini
// whatever the emulator and the description hold, two different descriptions never share
// one, and names without such characters (nor '%') are unchanged.
#include <string>
#include <string_view>

namespace launch {

// The emulator name and game description joined, made safe for one file name.
std::string gameIniBaseName(const std::string& emulator, const std::string& game);

// Stored paths relative to the install folder.
std::string gameIniFile(const std::string& emulator, const std::string& game);  // ...E T.ini
std::string gameIniBackup(const std::string& emulator);                         // ...E.bak

// The mark of a swap in progress: it stands beside the backup from the moment the backup is
// taken until it has been copied back. Found at start or at the next swap, it tells of a
// launch that never got to its restore (the launcher killed, the session ended during the
// game): the emulator's option file still holds a per-game copy and the backup the user's own
// options, which go back first and are never overwritten by a new backup.
// A mark that holds kNoOptionFile tells of a swap for an emulator that had no option file:
// the file there is the per-game copy, and putting things back means removing it.
inline constexpr const char* kSwapMarkSuffix = ".pending";
inline constexpr std::string_view kNoOptionFile = "none";
std::string gameIniSwapMark(const std::string& emulator);  // ...E.bak.pending

}  // namespace launch
