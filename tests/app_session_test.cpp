// The session under the windows: each change of the state is told once, after it is made; an
// outcome's values land on the page they name; a failed save is told once per file and
// reason. And the operations' outcomes, as the window carries them out.
#include <gtest/gtest.h>

#include "app/session.h"
#include "launch/outcome.h"
#include "launch/selection.h"
#include "setup/registration.h"
#include "testutil.h"

namespace {

using core::Act;
using core::Page;
using core::Thing;
using core::Value;

// Records each informed text in order. ask always answers yes, so a test never stalls on a
// question.
struct Told : core::Prompter {
    std::vector<std::string> shown;
    void inform(const std::string& text) override { shown.push_back(text); }
    bool ask(const std::string&) override { return true; }
};

// A session over a temporary directory. Each state the listener receives is copied into `heard`,
// so heard.size() counts the notifications.
struct SessionFixture {
    testutil::TempDir dir;
    Told told;
    // Declared after `dir` and `told`, so both already exist when the session is built from them.
    app::Session session{platform::PathMap(dir.path()), told};
    std::vector<app::WindowState> heard;
    SessionFixture() {
        session.listen([this](const app::WindowState& s) { heard.push_back(s); });
    }
};

TEST(Session, EachChangeIsToldOnceAfterItIsMade) {
    SessionFixture f;
    // Two field edits made in one change call produce a single notification, and the state it
    // carries already holds both.
    f.session.change([](app::WindowState& s) {
        s.romSet = "pacman";
        s.parent = "puckman";
    });
    ASSERT_EQ(f.heard.size(), 1u);
    EXPECT_EQ(f.heard[0].romSet, "pacman");
    EXPECT_EQ(f.heard[0].parent, "puckman");

    // An outcome's values are one change, whatever their number; none is no change.
    core::Outcome o;
    // The first RomFolder names no page, so it lands on the page passed to take (Console). The
    // second names Handhelds and lands there.
    o.set(Value::OptionsMode, "cmd").set(Value::RomFolder, "/roms/nes").set(Value::RomFolder, "/gb", Page::Handhelds);
    f.session.take(o, Page::Console);
    ASSERT_EQ(f.heard.size(), 2u);
    EXPECT_EQ(f.session.state().optionsMode, "cmd");
    // "Here" is the page that asked; a named page is that page.
    EXPECT_EQ(f.session.state().romFolder.at(Page::Console), "/roms/nes");
    EXPECT_EQ(f.session.state().romFolder.at(Page::Handhelds), "/gb");
    // An outcome that only carries a message changes no value, so no one is notified; `heard`
    // stays at 2.
    f.session.take(core::Outcome().tell("no values"), Page::Console);
    EXPECT_EQ(f.heard.size(), 2u);
    EXPECT_TRUE(f.told.shown.empty());  // the session tells saves, not messages
}

// The second outcome sets LaunchFolder to "". That empty string counts as a value and replaces the
// folder, while LaunchOptions from the first outcome is kept. LaunchSwitch was never set, so find
// returns nullptr.
TEST(Session, LaunchValuesKeepWhatWasNotRead) {
    SessionFixture f;
    core::Outcome first;
    first.set(Value::LaunchFolder, "C:\\emus\\").set(Value::LaunchOptions, "-window");
    f.session.take(first, Page::Arcade);
    core::Outcome second;
    second.set(Value::LaunchFolder, "");
    f.session.take(second, Page::Arcade);
    const app::WindowState& s = f.session.state();
    EXPECT_EQ(*s.find(Value::LaunchFolder), "");
    EXPECT_EQ(*s.find(Value::LaunchOptions), "-window");
    EXPECT_EQ(s.find(Value::LaunchSwitch), nullptr);
}

// The sequence is readOnly, readOnly, full, fine, readOnly. The repeated read-only save is silent,
// the full disk is a new reason, and the success clears the memory, so the last read-only is told
// again with the first text.
TEST(Session, FailedSaveToldOncePerFileAndReasonUntilItWorksAgain) {
    SessionFixture f;
    const core::Saved readOnly{"cfg\\quirn.ini", platform::fileResult(platform::FileError::ReadOnly)};
    const core::Saved full{"cfg\\quirn.ini", platform::fileResult(platform::FileError::DiskFull)};
    const core::Saved fine{"cfg\\quirn.ini", {}};
    for (const core::Saved* s : {&readOnly, &readOnly, &full, &fine, &readOnly})
        f.session.take(core::Outcome().saved(*s), Page::Setup);
    ASSERT_EQ(f.told.shown.size(), 3u);
    EXPECT_NE(f.told.shown[0].find("read-only"), std::string::npos) << f.told.shown[0];
    EXPECT_NE(f.told.shown[1].find("the disk is full"), std::string::npos) << f.told.shown[1];
    EXPECT_EQ(f.told.shown[2], f.told.shown[0]);
}

// A later change for the same Thing replaces an earlier one, and Keep leaves no answer. Text with
// no page and text for Console are kept apart.
TEST(Outcome, LaterAnswersForAThingWin) {
    core::Outcome o;
    o.change(Thing::RomFiles, core::ControlChange::Enable)
        .change(Thing::Run, core::ControlChange::Keep)
        .change(Thing::RomFiles, core::ControlChange::Disable)
        .text(Thing::DisplayLine, "a")
        .text(Thing::DisplayLine, "b", Page::Console);
    EXPECT_EQ(o.enabledOf(Thing::RomFiles), false);
    EXPECT_EQ(o.enabledOf(Thing::Run), std::nullopt);  // Keep asks nothing
    EXPECT_EQ(o.textOf(Thing::DisplayLine), "a");
    EXPECT_EQ(o.textOf(Thing::DisplayLine, Page::Console), "b");
    EXPECT_FALSE(o.empty());
    EXPECT_TRUE(core::Outcome().empty());
}

// The reports of the start buttons become one outcome: the values as read, the message,
// and after a start what the window does, in this order.
TEST(Outcome, OfALaunchReport) {
    // A failed start: the message goes to messages, the start error into a warning, and the labels
    // read become values.
    launch::LaunchReport failed;
    failed.message = launch::kNotFound;
    failed.startError = "no program";
    failed.labels.folder = "C:\\emus\\";
    failed.process.commandLine = "mame pacman";
    const core::Outcome f = launch::outcome(failed);
    EXPECT_EQ(f.value(Value::LaunchFolder), "C:\\emus\\");
    EXPECT_EQ(f.value(Value::LaunchExecutable), std::nullopt);  // not read: kept
    EXPECT_EQ(f.messages, (std::vector<std::string>{launch::kNotFound}));
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_NE(f.warnings[0].find("no program"), std::string::npos);
    // A failed report gives no window acts and no started process.
    EXPECT_TRUE(f.acts.empty());
    EXPECT_FALSE(f.started);

    launch::LaunchReport started;
    started.started = true;
    // Each flag becomes one act, and the test expects MinimizeMain before HideHistory.
    started.minimizeMain = started.hideHistory = true;
    started.process.argv = {"mame", "pacman"};
    started.afterGame = {{core::UndoStep::Kind::DeleteTempRom, "Click OK To Delete Temp Rom", "/roms/pacman.zip", "", ""}};
    const core::Outcome s = launch::outcome(started);
    EXPECT_EQ(s.acts, (std::vector<Act>{Act::MinimizeMain, Act::HideHistory}));
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.started->argv, started.process.argv);
    EXPECT_EQ(s.afterGame, started.afterGame);
}

