#pragma once
// What a label shows for a value the lists and profile files keep as a stored path: the
// native form the user knows from the file manager and the terminal ("C:\usr\games\mame"
// is shown as "/usr/games/mame", "emus\raine\raine" as the file's place under the install
// folder). The stored value itself is never changed: files keep their form, and state
// keeps the bytes read.
#include <string>

#include "platform/paths.h"

namespace app {

// A stored path (a drive-letter path "X:\...", or any text holding a backslash) in native
// form; other text ("Please Use Setup to Find", "") unchanged, as is a path on a drive the
// table does not know.
std::string displayPath(const platform::PathMap& paths, const std::string& value);

}  // namespace app
