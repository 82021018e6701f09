#pragma once
// The end of a file that another program may still be writing (an emulator's log).
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct Tail {
    bool ok = false;          // an ordinary file was read
    std::string bytes;        // its last bytes, at most the number asked for
    std::uint64_t from = 0;   // where they start in the file; 0: the whole file
};

// The last `maxBytes` bytes of the ordinary file `path`. A link is not followed and a FIFO
// or device is not read (nothing, at once, without blocking on a FIFO without writer); a
// file that shrinks while read gives what was there.
Tail readTail(const std::string& path, std::size_t maxBytes);

}  // namespace platform
