#pragma once
// The user's favourites: a mark on any row of a list that starts something, kept for good.
//
// The marks are held in memory as a hash set the list asks per row (a 45,000-row list
// asks 45,000 times when it is filled, and once per painted row after), and read again
// from the file only when it changed, by this launcher or another one on the same install
// folder. A change is written first and shown after: a mark that could not be kept is not
// shown as kept.
//
// A favourite whose set or rom file is not in the list any more (the emulator's new
// version dropped it, the rom was moved) stays in the file and is simply not shown; it
// shows again when the set comes back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.h"
#include "personal/key.h"
#include "personal/key_index.h"
#include "personal/store.h"

namespace personal {

struct Favourite {
    Key key;
    std::string tab;            // the tab it was marked on
    std::int64_t addedMs = 0;   // wall clock
};

class Favourites {
public:
    // `store` may be null (no usable database): then nothing is marked and every change is
    // refused with `unavailable`.
    explicit Favourites(Store* store, core::DbResult unavailable = {});

    bool contains(KeyView key) const { return marks_.find(key) != nullptr; }
    std::size_t size() const { return marks_.size(); }

    struct Changed {
        bool on = false;      // the mark as it is now
        core::DbResult saved;  // why it could not be changed, when it could not
    };
    // Flips the mark as the file has it now (another launcher may have set it meanwhile).
    // `tab` is the caption of the tab; `nowMs` the wall clock.
    [[nodiscard]] Changed toggle(const Key& key, std::string_view tab, std::int64_t nowMs);
    // Sets the mark to `on`.
    [[nodiscard]] Changed set(const Key& key, std::string_view tab, bool on, std::int64_t nowMs);
    // Adds marks in one write (an import); the number of new ones, or the failure.
    [[nodiscard]] core::DbResult addAll(const std::vector<Key>& keys, std::string_view tab, std::int64_t nowMs,
                          std::size_t& added);

    // Every favourite of `tab`, also those not in the list now, by emulator then item
    // (byte order), as the file has them now.
    std::vector<Favourite> ofTab(std::string_view tab) const;

    // Reads the marks again when the file changed since they were read; true when it did.
    bool refresh();
    // Reads the marks again now.
    core::DbResult reload();

private:
    // Only the keys are held: a list asks for nothing else, and the start-up reads less.
    struct Mark {};
    core::DbResult refuse() const;

    Store* store_;
    core::DbResult unavailable_;
    KeyIndex<Mark> marks_;
    Store::Stamp seen_;
};

}  // namespace personal
