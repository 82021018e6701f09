#include "options/editor.h"

#include <algorithm>

#include "core/settings_store.h"
#include "launch/gameini.h"
#include "options/command_options.h"
#include "options/option_list.h"
#include "platform/folders.h"
#include "platform/fs.h"

namespace options {

Mode parseMode(const std::string& text) {
    if (text == "cmd") return Mode::Cmd;
    if (text == "ini") return Mode::Ini;
    if (text == "ini2") return Mode::Ini2;
    return Mode::Other;
}

std::string listMissingMessage() { return std::string("Option list Not Found: ") + kOptionList; }
std::string noModeFileMessage(const std::string& mode) {
    return "Options mode \"" + mode + "\" has no file to write to: nothing written";
}
std::string readOnlyMessage(const std::string& file) {
    return "INI file is read-only, nothing written: " + file;
}
std::string notAFileMessage(const std::string& file) {
    return "INI file is not an ordinary file, nothing written: " + file;
}
std::string writeFailedMessage(const std::string& file) {
    return "INI file could not be written, nothing changed: " + file;
}
std::string linkRefusedMessage(const std::string& file) {
    return "INI file is a link, nothing written: " + file;
}
std::string notRestoredMessage(const std::string& file) {
    return "INI file could not be written, and its old settings could not be put back: " + file;
}
std::string iniMissingMessage(const std::string& file) {
    return "INI file Not Found, no settings for This Game: " + file;
}
std::string perGameFailedMessage(const std::string& file) {
    return "Could not make the file for This Game: " + file;
}
std::string commandTooLongMessage() {
    return "Command options are longer than " + std::to_string(kCommandKept) +
           " characters: the emulator gets only the first " + std::to_string(kCommandKept);
}

namespace {

// A value the store can never have written: it refuses line breaks.
constexpr const char* kAbsent = "\n";
constexpr int kReadAll = 1 << 20;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The store reads back what it wrote: the one sure sign that a write happened.
bool holds(const std::string& section, const std::string& key, const std::string& value,
           const std::string& nativeFile) {
    return core::SettingsStore::readNative(section, key, kAbsent, kReadAll, nativeFile).text ==
           trimmed(value);
}

enum class FileKind { Missing, Regular, ReadOnly, Other };

FileKind kindOf(const std::string& native) {
    switch (platform::pathKind(native)) {  // follows links
        case platform::PathKind::Missing:
            // A dangling link is there but names nothing: not a file to create through.
            return platform::isLink(native) ? FileKind::Other : FileKind::Missing;
        case platform::PathKind::File: break;
        case platform::PathKind::Folder:
        case platform::PathKind::Other: return FileKind::Other;
    }
    return platform::isReadOnly(native) ? FileKind::ReadOnly : FileKind::Regular;
}

// Where a write must go so that a link to the option file stays a link.
std::string writeTarget(const std::string& native) {
    std::string real = platform::realPath(native);
    return real.empty() ? native : real;
}

}  // namespace

std::string Editor::perGameFile() const {
    return launch::gameIniFile(state_.emulator, state_.game);
}

Effects Editor::open(const std::string& emulator, const std::string& game) {
    Effects fx;
    state_ = EditorState{};
    state_.game = game;
    state_.thisGameEnabled = !game.empty();
    state_.emulator = emulator;

    core::SettingsStore store(*paths_);
    state_.modeText = store.read(core::settings::kModeForEditor, emulator);
    state_.mode = parseMode(state_.modeText);
    if (state_.mode == Mode::Cmd) {
        state_.commandVisible = true;
        state_.acceptCaption = "Add";
        state_.backCaption = "O.K.";
        state_.thisGameEnabled = false;
        // Whole, not cut to the launchers' size: O.K. writes back what the user left.
        setCommand(store.read(core::settings::kEmuCmd.section, emulator, "", kReadAll, core::settings::kEmuCmd.file));
    }

    auto records = readOptions(*paths_, emulator);
    if (records) state_.options = optionNames(*records);
    else fx.messages.push_back(listMissingMessage());

    if (state_.mode == Mode::Ini || state_.mode == Mode::Ini2) {
        if (state_.mode == Mode::Ini2) state_.thisGameEnabled = false;
        core::ReadResult ini = store.readCounted(core::settings::kOptionFile, emulator);
        state_.iniFile = ini.text;
        if (ini.count == 0) fx.messages.push_back(kTellIni);
    }
    return fx;
}

Effects Editor::optionChosen(const std::string& option) {
    Effects fx;
    state_.option = option;
    state_.settingsEnabled = true;
    state_.acceptEnabled = false;
    auto records = readOptions(*paths_, state_.emulator);
    if (!records) {
        fx.messages.push_back(listMissingMessage());
        return fx;
    }
    if (const OptionRecord* r = lastRecordFor(*records, option)) {
        state_.settings = r->settings;
        state_.section = r->section;
        state_.setting = kSelect;
    }
    showNow();
    return fx;
}

std::string Editor::nowText(const std::string* value) {
    return value ? "Now: " + *value : std::string("Now: not set");
}

void Editor::showNow() {
    state_.nowShown = false;
    state_.nowText.clear();
    if (state_.mode != Mode::Ini || state_.option == kOptionPrompt) return;
    const std::string file = state_.thisGame ? perGameFile() : state_.iniFile;
    if (file.empty()) return;
    const std::string native = paths_->native(file);
    // Only an ordinary file is read: a FIFO would block the window.
    const FileKind kind = native.empty() ? FileKind::Missing : kindOf(native);
    std::string value;
    if (kind == FileKind::Regular || kind == FileKind::ReadOnly)
        value = core::SettingsStore::readNative(state_.section, state_.option, kAbsent, kReadAll, native).text;
    else
        value = kAbsent;
    state_.nowShown = true;
    state_.nowText = nowText(value == kAbsent ? nullptr : &value);
}

void Editor::setCommand(std::string text) {
    state_.commandText = std::move(text);
    state_.commandOptions = splitOptions(state_.commandText);
    state_.removeEnabled = false;
    state_.chosenOption = 0;
}

void Editor::commandOptionChosen(std::size_t row) {
    if (row >= state_.commandOptions.size()) return;
    state_.chosenOption = row;
    state_.removeEnabled = true;
}

void Editor::removeCommandOption() {
    if (!state_.removeEnabled || state_.chosenOption >= state_.commandOptions.size()) return;
    const std::size_t row = state_.chosenOption;
    setCommand(withoutOption(state_.commandText, row));
    // The row that moved up is chosen, so Remove can go on down the list.
    if (!state_.commandOptions.empty()) commandOptionChosen(std::min(row, state_.commandOptions.size() - 1));
}

Effects Editor::settingChosen(const std::string& setting) {
    state_.setting = setting;
    state_.acceptEnabled = true;
    return {};
}

Effects Editor::accept() {
    Effects fx;
    if (!state_.acceptEnabled) return fx;
    switch (state_.mode) {
    case Mode::Cmd:
        // Appended as listed: the shipped settings bring their own leading blank.
        setCommand(state_.commandText + state_.setting);
        return fx;
    case Mode::Other:
        fx.messages.push_back(noModeFileMessage(state_.modeText));
        return fx;
    case Mode::Ini:
        fx = state_.thisGame ? writeKey(perGameFile(), state_.option, state_.setting, Write::PerGame)
                             : writeKey(state_.iniFile, state_.option, state_.setting, Write::Through);
        showNow();  // what the file holds now, written or not
        return fx;
    case Mode::Ini2: {
        fx = writeKey(state_.iniFile, state_.setting, "", state_.ini2Started ? Write::Through : Write::StartNew);
        if (fx.messages.empty()) state_.ini2Started = true;
        return fx;
    }
    }
    return fx;
}

Effects Editor::writeKey(const std::string& storedFile, const std::string& key,
                         const std::string& value, Write how) {
    const bool startNew = how == Write::StartNew;
    Effects fx;
    if (storedFile.empty()) {
        fx.messages.push_back(kTellIni);
        return fx;
    }
    const std::string native = paths_->native(storedFile);
    if (native.empty()) {  // a drive letter the drive table does not know
        fx.messages.push_back(writeFailedMessage(storedFile));
        return fx;
    }
    // The launch refuses links under cfg\gameini, so the editor does too: a crafted per-game
    // link would send a setting into any file of the user's. And a file about to be emptied
    // must be the file itself: through a link, "ini2" would empty the file behind it and leave
    // one chosen line there.
    if ((how == Write::PerGame || how == Write::StartNew) && platform::isLink(native)) {
        fx.messages.push_back(linkRefusedMessage(storedFile));
        return fx;
    }
    FileKind kind = kindOf(native);
    if (kind == FileKind::ReadOnly) {
        fx.messages.push_back(readOnlyMessage(storedFile));
        return fx;
    }
    if (kind == FileKind::Other) {
        fx.messages.push_back(notAFileMessage(storedFile));
        return fx;
    }
    const std::string target = kind == FileKind::Regular ? writeTarget(native) : native;
    const std::string section = state_.section;

    // "ini2": the file holds only what this opening accepts. The old content is kept aside
    // until the new file holds the first key, so a failed write loses nothing.
    std::string old;
    bool hadOld = false;
    if (startNew && kind == FileKind::Regular) {
        hadOld = platform::readFile(target, old);
        if (!hadOld || !platform::atomicWrite(target, "")) {
            fx.messages.push_back(writeFailedMessage(storedFile));
            return fx;
        }
    }
    const platform::FileResult written = core::SettingsStore::writeNative(section, key, value, target);
    if (!written || !holds(section, key, value, target)) {
        // Putting the old content back can fail as well (the disk filled up meanwhile): the
        // user must know that the file is now empty.
        const bool restored = !hadOld || platform::atomicWrite(target, old).ok();
        fx.messages.push_back(restored ? writeFailedMessage(storedFile) : notRestoredMessage(storedFile));
    }
    return fx;
}

Effects Editor::thisGameClicked() {
    Effects fx = pickThisGame();
    showNow();  // the per-game file's value, or the default file's when it did not work
    return fx;
}

Effects Editor::pickThisGame() {
    Effects fx;
    if (!state_.thisGameEnabled) return fx;
    state_.thisGame = false;
    const std::string perGame = perGameFile();
    const std::string perGameNative = paths_->native(perGame);
    if (platform::isLink(perGameNative)) {
        fx.messages.push_back(linkRefusedMessage(perGame));
        return fx;
    }
    switch (kindOf(perGameNative)) {
    case FileKind::Regular:
    case FileKind::ReadOnly:  // it keeps the choices made earlier; Accept says if read-only
        state_.thisGame = true;
        return fx;
    case FileKind::Other:
        fx.messages.push_back(notAFileMessage(perGame));
        return fx;
    case FileKind::Missing:
        break;
    }
    if (state_.iniFile.empty()) {
        fx.messages.push_back(kTellIni);
        return fx;
    }
    const std::string source = paths_->native(state_.iniFile);
    FileKind sourceKind = source.empty() ? FileKind::Missing : kindOf(source);
    if (sourceKind != FileKind::Regular && sourceKind != FileKind::ReadOnly) {
        fx.messages.push_back(iniMissingMessage(state_.iniFile));
        return fx;
    }
    const std::string backup = launch::gameIniBackup(state_.emulator);
    // After a launch that never got to its restore, the option file holds a game's options
    // and the backup the user's own: the new file starts from those, and the backup stays
    // as it is until the launch puts it back.
    const bool unfinishedSwap = platform::pathExists(paths_->native(launch::gameIniSwapMark(state_.emulator)));
    platform::makeFolders(platform::dirName(perGameNative));
    if (!platform::copyFile(unfinishedSwap ? paths_->native(backup) : source, perGameNative)) {
        fx.messages.push_back(perGameFailedMessage(perGame));
        return fx;
    }
    if (unfinishedSwap) {
        state_.thisGame = true;
        return fx;
    }
    // Without its backup the launch could not put the emulator's own file back after a game
    // played with this one, so the two are made together or not at all.
    if (!platform::copyFile(source, paths_->native(backup))) {
        platform::removeFile(perGameNative);
        fx.messages.push_back(perGameFailedMessage(backup));
        return fx;
    }
    state_.thisGame = true;
    return fx;
}

Effects Editor::finish() {
    Effects fx;
    fx.close = true;
    if (state_.mode != Mode::Cmd) return fx;
    core::SettingsStore store(*paths_);
    fx.saved = store.write(core::settings::kEmuCmd, state_.emulator, state_.commandText);
    if (fx.saved.ok() && state_.commandText.size() > kCommandKept)
        fx.messages.push_back(commandTooLongMessage());
    return fx;
}

}  // namespace options
