#include "app/session.h"

#include <utility>

namespace app {

Session::Session(platform::PathMap paths, core::Prompter& prompter)
    : paths_(std::move(paths)), store_(paths_), catalog_(paths_), prompter_(&prompter) {}

void Session::change(const std::function<void(WindowState&)>& edit) {
    edit(state_);
    notify();
}

void Session::take(const core::Outcome& outcome, core::Page here) {
    if (!outcome.values.empty())
        change([&](WindowState& s) {
            for (const core::Setting& v : outcome.values)
                s.set(v.value, v.text, v.page == core::Page::Here ? here : v.page);
        });
    for (const core::Saved& saved : outcome.saves) tellSave(saved);
}

void Session::tellSave(const core::Saved& saved) {
    const std::string told = notices_.note(saved);
    if (!told.empty()) prompter_->inform(told);
}

void Session::notify() {
    for (const Listener& l : listeners_) l(state_);
}

personal::Personal& Session::mine() {
    if (!mine_) mine_ = std::make_unique<personal::Personal>(paths_.native(personal::kPersonalDb));
    return *mine_;
}

const facts::Summary* Session::factsOf(const std::string& emulator) {
    if (emulator.empty()) return nullptr;
    auto it = summaries_.find(emulator);
    if (it != summaries_.end()) return it->second ? &*it->second : nullptr;
    if (!factsOpened_) {
        factsOpened_ = true;
        core::DbResult why;
        facts_ = facts::FactsStore::open(paths_.native(facts::kFactsDatabase), why);
        if (!facts_ && !why.ok() && why.error != core::DbError::Missing) factsMessage_ = core::databaseMessage(facts::kFactsDatabase, why);
    }
    std::optional<facts::Summary> summary;
    if (facts_) {
        std::string error;
        summary = facts_->summary(emulator, error);
        if (!error.empty() && factsMessage_.empty()) factsMessage_ = error;
    }
    auto& kept = summaries_[emulator] = std::move(summary);
    return kept ? &*kept : nullptr;
}

bool Session::factsStale(const std::string& emulator, const std::string& program) {
    if (!factsOf(emulator) || !facts_) return false;
    return facts_->freshness(emulator, platform::fileStamp(program)) == facts::Freshness::Stale;
}

void Session::forgetFacts() {
    summaries_.clear();
    facts_.reset();
    factsOpened_ = false;
}

std::string Session::takeFactsMessage() { return std::exchange(factsMessage_, std::string()); }

}  // namespace app
