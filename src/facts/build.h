#pragma once
// Building an emulator's machine facts: its program is run with -listxml and the list it
// prints is read as it streams into the facts database.
//
// The program is the one the emulator's list script runs (the registered folder and
// program), started directly by its argument vector, in a private temporary folder (never
// in the emulator's folder, which is often the system's), in its own process group. The
// build ends it, with everything it started, on Cancel, at the time limit, when it prints
// more than the output cap, and when its list turns out malformed. Every way but a complete
// list from a program that ended well keeps the old facts exactly as they were; the result
// says why in plain words.
//
// buildFacts() blocks; the window runs it on a worker thread and watches BuildProgress.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "core/settings_store.h"
#include "facts/changes.h"

namespace facts {

// Emulators whose program writes the full list: the shipped list scripts of these run the
// multi-arcade emulator's own program (-listfull), and the same program writes -listxml.
inline constexpr const char* kListXmlEmulators[] = {"Mame", "CPS2Mame", "MameCPS", "NeoMame", "PinMame"};
bool writesListXml(const std::string& emulator);

inline constexpr double kBuildTimeLimit = 300;                // seconds (0.251 takes 7 to 19 s)
inline constexpr std::uint64_t kOutputLimit = 768ull << 20;   // bytes (0.251 prints 269 MB)
inline constexpr int kLockWaitMillis = 3000;

struct BuildRequest {
    std::string emulator;
    std::string program;    // native path
    std::string database;   // native path of the facts database
    double timeLimitSeconds = kBuildTimeLimit;
    std::uint64_t outputLimit = kOutputLimit;
    int lockWaitMillis = kLockWaitMillis;
};

// The build of `emulator`'s facts from its registration (Emu_Dirs and Emu_Exes) into the
// install folder's facts database. Nothing, with the message to show, when the emulator
// gives no such list or its program is not there.
std::optional<BuildRequest> buildRequest(const core::SettingsStore& store, const std::string& emulator,
                                         std::string& message);

// Shared between the build's thread and the window's.
struct BuildProgress {
    std::atomic<std::uint64_t> sets{0};      // sets read so far
    std::atomic<std::uint64_t> bytes{0};     // bytes of the list read so far
    std::atomic<std::uint64_t> expected{0};  // sets of the facts being replaced; 0: not known
    std::atomic<bool> cancel{false};         // set by the window: stop, keep the old facts
};

enum class BuildOutcome {
    Built,
    Cancelled,
    DatabaseRefused,  // the facts database cannot be written (link, not a database, locked...)
    NotStarted,       // the program could not be started
    Failed,           // the program ended with an error status or by a signal
    TimedOut,
    TooLarge,         // it printed more than the output cap
    Malformed,        // what it printed is not a complete list
    Empty,            // it printed nothing, or a list without sets
    WriteFailed,      // the database could not be written (disk full, ...)
};

struct BuildResult {
    BuildOutcome outcome = BuildOutcome::NotStarted;
    std::string message;     // what to tell the user
    std::uint64_t sets = 0;  // sets read
    std::string listBuild;   // the list's build text ("0.251 (unknown)")
    Changes changes;         // Built: what changed since the old facts
    bool ok() const { return outcome == BuildOutcome::Built; }
};

BuildResult buildFacts(const BuildRequest& request, BuildProgress& progress);

// The question to ask when an emulator's facts come from another version of its program.
std::string staleQuestion(const std::string& emulator);

}  // namespace facts
