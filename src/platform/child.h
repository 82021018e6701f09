#pragma once
// A program the launcher runs for its output and waits for (the emulator's full machine list),
// unlike the emulators it starts for play, which it lets go (process.h).
//
// The program is started directly by its argument vector (no shell, no PATH search) in its own
// process group, in a working folder the caller names, with its input from /dev/null. Its
// standard output comes back through a pipe, read in chunks with a wait of the caller's
// choosing, so a caller can stop reading at any moment (Cancel, a time limit, an output
// cap). Its standard error goes to a file or to /dev/null. Ending it ends its whole process
// group, so nothing it started keeps running or keeps the pipe open.
//
// Safe to use from a worker thread: the start uses posix_spawn, the pipe is close-on-exec,
// and signals the launcher ignores are set back to their defaults in the program.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

#include "platform/fs.h"

namespace platform {

// A folder of its own under the system's temp folder (mode 0700) for a program's work files;
// removed with everything in it when the object goes away.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& prefix = "quirn");
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool ready() const { return !path_.empty(); }
    const std::string& path() const { return path_; }  // native; empty when it could not be made

private:
    std::string path_;
};


struct ChildStart {
    std::string program;            // native path, run as it is
    std::vector<std::string> args;  // after the program's own name
    std::string workingDir;         // native; must exist
    std::string errorFile;          // standard error goes here (created, emptied); empty: /dev/null
    std::string outputFile;         // standard output to this file instead of the pipe; empty: pipe
};

class Child {
public:
    enum class Read {
        Data,   // `got` bytes were read
        Idle,   // nothing came within the wait
        End,    // the output is over: every writer closed the pipe
        Error,  // the pipe could not be read
    };

    Child() = default;
    // Ends the program's group and collects the program, when that was not done yet.
    ~Child();
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts the program; on failure the Child is not started() and `error` says why in plain
    // words ("there is no such file", "it may not be run").
    static Child start(const ChildStart& childStart, std::string& error);

    bool started() const { return pid_ > 0; }
    long pid() const { return pid_; }

    // Reads at most `capacity` bytes of the program's output, waiting at most `waitMillis`
    // for some to come.
    Read read(char* buffer, std::size_t capacity, std::size_t& got, int waitMillis);

    // True once the program itself has ended (its status is then known); never blocks.
    bool ended();
    // Waits at most `waitMillis` for the program to end; true when it has.
    bool wait(int waitMillis);
    // How the program ended; meaningful once ended().
    const ExitStatus& status() const { return status_; }

    // Ends the whole group: SIGTERM, up to `graceMillis` for the program to go, then SIGKILL
    // for everything left in the group. The program is collected (no zombie stays). After a
    // normal end this only removes what the program left running.
    void endGroup(int graceMillis = 1000);

private:
    void closePipe();
    void reap();

    long pid_ = 0;
    int pipe_ = -1;
    bool ended_ = false;
    bool reaped_ = false;
    ExitStatus status_;
};

}  // namespace platform
