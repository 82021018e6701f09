#pragma once
// Watching a started emulator: its output goes to a log file of its own, and an emulator
// that ends within its first seconds with a failure status or by a signal is reported, so
// the launcher can come back and say what happened instead of staying silently minimised.
//
// Logs live in the install folder's "cfg/logs" folder, one file per emulator, named after
// the emulator ("cfg/logs/Mame.log"); each start empties the file, so it holds the output of
// the emulator's last run, of which it keeps the last kLogKeepBytes. Bytes of the name that cannot be part of one file name ('/', '\',
// control characters, a name that is "." or "..") become '_'.
//
// Nothing ties the emulator to the launcher: it runs in a session of its own, its output
// goes to the log through the watcher of that session (never through a pipe of the
// launcher's), and it keeps running when the launcher ends or drops the watch.
// A normal start and a normal end report nothing; an end after the watch time is not
// watched at all.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/process.h"

namespace launch {

// How long after its start an emulator's end counts as a failed start. A multi-arcade
// emulator that finds no rom files needs about three seconds on a slow machine to say so.
inline constexpr int kWatchMillis = 10000;
// The log keeps the last this many bytes of the run (and at most twice that): an emulator
// that prints without end fills no disk, and the log still ends with its last words.
inline constexpr std::uint64_t kLogKeepBytes = 8ull << 20;
// How many of the last output lines the report quotes.
inline constexpr std::size_t kReportLines = 10;

// "Mame" -> "Mame.log"; unsafe bytes become '_'.
std::string logFileName(const std::string& emulator);

// The native path of the emulator's log under the install folder, with "cfg/logs" created
// when missing. Empty when the folder cannot be made, or "cfg/logs" is a link (followed, it
// would have the output written outside the install folder).
std::string prepareLogFile(const platform::PathMap& paths, const std::string& emulator);

// The last `count` lines of a text file (read from at most its last 64 KiB), as display
// text: UTF-8 when valid, else Windows-1252; carriage returns, escape sequences and other
// control characters (C1 ones too) left out; each line cut to 300 characters; lines that
// show as blank skipped.
std::vector<std::string> lastLines(const std::string& path, std::size_t count);
// The same from the file's last bytes held in memory; `midFile` when they do not start at the
// file's beginning, so that their first line may be cut.
std::vector<std::string> lastLinesOf(std::string bytes, bool midFile, std::size_t count);
// The most lastLines reads from the end of the file.
inline constexpr std::size_t kTailBytes = 64 * 1024;

// An emulator that ended within the watch time with a failure.
struct EarlyEnd {
    std::string emulator;
    platform::ExitStatus status;
    std::vector<std::string> lastLines;
    std::string logFile;  // native; empty when the output could not be kept
    bool diskFull = false;  // the log's disk is full: its output was (partly) lost
    std::string message;  // the text of the message box
};

// The message: which emulator, how it ended, its last lines, and where its full output is.
// With `diskFull`, that its output could not be kept whole for want of space, so that an
// empty log is not taken for an emulator that printed nothing.
std::string earlyEndMessage(const std::string& emulator, const platform::ExitStatus& status,
                            const std::vector<std::string>& lines, const std::string& logFile,
                            bool diskFull = false);

class EmulatorWatch {
public:
    EmulatorWatch(std::string emulator, std::string logFile, platform::ProcessWatch watch);

    const std::string& emulator() const { return emulator_; }
    const std::string& logFile() const { return logFile_; }
    long pid() const { return watch_.pid(); }
    // Readable when there is news, for a socket notifier; -1 once finished.
    int fd() const { return watch_.fd(); }
    // Nothing more will be learnt: the emulator ended, or outlived the watch time.
    bool finished() const { return watch_.state() != platform::ProcessWatch::State::Watching; }

    // Never blocks. Gives the report once, when the emulator has just been seen ending with
    // a failure status or by a signal within the watch time; nothing otherwise.
    std::optional<EarlyEnd> check();

private:
    std::string emulator_;
    std::string logFile_;
    platform::ProcessWatch watch_;
    bool reported_ = false;
};

struct EmulatorStart {
    platform::StartResult started;         // ok, error, pid
    std::shared_ptr<EmulatorWatch> watch;  // when started
};

// Starts `argv` (argv[0] the program, resolved in the native `workingDir`) with its output
// going to the emulator's log, and watches it for `watchMillis`.
EmulatorStart startEmulator(const platform::PathMap& paths, const std::string& emulator,
                            const std::vector<std::string>& argv, const std::string& workingDir,
                            platform::WindowState state, int watchMillis = kWatchMillis);

}  // namespace launch
