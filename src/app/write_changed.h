#pragma once
// Writes of settings that the user may not have changed at all: the install folder recorded
// at every start, and the three options the setup tab sets from the file when it starts.
// A value the file already holds is not written again, so a start where nothing changed
// leaves the settings file untouched, and a read-only one (the user's choice) brings no
// notice.
#include <string>

#include "core/settings.h"
#include "core/settings_store.h"

namespace app {

// Saved (with the key's file and no error) without touching the file when the key already
// reads back as `value`; else the store's write and its outcome.
core::Saved writeChanged(const core::SettingsStore& store, const core::Key& key, const std::string& value);
core::Saved writeChanged(const core::SettingsStore& store, const core::Flag& flag, bool on);

}  // namespace app
