#pragma once
// What the pickers do with a path a person types or pastes, and the option file an emulator
// keeps for itself, which the option file picker offers.
//
// The pickers are a person's way to any file, unlike the launcher's own directory lookup:
// an emulator's option file usually lives in a dot folder of the home folder
// (~/.dosbox/dosbox-0.74-3.conf), which the folder lists do not show unless asked to.
#include <optional>
#include <string>

namespace setup {

enum class TypedPathKind { Empty, Folder, File, Missing, Other };

struct TypedPath {
    TypedPathKind kind = TypedPathKind::Empty;
    std::string folder;   // native: the folder to show (the file's folder for a File)
    std::string file;     // for a File: its name in `folder`
    std::string message;  // for Missing and Other: show it; the picker stays as it was
};

// `typed` in native form: absolute, "~" or "~/..." for `home`, or relative to `currentFolder`.
// Blanks around it and a pair of double quotes around it (as a path copied from a file
// manager may come) are dropped. Links are followed: a link to a file is a File.
TypedPath resolveTypedPath(const std::string& typed, const std::string& currentFolder, const std::string& home);

// The option file `emulator` writes for itself in `home` when it exists (native path):
// DOSBox's ~/.dosbox/dosbox-<version>.conf (the newest version's when there are several, as
// "dosbox -printconf" names the one of the installed version; ~/.dosbox/dosbox.conf
// otherwise), MAME's ~/.mame/mame.ini. Emulator names compare without regard to case.
std::optional<std::string> usualOptionFile(const std::string& emulator, const std::string& home);

}  // namespace setup
