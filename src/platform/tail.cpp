/*
 * Reads the end of an ordinary file with positioned reads, never following a link or blocking on a
 * FIFO.
 */
#include "platform/tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

Tail readTail(const std::string& path, std::size_t maxBytes) {
    Tail t;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return t;
    struct stat st {};
    // O_NONBLOCK lets a FIFO open at once; this check then turns it away.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return t;
    }
    t.ok = true;
    const off_t size = st.st_size;
    // For example, a 10-byte file with maxBytes 4 is read from 6.
    const off_t from = size > static_cast<off_t>(maxBytes) ? size - static_cast<off_t>(maxBytes) : 0;
    t.from = static_cast<std::uint64_t>(from);
    t.bytes.resize(static_cast<std::size_t>(size - from));
    std::size_t got = 0;
    while (got < t.bytes.size()) {
        ssize_t n = ::pread(fd, t.bytes.data() + got, t.bytes.size() - got, from + static_cast<off_t>(got));
        // A file that shrank ends the loop early, keeping what was read.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    t.bytes.resize(got);
    ::close(fd);
    return t;
}

}  // namespace platform
