#pragma once
// Runs a shell script and waits for it, within a time limit, while the caller's window keeps
// painting.
//
// The script runs with /bin/sh in the working folder given, with no input (/dev/null) and
// its output discarded, in a process group of its own. When it has not ended at the limit,
// the whole group is asked to end (SIGTERM), and two seconds later killed. When it ends in
// time, whatever it left running in the background is killed too: a script's helpers must
// not go on writing into a folder the caller is about to read or remove. When the launcher
// itself dies during the run (even by kill -9), the group is killed at once.
//
// A helper that leaves the group and the session (setsid) is not reached by a group kill.
// While a run is going on the launcher is made a child subreaper, so such a helper, once its
// parent in the script has ended, becomes the launcher's own child instead of init's. Every
// run marks its environment with a token of its own (QUIRN_SCRIPT_RUN); when the run is over
// (finished, timed out or cancelled) the group is killed, then every child of the launcher
// that carries the run's token, again and again until none is left, and each is reaped. A
// helper that clears its whole environment (env -i) carries no token and is not found.
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class ScriptOutcome {
    Finished,   // ended with status 0
    Failed,     // ended with another status or by a signal
    TimedOut,   // still running at the limit: ended by us
    Cancelled,  // the caller asked for the end (ScriptRun::cancel): ended by us
    NotStarted  // the process could not be made
};

struct ScriptRun {
    std::string script;                // native path, run as "/bin/sh script args..."
    std::vector<std::string> args;     // after the script's path
    std::string workingDir;            // native; a folder that cannot be entered fails the run
    // Set in the script's environment, replacing what the launcher's own has by that name.
    std::vector<std::pair<std::string, std::string>> environment;
    double limitSeconds = 0;
    // Read every few milliseconds while the script runs; once true the run is ended as at
    // the limit. May be set from any thread.
    const std::atomic<bool>* cancel = nullptr;
};

// The name of the environment variable that marks the processes of one run.
inline constexpr const char* kScriptRunMark = "QUIRN_SCRIPT_RUN";

// Runs `run` and waits for its end or the limit, calling `pump` every few milliseconds
// meanwhile (to keep a window painted).
ScriptOutcome runScript(const ScriptRun& run, const std::function<void()>& pump = {});

}  // namespace platform
