#pragma once
// Helpers of the personal-data tests: an install folder with a cfg folder, and a process
// identity that no running process has.
#include <ostream>
#include <string>

#include "personal/personal.h"
#include "platform/pidwatch.h"
#include "testutil.h"

namespace personal {

// Failure messages show a key's texts, not its bytes.
inline void PrintTo(const Key& key, std::ostream* os) { *os << "{" << key.emulator << ", " << key.item << "}"; }

}  // namespace personal

namespace personaltest {

inline std::string dbPath(const testutil::TempDir& dir) {
    dir.mkdir("cfg");
    return dir.native("cfg/personal.db");
}

// A process of this boot that is not running (pid 0 is never a process's).
inline platform::ProcessIdentity goneProcess(long n = 1) {
    return {0x7ffffff0 - n, 12345, platform::currentBootId()};
}

}  // namespace personaltest
