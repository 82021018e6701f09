/*
 * Implements merging and lookup for Outcome. merge moves the other outcome's lists after this
 * one's, so this outcome's steps come first in each list; document and started are replaced only
 * when the other outcome has one. Each query scans its whole list and returns the last match, so a
 * later entry for the same target wins over an earlier one.
 */
#include "core/outcome.h"

#include <algorithm>

namespace core {

namespace {

// Moves the elements, leaving `from` with moved-from values; merge takes its argument by value, so
// only that copy is emptied.
template <typename T>
void append(std::vector<T>& to, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Returns a pointer into `list`, valid while the list is unchanged, or nullptr when no entry has
// the target.
template <typename V>
const V* lastFor(const std::vector<std::pair<Target, V>>& list, Target t) {
    const V* found = nullptr;
    for (const auto& [target, v] : list)
        if (target == t) found = &v;
    return found;
}

}  // namespace

Outcome& Outcome::merge(Outcome other) {
    append(values, other.values);
    append(saves, other.saves);
    append(acts, other.acts);
    if (other.document) document = std::move(other.document);
    append(texts, other.texts);
    append(items, other.items);
    append(enabled, other.enabled);
    append(messages, other.messages);
    append(warnings, other.warnings);
    if (other.started) started = std::move(other.started);
    append(afterGame, other.afterGame);
    return *this;
}

bool Outcome::empty() const {
    return values.empty() && saves.empty() && acts.empty() && !document && texts.empty() && items.empty() &&
           enabled.empty() && messages.empty() && warnings.empty() && !started && afterGame.empty();
}

bool Outcome::has(Act a) const { return std::find(acts.begin(), acts.end(), a) != acts.end(); }

std::optional<std::string> Outcome::value(Value v, Page p) const {
    std::optional<std::string> found;
    for (const Setting& s : values)
        if (s.value == v && s.page == p) found = s.text;
    return found;
}

std::optional<std::string> Outcome::textOf(Thing t, Page p) const {
    if (const std::string* s = lastFor(texts, Target{p, t})) return *s;
    return std::nullopt;
}

std::optional<bool> Outcome::enabledOf(Thing t, Page p) const {
    if (const bool* b = lastFor(enabled, Target{p, t})) return *b;
    return std::nullopt;
}

const std::vector<std::string>* Outcome::itemsOf(Thing t, Page p) const { return lastFor(items, Target{p, t}); }

}  // namespace core
