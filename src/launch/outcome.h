#pragma once
// What a start button's operation reports back to the window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/paths.h"
#include "launch/watch.h"
#include "platform/process.h"

namespace launch {

inline constexpr const char* kNotFound = keys::kNotFound;
inline constexpr const char* kEmuNotFound = keys::kEmuNotFound;

// The launch values the window keeps in its hidden labels until the next launch, exactly as
// read (trimmed). A value not read before the launch ended stays std::nullopt: the label
// keeps what it held.
struct LaunchLabels {
    std::optional<std::string> folder;       // txtvalue
    std::optional<std::string> executable;   // exe
    std::optional<std::string> installDir;   // defaultdir
    std::optional<std::string> options;      // Label15
    std::optional<std::string> gameSwitch;   // lblext (arcade launch)
    std::optional<std::string> romDir;       // Label44 (arcade launch)

    bool operator==(const LaunchLabels&) const = default;
};

struct StartedProcess {
    // The command line as the launcher builds it from the stored values.
    std::string commandLine;
    // What the process is started with: argv[0] the program as registered (resolved against
    // workingDir), then its arguments, each one whole: folder paths in native form, the
    // command options split as a command line splits them. No text is quoted and split again.
    std::vector<std::string> argv;
    std::string workingDir;  // native emulator folder
    // Recorded, not imposed: another X11 program's window state cannot be set from here.
    platform::WindowState windowState = platform::WindowState::Normal;
    // After a start: the emulator's watch (its log and an early failed end). The window keeps
    // it until it is finished; dropping it leaves the emulator running.
    std::shared_ptr<EmulatorWatch> watch;

    bool operator==(const StartedProcess&) const = default;
};

// A file change of a launch that is taken back: after the game, once the user has answered
// `question`; at once and without a question when the launch fails after making it.
struct UndoStep {
    enum class Kind {
        DeleteTempRom,      // remove `file`, the rom set copied in for this play
        RestoreOptionFile,  // copy `backup` back over `file`; without a backup, remove `file`
    };
    Kind kind = Kind::DeleteTempRom;
    std::string question;  // the OK box before it, after the game
    std::string file;      // native
    std::string backup;    // native; RestoreOptionFile only

    bool operator==(const UndoStep&) const = default;
};

// What every launcher reports back to the window, which applies it the same way for each:
// keep the labels read, record the process, show the message (and log a start error), and
// after a start minimise the main window and hide what it says.
struct LaunchReport {
    bool started = false;
    std::string message;     // show in an OK box when not empty
    std::string startError;  // why the start failed, for the log
    LaunchLabels labels;     // set them, also on failure
    StartedProcess process;
    bool minimizeMain = false;   // after a start
    bool hideHistory = false;    // after a start
    bool hideDocuments = false;  // after a start
    // After a start: what to take back once the game is over, in this order, each after its
    // question (the arcade launch's temporary rom copy and per-game option file).
    std::vector<UndoStep> afterGame;

    bool operator==(const LaunchReport&) const = default;
};

// The native folder a stored emulator folder ("C:\emus\mame\") names, without the
// trailing separator ("/emus/mame"; a root stays "/"). Empty when its drive is unknown.
inline std::string workingFolder(const platform::PathMap& paths, const std::string& stored) {
    std::string native = paths.native(stored);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

}  // namespace launch
