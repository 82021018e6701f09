#pragma once
// Finding and ending the real process a launch started.
//
// The launcher starts an emulator detached: an intermediate child starts it and exits, so
// the emulator is nobody's child. This process marks itself a child subreaper, so the
// kernel hands such orphans to it instead of to init: every program a launch starts shows
// up as a child of the test (its parent pid is ours), can be read through /proc while it
// runs, and gives its exit status to waitpid when it ends by itself.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace realtest {

// Makes this process the subreaper of everything it starts from now on.
bool becomeSubreaper();

// Pids whose parent is this process, from /proc.
std::vector<pid_t> ownChildren();

// What /proc shows of a running process; empty texts when it is gone or a zombie.
struct ProcessView {
    std::string exe;                // the program file (/proc/PID/exe)
    std::string cwd;                // its working folder (/proc/PID/cwd)
    std::vector<std::string> argv;  // its command line (/proc/PID/cmdline)
};
ProcessView viewProcess(pid_t pid);

// How a child ended: the exit code, or -signal for a signal.
struct Ending {
    bool ended = false;
    int code = 0;
};
// Waits up to `seconds` for the child to end and collects it.
Ending waitForEnd(pid_t pid, double seconds);
// SIGTERM, then SIGKILL when it has not ended within `graceSeconds`; collects it.
void endProcess(pid_t pid, double graceSeconds = 3.0);
// Ends, by pid, every remaining child (what an ended emulator left behind is handed to us
// too) until none is left.
void endAllChildren();

// Whether a Debian package is installed (dpkg-query).
bool debianPackageInstalled(const std::string& package);

// Sends this process's stdout and stderr to a file while it lives, so that a program
// started meanwhile writes there; restores both afterwards.
class OutputToFile {
public:
    explicit OutputToFile(const std::string& file);
    ~OutputToFile();
    OutputToFile(const OutputToFile&) = delete;
    OutputToFile& operator=(const OutputToFile&) = delete;

private:
    int savedOut_ = -1;
    int savedErr_ = -1;
};

std::string readWholeFile(const std::string& file);

}  // namespace realtest
