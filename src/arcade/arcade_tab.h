#pragma once
// The Arcade(m) tab's controls as plain values, and the steps that change them: emulator
// chosen, "All Emus", "Available", category, game selected. A step that ticks or unticks a
// box runs that box's own step, as a click would, so one call leaves the whole tab settled.
//
// Binding, for the window: after every call
//   1. apply the effects in this order: clear the pictures; close the other-emulators
//      window; close the documents viewer; load `readme` into the viewer, show it and give the
//      focus back to the main window; show each message (OK box) in order; set the setup
//      combo's text;
//   2. copy state() into the controls (check boxes with their signals blocked, since their
//      steps have already run); refill List1 in one go from `entries` only when
//      `listChanged` (they are already sorted; keep sorting off in the widget, show each entry
//      with media::toUtf8Display and keep the raw entry as the item's data for gameSelected).
// "Sorting" (Label52) is visible exactly while categoryChosen runs: show and repaint it before
// the call, hide it after.
#include <optional>
#include <string>
#include <vector>

#include "arcade/game_list.h"
#include "arcade/selection.h"
#include "core/catalog.h"
#include "core/outcome.h"
#include "core/settings_store.h"
#include "media/documents.h"
#include "platform/paths.h"

namespace arcade {

// What the tab shows besides its list: copied whole when a list step runs on a copy of the
// tab (ArcadeTab::forStep), where the list itself is not needed.
struct TabValues {
    std::string emulator;                   // Combo1 text
    bool emulatorEnabled = true;            // Combo1
    bool allEmus = false;                   // Check1
    bool allEmusBeforeCategory = false;     // "All Emus" as it was before a category ticked it
    bool available = false;                 // Check2
    bool updateVisible = false;             // Command10
    std::string category = kCategoryPrompt;  // Combo4 text
    std::string count;                      // Text1; empty until a list is built
    std::string optionsMode;                // Label16
    std::string exeText;                    // Label18
    bool configEnabled = false;             // Command4
    bool runEnabled = false;                // cmdRun
    bool otherEmusEnabled = false;          // Command19
};

struct TabState : TabValues {
    TextColumn entries;  // List1, sorted
    TextColumn romSets;  // the rom set name of each entry (search box)
};

struct TabEffects {
    bool clearPictures = false;   // picture panel and the six screens window images
    bool closeOtherEmus = false;  // the other-emulators window
    bool closeDocuments = false;  // the documents viewer
    std::optional<media::Document> readme;
    std::vector<std::string> messages;
    std::optional<std::string> setupComboText;
    bool listChanged = false;
};

// The effects as the window carries them out (the tab's own controls follow state()).
core::Outcome outcome(const TabEffects& fx);

// What the window does after a game is selected (on top of the tab's own changes).
struct GameSelected {
    bool stopped = true;       // the entry was empty: nothing below applies
    std::string historyTitle;  // `Label1` of the History window: the entry as display text, even when empty
    std::string romSet;        // Label11
    std::string parent;        // Label36
    // Then: select "Ingame" (always, also when stopped), and run the picture chain.
};

class ArcadeTab {
public:
    explicit ArcadeTab(const platform::PathMap& paths) : paths_(&paths) {}

    const TabState& state() const { return state_; }

    // Combo1 picked (also: the setup window's OK, the game list update, the other-emulators
    // window's double-click via emulatorSwitched). `readmeOn`: "Readme.txt" is ticked.
    TabEffects emulatorChosen(const std::string& emulator, bool readmeOn);
    // The other-emulators window's double-click: sets the combo's text and chooses it.
    TabEffects emulatorSwitched(const std::string& emulator, bool readmeOn);
    // Check1 / Check2 changed by the user to `ticked`.
    TabEffects allEmusClicked(bool ticked, bool readmeOn);
    TabEffects availableClicked(bool ticked, bool readmeOn);
    // The rom folder scan's "Update": the available step again, with the boxes as they are.
    TabEffects availableRefresh(bool readmeOn);
    // Combo4 picked. `progress` gets the running count after each entry added (the window
    // shows it in Text1 and repaints; it may skip repaints to keep the step fast).
    TabEffects categoryChosen(const std::string& category, bool readmeOn,
                              const Progress& progress = {});

    // A click on a game of List1. `entry`: the raw entry; `widened`: the picture panel is open.
    GameSelected gameSelected(const std::string& entry, bool widened,
                              const std::string& currentRomSet);
    // The picture panel opened (true) or closed (false): "Other Emus" follows.
    void panelWidened(bool widened) { state_.otherEmusEnabled = !widened; }

    // A tab to run the next list step on, off the window's thread: this tab's state without
    // its list (every list step replaces the list before it reads anything), over `paths`,
    // which the caller keeps alive while the step runs. The window keeps showing this tab's
    // list meanwhile and takes the step's outcome with adopt().
    ArcadeTab forStep(const platform::PathMap& paths) const;
    void adopt(ArcadeTab&& stepped) { state_ = std::move(stepped.state_); }

private:
    void emulatorStep(TabEffects& fx, bool readmeOn);
    // `list`: build the list of every game; without it only check that its file can be
    // read, for a step whose own list replaces it at once (the category).
    void allEmusStep(TabEffects& fx, bool readmeOn, bool list = true);
    void availableStep(TabEffects& fx, bool readmeOn);
    void setAllEmus(bool ticked, TabEffects& fx, bool readmeOn, bool list = true);
    void setAvailable(bool ticked, TabEffects& fx, bool readmeOn);
    void setList(Entries built, TabEffects& fx);

    const platform::PathMap* paths_;
    TabState state_;
};

}  // namespace arcade
