#pragma once
// Walks over folders: the whole-tree walk that looks for programs on a drive, and the
// one-folder listing with each entry's kind.
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/fs.h"

namespace platform {

// What the program walk tells its caller, on the walking thread.
struct ProgramWalkVisitor {
    // Each folder as it is entered (native, ending with '/').
    std::function<void(const std::string& folder)> folder;
    // Each regular file or link met, by name, before anything is asked of the disk about it:
    // true when the caller wants to know whether it is a program. Most names are not wanted,
    // and those cost no system call.
    std::function<bool(std::string_view name)> wanted;
    // A wanted entry that is a program; called right after `wanted` said yes for it.
    std::function<void(const std::string& folder, std::string_view name)> program;
    // Every few thousand entries while a folder is listed: the entries seen so far by the
    // whole walk. A huge folder is long to list, and the stop is looked at right after.
    std::function<void(std::size_t entries)> listed;
};

struct ProgramWalkStats {
    bool stopped = false;     // the stop was requested before the walk ended
    std::size_t folders = 0;  // folders read
    std::size_t entries = 0;  // entries seen, folders included (a stop may cut a listing short)
};

// Walks `root` and everything below it, depth first: the entries of a folder in byte order
// of their names, a sub-folder walked where it is met, before the entries after it. Hidden
// entries are walked. A program is a regular file, or a link to one, with an execute bit;
// FIFOs, devices and sockets are passed over.
//
// The walk always ends: links to folders are never entered below the root (the root may
// itself be a link), and a folder already walked (the same device and inode, as a bind mount
// of one of its parents gives) is not walked again. Folders in `skip` are not entered (the
// root is walked even when listed); folders that cannot be read are skipped silently.
// Stops soon after `stop` is requested: also in the middle of listing or sorting a folder of
// a million entries.
ProgramWalkStats walkPrograms(const std::string& root, const ProgramWalkVisitor& visitor,
                              std::stop_token stop, const std::unordered_set<std::string>& skip);

// Folders a walk of a whole drive must not enter: the fixed pseudo roots (/proc, /sys, /dev,
// /run) and the mount points of kernel file systems (proc, sysfs, devpts, cgroup, debugfs,
// ...) listed by `mountinfo`, the text of /proc/self/mountinfo. A kernel file system mounted
// on "/" is no reason to skip the whole drive.
std::unordered_set<std::string> pseudoFolders(std::string_view mountinfo);
// The same for this machine's mount table as it is now.
std::unordered_set<std::string> pseudoFoldersHere();

// Every entry of `dir` but "." and "..", hidden ones included, in the order the folder gives
// them, with its kind after links (a link to a file is a File, a dangling link Missing).
// False, with nothing visited, when the folder cannot be listed (missing, not a folder, or
// no read permission).
bool listFolder(const std::string& dir,
                const std::function<void(std::string_view name, PathKind kind)>& visit);

}  // namespace platform
