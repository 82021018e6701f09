#pragma once
// Choosing a system and an emulator on the system tabs ("Console", "Handhelds",
// "Computers", "Arcade(s)", "Simulators"): what each choice shows, enables and leaves
// behind for the tab's start button. Each operation takes the control values it needs and
// returns every change the window makes; a field left empty (std::nullopt, or
// ControlChange::Keep) means the control or hidden label keeps what it holds.
#include <optional>
#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/keys.h"
#include "core/settings_store.h"
#include "launch/system_tabs.h"
#include "media/documents.h"
#include "platform/paths.h"
#include "setup/control_change.h"

namespace launch {

using setup::ControlChange;

inline constexpr const char* kPleaseUseSetup = keys::kPleaseUseSetup;

// Sorted as every list and combo of the main window shows its items: alphabetically without
// regard to case, equal texts kept in file order.
std::vector<std::string> sortedForList(std::vector<std::string> items);

// A rom file list pointed at a folder: every ordinary, non-hidden file of it.
struct RomList {
    std::string folder;              // native
    std::vector<std::string> files;  // as platform::listFiles gives them
};
RomList readRomList(const std::string& nativeFolder);

// Algorithm 1: the click of a system combo (Console, Handhelds, Computers).
struct SystemChosen {
    bool changed = false;  // false: nothing happens at all (Console with an empty combo text)
    ControlChange configEmu = ControlChange::Keep;  // Console: "Config Emu" disabled
    ControlChange run = ControlChange::Keep;        // Handhelds: "Run" disabled
    // The emulator list's new contents (the list is cleared first), already sorted. An
    // emulator entered twice for the system is listed twice. A catalog that cannot be read
    // lists nothing. The display line, the rom file list and the state labels keep their
    // values.
    std::vector<std::string> emulators;
};
SystemChosen chooseSystem(SystemTab tab, const std::string& comboText,
                          const core::Catalog& catalog);
// What the window does with it: the emulator list refilled, the buttons changed.
core::Outcome outcome(const SystemChosen& r);

// Algorithm 2: the click of the emulator list on Console, Handhelds, Computers or
// Simulators. `listText` is the list's current text, empty when nothing is selected.
// `readmeOption` is the "Readme.txt" option. `currentRomFolder` is the folder the tab's
// rom file list shows now (native), re-read on Handhelds when the emulator has no default
// rom folder.
struct EmulatorChosen {
    bool hideDocuments = true;  // always, whatever follows
    bool chosen = false;        // false: the list text was empty; nothing below applies

    ControlChange run = ControlChange::Keep;        // Command8 / Command13 / Command15 / Command5
    ControlChange romList = ControlChange::Keep;    // File1 / File2
    ControlChange browse = ControlChange::Keep;     // Command17 / Command26
    ControlChange configEmu = ControlChange::Keep;  // Command7 / Command14 / Command16
    ControlChange manual = ControlChange::Keep;     // Command24 (Simulators)

    std::optional<std::string> optionsMode;      // hidden Label16
    std::optional<std::string> displayLine;      // Label23 / Label34 / Label39 / Label32
    // The readme was looked for in this folder (the registered folder, stored form).
    std::optional<std::string> readmeFolder;
    // The emulator's readme, read: load it into the documents viewer, show it and give the
    // focus back to the main window. A readme that exists but cannot be read shows nothing
    // (and on Console takes the failure path below).
    std::optional<media::Document> readme;
    std::optional<std::string> defaultRomDir;    // hidden Label41 (Console, Handhelds)
    std::optional<RomList> romListContents;      // point the rom file list here and show these
    std::optional<std::string> fullPathSetting;  // hidden Label42 (Console, Handhelds)
    std::optional<std::string> setupComboText;   // Combo2's text, without running its choice

    bool failed = false;  // Console only: the failure path ran (no message is shown)
};
EmulatorChosen chooseEmulator(SystemTab tab, const std::string& listText, bool readmeOption,
                              const std::string& currentRomFolder,
                              const core::SettingsStore& store);
core::Outcome outcome(const EmulatorChosen& r);

// Algorithm 3: the click of the single-game arcade list `List4`.
struct SingleArcadeChosen {
    bool selectIngame = true;  // the "Ingame" picture kind is selected, whatever follows
    bool chosen = false;       // false: the list text was empty; nothing below applies
    // Label11, the "Rom Name:" value Label29 and the History window's title Label1.
    // Empty when cfg\singlearc\single.txt has no record for the emulator.
    std::string romSet;
    std::string parentRomSet = " ";  // hidden Label36: a single blank when the game is no clone
    std::string setupComboText;
    std::string displayLine;  // Label30
    ControlChange run = ControlChange::Keep;  // Command12
    bool runIngame = true;  // then the window runs the in-game picture procedure
};
SingleArcadeChosen chooseSingleArcade(const std::string& listText,
                                      const core::SettingsStore& store,
                                      const core::Catalog& catalog);
core::Outcome outcome(const SingleArcadeChosen& r);

// Algorithm 4: "Browse" of the Console (Command17) or Handhelds (Command26) tab opens the
// rom folder window for the tab's emulator. Its "Save" is setup::registerFolder with this
// folder key; the window then points both rom file lists at the folder, enables File1 and
// closes.
struct RomFolderBrowse {
    std::string folderKey;                    // the window's Label1
    std::string caption = "Rom Directory";    // the window's caption
    bool disableMainWindow = false;           // opened from a system tab: main stays usable
};
RomFolderBrowse browseRomFolder(const std::string& emulatorListText);

}  // namespace launch