TEST(Outcome, OfAnEmulatorChoice) {
    // An empty choice only hides the documents and changes no control's state.
    launch::EmulatorChosen none;  // the list text was empty
    EXPECT_EQ(launch::outcome(none).acts, (std::vector<Act>{Act::HideDocuments}));
    EXPECT_TRUE(launch::outcome(none).enabled.empty());

    launch::EmulatorChosen r;
    r.chosen = true;
    r.run = core::ControlChange::Enable;
    r.romList = core::ControlChange::Disable;
    r.displayLine = "C:\\emus\\nes.exe";
    r.romListContents = launch::RomList{"/roms/nes", {"a.nes"}};
    r.setupComboText = "nestopia";
    const core::Outcome o = launch::outcome(r);
    EXPECT_EQ(o.enabledOf(Thing::Run), true);
    EXPECT_EQ(o.enabledOf(Thing::RomFiles), false);
    // Browse was never named in the choice, so the outcome asks nothing of it.
    EXPECT_EQ(o.enabledOf(Thing::Browse), std::nullopt);
    EXPECT_EQ(o.textOf(Thing::DisplayLine), "C:\\emus\\nes.exe");
    EXPECT_EQ(o.value(Value::RomFolder), "/roms/nes");
    ASSERT_NE(o.itemsOf(Thing::RomFiles), nullptr);
    EXPECT_EQ(*o.itemsOf(Thing::RomFiles), (std::vector<std::string>{"a.nes"}));
    EXPECT_EQ(o.textOf(Thing::SetupChoice, Page::Setup), "nestopia");
    EXPECT_EQ(o.value(Value::OptionsMode), std::nullopt);  // not read: the label keeps it
}

// One save fills in the folder and the file list for both Console and Handhelds, but enables the
// list only on Console.
TEST(Outcome, OfASavedRomFolderFollowsBothRomLists) {
    setup::RegisterFolderResult r;
    r.written = true;
    r.saved = core::Saved{"cfg\\quirn2.ini", {}};
    r.romListFolder = "/roms";
    r.romFiles = {"x.nes"};
    const core::Outcome o = setup::outcome(r);
    ASSERT_EQ(o.saves.size(), 1u);
    for (Page p : {Page::Console, Page::Handhelds}) {
        EXPECT_EQ(o.value(Value::RomFolder, p), "/roms");
        ASSERT_NE(o.itemsOf(Thing::RomFiles, p), nullptr);
    }
    EXPECT_EQ(o.enabledOf(Thing::RomFiles, Page::Console), true);
    EXPECT_EQ(o.enabledOf(Thing::RomFiles, Page::Handhelds), std::nullopt);
}

}  // namespace
