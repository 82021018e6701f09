#include "launch/option_swap.h"

#include "core/settings.h"
#include "launch/gameini.h"
#include "platform/fs.h"

namespace launch {

namespace {

std::string markOf(const std::string& nativeBackup) { return nativeBackup + kSwapMarkSuffix; }

// A mark of a swap for an emulator that had no option file (see launch/gameini.h).
bool saysNoOptionFile(const std::string& mark) {
    std::string text;
    return platform::readFile(mark, text, 64) && text == kNoOptionFile;
}

// The per-game copy removed where the user had no option file; the mark (if any) goes only
// once that worked. Only an ordinary file is removed: anything else is not what the swap put
// there.
bool removePerGameCopy(const std::string& optionFile, const std::string& mark) {
    if (platform::isLink(mark)) return false;
    if (platform::pathExists(optionFile) &&
        (platform::isLink(optionFile) || !platform::isOrdinaryFile(optionFile) || !platform::removeFile(optionFile)))
        return false;
    return !platform::pathExists(mark) || platform::removeFile(mark);
}

// The backup over the option file; the mark goes only once that worked.
bool putBackupBack(const std::string& backup, const std::string& optionFile) {
    const std::string mark = markOf(backup);
    if (platform::isLink(backup) || platform::isLink(mark)) return false;
    if (platform::pathExists(mark) && saysNoOptionFile(mark)) return removePerGameCopy(optionFile, mark);
    if (!platform::isOrdinaryFile(backup)) return false;
    if (!platform::copyFile(backup, optionFile).ok()) return false;
    return !platform::pathExists(mark) || platform::removeFile(mark);
}

}  // namespace

bool swapOptionFile(const OptionFileSwap& swap) {
    const std::string mark = markOf(swap.backup);
    // The files under cfg\gameini are read and replaced by name: a link there would bring
    // in, or overwrite, a file from anywhere.
    if (platform::isLink(swap.perGameFile) || platform::isLink(swap.backup) || platform::isLink(mark))
        return false;
    platform::removeStaleTemps(platform::dirName(swap.optionFile));
    platform::removeStaleTemps(platform::dirName(swap.backup));
    if (platform::pathExists(mark)) {
        if (!swap.optionFileExisted) return false;  // come since the launch read: not its plan
        // The unfinished swap was one without an option file: the start puts that right (the
        // per-game copy removed); a launch planned on a backup does not guess.
        if (saysNoOptionFile(mark)) return false;
        // An earlier swap never got its restore: the option file holds that game's options
        // and the backup the user's own. A backup taken now would lose them for good.
        if (!platform::isOrdinaryFile(swap.backup) || !platform::copyFile(swap.backup, swap.optionFile).ok())
            return false;
    } else if (swap.optionFileExisted) {
        // The backup is taken now, from the option file as it is: an older backup may hold
        // options the user has changed since, and restoring it would lose them.
        if (!platform::isOrdinaryFile(swap.optionFile)) return false;
        if (!platform::copyFile(swap.optionFile, swap.backup).ok()) return false;
        if (!platform::atomicWrite(mark, "").ok()) return false;
    } else if (platform::pathExists(swap.optionFile)) {
        // Without an option file there is nothing to keep: the undo removes the per-game
        // copy, so whatever is there now must be what the launch read: nothing.
        return false;  // a folder or a dangling link where the option file belongs
    } else {
        // Nothing to back up, but a launcher that dies during the game must still know the
        // option file there is the per-game copy, to be removed at its next start.
        if (!platform::atomicWrite(mark, std::string(kNoOptionFile)).ok()) return false;
    }
    if (platform::copyFile(swap.perGameFile, swap.optionFile).ok()) return true;
    // The option file holds the user's options again (the copy replaces it whole or not at
    // all): nothing is left to restore.
    if (platform::pathExists(mark)) platform::removeFile(mark);
    return false;
}

bool restoreOptionFile(const UndoStep& step) {
    if (step.backup.empty()) return removePerGameCopy(step.file, step.mark);
    return putBackupBack(step.backup, step.file);
}

std::vector<std::string> restoreUnfinishedSwaps(const core::SettingsStore& store,
                                                std::vector<std::string>* failed) {
    std::vector<std::string> restored;
    const platform::PathMap& paths = store.paths();
    for (const auto& [emulator, value] : store.readSection(core::settings::kEmuIni)) {
        const std::string mark = paths.native(gameIniSwapMark(emulator));
        if (mark.empty() || !platform::pathExists(mark)) continue;
        const std::string optionFile = store.read(core::settings::kOptionFile, emulator);
        const std::string target = optionFile.empty() ? std::string() : paths.native(optionFile);
        if (!target.empty() && putBackupBack(paths.native(gameIniBackup(emulator)), target))
            restored.push_back(emulator);
        else if (failed)
            failed->push_back(emulator);
    }
    return restored;
}

}  // namespace launch
