#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Window states a caller asks for. Another X11 program's window state cannot be imposed,
// so the value is accepted and recorded, nothing more.
enum class WindowState { Normal, Minimized, Maximized };

// Splits a command-line text the way Windows programs do: blanks separate, double quotes
// group (and are removed), backslashes before a quote escape it.
std::vector<std::string> tokenizeCommandLine(const std::string& commandLine);
// The same rules for the arguments alone (text that holds no program part): a user's
// command options ("-rompath \"my roms\" -v") become the arguments they stand for.
std::vector<std::string> tokenizeArguments(const std::string& text);

// How a watched program ended: by exit() with `code`, or by the signal `code`.
struct ExitStatus {
    bool signaled = false;
    int code = 0;
    bool failed() const { return signaled || code != 0; }
};

// News about a started program, learnt without blocking.
//
// The program is not our child: a small watcher process of its own session is its parent
// for the first moments, reports through a pipe how it ended if it ends within the watch
// time, and then leaves (the program is adopted by init, so nobody has to wait for it and
// no zombie stays). The program's own output never passes through that pipe, so nothing
// breaks when the launcher ends or drops this object: the watcher then only loses its
// reader, and the program runs on.
class ProcessWatch {
public:
    enum class State {
        Watching,  // still running within the watch time
        Ended,     // ended within the watch time: see status()
        Outlived,  // still running when the watch time was over (or the news was lost)
    };

    ProcessWatch() = default;
    ProcessWatch(int fd, long pid);
    ~ProcessWatch();
    ProcessWatch(ProcessWatch&& other) noexcept;
    ProcessWatch& operator=(ProcessWatch&& other) noexcept;
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    long pid() const { return pid_; }
    // Readable when there is news; -1 once the watch is over. For a socket notifier.
    int fd() const { return fd_; }
    // Reads what the watcher has reported so far; never blocks.
    State poll();
    State state() const { return state_; }
    const ExitStatus& status() const { return status_; }

private:
    void close();

    int fd_ = -1;
    long pid_ = 0;
    State state_ = State::Outlived;
    ExitStatus status_;
    std::string partial_;  // a message read in part
};

struct StartOptions {
    WindowState state = WindowState::Normal;
    // Native path of a file that takes the program's standard output and error, emptied at
    // the start. Empty: both go to /dev/null. Only an ordinary file (or a new one) is
    // used: a link, a FIFO or a device there is left alone and the output is dropped.
    std::string outputFile;
    // How long the program is watched after its start; 0: not at all.
    int watchMillis = 0;
    // The output file keeps at least the last `outputCap` bytes of the run and never more
    // than twice that: the output passes through the watcher, which stays while the
    // program's output is open. 0: the program writes to the file itself, without a cap.
    std::uint64_t outputCap = 0;
};

struct StartResult {
    bool ok = false;
    std::string error;    // why it failed, for tests and diagnostics
    long pid = 0;         // the started program, when ok
    bool outputKept = false;  // the output file is in use
    ProcessWatch watch;   // Watching when asked for and ok
};

// Starts argv[0] with the arguments argv[1..] exactly as given (nothing is quoted or split
// again) as a detached process (no shell, own session, no zombie, no handle kept, standard
// input from /dev/null) in `workingDir` (native). The program, argv[0], resolves against
// the working folder only, never against PATH: a bare name or a relative path names a file
// in that folder, and a program missing there is a failure, not the start of some other
// program of that name; the started program sees argv[0] as given. A ".bat" program runs
// with /bin/sh. Fails when the folder cannot be entered, the program is missing or cannot
// be executed.
StartResult startProgram(const std::vector<std::string>& argv, const std::string& workingDir,
                         const StartOptions& options);

// Starts a command-line text: tokenised with tokenizeCommandLine, then started as
// startProgram starts an argv (same folder rule, same detached start, same watch).
StartResult startDetached(const std::string& commandLine, const std::string& workingDir,
                          const StartOptions& options);
StartResult startDetached(const std::string& commandLine, const std::string& workingDir,
                          WindowState state = WindowState::Normal);

}  // namespace platform
