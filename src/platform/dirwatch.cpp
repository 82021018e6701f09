/*
 * Wraps one non-blocking inotify descriptor. watch records each folder's watch descriptor both by
 * descriptor and by path, and take drains the waiting records and decodes each into an Event
 * naming the folder plus the entry. A failed inotify_init1 leaves the descriptor at -1 and its
 * reason in status_, which watch then returns.
 */
#include "platform/dirwatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// IN_ONLYDIR makes inotify_add_watch fail with ENOTDIR on anything but a folder, which watchError
// words as such.
constexpr std::uint32_t kMask = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_MOVED_TO | IN_DELETE |
                                IN_MOVED_FROM | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

FileResult watchError(int err) {
    if (err == ENOSPC) return FileResult{FileError::Io, "the system's limit of watched folders is reached"};
    if (err == ENOTDIR) return FileResult{FileError::NotOrdinary, "it is not a folder"};
    return fileResult(errorFromErrno(err));
}

}  // namespace

DirWatch::DirWatch() {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) status_ = FileResult{FileError::Io, std::string("folders cannot be watched: ") + std::strerror(errno)};
}

DirWatch::~DirWatch() {
    if (fd_ >= 0) ::close(fd_);
}

FileResult DirWatch::watch(const std::string& dir) {
    if (fd_ < 0) return status_;
    // watching knows only names already recorded, so the same folder under another name reaches
    // inotify_add_watch, which hands back the existing descriptor.
    if (watching(dir)) return {};
    const int wd = ::inotify_add_watch(fd_, dir.c_str(), kMask);
    if (wd < 0) return watchError(errno);
    // The same folder under two names (a link) shares one watch: keep the first name.
    if (byWd_.count(wd)) return {};
    byWd_[wd] = dir;
    byPath_[dir] = wd;
    return {};
}

void DirWatch::unwatch(const std::string& dir) {
    auto it = byPath_.find(dir);
    if (it == byPath_.end()) return;
    ::inotify_rm_watch(fd_, it->second);
    // The kernel then queues IN_IGNORED for this descriptor; decode skips it because byWd_ no
    // longer holds it.
    byWd_.erase(it->second);
    byPath_.erase(it);
}

std::vector<DirWatch::Event> DirWatch::take() {
    std::vector<Event> out;
    if (fd_ < 0) return out;
    alignas(inotify_event) char buf[64 * 1024];
    for (;;) {
        // The descriptor is non-blocking, so reading goes on until read fails with EAGAIN.
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EAGAIN: nothing more waits
        decode(buf, n, out);
    }
    return out;
}

void DirWatch::decode(const char* buf, long len, std::vector<Event>& out) {
    // Each record is a fixed header followed by `len` name bytes; the loop stops when a whole
    // header no longer fits.
    for (long at = 0; at + static_cast<long>(sizeof(inotify_event)) <= len;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        at += static_cast<long>(sizeof(inotify_event) + ev->len);
        if (ev->mask & IN_Q_OVERFLOW) {
            out.push_back({std::string(), Change::Overflow, false});
            continue;
        }
        auto dir = byWd_.find(ev->wd);
        if (dir == byWd_.end()) continue;  // a watch already ended
        const std::string folder = dir->second;
        // IN_DELETE_SELF is followed by IN_IGNORED, so one removed folder may give FolderGone
        // twice.
        if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
            out.push_back({folder, Change::FolderGone, true});
            if (ev->mask & IN_IGNORED) {  // the kernel ended the watch
                byPath_.erase(folder);
                byWd_.erase(dir);
            }
            continue;
        }
        // The name is NUL-padded up to len; building the string from the pointer stops at the
        // first NUL.
        const std::string name = ev->len ? std::string(ev->name) : std::string();
        if (name.empty() || name[0] == '.') continue;  // hidden names: temp files of copiers
        Event e{folder + "/" + name, Change::Written, (ev->mask & IN_ISDIR) != 0};
        // The first matching group wins: IN_CREATE|IN_ISDIR gives Added with isFolder true, and a
        // record with none of these bits is dropped.
        if (ev->mask & (IN_CLOSE_WRITE | IN_ATTRIB)) e.change = Change::Written;
        else if (ev->mask & (IN_CREATE | IN_MOVED_TO)) e.change = Change::Added;
        else if (ev->mask & (IN_DELETE | IN_MOVED_FROM)) e.change = Change::Removed;
        else if (ev->mask & IN_MODIFY) e.change = Change::Busy;
        else continue;
        out.push_back(std::move(e));
    }
}

}  // namespace platform
