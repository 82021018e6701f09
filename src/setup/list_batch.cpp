/*
 * A ListBatch owns a private temporary folder, made when it is constructed and removed with all
 * its contents when it is destroyed. run hands the script to platform::runScript with that folder
 * as its working folder, so the script's files land there. It passes the emulator folder and
 * program name both as arguments and as environment variables.
 */
#include "setup/list_batch.h"

#include "core/keys.h"
#include "platform/folders.h"
#include "platform/script_run.h"

namespace setup {

ListBatch::ListBatch() : folder_(platform::makeOwnedFolder(platform::tempFolder(), keys::kGameListWorkPrefix)) {}

ListBatch::~ListBatch() {
    // A script may leave read-only files or folders behind; removeTree opens them up first.
    if (!folder_.empty()) platform::removeTree(folder_);
}

BatchOutcome ListBatch::run(const std::string& script, const std::string& emulatorDir,
                            const std::string& emulatorExe, double limitSeconds,
                            const std::function<void()>& pump, const std::atomic<bool>* cancel) {
    // Without a temporary folder, nothing is run.
    if (folder_.empty()) return BatchOutcome::NotStarted;
    platform::ScriptRun run;
    run.script = script;
    run.args = {emulatorDir, emulatorExe};
    run.workingDir = folder_;
    run.environment = {{"QUIRN_EMU_DIR", emulatorDir}, {"QUIRN_EMU_EXE", emulatorExe}};
    run.limitSeconds = limitSeconds;
    run.cancel = cancel;
    return platform::runScript(run, pump);
}

}  // namespace setup
