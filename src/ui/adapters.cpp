/*
 * Turns each operation's own result struct into a core::Outcome, the one form the window applies.
 * Each outcomeOf starts from an empty Outcome and adds acts, values, texts, enables, fills and
 * messages, mostly for fields that are set. Several stop early when the result says nothing was
 * chosen, changed or started, so the window then performs only the steps added before that point.
 */
#include "ui/adapters.h"

#include "launch/watch.h"

namespace ui {

namespace {

using core::Act;
using core::Page;
using core::Thing;
using core::Value;

// Keep adds nothing, so the control stays as it is; Enable gives true and any other value false,
// on the current page unless another is named.
void change(core::Outcome& o, Thing thing, setup::ControlChange c, Page page = Page::Here) {
    if (c != setup::ControlChange::Keep) o.enable(thing, c == setup::ControlChange::Enable, page);
}

}  // namespace

core::Outcome outcomeOf(const launch::EmulatorChosen& r) {
    core::Outcome o;
    // HideDocuments is added before the chosen test, so it takes effect even when no emulator was
    // chosen.
    if (r.hideDocuments) o.act(Act::HideDocuments);
    if (!r.chosen) return o;
    change(o, Thing::Run, r.run);
    change(o, Thing::RomFiles, r.romList);
    change(o, Thing::Browse, r.browse);
    change(o, Thing::Config, r.configEmu);
    change(o, Thing::Manual, r.manual);
    if (r.optionsMode) o.set(Value::OptionsMode, *r.optionsMode);
    if (r.displayLine) o.text(Thing::DisplayLine, *r.displayLine);
    if (r.readme) o.show(*r.readme);
    if (r.defaultRomDir) o.set(Value::DefaultRomDir, *r.defaultRomDir);
    if (r.romListContents) {
        o.set(Value::RomFolder, r.romListContents->folder);
        o.fill(Thing::RomFiles, r.romListContents->files);
    }
    if (r.fullPathSetting) o.set(Value::FullPathSetting, *r.fullPathSetting);
    if (r.setupComboText) o.text(Thing::SetupChoice, *r.setupComboText, Page::Setup);
    return o;
}

core::Outcome outcomeOf(const launch::SystemChosen& r) {
    core::Outcome o;
    if (!r.changed) return o;
    change(o, Thing::Config, r.configEmu);
    change(o, Thing::Run, r.run);
    o.fill(Thing::EmulatorChoice, r.emulators);
    return o;
}

core::Outcome outcomeOf(const launch::SingleArcadeChosen& r) {
    core::Outcome o;
    if (r.selectIngame) o.act(Act::SelectIngame);
    if (!r.chosen) return o;
    o.set(Value::Parent, r.parentRomSet);
    o.set(Value::RomSet, r.romSet);
    o.text(Thing::SetupChoice, r.setupComboText, Page::Setup);
    change(o, Thing::Run, r.run);
    o.text(Thing::RomName, r.romSet);
    o.text(Thing::HistoryTitle, r.romSet);
    o.text(Thing::DisplayLine, r.displayLine);
    if (r.runIngame) o.act(Act::ShowGameMedia);
    return o;
}

core::Outcome outcomeOf(const launch::LaunchReport& r) {
    core::Outcome o;
    // Pairs each launch value with a pointer to its optional label, so the loop below sets only
    // the labels that are present.
    const std::pair<Value, const std::optional<std::string>*> labels[] = {
        {Value::LaunchFolder, &r.labels.folder},       {Value::LaunchExecutable, &r.labels.executable},
        {Value::LaunchInstallDir, &r.labels.installDir}, {Value::LaunchOptions, &r.labels.options},
        {Value::LaunchSwitch, &r.labels.gameSwitch},   {Value::LaunchRomDir, &r.labels.romDir},
    };
    for (const auto& [value, read] : labels)
        if (*read) o.set(value, **read);
    // Gives e.g. "The emulator could not be started: cmd in dir - reason"; it and the message are
    // added before the started test, so they reach the user when nothing started.
    if (!r.startError.empty())
        o.warnings.push_back("The emulator could not be started: " + r.process.commandLine + " in " +
                             r.process.workingDir + " - " + r.startError);
    if (!r.message.empty()) o.tell(r.message);
    if (!r.started) return o;
    if (r.minimizeMain) o.act(Act::MinimizeMain);
    if (r.hideHistory) o.act(Act::HideHistory);
    if (r.hideDocuments) o.act(Act::HideDocuments);
    // The process and the after-game step are handed on only for a started launch.
    o.started = r.process;
    o.afterGame = r.afterGame;
    return o;
}

core::Outcome outcomeOf(const arcade::TabEffects& fx) {
    core::Outcome o;
    if (fx.clearPictures) o.act(Act::ClearPictures);
    if (fx.closeOtherEmus) o.act(Act::CloseOtherEmulators);
    if (fx.closeDocuments) o.act(Act::CloseDocuments);
    if (fx.readme) o.show(*fx.readme);
    for (const auto& m : fx.messages) o.tell(m);
    if (fx.setupComboText) o.text(Thing::SetupChoice, *fx.setupComboText, Page::Setup);
    return o;
}

core::Outcome outcomeOf(const setup::RegisterFolderResult& r) {
    core::Outcome o;
    o.saved(r.saved);
    // With nothing written and no folder, only the save result goes out; otherwise the Console and
    // Handhelds pages get the same folder and files.
    if (!r.written && r.romListFolder.empty()) return o;
    // Both rom file lists follow the folder just saved.
    for (Page page : {Page::Console, Page::Handhelds}) {
        o.set(Value::RomFolder, r.romListFolder, page);
        o.fill(Thing::RomFiles, r.romFiles, page);
    }
    if (r.enableConsoleRomList) o.enable(Thing::RomFiles, true, Page::Console);
    return o;
}

core::Outcome outcomeOf(const setup::SetupChoice& c) {
    core::Outcome o;
    // Set before the stopped test, so the Update Games button follows the choice even when setup
    // stopped.
    o.enable(Thing::UpdateGames, c.updateGamesEnabled, Page::Setup);
    if (c.stopped) return o;
    o.set(Value::SetupOptionsMode, c.optionsMode);
    change(o, Thing::ExeBrowse, c.exeBrowse, Page::Setup);
    change(o, Thing::RomDirBrowse, c.romDirBrowse, Page::Setup);
    change(o, Thing::IniBrowse, c.iniBrowse, Page::Setup);
    return o;
}

core::Outcome outcomeOf(const media::ManualOutcome& m) {
    core::Outcome o;
    // The folder is set whether or not the manual started.
    o.set(Value::SimulatorFolder, m.folder);
    if (!m.error.empty()) o.warnings.push_back("The manual could not be started: " + m.error);
    if (!m.message.empty()) o.tell(m.message);
    return o;
}

}  // namespace ui
