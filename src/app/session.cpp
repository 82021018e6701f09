#include "app/session.h"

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

}  // namespace app
