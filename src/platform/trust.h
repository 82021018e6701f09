#pragma once
// Whether a file found on the disk may be taken as one this user or the system put there.
//
// A program that anyone else could have placed or could still swap (in a folder another user
// owns or may write to) must never be registered and then started as this user: a search
// over the whole drive meets such files in /var/tmp and in other users' homes.
#include <string>

namespace platform {

// True when the ordinary file `path` (absolute; links followed) and every folder above it up
// to "/" belong to this process's user or to root, and nobody else may change them: no group
// or other write bit. A folder that others may write to but that has the sticky bit (/tmp) is
// accepted: there they may add names but never rename or remove one they do not own. A link
// on the way is judged twice, by the folders it lies in and by the folders of what it leads
// to. False for anything that cannot be looked at.
bool isOwnedSafely(const std::string& path);

}  // namespace platform
