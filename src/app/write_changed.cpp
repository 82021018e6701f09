#include "app/write_changed.h"

namespace app {

namespace {

// The store never writes a line break, so a key that reads as one is absent.
constexpr const char* kAbsent = "\n";
// Longer than any line the store writes: the whole value is compared, never a cut one.
constexpr int kWhole = 1 << 20;

}  // namespace

core::Saved writeChanged(const core::SettingsStore& store, const core::Key& key, const std::string& value) {
    if (store.read(key.section, key.key, kAbsent, kWhole, key.file) == value) return core::Saved{key.file, {}};
    return store.write(key, value);
}

core::Saved writeChanged(const core::SettingsStore& store, const core::Flag& flag, bool on) {
    return writeChanged(store, flag.reader.where, on ? core::kFlagOn : core::kFlagOff);
}

}  // namespace app
