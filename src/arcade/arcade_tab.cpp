/*
 * Runs the Arcade(m) tab's steps on its TabState and gathers what the window must do in a
 * TabEffects. Each public call starts a fresh TabEffects and runs one step, and the steps chain:
 * availableStep runs allEmusStep, which runs emulatorStep while "All Emus" is off. When a list
 * cannot be read, the step unticks "Available" through setAvailable, which runs the chain again
 * over the plain game list. setList sorts and installs every built list, and outcome turns the
 * gathered effects into a core::Outcome.
 */
#include "arcade/arcade_tab.h"

#include "core/catalog.h"
#include "core/keys.h"
#include "media/text.h"
#include "platform/fs.h"

namespace arcade {

namespace {

std::string countText(std::size_t n) { return std::to_string(n); }

}  // namespace

// Entries and their rom sets are sorted together, so entries[i] keeps its romSets[i]; an empty
// Entries clears the list and still flags listChanged.
void ArcadeTab::setList(Entries built, TabEffects& fx) {
    sortEntries(built.entries, built.romSets);
    state_.entries = std::move(built.entries);
    state_.romSets = std::move(built.romSets);
    fx.listChanged = true;
}

// Ticking or unticking a box from a step runs the box's own step, but only when its value
// really changes.
void ArcadeTab::setAllEmus(bool ticked, TabEffects& fx, bool readmeOn, bool list) {
    // This guard ends the failure chain: when the list fails again with "Available" already off,
    // setAvailable(false) returns at once and no step runs again.
    if (state_.allEmus == ticked) return;
    state_.allEmus = ticked;
    allEmusStep(fx, readmeOn, list);
}

void ArcadeTab::setAvailable(bool ticked, TabEffects& fx, bool readmeOn) {
    if (state_.available == ticked) return;
    state_.available = ticked;
    availableStep(fx, readmeOn);
}

void ArcadeTab::emulatorStep(TabEffects& fx, bool readmeOn) {
    fx.clearPictures = true;
    const std::string emulator = state_.emulator;
    // With no emulator chosen, only the pictures are cleared; the list, labels and other effects
    // stay as they were.
    if (emulator.empty()) return;

    state_.otherEmusEnabled = false;
    fx.closeOtherEmus = true;
    fx.closeDocuments = true;
    // The old list is dropped before anything is read, so a failed read shows an empty list, not
    // the previous emulator's.
    setList({}, fx);

    core::SettingsStore store(*paths_);
    core::Catalog catalog(*paths_);
    bool failed = false;

    state_.optionsMode = store.read(core::settings::kModeForChoice, emulator);
    // Only the exact text "none" disables the options button.
    state_.configEnabled = state_.optionsMode != "none";

    const std::string folder = store.read(core::settings::kEmuDirsForList, emulator);
    const std::string exe = store.read(core::settings::kEmuExesForList, emulator);
    // If the readme fails, Label18 keeps the folder alone, since the folder-plus-exe text below is
    // skipped.
    state_.exeText = folder;

    if (readmeOn && !folder.empty()) {
        media::ReadmeResult readme = media::emulatorReadme(*paths_, folder);
        if (readme.loadFailed) failed = true;  // a readme that cannot be read fails the step
        else if (readme.found) fx.readme = std::move(readme.document);
    }

    if (!failed) {
        state_.exeText = folder + exe;
        // With both folder and exe empty, the label reads kNotSetUp and Run is disabled; otherwise
        // runEnabled is left as it was.
        if (state_.exeText.empty()) {
            state_.exeText = kNotSetUp;
            state_.runEnabled = false;
        }
        Entries built = emulatorEntries(catalog, state_.available ? kAvailableList : kGameList, emulator);
        failed = !built.ok;
        setList(std::move(built), fx);
    }

    if (!failed) {
        state_.count = countText(state_.entries.size());
        fx.setupComboText = emulator;
        return;
    }
    // The count always tells how many entries the list holds.
    state_.count = countText(state_.entries.size());
    fx.messages.push_back(kListError);
    // If "Available" was ticked, this reruns the chain: with "All Emus" off, emulatorStep runs
    // again, now on kGameList, and sets its own list, count and combo text; if that list also
    // fails, the nested setAvailable finds the box already off and stops.
    setAvailable(false, fx, readmeOn);
    fx.setupComboText = emulator;
}

void ArcadeTab::allEmusStep(TabEffects& fx, bool readmeOn, bool list) {
    // Every "All Emus" step resets the category combo to its prompt, so the category returns only
    // as categoryChosen sets it.
    state_.category = kCategoryPrompt;
    if (!state_.allEmus) {
        state_.emulatorEnabled = true;
        emulatorStep(fx, readmeOn);
        return;
    }
    state_.emulatorEnabled = false;
    core::Catalog catalog(*paths_);
    const char* file = state_.available ? kAvailableList : kGameList;
    bool ok = true;
    if (list) {
        Entries built = allEntries(catalog, file);
        ok = built.ok;
        setList(std::move(built), fx);
    } else {
        // Only readability within the list's size limit is checked, and the list is left empty for
        // the caller to fill.
        ok = platform::checkReadable(paths_->native(file), core::listLimit(file)).ok();
        setList({}, fx);
    }
    state_.count = countText(state_.entries.size());
    if (!ok) {
        fx.messages.push_back(kListError);
        setAvailable(false, fx, readmeOn);
    }
}

void ArcadeTab::availableStep(TabEffects& fx, bool readmeOn) {
    state_.updateVisible = state_.available;
    allEmusStep(fx, readmeOn);
}

TabEffects ArcadeTab::emulatorChosen(const std::string& emulator, bool readmeOn) {
    TabEffects fx;
    state_.emulator = emulator;
    emulatorStep(fx, readmeOn);
    return fx;
}

TabEffects ArcadeTab::emulatorSwitched(const std::string& emulator, bool readmeOn) {
    return emulatorChosen(emulator, readmeOn);
}

TabEffects ArcadeTab::allEmusClicked(bool ticked, bool readmeOn) {
    TabEffects fx;
    state_.allEmus = ticked;
    allEmusStep(fx, readmeOn);
    return fx;
}

TabEffects ArcadeTab::availableClicked(bool ticked, bool readmeOn) {
    TabEffects fx;
    state_.available = ticked;
    availableStep(fx, readmeOn);
    return fx;
}

TabEffects ArcadeTab::availableRefresh(bool readmeOn) {
    TabEffects fx;
    availableStep(fx, readmeOn);
    return fx;
}

TabEffects ArcadeTab::categoryChosen(const std::string& category, bool readmeOn,
                                     const Progress& progress) {
    TabEffects fx;
    const bool inCategory = state_.category != kCategoryPrompt;
    if (category == kAllCategories) {
        // Out of the category, one step: the list it replaced, "All Emus" as it was then.
        if (inCategory) state_.allEmus = state_.allEmusBeforeCategory;
        allEmusStep(fx, readmeOn);
        return fx;
    }
    // The value is saved only on the way into a category, so moving from one category to another
    // keeps the value from before the first.
    if (!inCategory) state_.allEmusBeforeCategory = state_.allEmus;
    // A category is over every emulator: "All Emus" is ticked, and tells when the list of
    // every game cannot be read; that list itself is not built, since the category's
    // entries replace it at once. The combo keeps showing the category chosen.
    setAllEmus(true, fx, readmeOn, false);
    // Set after setAllEmus, whose step has just reset the category to the prompt.
    state_.category = category;

    core::Catalog catalog(*paths_);
    Entries built = categoryEntries(catalog, category, progress);
    // On a failure the entries added so far stay, and the count tells how many there are.
    setList(std::move(built), fx);
    state_.count = countText(state_.entries.size());
    return fx;
}

ArcadeTab ArcadeTab::forStep(const platform::PathMap& paths) const {
    ArcadeTab t(paths);
    // Only the TabValues part is copied, so the new tab starts with empty entries and rom sets.
    static_cast<TabValues&>(t.state_) = state_;
    return t;
}

GameSelected ArcadeTab::gameSelected(const std::string& entry, bool widened,
                                     const std::string& currentRomSet) {
    GameSelected g;
    g.historyTitle = media::toUtf8Display(entry);
    g.romSet = currentRomSet;
    // An empty entry gives only the title and the current rom set, and stopped stays true.
    if (entry.empty()) return g;
    g.stopped = false;
    state_.runEnabled = true;
    state_.otherEmusEnabled = !widened;

    core::Catalog catalog(*paths_);
    Selection sel = resolveSelection(catalog, entry, currentRomSet);
    // The emulator follows the selection only while "All Emus" is ticked and the entry was
    // matched.
    if (sel.matched && state_.allEmus) state_.emulator = sel.emulator;
    g.romSet = sel.romSet;
    g.parent = sel.parent;
    return g;
}

// The acts are added in the same order as the binding in the header lists them.
core::Outcome outcome(const TabEffects& fx) {
    core::Outcome o;
    if (fx.clearPictures) o.act(core::Act::ClearPictures);
    if (fx.closeOtherEmus) o.act(core::Act::CloseOtherEmulators);
    if (fx.closeDocuments) o.act(core::Act::CloseDocuments);
    if (fx.readme) o.show(*fx.readme);
    for (const auto& m : fx.messages) o.tell(m);
    if (fx.setupComboText) o.text(core::Thing::SetupChoice, *fx.setupComboText, core::Page::Setup);
    return o;
}

}  // namespace arcade
