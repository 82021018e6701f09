#pragma once
// The launcher's session under its windows: the install folder's paths, the settings store
// and the catalog, the window's state (app/window_state.h) and the notices of failed saves.
// It has no window: the window layer listens to it and mirrors the state in one place, and
// every page changes the state through it, so each change is told once, after it is made.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_state.h"
#include "core/catalog.h"
#include "core/outcome.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "facts/facts_db.h"
#include "personal/personal.h"
#include "platform/paths.h"

namespace app {

class Session {
public:
    using Listener = std::function<void(const WindowState&)>;

    // `prompter` answers the message boxes; it must outlive the session.
    Session(platform::PathMap paths, core::Prompter& prompter);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const platform::PathMap& paths() const { return paths_; }
    const core::SettingsStore& store() const { return store_; }
    const core::Catalog& catalog() const { return catalog_; }
    core::Prompter& prompter() const { return *prompter_; }
    const WindowState& state() const { return state_; }

    // Changes the state; every listener hears of it once, after the change.
    void change(const std::function<void(WindowState&)>& edit);
    // An outcome's values (for the page `here`) and saves: one change, then the notices.
    void take(const core::Outcome& outcome, core::Page here);
    // A save's outcome: a failure is told once per file and reason, in plain words; a save
    // that works again lets the next failure of that file be told.
    void tellSave(const core::Saved& saved);
    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }

    // The user's favourites, plays and remembered state (cfg\personal.db), opened at the
    // first use. Never fails: without a usable file nothing is kept and message() says why.
    personal::Personal& mine();
    // The machine facts of an emulator's sets, read once and kept until forgetFacts(); null
    // when it has none. A damaged database is told once through factsMessage().
    const facts::Summary* factsOf(const std::string& emulator);
    // The facts of `emulator` were made by another version of its program than the one at
    // `program` (native) now, or the program is gone.
    bool factsStale(const std::string& emulator, const std::string& program);
    // After a facts build: the next factsOf reads the database again.
    void forgetFacts();
    // Why the facts could not be read ("" when they could, or there are none yet); told once.
    std::string takeFactsMessage();

private:
    void notify();

    platform::PathMap paths_;
    core::SettingsStore store_;
    core::Catalog catalog_;
    core::Prompter* prompter_;
    core::SaveNotices notices_;
    WindowState state_;
    std::vector<Listener> listeners_;
    std::unique_ptr<personal::Personal> mine_;
    std::unique_ptr<facts::FactsStore> facts_;
    bool factsOpened_ = false;
    std::map<std::string, std::optional<facts::Summary>> summaries_;
    std::string factsMessage_;
};

}  // namespace app
