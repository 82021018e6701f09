#pragma once
// The per-game option file swap of the arcade launch, its restore, and the restore of swaps
// a launcher that died during a game never finished (see launch/gameini.h for the mark).
//
// While a swap is in progress the backup "cfg\gameini\E.bak" is the only copy of the user's
// own options. So the mark is written once the backup is complete and before the option file
// changes, and removed only after the backup is back; a swap that finds the mark puts the
// backup back first and keeps it as the backup of this swap too.
#include <string>
#include <vector>

#include "core/outcome.h"
#include "core/settings_store.h"
#include "launch/arcade_launch.h"

namespace launch {

// Copies the per-game option file over the emulator's, the backup taken (or an unfinished
// swap's backup put back) right before. False, with the emulator's option file as it was
// or holding the restored backup, when any step fails or a file under cfg\gameini is a link.
bool swapOptionFile(const OptionFileSwap& swap);

// The undo of a swap (UndoStep::Kind::RestoreOptionFile): the backup copied back and the mark
// removed; without a backup, the per-game copy removed.
bool restoreOptionFile(const UndoStep& step);

// At start: for every emulator with an option file registered (Emu_INI) whose swap mark is
// there, the backup is copied back over its option file and the mark removed. Gives the
// emulators whose options were put back, and in `failed` those where that did not work (the
// mark stays, so the next swap tries again and takes no new backup).
std::vector<std::string> restoreUnfinishedSwaps(const core::SettingsStore& store,
                                                std::vector<std::string>* failed = nullptr);

}  // namespace launch
