/*
 * Opens the personal store once and shares it, with the reason it cannot be used, between
 * favourites and plays; each entry point here returns that reason when no store opened.
 */
#include "personal/personal.h"

namespace personal {

namespace {

Store::Opened openStore(const std::string& path, std::string& message, core::DbResult& unavailable) {
    Store::Opened opened = Store::open(path);
    message = opened.message;
    if (!opened.store) unavailable = {core::DbError::Other, "the personal database cannot be used"};
    return opened;
}

}  // namespace

// openStore sets message_ and unavailable_ while store_ is being initialised, which relies on both
// being declared before store_; favourites_ and plays_ come after it and get the pointer and the
// reason.
Personal::Personal(const std::string& nativeDbPath)
    : store_(openStore(nativeDbPath, message_, unavailable_).store),
      favourites_(store_.get(), unavailable_),
      plays_(store_.get(), unavailable_) {}

core::DbResult Personal::remember(const Remembered& memory) {
    if (!store_) return unavailable_;
    return saveRemembered(*store_, memory);
}

RenameResult Personal::applyRenames(const std::string& emulator, const RenameMap& renames) {
    if (!store_) return RenameResult{unavailable_};
    RenameResult r = personal::applyRenames(*store_, emulator, renames);
    (void)favourites_.reload();
    (void)plays_.reload();
    return r;
}

std::string Personal::writeMessage(const core::DbResult& why) const {
    if (store_) return store_->writeMessage(why);
    return "The database \"" + std::string(kPersonalDb) + "\" cannot be changed: " + why.reason + ".";
}

}  // namespace personal
