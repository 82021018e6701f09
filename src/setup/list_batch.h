#pragma once
// Runs one of the shipped game-list scripts (`cfg/gamelistbats/<emulator>.bat`, shell scripts
// on Linux) and waits for it.
//
// Emulator folders are system folders on Linux (/usr/games) that a user cannot write to, so
// the script does not run there: it runs with /bin/sh in a private temporary folder (mode
// 0700) that is its working folder and where it leaves `GameList.lst`. It is told where the
// emulator is by its first argument and QUIRN_EMU_DIR, and the emulator's program name by
// its second argument and QUIRN_EMU_EXE. Nothing is written into the emulator folder.
//
// The script gets no input (/dev/null) and its own output is discarded. It runs in its own
// process group; when it has not ended within the time limit the whole group is ended.
// The temporary folder is removed with everything in it when the ListBatch goes away. A
// launcher killed meanwhile cannot do that, and cannot end the script itself: the script's
// group is ended by the platform layer when the launcher dies, and the folder, which carries
// the launcher's process in its name, is removed at the next start.
#include <atomic>
#include <functional>
#include <string>

#include "platform/script_run.h"

namespace setup {

// Finished (status 0), Failed (another status or a signal), TimedOut (ended by us at the
// limit), Cancelled (ended by us when asked) or NotStarted (no temporary folder, or the process could not be made).
using BatchOutcome = platform::ScriptOutcome;

class ListBatch {
public:
    ListBatch();  // makes the private temporary folder
    ~ListBatch();
    ListBatch(const ListBatch&) = delete;
    ListBatch& operator=(const ListBatch&) = delete;

    bool ready() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }  // native, empty when !ready()

    // Runs `/bin/sh script emulatorDir emulatorExe` in folder() and waits up to `limitSeconds`,
    // calling `pump` every few milliseconds meanwhile (to keep a window painted); the run is
    // ended once `cancel` is true.
    BatchOutcome run(const std::string& script, const std::string& emulatorDir,
                     const std::string& emulatorExe, double limitSeconds,
                     const std::function<void()>& pump = {}, const std::atomic<bool>* cancel = nullptr);

private:
    std::string folder_;
};

}  // namespace setup
