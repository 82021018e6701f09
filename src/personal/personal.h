#pragma once
// The user's own data as the session holds it: favourites, plays and the remembered state,
// over the one file cfg\personal.db of the install folder.
//
// Opening never stops the launcher: without a usable file (not a database, a link, locked
// past the wait, a folder that cannot be written) nothing is remembered, the lists show no
// marks, started emulators are still watched, and message() says why once. A read-only
// file is shown and not changed.
//
// At the start, in this order: construct; show message() when not empty; restore
// remembered(); plays().reconcile() and watch what still runs; load the lists. When the
// emulator's list was rebuilt: applyRenames() with the facts' rename map.
#include <memory>
#include <string>

#include "core/database.h"
#include "personal/favourites.h"
#include "personal/plays.h"
#include "personal/remembered.h"
#include "personal/renames.h"
#include "personal/store.h"

namespace personal {

class Personal {
public:
    // `nativeDbPath`: the native path of the install folder's cfg\personal.db.
    explicit Personal(const std::string& nativeDbPath);

    // Empty when all is well; else the one notice to show.
    const std::string& message() const { return message_; }
    // Changes are kept (there is a file, and it may be written).
    bool keeps() const { return store_ && store_->writable(); }

    Favourites& favourites() { return favourites_; }
    const Favourites& favourites() const { return favourites_; }
    Plays& plays() { return plays_; }
    const Plays& plays() const { return plays_; }

    Remembered remembered() const { return loadRemembered(store_.get()); }
    [[nodiscard]] core::DbResult remember(const Remembered& memory);

    // The favourites and plays of `emulator` follow its renamed sets; both are read again.
    RenameResult applyRenames(const std::string& emulator, const RenameMap& renames);

    // The notice for a failed write ("The database ... cannot be changed: ...").
    std::string writeMessage(const core::DbResult& why) const;

private:
    std::string message_;
    core::DbResult unavailable_;
    std::unique_ptr<Store> store_;
    Favourites favourites_;
    Plays plays_;
};

}  // namespace personal
