#pragma once
// Folders as wholes: made, copied, renamed and removed with everything in them.
//
// Files are copied through copyFile() of platform/fs.h, so a copied file is written the way
// every other file of the launcher is (a temp file beside it, flushed and renamed into place).
#include <string>

#include "platform/fs.h"

namespace platform {

// The system's folder for temporary files: the first of TMPDIR, TMP, TEMP and TEMPDIR that
// is set, when it names a folder; "/tmp" otherwise.
std::string tempFolder();

// Makes `dir` and every missing folder above it. Ok when it is a folder at the end (also
// when it was one before).
FileResult makeFolders(const std::string& dir);

// A new folder "<parent>/<prefix>XXXXXX" with a unique ending, mode 0700, that only this
// process made. Gives its path, or "" when it cannot be made.
std::string makePrivateFolder(const std::string& parent, const std::string& prefix);

// The same, named "<parent>/<prefix><pid>-<start>-XXXXXX" after this process (see
// processTag), so that removeStaleFolders can tell it from a running launcher's once the
// process that made it was killed before it could remove it.
std::string makeOwnedFolder(const std::string& parent, const std::string& prefix);
// Removes the folders makeOwnedFolder made in `parent` with `prefix` whose process no longer
// runs, with everything in them. Only folders of this user are touched: a link, a file, or
// another user's folder by such a name stays. Gives their count.
int removeStaleFolders(const std::string& parent, const std::string& prefix);

// Copies the folder `from` into the folder `to` (made when missing), what is below it too.
// Nothing that is already there is replaced: an existing file is left as it is, an existing
// folder gets what it lacks. Links in `from` are followed, as a reader of the folder sees
// it, but a folder met twice (a link loop) is copied once. Every copied file and folder
// is readable and writable by the user (and folders searchable): the source may be
// installed read-only. In `to`, links below `to` itself are never followed: a link there is
// left as it is, with nothing written or chmod-ed through it (it may lead out of the folder).
// A FIFO, device or socket in `from` is an error. Stops at the first
// failure; `reason` of the result then names the path that failed.
FileResult copyTree(const std::string& from, const std::string& to);

// Renames the folder `from` to `to`, which must not exist, or be an empty folder.
FileResult renameFolder(const std::string& from, const std::string& to);

// Removes `path` with everything below it. Links are removed, never followed; folders left
// without write or search permission (as a script may leave them) are opened up first.
// True when nothing is left under that name.
bool removeTree(const std::string& path);

}  // namespace platform
