#pragma once
// The options editor (window `frmConfig`, "Config Emulator") as plain values and steps.
//
// An emulator's options mode (section `Emu_Con` of cfg\quirn.ini) decides where a choice
// goes: "cmd" strings settings together into the command options (`Emu_Cmd` of
// cfg\quirn2.ini, written by Finish); "ini" writes option = setting into the emulator's
// option file (`Emu_INI`), or with "This Game" into the per-game copy that the arcade
// launch swaps in; "ini2" builds the option file anew in each opening, each accepted
// setting a key with an empty value.
//
// Decisions taken here, each with its message:
//  - "ini2" discards the old option file at the first Accept of an opening, not at the
//    opening, so leaving the editor without an Accept leaves the emulator's file as it was.
//  - Accept with no option file known (none registered, or a mode other than the three)
//    writes nothing and says why.
//  - "This Game" needs the emulator's option file registered and present; the per-game file
//    name is escaped by launch::gameIniFile so that the launch finds the same file.
//  - O.K. in mode "cmd" saves the command options; a save that fails is not told here but
//    carried in Effects::saved, for the one notice that tells each file's failure.
//  - An option file that is read-only, or is not an ordinary file (a folder, a FIFO), is
//    left untouched. Writes keep every other byte and replace the file atomically; a file
//    reached through a link is written where the link points, so the link stays.
//  - Except where that would let a link decide what is written: a per-game file under
//    cfg\gameini that is a link is refused (as the launch refuses it), and so is an option
//    file that is a link when "ini2" would empty it.
//
// Binding, for the window: after every call show each message in order (OK box), then copy
// state() into the controls; close the window when `close` is set (and enable the main
// window on that and on every other way out).
#include <string>
#include <vector>

#include "core/settings_store.h"
#include "platform/paths.h"

namespace options {

inline constexpr const char* kTellIni = "Please Tell The QUIRN which INI file to use (setup)";
inline constexpr const char* kOptionPrompt = "Option";    // Combo1 text before a choice
inline constexpr const char* kSettingPrompt = "Setting";  // Combo2 text before a choice
inline constexpr const char* kSelect = "Select";          // Combo2 text once it is filled

enum class Mode { Cmd, Ini, Ini2, Other };
Mode parseMode(const std::string& text);

// Message texts of the cases the editor decides itself.
std::string listMissingMessage();                        // cfg\inikeys.dat missing
std::string noModeFileMessage(const std::string& mode);  // Accept in a mode without a file
std::string readOnlyMessage(const std::string& file);
std::string notAFileMessage(const std::string& file);
std::string writeFailedMessage(const std::string& file);
std::string linkRefusedMessage(const std::string& file);
std::string notRestoredMessage(const std::string& file);  // "ini2": the old file is lost
std::string iniMissingMessage(const std::string& file);  // "This Game": the file is gone
std::string perGameFailedMessage(const std::string& file);
std::string commandTooLongMessage();

// Command options longer than this are cut by the launchers' read (size 100).
inline constexpr std::size_t kCommandKept = 99;

struct EditorState {
    std::string emulator;                   // Label1
    std::string game;                       // Label5: the multi-arcade list's selection, raw
    std::string modeText;                   // Label4
    Mode mode = Mode::Other;
    std::string iniFile;                    // Label3: stored path ("ini" and "ini2" only)
    std::string section;                    // Label2: section of the option last chosen

    std::vector<std::string> options;       // Combo1 items, sorted
    std::string option = kOptionPrompt;     // Combo1 text
    std::vector<std::string> settings;      // Combo2 items, in file order
    std::string setting = kSettingPrompt;   // Combo2 text
    bool settingsEnabled = false;           // Combo2
    bool acceptEnabled = false;             // Command1
    std::string acceptCaption = "Accept";   // Command1: "Add" in mode "cmd"
    std::string backCaption = "Back";       // Command2: "O.K." in mode "cmd"

    bool commandVisible = false;            // Text1, Command3 ("Clear"), List1 and Command4, mode "cmd"
    // Text1: starts as the emulator's command options, so what the user does not remove is
    // kept by O.K.
    std::string commandText;
    std::vector<std::string> commandOptions;  // List1: commandText one option a row
    bool removeEnabled = false;               // Command4 "Remove": a row of List1 is chosen
    std::size_t chosenOption = 0;             // that row

    // Mode "ini": the chosen option's value in the file Accept writes to, shown before it is
    // changed (lblNow). `nowShown` is false until an option is chosen and in the other modes.
    bool nowShown = false;
    std::string nowText;  // "Now: 3", "Now: not set"

    bool thisGameEnabled = false;           // Option2 enabled
    bool thisGame = false;                  // Option2 selected; else Option1 ("Default")

    bool ini2Started = false;  // "ini2": the old file was replaced at this opening's first Accept
};

struct Effects {
    std::vector<std::string> messages;
    bool close = false;  // unload the window and enable the main window
    // The save of the command options by O.K. in mode "cmd" (empty file when none was
    // tried): a failure goes to the window's save notice, which says why.
    core::Saved saved;
};

class Editor {
public:
    explicit Editor(const platform::PathMap& paths) : paths_(&paths) {}

    const EditorState& state() const { return state_; }

    // Load: `emulator` to configure (the main window's Label21), `game` the text of the
    // multi-arcade game list's selection (empty when none), whichever tab opened the editor.
    Effects open(const std::string& emulator, const std::string& game);
    // Combo1 picked.
    Effects optionChosen(const std::string& option);
    // Combo2 picked.
    Effects settingChosen(const std::string& setting);
    // Text1 changed by the user.
    void commandEdited(const std::string& text) { setCommand(text); }
    // Command3 "Clear".
    void clearCommand() { setCommand(""); }
    // A row of List1 chosen (click or keys).
    void commandOptionChosen(std::size_t row);
    // Command4 "Remove": the chosen row's option leaves the command options.
    void removeCommandOption();
    // Command1 "Accept" / "Add".
    Effects accept();
    // Option2 "This Game" clicked: makes the per-game file when it is new.
    Effects thisGameClicked();
    // Option1 "Default" clicked.
    void defaultClicked() {
        state_.thisGame = false;
        showNow();
    }
    // Command2 "Back" / "O.K.".
    Effects finish();

    // The per-game file of the current emulator and game (stored path).
    std::string perGameFile() const;

    // "Now: <value>" for a value read, "Now: not set" for none.
    static std::string nowText(const std::string* value);

private:
    // Through: the option file, a link followed. PerGame: a per-game file, never a link.
    // StartNew: "ini2"'s first Accept, which empties the file first; never a link either.
    enum class Write { Through, PerGame, StartNew };
    void setCommand(std::string text);
    // Reads the chosen option's value from the file Accept would write ("ini" only).
    void showNow();
    Effects pickThisGame();
    Effects writeKey(const std::string& storedFile, const std::string& key,
                     const std::string& value, Write how);

    const platform::PathMap* paths_;
    EditorState state_;
};

}  // namespace options
