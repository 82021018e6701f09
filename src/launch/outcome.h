#pragma once
// What a start button's operation reports back to the window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/outcome.h"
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

// A started program, and a launch's file change taken back after the game (core/outcome.h).
using StartedProcess = core::Started;
using UndoStep = core::UndoStep;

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

// What the window does with a report: the launch's values kept, a start error logged, the
// message told; after a start the main window minimised, the windows hidden, the process
// watched and the clean-ups asked after the game.
core::Outcome outcome(const LaunchReport& r);

// The native folder a stored emulator folder ("C:\emus\mame\") names, without the
// trailing separator ("/emus/mame"; a root stays "/"). Empty when its drive is unknown.
inline std::string workingFolder(const platform::PathMap& paths, const std::string& stored) {
    std::string native = paths.native(stored);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

}  // namespace launch
