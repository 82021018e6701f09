#pragma once
// What an operation started by a button, a pick in a list or a check box hands back to the
// window: one value, whatever the operation, applied by one function of the window layer.
// The operation decides everything; the window only carries it out, in this order:
//   1. the window's values (`values`) and the saves' outcomes (`saves`),
//   2. the acts, in the order given (close a window, clear the pictures, show a document),
//   3. the page's things (texts, item lists, enabled states),
//   4. the messages, each in an OK box, in order,
//   5. after a start: the process is watched, and the steps to undo after the game run
//      behind their questions.
// Things are named by what they are (the run button, the rom file list); only the window
// layer knows which control that is on which page.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings_store.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace launch { class EmulatorWatch; }

namespace core {

// The pages of the main window an outcome can name. Here: the page whose control started
// the operation.
enum class Page : std::uint8_t {
    Here, Title, Arcade, ArcadeSingle, Simulators, Console, Handhelds, Computers, Setup,
};

// The things on a page.
enum class Thing : std::uint8_t {
    EmulatorChoice,  // the emulator combo or list
    RomFiles,        // the rom file list
    DisplayLine,     // "Emu EXE:" / "Sim EXE:"
    RomName,         // "Rom Name:" value
    Run,             // the start button
    Config,          // "Config Emu"
    Browse,          // the rom folder "Browse"
    Manual,          // "Manual"
    SetupChoice,     // the setup combo: its text changes, its choice does not run
    ExeBrowse,       // Setup: the executable "Browse"
    IniBrowse,       // Setup: the option file "Browse"
    RomDirBrowse,    // Setup: the rom folder "Browse"
    UpdateGames,     // Setup: "Update Games"
    HistoryTitle,    // the History window's title
    ScreenShots,     // "Screen Shots": opens and closes the picture panel
};

// The values one event hands to the next (the window's state), by name.
enum class Value : std::uint8_t {
    RomSet,            // the selected game's rom set
    Parent,            // its parent, a single blank for none
    OptionsMode,       // of the emulator chosen on the current tab
    SetupOptionsMode,  // of the emulator chosen in the setup combo
    DefaultRomDir,     // Console, Handhelds
    FullPathSetting,   // Console, Handhelds
    SimulatorFolder,   // for the simulator's manual
    ConfigEmulator,    // the emulator the options editor configures
    Screens,           // the screens folder
    Skin,              // the skin folder, or "None"
    RomFolder,         // the native folder the page's rom file list shows
    // The last launch's values, as read.
    LaunchFolder, LaunchExecutable, LaunchInstallDir, LaunchOptions, LaunchSwitch, LaunchRomDir,
};

// What the window does besides setting things, in the order given.
enum class Act : std::uint8_t {
    ClearPictures,        // the picture panel and the six stored pictures
    ClearPanel,           // the picture panel only
    SelectIngame,         // the "Ingame" picture kind, shown
    ShowGameMedia,        // the selected game's pictures, History or FAQ, in-game picture
    CloseOtherEmulators,  // the other-emulators window
    CloseDocuments,       // the documents viewer, closed
    HideDocuments,        // the documents viewer, hidden
    ShowDocument,         // `document` in the viewer, shown, focus back to the main window
    HideHistory,          // the History window
    MinimizeMain,         // the main window, to the task bar
    ApplySkin,            // the skin named by the Skin value
    RefreshAfterRegister, // every tab's emulator choice again
    RefreshArcade,        // the Arcade(m) emulator choice again
};

// What an operation asks of one control's enabled state. Several steps enable a button and
// never disable it again, so "leave it as it is" is a real answer, distinct from both.
enum class ControlChange { Keep, Enable, Disable };

struct Target {
    Page page = Page::Here;
    Thing thing = Thing::Run;
    bool operator==(const Target&) const = default;
};

// A value to set; `page` matters for the values kept per page (RomFolder).
struct Setting {
    Value value = Value::RomSet;
    std::string text;
    Page page = Page::Here;
    bool operator==(const Setting&) const = default;
};

// A document for the viewer: HTML when `rich`, else plain UTF-8 text.
struct Document {
    std::string nativePath;  // the file that was loaded; empty for a fixed text
    std::string name;        // the name the folder lists it under
    bool rich = false;
    std::string text;
    bool operator==(const Document&) const = default;
};

// A file change of a launch that is taken back: after the game, once the user has answered
// `question`; at once and without a question when the launch fails after making it.
struct UndoStep {
    enum class Kind : std::uint8_t {
        DeleteTempRom,      // remove `file`, the rom set copied in for this play
        RestoreOptionFile,  // copy `backup` back over `file`; without a backup, remove `file`
    };
    Kind kind = Kind::DeleteTempRom;
    std::string question;  // the OK box before it, after the game
    std::string file;      // native
    std::string backup;    // native; RestoreOptionFile only
    std::string mark;      // native; RestoreOptionFile without a backup: removed after `file`
    bool operator==(const UndoStep&) const = default;
};

// A program a launcher started.
struct Started {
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
    std::shared_ptr<launch::EmulatorWatch> watch;
    bool operator==(const Started&) const = default;
};

struct Outcome {
    std::vector<Setting> values;
    std::vector<Saved> saves;
    std::vector<Act> acts;
    std::optional<Document> document;  // for Act::ShowDocument
    std::vector<std::pair<Target, std::string>> texts;
    std::vector<std::pair<Target, std::vector<std::string>>> items;  // sorted as shown
    std::vector<std::pair<Target, bool>> enabled;
    std::vector<std::string> messages;
    std::vector<std::string> warnings;  // for the log, never a message box
    std::optional<Started> started;
    std::vector<UndoStep> afterGame;

    // Builders, so an operation reads as the list of what it does.
    Outcome& set(Value v, std::string text, Page p = Page::Here) {
        values.push_back({v, std::move(text), p});
        return *this;
    }
    Outcome& act(Act a) { acts.push_back(a); return *this; }
    Outcome& show(Document d) { document = std::move(d); return act(Act::ShowDocument); }
    Outcome& text(Thing t, std::string s, Page p = Page::Here) {
        texts.emplace_back(Target{p, t}, std::move(s));
        return *this;
    }
    Outcome& fill(Thing t, std::vector<std::string> list, Page p = Page::Here) {
        items.emplace_back(Target{p, t}, std::move(list));
        return *this;
    }
    Outcome& enable(Thing t, bool on = true, Page p = Page::Here) {
        enabled.emplace_back(Target{p, t}, on);
        return *this;
    }
    Outcome& change(Thing t, ControlChange c, Page p = Page::Here) {
        if (c != ControlChange::Keep) enable(t, c == ControlChange::Enable, p);
        return *this;
    }
    Outcome& tell(std::string message) { messages.push_back(std::move(message)); return *this; }
    Outcome& saved(Saved s) {
        saves.push_back(std::move(s));
        return *this;
    }
    Outcome& merge(Outcome other);

    // Queries, for tests and for operations that build on another's outcome.
    bool has(Act a) const;
    bool empty() const;
    std::optional<std::string> value(Value v, Page p = Page::Here) const;  // the last one set
    std::optional<std::string> textOf(Thing t, Page p = Page::Here) const;
    std::optional<bool> enabledOf(Thing t, Page p = Page::Here) const;
    const std::vector<std::string>* itemsOf(Thing t, Page p = Page::Here) const;
};

}  // namespace core
