#pragma once
// Folders watched for files added, written, renamed or removed (Linux inotify), so that a
// zip copied into a rom folder is seen within a moment without listing the folder again.
//
// The watch owns one descriptor that becomes readable when changes wait; a window puts it
// in a QSocketNotifier and calls take() when told. take() never blocks.
//
// Only the folders given are watched, not their sub-folders; a folder removed or renamed
// away ends its watch (FolderGone). When the kernel's queue overflowed, changes were lost
// and the watcher says Overflow: the caller lists its folders again.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fs.h"

namespace platform {

class DirWatch {
public:
    enum class Change : std::uint8_t {
        Written,     // a file was closed after writing, or its permissions changed
        Added,       // a name appeared: created, moved in, linked
        Removed,     // a name went away: deleted or moved out
        Busy,        // a file is being written; a Written follows when the writer closes it
        FolderGone,  // the watched folder itself was removed or moved away
        Overflow,    // changes were lost; `path` is empty
    };
    struct Event {
        std::string path;  // the folder + "/" + the name; the folder itself for FolderGone
        Change change = Change::Written;
        bool isFolder = false;  // the name is a folder
    };

    DirWatch();
    ~DirWatch();
    DirWatch(const DirWatch&) = delete;
    DirWatch& operator=(const DirWatch&) = delete;

    // Why the watch could not be set up at all (none on this system, no descriptor left).
    const FileResult& status() const { return status_; }
    int descriptor() const { return fd_; }

    // Starts watching `dir` (a folder; links followed). A second call for the same folder
    // changes nothing. Fails with a reason when the folder is not there or the system's
    // limit of watches is reached.
    FileResult watch(const std::string& dir);
    void unwatch(const std::string& dir);
    bool watching(const std::string& dir) const { return byPath_.count(dir) != 0; }
    std::size_t count() const { return byPath_.size(); }

    // Every change waiting now, in the order they happened; empty when there is none.
    std::vector<Event> take();

private:
    void decode(const char* buf, long len, std::vector<Event>& out);
    int fd_ = -1;
    FileResult status_;
    std::unordered_map<int, std::string> byWd_;
    std::unordered_map<std::string, int> byPath_;
};

}  // namespace platform
