#pragma once
// The documents viewer's contents: a game's FAQ from the install folder's faqs folder, an
// emulator's readme from its own folder, and a simulator's manual program.
#include <optional>
#include <string>

#include "core/outcome.h"
#include "core/settings_store.h"
#include "platform/paths.h"

namespace media {

inline constexpr const char* kNoFaq = "No Game FAQ found";
inline constexpr const char* kNoManual = "No Manual Found";

// A document ready for the viewer. `rich`: `text` is HTML (from an RTF file), to be set as
// HTML; otherwise `text` is the file's plain text in UTF-8, to be set as plain text.
using Document = core::Document;

// Reads and converts one file. Nothing when it cannot be read.
std::optional<Document> loadDocument(const std::string& nativePath);

// The viewer's text when no FAQ is found: plain "No Game FAQ found".
Document noFaqDocument();

// What the viewer shows for a selected game while "Game FAQ" is on: the parent's FAQ
// "faqs\<parent>.txt" when it exists, else the game's own "faqs\<romSet>.txt", else the
// text "No Game FAQ found". A parent of a single blank (no parent) names the file " .txt",
// which normally does not exist. A file that exists but cannot be read counts as absent, so
// the next one is tried. Names that could leave the faqs folder find nothing.
// The window shows the viewer, sets the document, and gives the focus back to the main
// window; with "Game FAQ" off it does none of this.
Document faqDocument(const platform::PathMap& paths, const std::string& romSet,
                     const std::string& parent);

// The emulator readme: "readme.txt" in the emulator folder (stored form, ending with a
// backslash), looked up exactly.
struct ReadmeResult {
    bool found = false;       // the file exists
    bool loadFailed = false;  // it exists but could not be read
    Document document;        // when found and loaded: load it, show the viewer, focus back
};
ReadmeResult emulatorReadme(const platform::PathMap& paths, const std::string& emulatorFolder);

// The "Manual" button of the Simulators tab. Reads the simulator's folder (`Emu_Dirs`,
// size 100) into `folder` (for `Label49`); when "manual.exe" exists in it, starts it as its
// own process, minimised, with the install folder as working folder, without waiting.
struct ManualOutcome {
    std::string folder;   // Label49
    bool started = false;
    std::string message;  // "No Manual Found" when there is no folder or no manual; else empty
    std::string error;    // why a manual that exists could not be started (no message box)
};
ManualOutcome openManual(const core::SettingsStore& store, const std::string& simulator);
core::Outcome outcome(const ManualOutcome& m);

// The "Game FAQ" and "Readme.txt" options: write "yes" or "no" under `FAQ` / `Readme`.
[[nodiscard]] core::Saved saveFaqOption(const core::SettingsStore& store, bool on);  // saved, or why not
[[nodiscard]] core::Saved saveReadmeOption(const core::SettingsStore& store, bool on);

}  // namespace media
