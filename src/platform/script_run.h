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
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class ScriptOutcome {
    Finished,   // ended with status 0
    Failed,     // ended with another status or by a signal
    TimedOut,   // still running at the limit: ended by us
    NotStarted  // the process could not be made
};

struct ScriptRun {
    std::string script;                // native path, run as "/bin/sh script args..."
    std::vector<std::string> args;     // after the script's path
    std::string workingDir;            // native; a folder that cannot be entered fails the run
    // Set in the script's environment, replacing what the launcher's own has by that name.
    std::vector<std::pair<std::string, std::string>> environment;
    double limitSeconds = 0;
};

// Runs `run` and waits for its end or the limit, calling `pump` every few milliseconds
// meanwhile (to keep a window painted).
ScriptOutcome runScript(const ScriptRun& run, const std::function<void()>& pump = {});

}  // namespace platform
